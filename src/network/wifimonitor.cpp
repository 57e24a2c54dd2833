/*
 * Checks wlan0 by running iwconfig, ifconfig and ping as child processes under a state machine.
 * While Wi-Fi is enabled, two regions run side by side: one repeats the association check, the
 * other waits for the association, then for an address, and then pings the gateway. A state entry
 * or a timer starts a tool, and its finished() leads to a wrap-up slot that emits the signals
 * moving the machine and sets the timer for another round. The collected samples can be saved as
 * text, packed with tar and moved to a USB stick.
 */
#include "wifimonitor.h"

#include "atomicfile.h"
#include "configurationmanager.h"
#include "dottedquad.h"
#include "jexnetwork.h"
#include "sysroot.h"
#include "z5machinebuilder.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <limits>
#include <memory>

namespace {
const char* const kWlan = "wlan0";
const char* const kLogFolder = "/var/log/";
const char* const kStickFolder = "/media/usbstorage/";
const int kLogFilesKept = 48;
} // namespace

WifiMonitor::WifiMonitor(ConfigurationManager* settings, QObject* parent)
    : Z5StateMachine(parent)
    , m_settings(settings)
{
    // Counted from the end of one association check to the start of the next: 10 * secondMs (1000)
    // gives 10000 ms in recordSample().
    m_wpaCheckPeriodSecs = 10;
    setupProcess(m_wpaCheckProcess, "iwconfig");
    setupProcess(m_ipCheckProcess, "ifconfig");
    setupProcess(m_pingProcess, "ping");
    connect(&m_wpaCheckProcess, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &WifiMonitor::processWrapUp_wpaConnectionCheck);
    connect(&m_ipCheckProcess, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &WifiMonitor::processWrapUp_wifiIpCheck);
    connect(&m_pingProcess, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &WifiMonitor::processWrapUp_pingWifiGw);
    // Single shot, because recordSample() starts it again once a check has ended; a slow iwconfig
    // thus delays the next check instead of overlapping it.
    netWpaConnectionCheckTimer.setSingleShot(true);
    // This one repeats until ipNotAcquiredState_onExit() stops it; a tick that comes while
    // ifconfig still runs is dropped by startTool().
    wifiIpCheckTimer.setSingleShot(false);
    wifiIpCheckTimer.setInterval(m_timing.ipCheckMs);
    pingWifiGwTimer.setSingleShot(true);
    pingWifiGwTimer.setInterval(m_timing.pingMs);
    m_tar.setLimits(m_timing.tarStartMs, m_timing.tarFinishMs);
    if (m_settings)
        connect(m_settings, &ConfigurationManager::wifiEnabledChanged, this,
                &WifiMonitor::wifiEnabledChangedRelay, Qt::DirectConnection);
    buildMachine();
}

// A check still running when the program ends must not call back into a half-destroyed
// monitor.
WifiMonitor::~WifiMonitor()
{
    for (QProcess* process : { &m_wpaCheckProcess, &m_ipCheckProcess, &m_pingProcess }) {
        // The connections go first because waitForFinished() below can itself deliver finished()
        // to the wrap-up slots.
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(1000);
        }
    }
}

void WifiMonitor::setupProcess(QProcess& process, const char* name)
{
    process.setObjectName(QString::fromLatin1(name));
    // The reference stays valid because the processes passed in are members of this monitor, and
    // the destructor disconnects them.
    connect(&process, &QProcess::errorOccurred, this, [&process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            qDebug() << process.objectName() << "could not be started";
    });
}

