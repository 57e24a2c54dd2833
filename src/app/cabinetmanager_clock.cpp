// The time the cabinet shows: the board's clock (which holds UTC) moved into the
// configured time zone; on the primary, the hourly NTP exchange and the plugged-in minutes.
#include "cabinetmanager.h"

#include "atomicfile.h"
#include "configurationmanager.h"
#include "dottedquad.h"
#include "holdclock.h"
#include "nfcmanager.h"
#include "ntpreply.h"
#include "sysroot.h"
#include "toolchain.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTextStream>
#include <QTimeZone>
#include <QUdpSocket>

namespace {

const char* const kDefaultNtpServer = "pool.ntp.org";
// Requests per exchange; the fifth multiple-of-10 second gives it up.
const int kNtpMaxAttempts = 4;
const int kNtpRequestSize = 48;
// Leap indicator 0, version 4, mode 3 (client).
const char kNtpRequestFirstByte = 0x23;
const char* const kPluggedInMinutesFile = "/root/pluggedInMinutes.txt";
const char* const kNtpServerInfoFile = "/root/ntpServerInfo.txt";
const int kMaxCountLength = 32;

} // namespace

void CabinetManager::wireClock()
{
    m_sysTimeTimer.setInterval(1000);
    connect(&m_sysTimeTimer, &QTimer::timeout, this, &CabinetManager::sysTimeUpdate);
    m_sysTimeTimer.start();
    m_clockCommands = new ToolChain(this);
    if (!m_iAmMaster)
        return;
    if (m_nfcEnabled)
        connect(this, &CabinetManager::userChangedDateTime, m_nfcManager,
                &NFCmanager::adjustTagExpirations, Qt::DirectConnection);
    connect(m_configManager, &ConfigurationManager::ntpOnChanged, this,
            &CabinetManager::requestSysTimeUpdate, Qt::QueuedConnection);
    set_ntpServerName(QString::fromLatin1(kDefaultNtpServer));
    m_ntpSocket = new QUdpSocket(this);
    connect(this, &CabinetManager::ntpServerTimeRead, this,
            &CabinetManager::ntpServerTimeRequest, Qt::QueuedConnection);
    if (m_configManager->get_ntpOn()) {
        ntpRequestPending = true;
        ntpAttempts = 0;
    }
    loadNtpServerInfo();
}

