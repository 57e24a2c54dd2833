#include "networkupdater.h"

#include "packagesignature.h"
#include "secretkeys.h"
#include "sysroot.h"
#include "updatesettings.h"

#include <QAuthenticator>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char kInstaller[] = "/root/networkUpdates/installUpdate.sh";

// A file name that the installer and the shell can take as it is, and never the
// installer's own.
bool isAllowedFileName(const QString& name)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return allowed.match(name).hasMatch() && name != QLatin1String(".")
        && name != QLatin1String("..") && name != QLatin1String("installUpdate.sh");
}

} // namespace

NetworkUpdater::NetworkUpdater(QObject* parent)
    : Z5StateMachine(parent)
{
    // Board paths: they go through Sysroot::path() where they are used.
    m_destPath = QStringLiteral("/root/networkUpdates/");
}

// Made for the first download: an access manager loads the network plugins and starts
// their thread, which a cabinet that never updates over the network does not need.
QNetworkAccessManager* NetworkUpdater::network()
{
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        connect(m_network, &QNetworkAccessManager::authenticationRequired, this,
                &NetworkUpdater::slotAuthenticationRequired);
        connect(m_network, &QNetworkAccessManager::sslErrors, this, &NetworkUpdater::sslErrors);
    }
    return m_network;
}

// A download cut short by the end of the program leaves no partial file behind.
NetworkUpdater::~NetworkUpdater()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    closeOutputFile();
    if (m_fetch != Fetch::None)
        QFile::remove(temporaryPath());
}

QString NetworkUpdater::get_updateSourceUrl() const
{
    return UpdateSettings::read().sourceUrl;
}

void NetworkUpdater::downloadFile()
{
    if (m_fetch == Fetch::None)
        takeSourceFromSettings();
    const QUrl source(m_sourceUrl);
    if (m_fetch != Fetch::None) {
        qDebug().noquote() << QStringLiteral("Download of %1 refused: a download is running.")
                                  .arg(loggable(source));
        return;
    }
    if (!isWebUrl(source)) {
        qDebug().noquote() << QStringLiteral("Download of %1 refused: not an HTTP or HTTPS URL.")
                                  .arg(loggable(source));
        return;
    }
    const QString fileName = packageFileName(source);
    if (fileName.isEmpty()) {
        qDebug().noquote() << QStringLiteral("Download of %1 refused: file name not allowed.")
                                  .arg(loggable(source));
        return;
    }

    m_fileName = fileName;
    if (!QFileInfo::exists(folderPath()))
        QDir().mkdir(folderPath());
    QFile::remove(packagePath());
    QFile::remove(temporaryPath());
    m_file.reset(new QFile(temporaryPath()));
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug().noquote() << QStringLiteral("Unable to save the file %1: %2.")
                                  .arg(temporaryPath(), m_file->errorString());
        m_file.reset();
        return;
    }
    qDebug().noquote() << QStringLiteral("Downloading %1.").arg(packagePath());

    m_url = source;
    // Credentials given apart replace those the configured URL may carry.
    if (!m_userName.isEmpty())
        m_url.setUserName(m_userName, QUrl::DecodedMode);
    if (!m_userPassword.isEmpty())
        m_url.setPassword(m_userPassword, QUrl::DecodedMode);
    m_packageUrl = m_url;
    m_fetch = Fetch::Package;
    m_redirects = 0;
    m_packageBytes = 0;
    startRequest(m_url);
}

void NetworkUpdater::takeSourceFromSettings()
{
    const QString source = UpdateSettings::read().sourceUrl;
    if (source == m_sourceUrl)
        return;
    m_sourceUrl = source;
    emit sourceUrlChanged(m_sourceUrl);
}

// Only the updater's own download steps issue requests: the file they go to and the
// checks on its name belong to downloadFile().
void NetworkUpdater::startRequest(QUrl url)
{
    if (m_fetch == Fetch::None || m_reply) {
        qDebug().noquote() << QStringLiteral("Request for %1 refused: no download waits for it.")
                                  .arg(loggable(url));
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    m_authenticationAnswers = 0;
    m_abortReason.clear();
    m_reply = network()->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &NetworkUpdater::httpFinished);
    connect(m_reply, &QIODevice::readyRead, this, &NetworkUpdater::httpReadyRead);
    if (m_fetch == Fetch::Package)
        connect(m_reply, &QNetworkReply::downloadProgress, this,
                &NetworkUpdater::updateDataReadProgress);
}