// The header has an _onEntry and an _onExit slot for each state name used here, so keep the two in
// step.
void WifiMonitor::buildMachine()
{
    Z5MachineBuilder m(this);
    auto notEnabled = m.state("wifiNotEnabledState");
    // Parallel: wifiNetworkingState and wifiWpaConnectionCheckState are active together, so
    // association checks go on while the address or the gateway is being checked. Leaving this
    // state leaves both.
    auto enabled = m.state("wifiEnabledState", nullptr, QState::ParallelStates);
    auto networking = m.state("wifiNetworkingState", enabled);
    auto wpaNotConnected = m.state("netWpaNotConnectedState", networking);
    auto ipNotAcquired = m.state("ipNotAcquiredState", networking);
    auto ipAcquiredSt = m.state("ipAcquiredState", networking);
    auto wpaCheck = m.state("wifiWpaConnectionCheckState", enabled);
    auto wifiWpaNotConnected = m.state("wifiWpaNotConnected", wpaCheck);
    auto wifiWpaConnected = m.state("wifiWpaConnected", wpaCheck);
    m.initial(notEnabled);
    m.initial(wpaNotConnected);
    m.initial(wifiWpaNotConnected);

    m.transition("t1_wifiEnabled", notEnabled, enabled)
        .on(this, &WifiMonitor::wifiEnabled, "this::wifiEnabled()");
    m.transition("t2_wifiDisabled", enabled, notEnabled)
        .on(this, &WifiMonitor::wifiDisabled, "this::wifiDisabled()");
    // The networking steps go forward only. Later wpaConnected() signals change nothing in
    // ipNotAcquiredState or ipAcquiredState, and the way back to the start is through
    // wifiDisabled().
    m.transition("t_wpaConnected", wpaNotConnected, ipNotAcquired)
        .on(this, &WifiMonitor::wpaConnected, "this::wpaConnected()");
    m.transition("t_ipChecked", ipNotAcquired, ipAcquiredSt)
        .on(this, &WifiMonitor::ipAcquired, "this::ipAcquired()");
    // Without a target the timeout just calls the slot and the state stays active, so
    // m_ipNotAcquiredSince keeps counting over the repeated checks. A timeout that comes in
    // another state is ignored.
    m.transition("t_ipChkTimer", ipNotAcquired, nullptr)
        .on(&wifiIpCheckTimer, &QTimer::timeout, "&wifiIpCheckTimer::timeout()")
        .calls(this, &WifiMonitor::wifiIpCheck, "this->wifiIpCheck()");
    m.transition("t_pingGwTimer", ipAcquiredSt, nullptr)
        .on(&pingWifiGwTimer, &QTimer::timeout, "&pingWifiGwTimer::timeout()")
        .calls(this, &WifiMonitor::pingWifiGw, "this->pingWifiGw()");
    m.transition("t_wpaChkTmr", wpaCheck, nullptr)
        .on(&netWpaConnectionCheckTimer, &QTimer::timeout,
            "&netWpaConnectionCheckTimer::timeout()")
        .calls(this, &WifiMonitor::wpaConnectionCheck, "this->wpaConnectionCheck()");
    // The same signal as t_wpaConnected: one emission can move both regions.
    m.transition("t_wwpaCon", wifiWpaNotConnected, wifiWpaConnected)
        .on(this, &WifiMonitor::wpaConnected, "this::wpaConnected()");
}

void WifiMonitor::setJexNetwork(JEXnetwork* network)
{
    // Held in a QPointer and not owned; it turns null if the object is deleted first.
    m_jexNetwork = network;
}

void WifiMonitor::setTiming(const Timing& timing)
{
    m_timing = timing;
    // Only these two intervals need pushing into their timers. secondMs and the two error limits
    // are read from m_timing when they are used.
    wifiIpCheckTimer.setInterval(timing.ipCheckMs);
    pingWifiGwTimer.setInterval(timing.pingMs);
    m_tar.setLimits(timing.tarStartMs, timing.tarFinishMs);
}

void WifiMonitor::wifiEnabledChangedRelay(bool value)
{
    // The machine's transitions test no value, so the flag is split into two signals.
    if (value)
        emit wifiEnabled();
    else
        emit wifiDisabled();
}

// ---- the three checks ----

bool WifiMonitor::startTool(QProcess& process, const QString& program,
                            const QStringList& arguments)
{
    // One QProcess runs one program at a time. Leaving out the start loses little, since the
    // running check still ends in its wrap-up slot.
    if (process.state() != QProcess::NotRunning) {
        qDebug() << process.objectName() << "still running; this start is left out";
        return false;
    }
    process.start(Sysroot::path(program), arguments);
    return true;
}

void WifiMonitor::wpaConnectionCheck()
{
    startTool(m_wpaCheckProcess, QStringLiteral("/usr/sbin/iwconfig"),
              { QString::fromLatin1(kWlan) });
}

