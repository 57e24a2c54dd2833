#ifndef NETWORKUPDATER_H
#define NETWORKUPDATER_H

#include "z5property.h"
#include "z5statemachine.h"

#include <QList>
#include <QSslError>
#include <QUrl>

class QAuthenticator;
class QNetworkReply;

// Downloads one update package into /root/networkUpdates/ and, once it is complete
// and verified, hands it to the installer script. Driven from QML only; the
// machine has no states and is never started.
class NetworkUpdater : public Z5StateMachine
{
    Q_OBJECT
    Z5_PROPERTY(QString, sourceUrl)
    Z5_PROPERTY(QString, destPath)
    Z5_PROPERTY(QString, userName)
    Z5_PROPERTY(QString, userPassword)
    Z5_PROPERTY(int, fileTotalBytes)
    Z5_PROPERTY(int, fileReadBytes)
    Z5_PROPERTY(bool, updateAvailableFlag)

public:
    explicit NetworkUpdater(QObject* parent = nullptr);

public slots:
    void downloadFile();
    void startRequest(QUrl url);
    void httpReadyRead();
    void updateDataReadProgress(qint64 bytesRead, qint64 totalBytes);
    void slotAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void sslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    void httpFinished();
};

#endif // NETWORKUPDATER_H
