#ifndef NETWORKUPDATER_H
#define NETWORKUPDATER_H

#include "z5property.h"
#include "z5statemachine.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSslError>
#include <QUrl>

#include <memory>

class QAuthenticator;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// Downloads one update package into /root/networkUpdates/ and, once it is complete
// and its detached signature (the package URL with ".sig" appended) verifies with the
// public key that the root-only update settings name (UpdateSettings), hands it to the
// installer script. The package is written under a hidden temporary name and gets its own
// name only after the check; a package past the size bound is aborted and deleted.
// Where a download comes from is the source those settings name, where it goes the fixed
// folder: both properties can be read, and written by nobody (neither the screens nor
// the bus's property writer).
// Driven from QML only; the machine has no states and is never started.
class NetworkUpdater : public Z5StateMachine
{
    Q_OBJECT
    // The source of the running or last download.
    Z5_READONLY_PROPERTY(QString, sourceUrl)
    Z5_READONLY_PROPERTY(QString, destPath)
    Z5_PROPERTY(QString, userName)
    Z5_PROPERTY(QString, userPassword)
    Z5_PROPERTY(int, fileTotalBytes)
    Z5_PROPERTY(int, fileReadBytes)
    Z5_PROPERTY(bool, updateAvailableFlag)

public:
    explicit NetworkUpdater(QObject* parent = nullptr);
    ~NetworkUpdater() override;

    // Redirections followed for one file; one more fails the download.
    static const int kMaxRedirects = 5;
    // The largest package taken; a longer one fails the download.
    static const qint64 kMaxPackageBytes = 128 * 1024 * 1024;

    // For tests: a smaller bound. Neither a slot nor a property, so neither the screens
    // nor the bus reach it.
    void setMaxPackageBytes(qint64 bytes) { m_maxPackageBytes = bytes; }

public slots:
    // The configured update source, for the screens to put into `sourceUrl`.
    QString get_updateSourceUrl() const;
    void downloadFile();
    void startRequest(QUrl url);
    void httpReadyRead();
    void updateDataReadProgress(qint64 bytesRead, qint64 totalBytes);
    void slotAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void sslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    void httpFinished();

private:
    // What the running request fetches.
    enum class Fetch { None, Package, Signature };

    void takeSourceFromSettings();
    static QString packageFileName(const QUrl& url);
    static bool isWebUrl(const QUrl& url);
    QString folderPath() const;
    QString packagePath() const;
    QString temporaryPath() const;
    QString loggable(QString text) const;
    QString loggable(const QUrl& url) const;
    bool followRedirect(const QUrl& target, QString* failure);
    void closeOutputFile();
    void releaseReply();
    void failDownload(const QString& reason);
    void startSignatureRequest();
    void finishSignature(const QString& fetchFailure);
    QString checkPackage() const;
    void discardPackage(const QString& failedCheck);
    QNetworkAccessManager* network();

    QNetworkAccessManager* m_network = nullptr;
    QUrl m_url;
    QUrl m_packageUrl;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_file;
    QString m_fileName;
    Fetch m_fetch = Fetch::None;
    int m_redirects = 0;
    int m_authenticationAnswers = 0;
    qint64 m_maxPackageBytes = kMaxPackageBytes;
    qint64 m_packageBytes = 0;
    QByteArray m_signature;
    // Why the updater aborted the running request itself, for the log.
    QString m_abortReason;
};

#endif // NETWORKUPDATER_H