void NetworkUpdater::httpReadyRead()
{
    if (!m_reply)
        return;
    const QByteArray data = m_reply->readAll();
    if (m_fetch == Fetch::Signature) {
        m_signature += data.left(PackageSignature::kMaxSignatureBytes + 1 - m_signature.size());
        if (m_signature.size() > PackageSignature::kMaxSignatureBytes) {
            m_abortReason = QStringLiteral("signature is too long");
            m_reply->abort();
        }
    } else if ((m_packageBytes += data.size()) > m_maxPackageBytes) {
        m_abortReason = QStringLiteral("package larger than %1 bytes").arg(m_maxPackageBytes);
        m_reply->abort();
    } else if (m_file && m_file->write(data) != data.size()) {
        m_abortReason = QStringLiteral("Unable to save the file %1: %2")
                            .arg(temporaryPath(), m_file->errorString());
        m_reply->abort();
    }
}

void NetworkUpdater::updateDataReadProgress(qint64 bytesRead, qint64 totalBytes)
{
    set_fileTotalBytes(static_cast<int>(totalBytes));
    set_fileReadBytes(static_cast<int>(bytesRead));
}

// Qt tries the URL's own credentials first; this answers once per request, so a server
// that refuses them ends the request instead of asking forever.
void NetworkUpdater::slotAuthenticationRequired(QNetworkReply* reply,
                                                QAuthenticator* authenticator)
{
    if (reply != m_reply)
        return;
    if (++m_authenticationAnswers > 1) {
        qDebug().noquote() << "The server refused the credentials of user" << m_url.userName();
        return;
    }
    qDebug().noquote() << "Authenticating as user" << m_url.userName();
    authenticator->setUser(m_url.userName());
    authenticator->setPassword(m_url.password());
}

// Certificate problems are never overlooked: the transfer is aborted and ends as a
// failed download.
void NetworkUpdater::sslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    QStringList texts;
    for (const QSslError& error : errors)
        texts.append(error.errorString());
    qDebug().noquote() << QStringLiteral("One or more SSL errors has occurred: %1")
                              .arg(loggable(texts.join(QLatin1String(", "))));
    reply->abort();
}

void NetworkUpdater::httpFinished()
{
    if (!m_reply)
        return;
    closeOutputFile();
    QString failure;
    if (m_reply->error() != QNetworkReply::NoError) {
        failure = m_abortReason.isEmpty() ? m_reply->errorString() : m_abortReason;
    } else {
        const QVariant target = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        if (target.isValid() && followRedirect(target.toUrl(), &failure))
            return;
    }
    releaseReply();

    if (m_fetch == Fetch::Signature) {
        finishSignature(failure);
    } else if (!failure.isEmpty()) {
        failDownload(failure);
    } else {
        qDebug().noquote() << QStringLiteral("Downloaded %1 to %2.").arg(m_fileName, m_destPath);
        startSignatureRequest();
    }
}

// A redirection restarts the same fetch at the new place: the package goes into the
// same file under the name taken from the source URL.
bool NetworkUpdater::followRedirect(const QUrl& target, QString* failure)
{
    if (++m_redirects > kMaxRedirects) {
        *failure = QStringLiteral("more than %1 redirections").arg(kMaxRedirects);
        return false;
    }
    const QUrl next = m_url.resolved(target);
    if (!isWebUrl(next)) {
        *failure =
            QStringLiteral("redirection to %1, not an HTTP or HTTPS URL").arg(loggable(next));
        return false;
    }
    m_url = next;
    qDebug().noquote() << QStringLiteral("Redirecting to %1 ?").arg(loggable(m_url));
    releaseReply();
    m_signature.clear();
    m_packageBytes = 0;
    if (m_fetch == Fetch::Package && !m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *failure = QStringLiteral("Unable to save the file %1: %2")
                       .arg(temporaryPath(), m_file->errorString());
        return false;
    }
    startRequest(m_url);
    return true;
}

void NetworkUpdater::failDownload(const QString& reason)
{
    m_file.reset();
    QFile::remove(temporaryPath());
    m_fetch = Fetch::None;
    qDebug().noquote() << QStringLiteral("Download failed: %1.").arg(loggable(reason));
}