int CabinetManager::configuredOffsetSecs() const
{
    const QByteArray zoneId = m_configManager->getCurrentTimeZoneId().toLatin1();
    const QTimeZone zone = zoneId.isEmpty() ? QTimeZone() : QTimeZone(zoneId);
    // The table's zones are fixed offsets: any moment gives the same one.
    const int offset = zone.isValid() ? zone.standardTimeOffset(QDateTime::currentDateTimeUtc())
                                      : 0;
    return offset + (m_configManager->get_dstEnabled() ? 3600 : 0);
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

QString CabinetManager::getSystemDateString()
{
    const QDateTime now = HoldClock::currentDateTime().toUTC();
    return now.addSecs(configuredOffsetSecs()).date().toString(QStringLiteral("yyyy-MM-dd"));
}

void CabinetManager::sysTimeUpdate()
{
    const QDateTime now = HoldClock::currentDateTime().toUTC();
    set_sysTime(now.addSecs(configuredOffsetSecs()).time());
    if (!m_iAmMaster)
        return;
    const qint64 second = now.toSecsSinceEpoch();
    if (second == m_lastScheduledSecond)
        return;
    m_lastScheduledSecond = second;
    runNtpSchedule(now.time());
    countPluggedInMinutes(now.time());
}

void CabinetManager::runNtpSchedule(const QTime& utcTime)
{
    if (m_configManager->get_ntpOn() && !ntpRequestPending && utcTime.minute() == 0
        && utcTime.second() == 0) {
        ntpAttempts = 0;
        ntpRequestPending = true;
    }
    if (!ntpRequestPending || utcTime.second() % 10 != 0)
        return;
    if (ntpAttempts >= kNtpMaxAttempts) {
        qDebug() << "No NTP reply after" << ntpAttempts << "requests; given up";
        ntpRequestPending = false;
        return;
    }
    ++ntpAttempts;
    emit ntpServerTimeRead();
}

void CabinetManager::countPluggedInMinutes(const QTime& utcTime)
{
    if (utcTime.minute() % 10 != 0 || utcTime.second() != 0)
        return;
    set_pluggedInMinutes(m_pluggedInMinutes + 10);
    // Replaced whole, so that a power cut leaves the old count or the new one, never none.
    if (!AtomicFile::write(Sysroot::path(QString::fromLatin1(kPluggedInMinutesFile)),
                           QByteArray::number(m_pluggedInMinutes), {}, AtomicFile::NoSync))
        qDebug() << "Unable to open the file pluggedInMinutes.txt";
}

void CabinetManager::requestSysTimeUpdate(bool request)
{
    if (!m_iAmMaster || !request)
        return;
    ntpRequestPending = true;
    ntpAttempts = 0;
}

// Blanks around the name are no part of it; the look-up would drop them and read what
// is left its own way, so the checks below see the text as it would be used.
void CabinetManager::ntpServerTimeRequest()
{
    const QString server = m_ntpServerName.trimmed();
    const QHostAddress v6(server);
    if (v6.protocol() == QAbstractSocket::IPv6Protocol) {
        sendNtpRequestTo(v6);
        return;
    }
    // An address is read decimal, as every address setting is ("010" is 10), and asked
    // at once: the reverse look-up it would get waits for a name server, seconds on a
    // network without one. Any other number notation (0x0a.0.0.1, 10.1, 300.1.1.1) is
    // refused, never handed to a look-up that reads it its own way.
    if (DottedQuad::looksNumeric(server)) {
        quint32 dotted = 0;
        if (DottedQuad::parse(server, &dotted))
            sendNtpRequestTo(QHostAddress(dotted));
        else
            qWarning() << "NTP server" << server << "refused: not a dotted IPv4 address";
        return;
    }
    QHostInfo::lookupHost(server, this, SLOT(lookedUpNtpHost(QHostInfo)));
}

void CabinetManager::lookedUpNtpHost(QHostInfo info)
{
    if (!m_ntpSocket)
        return;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        qDebug() << "NTP server" << m_ntpServerName << "not found:" << info.errorString();
        return;
    }
    // The address just looked up is used as it is: no second lookup of the name.
    sendNtpRequestTo(info.addresses().constFirst());
}

void CabinetManager::sendNtpRequestTo(const QHostAddress& server)
{
    if (!m_ntpSocket)
        return;
    if (!ntpSocketWired) {
        connect(m_ntpSocket, &QUdpSocket::readyRead, this,
                &CabinetManager::ntpReadReceivedDatagrams);
        connect(m_ntpSocket, &QUdpSocket::connected, this, &CabinetManager::ntpConnectSuccess);
        ntpSocketWired = true;
    }
    // Every attempt sends a request of its own, also after one that got no reply.
    m_ntpSocket->abort();
    m_ntpSocket->connectToHost(server, m_ntpPort, QIODevice::ReadWrite);
}

void CabinetManager::ntpConnectSuccess()
{
    QByteArray request(kNtpRequestSize, '\0');
    request[0] = kNtpRequestFirstByte;
    m_ntpSocket->write(request);
}

void CabinetManager::ntpReadReceivedDatagrams()
{
    QByteArray datagram;
    bool received = false;
    while (m_ntpSocket->hasPendingDatagrams()) {
        datagram = m_ntpSocket->receiveDatagram().data();
        received = true;
    }
    if (!received)
        return;
    m_ntpSocket->disconnectFromHost();
    quint32 utcSeconds = 0;
    QString why;
    if (!NtpReply::parse(datagram, &utcSeconds, &why)) {
        // The exchange stays pending: the next multiple-of-10 second asks again.
        qDebug() << "NTP reply refused:" << why;
        return;
    }
    acceptNtpTime(utcSeconds);
}