void WifiMonitor::wifiIpCheck()
{
    startTool(m_ipCheckProcess, QStringLiteral("/sbin/ifconfig"), { QString::fromLatin1(kWlan) });
}

// The gateway goes to ping as one argument of its own, and only when it is an IPv4
// address: anything else could be taken for an option, and an empty one would ping
// nothing and still count as reached. Ping reads a leading zero as octal: it gets the
// plain form.
void WifiMonitor::pingWifiGw()
{
    const QString gateway = DottedQuad::canonical(m_wifiGateway);
    if (gateway.isEmpty()) {
        // Logged once per gap, not every 10 s; a usable gateway clears the flag. The timer is set
        // again so that an address arriving later is picked up.
        if (!m_gatewayMissingLogged)
            qDebug() << "No Wi-Fi gateway address to ping; the gateway check waits for one";
        m_gatewayMissingLogged = true;
        emit pingWifiGwError();
        restartPingTimer();
        return;
    }
    m_gatewayMissingLogged = false;
    // The -w4 deadline ends ping after about four seconds, before eight packets at the usual one
    // per second have gone out.
    startTool(m_pingProcess, QStringLiteral("/usr/bin/ping"),
              { QStringLiteral("-c8"), QStringLiteral("-w4"), gateway });
}

void WifiMonitor::processWrapUp_wpaConnectionCheck(int /*exitCode*/,
                                                   QProcess::ExitStatus exitStatus)
{
    bool linkUp = false;
    // After a crash or a kill the output is not read: the stored figures and the access point flag
    // stay as they were, and the sample counts as not connected.
    if (exitStatus != QProcess::NormalExit) {
        qDebug() << "processWrapUp_wpaConnectionCheck... exit status not normal";
    } else {
        const QString text = WifiLinkParser::outputText(m_wpaCheckProcess.readAllStandardOutput());
        linkUp = takeAssociation(WifiLinkParser::parseAssociation(text));
        if (linkUp) {
            emit wpaConnected();
            // The flag asks for more than the link: the settings must also hold a Wi-Fi address.
            setApConnected(m_settings && !m_settings->get_wifiIpAddr().isEmpty());
        } else {
            setApConnected(false);
        }
    }
    // Needed on both paths, because it also starts the timer for the next check; without it the
    // cycle would end here.
    recordSample(linkUp);
}

// Stores what the check showed; true when it shows the configured network with an
// access point.
bool WifiMonitor::takeAssociation(const WifiAssociation& reading)
{
    // A value missing from the output leaves the property as an earlier check set it, and
    // recordSample() then logs that older value.
    if (reading.essid)
        set_essid(*reading.essid);
    if (reading.accessPoint)
        set_accessPoint(*reading.accessPoint);
    if (reading.linkQuality)
        set_linkQuality(*reading.linkQuality);
    // Whichever form was printed is stored first, the one derived from it second.
    if (reading.signalLevel && reading.signalInDecibel) {
        // The parser has to fill both forms together, as only signalLevel is tested before both
        // are read.
        set_signalLevelDecibel(*reading.signalLevelDecibel);
        set_signalLevel(*reading.signalLevel);
    } else if (reading.signalLevel) {
        set_signalLevel(*reading.signalLevel);
        set_signalLevelDecibel(*reading.signalLevelDecibel);
    }
    if (reading.frequency)
        set_frequency(*reading.frequency);
    // An association with another network is not enough: with "Shop" configured and "Guest" read,
    // the figures above are stored but the result is false.
    const QString configured = m_settings ? m_settings->get_wifiSSID() : QString();
    return reading.essid.value_or(QString()) == configured
        && !reading.accessPoint.value_or(QString()).isEmpty();
}

void WifiMonitor::setApConnected(bool connected)
{
    if (m_jexNetwork)
        m_jexNetwork->set_wifiApConnected(connected);
}

