#include "networkupdater.h"

NetworkUpdater::NetworkUpdater(QObject* parent)
    : Z5StateMachine(parent)
{
    // A board path: it goes through Sysroot::path() where files are written.
    m_destPath = QStringLiteral("/root/networkUpdates/");
}

void NetworkUpdater::downloadFile()
{
}

void NetworkUpdater::startRequest(QUrl /*url*/)
{
}

void NetworkUpdater::httpReadyRead()
{
}

void NetworkUpdater::updateDataReadProgress(qint64 bytesRead, qint64 totalBytes)
{
    set_fileTotalBytes(static_cast<int>(totalBytes));
    set_fileReadBytes(static_cast<int>(bytesRead));
}

void NetworkUpdater::slotAuthenticationRequired(QNetworkReply* /*reply*/,
                                                QAuthenticator* /*authenticator*/)
{
}

void NetworkUpdater::sslErrors(QNetworkReply* /*reply*/, const QList<QSslError>& /*errors*/)
{
}

void NetworkUpdater::httpFinished()
{
}