void CabinetManager::acceptNtpTime(quint32 utcSeconds)
{
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(qint64(utcSeconds), Qt::UTC);
    setSystemDateTime(moment);
    const QDate d = moment.date();
    const QTime t = moment.time();
    sendCurrentDateTimeDataChangeRequest(ushort(d.year()), uchar(d.month()), uchar(d.day()),
                                         uchar(t.hour()), uchar(t.minute()), uchar(t.second()));
    ntpRequestPending = false;
    emit dateTimeUpdated();
}

void CabinetManager::setSystemDateTime(QDateTime theDateTime)
{
    if (!theDateTime.isValid()) {
        qDebug() << "Invalid date and time; the clock is left as it is";
        return;
    }
    const QString date = Sysroot::findProgram(QStringLiteral("date"));
    if (date.isEmpty()) {
        qDebug() << "No date program found; the clock is left as it is";
        return;
    }
    const QString argument = theDateTime.toString(QStringLiteral("MMddhhmmyyyy.ss"));
    const qint64 setToMs = theDateTime.toMSecsSinceEpoch();
    const qint64 stepMs = setToMs - HoldClock::currentMSecsSinceEpoch();
    emit userChangedDateTime(stepMs);
    qDebug() << "Setting the clock:" << date << argument;
    QElapsedTimer sinceRequest;
    sinceRequest.start();
    m_clockCommands->runChecked(date, { argument }, [this, stepMs, setToMs,
                                                     sinceRequest](bool set) {
        if (!set) {
            qDebug() << "date did not set the clock; the holding records keep their ends";
            return;
        }
        if (m_iAmMaster)
            shiftHoldingRecords(stepMs, setToMs + sinceRequest.elapsed());
    });
    // The hardware clock keeps UTC, as the system clock does.
    const QString hwclock = Sysroot::findProgram(QStringLiteral("hwclock"));
    if (hwclock.isEmpty())
        qDebug() << "No hwclock program found; the hardware clock is left as it is";
    else
        m_clockCommands->run(hwclock, { QStringLiteral("--utc"), QStringLiteral("--noadjfile"),
                                        QStringLiteral("--systohc") });
}

void CabinetManager::setSysTimeFromString(QString time, QString tformat, QString date,
                                          QString dformat)
{
    const QTime t = QTime::fromString(time, tformat);
    const QDate d = QDate::fromString(date, dformat);
    if (!t.isValid() || !d.isValid()) {
        qDebug() << "Time" << time << "or date" << date << "does not parse; nothing changed";
        return;
    }
    const QDateTime local(d, t, Qt::OffsetFromUTC, configuredOffsetSecs());
    const QDateTime utc = local.toUTC();
    qDebug().noquote() << "New time = " + utc.toString(Qt::ISODate);
    setSystemDateTime(utc);
    emit timeFormatAMPM(tformat.startsWith(QLatin1String("AP")));
}

void CabinetManager::loadNtpServerInfo()
{
    const QString fileName = Sysroot::path(QString::fromLatin1(kNtpServerInfoFile));
    QFile file(fileName);
    if (!file.exists()) {
        qDebug() << "NTP server info file not found!";
        return;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << "Unable to Open File: " + fileName;
        return;
    }
    QTextStream in(&file);
    bool found = false;
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList parts = line.split(QLatin1Char('='));
        if (parts.size() < 2 || parts.at(0) != QLatin1String("ntpServerName"))
            continue;
        // Taken as it stands, spaces and all.
        set_ntpServerName(parts.at(1));
        qDebug() << "NTP server name =" << m_ntpServerName;
        found = true;
    }
    if (!found)
        qDebug() << "NTP server name not found";
}

void CabinetManager::readPluggedInMinutes()
{
    QFile file(Sysroot::path(QString::fromLatin1(kPluggedInMinutesFile)));
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "Unable to open the file pluggedInMinutes.txt";
        return;
    }
    // A count has a few digits; anything longer is no count at all.
    const QByteArray content = file.read(kMaxCountLength + 1);
    set_pluggedInMinutes(content.size() > kMaxCountLength ? 0
                                                          : QString::fromLatin1(content).toInt());
}