void WifiMonitor::recordSample(bool linkUp)
{
    // The stamp has a comma of its own, so a log line splits into seven comma-separated parts, not
    // six.
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yy/MM/dd,HH:mm:ss"));
    m_statsDataLog.appendItem(linkUp, m_essid, m_accessPoint, m_linkQuality, m_signalLevel,
                              stamp);
    emit newWifiStats();
    netWpaConnectionCheckTimer.setSingleShot(true);
    // The period is writable from QML: keep the product within a timer's range.
    const qint64 waitMs = qint64(qMax(0, m_wpaCheckPeriodSecs)) * m_timing.secondMs;
    // Widened before multiplying: 3000000 s would be 3000000000 ms and is cut to 2147483647. A
    // negative period counts as 0, so the next check follows at once.
    netWpaConnectionCheckTimer.start(int(qMin<qint64>(waitMs, std::numeric_limits<int>::max())));
}

void WifiMonitor::processWrapUp_wifiIpCheck(int /*exitCode*/, QProcess::ExitStatus exitStatus)
{
    if (exitStatus == QProcess::NormalExit) {
        const WifiAddress address = WifiLinkParser::parseAddress(
            WifiLinkParser::outputText(m_ipCheckProcess.readAllStandardOutput()));
        if (address.inet)
            set_inet(*address.inet);
        if (address.netmask)
            set_netmask(*address.netmask);
        if (address.broadcast)
            set_broadcast(*address.broadcast);
        // No timer restart on success: ipAcquired() takes the machine out of ipNotAcquiredState,
        // whose exit stops the timer.
        if (address.inet) {
            emit ipAcquired();
            return;
        }
        // elapsed() means nothing before the first start(), hence isValid(). Once 60 s have
        // passed, every further check without an address emits the error again, and the checks go
        // on.
        if (m_ipNotAcquiredSince.isValid()
            && m_ipNotAcquiredSince.elapsed() > m_timing.ipNotAcquiredErrorAfterMs)
            emit ipNotAcquiredError();
    }
    wifiIpCheckTimer.setSingleShot(false);
    wifiIpCheckTimer.start(m_timing.ipCheckMs);
}

void WifiMonitor::processWrapUp_pingWifiGw(int /*exitCode*/, QProcess::ExitStatus exitStatus)
{
    if (exitStatus == QProcess::NormalExit) {
        emit pingWifiGwOk();
        restartPingTimer();
        return;
    }
    // An abnormal end within 40 s of entering ipAcquiredState just leads to another try. Later it
    // is reported and the timer stays off, so the ping cycle rests until something calls
    // pingWifiGw() again.
    if (m_ipAcquiredSince.isValid() && m_ipAcquiredSince.elapsed() > m_timing.pingGiveUpAfterMs) {
        emit pingWifiGwError();
        return;
    }
    restartPingTimer();
}

void WifiMonitor::restartPingTimer()
{
    // Runs from the end of a ping, so with the default 10 s and a ping of up to about 4 s a round
    // takes up to about 14 s.
    pingWifiGwTimer.setSingleShot(true);
    pingWifiGwTimer.start(m_timing.pingMs);
}

// ---- states ----

void WifiMonitor::wifiNotEnabledState_onEntry()
{
    // The relay reacts to changes only, so a setting that is already on when this state is entered
    // has to be noticed here.
    if (m_settings && m_settings->get_wifiEnabled())
        emit wifiEnabled();
}

void WifiMonitor::ipNotAcquiredState_onEntry()
{
    m_ipNotAcquiredSince.start();
    // Checks at once instead of waiting 10 s; the wrap-up then starts the timer, which nothing
    // else does.
    wifiIpCheck();
}

void WifiMonitor::ipNotAcquiredState_onExit()
{
    wifiIpCheckTimer.stop();
}

void WifiMonitor::ipAcquiredState_onEntry()
{
    m_ipAcquiredSince.start();
    pingWifiGw();
}

void WifiMonitor::ipAcquiredState_onExit()
{
    pingWifiGwTimer.stop();
}

void WifiMonitor::wifiWpaConnectionCheckState_onEntry()
{
    wpaConnectionCheck();
}

void WifiMonitor::wifiWpaConnectionCheckState_onExit()
{
    netWpaConnectionCheckTimer.stop();
    // Not waited for: finished() arrives later as a crash exit and still adds a sample. The timer
    // this starts has no effect while Wi-Fi is off.
    if (m_wpaCheckProcess.state() != QProcess::NotRunning)
        m_wpaCheckProcess.kill();
    // No check follows that could clear the flag once Wi-Fi is off.
    setApConnected(false);
}

