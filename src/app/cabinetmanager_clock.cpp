// The time the cabinet shows: the board's clock moved into the configured time zone.
#include "cabinetmanager.h"

#include "configurationmanager.h"
#include "sysroot.h"

#include <QDebug>
#include <QFile>
#include <QTimeZone>
#include <QUdpSocket>

namespace {

const char* const kDefaultNtpServer = "pool.ntp.org";

} // namespace

void CabinetManager::wireClock()
{
    m_sysTimeTimer.setInterval(1000);
    connect(&m_sysTimeTimer, &QTimer::timeout, this, &CabinetManager::sysTimeUpdate);
    m_sysTimeTimer.start();
    if (!m_iAmMaster)
        return;
    set_ntpServerName(QString::fromLatin1(kDefaultNtpServer));
    m_ntpSocket = new QUdpSocket(this);
    connect(this, &CabinetManager::ntpServerTimeRead, this, &CabinetManager::ntpServerTimeRequest);
    loadNtpServerInfo();
}

QDateTime CabinetManager::adjustToLocalDateTime(const QDateTime& dt) const
{
    const QDateTime shifted = m_configManager && m_configManager->get_dstEnabled()
        ? dt.addSecs(3600)
        : dt;
    const QString zoneId = m_configManager ? m_configManager->getCurrentTimeZoneId() : QString();
    const QTimeZone zone(zoneId.toLatin1());
    return zone.isValid() ? shifted.toTimeZone(zone) : shifted;
}

void CabinetManager::loadNtpServerInfo()
{
    QFile file(Sysroot::path(QStringLiteral("/root/ntpServerInfo.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq) == QLatin1String("ntpServerName"))
            set_ntpServerName(line.mid(eq + 1));
    }
}

void CabinetManager::sysTimeUpdate()
{
    set_sysTime(QTime::currentTime());
}

void CabinetManager::ntpServerTimeRequest() {}

void CabinetManager::readPluggedInMinutes()
{
    QFile file(Sysroot::path(QStringLiteral("/root/pluggedInMinutes.txt")));
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "Unable to open the file pluggedInMinutes.txt";
        return;
    }
    set_pluggedInMinutes(QString::fromLatin1(file.readAll()).toInt());
}