// The signature lies beside the package: the package URL (credentials and query as
// they were) with ".sig" appended to its path.
void NetworkUpdater::startSignatureRequest()
{
    QUrl url = m_packageUrl;
    url.setPath(url.path(QUrl::FullyEncoded) + QLatin1String(".sig"), QUrl::TolerantMode);
    m_url = url;
    m_fetch = Fetch::Signature;
    m_redirects = 0;
    m_signature.clear();
    startRequest(m_url);
}

void NetworkUpdater::finishSignature(const QString& fetchFailure)
{
    m_fetch = Fetch::None;
    const QString failedCheck = fetchFailure.isEmpty()
        ? checkPackage()
        : QStringLiteral("signature not available: %1").arg(fetchFailure);
    if (!failedCheck.isEmpty()) {
        discardPackage(failedCheck);
        return;
    }
    // The verified package gets its own name in one step; the installer sees nothing else.
    if (std::rename(QFile::encodeName(temporaryPath()).constData(),
                    QFile::encodeName(packagePath()).constData())
        != 0) {
        discardPackage(QStringLiteral("cannot be renamed: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    m_file.reset();
    Sysroot::startDetached(QString::fromLatin1(kInstaller), { m_fileName });
}

// The key must lie outside the download folder, where no download can replace it, and
// only root may have written it.
QString NetworkUpdater::checkPackage() const
{
    const QString keyPath =
        QFileInfo(Sysroot::path(UpdateSettings::read().signingKeyPath)).absoluteFilePath();
    const QString folder = QDir(folderPath()).absolutePath() + QLatin1Char('/');
    if (keyPath.startsWith(folder))
        return QStringLiteral("public key %1 lies in the download folder").arg(keyPath);
    QString why;
    if (!UpdateSettings::ownedAndGuarded(keyPath, &why))
        return QStringLiteral("public key %1 not usable: %2").arg(keyPath, why);
    return PackageSignature::check(temporaryPath(), m_signature, keyPath);
}

void NetworkUpdater::discardPackage(const QString& failedCheck)
{
    m_file.reset();
    QFile::remove(temporaryPath());
    qDebug().noquote() << QStringLiteral("Update package %1 deleted, its check failed: %2.")
                              .arg(m_fileName, loggable(failedCheck));
}

void NetworkUpdater::closeOutputFile()
{
    if (!m_file || !m_file->isOpen())
        return;
    m_file->flush();
    ::fsync(m_file->handle());
    m_file->close();
}

void NetworkUpdater::releaseReply()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
    }
    m_reply = nullptr;
}

// The last segment of the path as it is sent, "index.html" for a folder; empty when the
// name is refused (a percent escape is, so "%2F" never hides a folder in a name).
QString NetworkUpdater::packageFileName(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty())
        return QStringLiteral("index.html");
    return isAllowedFileName(name) ? name : QString();
}

bool NetworkUpdater::isWebUrl(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString NetworkUpdater::folderPath() const
{
    return Sysroot::path(m_destPath);
}

QString NetworkUpdater::packagePath() const
{
    return folderPath() + m_fileName;
}

// Hidden, and never the name of a package the installer would take.
QString NetworkUpdater::temporaryPath() const
{
    return folderPath() + QLatin1Char('.') + m_fileName + QLatin1String(".download");
}

// Log text that may hold a URL (Qt's error texts do) loses the URL's user info; a text
// that still holds the password is withheld whole.
QString NetworkUpdater::loggable(QString text) const
{
    text = SecretKeys::withoutUserInfo(text);
    QStringList forms = { m_userPassword,
                          QString::fromLatin1(QUrl::toPercentEncoding(m_userPassword)) };
    for (const QUrl& url : { m_url, m_packageUrl }) {
        forms << url.password(QUrl::FullyDecoded) << url.password(QUrl::PrettyDecoded)
              << url.password(QUrl::FullyEncoded);
    }
    for (const QString& password : qAsConst(forms)) {
        if (!password.isEmpty() && text.contains(password))
            return QStringLiteral("(text withheld: it held the password)");
    }
    return text;
}

QString NetworkUpdater::loggable(const QUrl& url) const
{
    return loggable(url.toString(QUrl::RemoveUserInfo));
}