// ---- the log files ----

void WifiMonitor::saveWifiStats()
{
    // One save at a time: a second one asked for while tar runs follows it.
    if (m_tar.isRunning()) {
        // A flag, not a count: several requests during one tar run become one further save, which
        // holds the samples up to that moment.
        m_savePending = true;
        return;
    }
    // The fixed-width stamp, from year down to second, makes name order the same as age order, on
    // which limitNumberOfWifiLogs() relies.
    const QString textName = QStringLiteral("wifiStatsLog_%1.txt")
                                 .arg(QDateTime::currentDateTime().toString(
                                     QStringLiteral("yyMMdd-HHmmss")));
    QByteArray text;
    {
        // The inner block matters: the stream may buffer, and its destruction flushes the rest
        // into text before the write.
        QTextStream stream(&text, QIODevice::WriteOnly);
        stream << m_statsDataLog.logText();
    }
    const QString path = Sysroot::path(QString::fromLatin1(kLogFolder) + textName);
    if (!AtomicFile::write(path, text, {}, AtomicFile::NoSync)) {
        qDebug() << "Unable to Open File !!!" << textName;
        // Still finishes the save, so wifiStatsSaved() is emitted and a pending save gets its
        // turn.
        finishSave();
        return;
    }
    archiveStats(textName);
}

void WifiMonitor::archiveStats(const QString& textName)
{
    // Shared so that the lambda can undo its own connection. Otherwise the next save's done()
    // would run this one's cleanup again.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&m_tar, &WaitedProcess::done, this, [this, textName, connection] {
        disconnect(*connection);
        // Removed before finishSave(), because the text file matches the log name filter too and
        // would count towards the limit.
        QFile::remove(Sysroot::path(QString::fromLatin1(kLogFolder) + textName));
        Sysroot::syncDetached();
        finishSave();
    });
    if (!m_tar.start(QStringLiteral("/usr/bin/tar"),
                     { QStringLiteral("-cvzf"), textName + QStringLiteral(".tgz"), textName },
                     QString::fromLatin1(kLogFolder)))
        disconnect(*connection);
}

void WifiMonitor::finishSave()
{
    limitNumberOfWifiLogs(kLogFilesKept);
    emit wifiStatsSaved();
    if (m_savePending) {
        // Cleared before the call, since saveWifiStats() may end in finishSave() again when the
        // write fails; a flag still set would repeat the save endlessly.
        m_savePending = false;
        saveWifiStats();
    }
}

QStringList WifiMonitor::wifiLogsList()
{
    return QDir(Sysroot::path(QString::fromLatin1(kLogFolder)))
        .entryList({ QStringLiteral("wifiStatsLog*") }, QDir::Files | QDir::NoSymLinks,
                   QDir::Name);
}

void WifiMonitor::limitNumberOfWifiLogs(int numOfLogsLimit)
{
    const QStringList logs = wifiLogsList();
    // With 50 files and a limit of 48, the surplus of 2 removes the first two names, the oldest. A
    // negative limit counts as 0 and removes every log; below the limit the loop does not run.
    const int surplus = logs.size() - qMax(0, numOfLogsLimit);
    for (int i = 0; i < surplus; ++i) {
        const QString path = Sysroot::path(QString::fromLatin1(kLogFolder) + logs.at(i));
        // A file that has vanished since the listing is not reported.
        if (QFile::exists(path) && !QFile::remove(path))
            qDebug() << "Unable to remove" << logs.at(i);
    }
}

// A copy that fails (no stick, stick full) leaves the file for a later export.
void WifiMonitor::exportWifiLogs()
{
    for (const QString& name : wifiLogsList()) {
        const QString source = Sysroot::path(QString::fromLatin1(kLogFolder) + name);
        if (!QFile::exists(source))
            continue;
        const QString target = Sysroot::path(QString::fromLatin1(kStickFolder) + name);
        if (AtomicFile::copy(source, target, {}, AtomicFile::NoSync))
            QFile::remove(source);
        else
            qDebug() << "Unable to export" << name;
    }
    // One call for the whole batch, as the copies are made with NoSync.
    Sysroot::syncDetached();
}
