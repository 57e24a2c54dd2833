// The Wi-Fi monitor against stand-in iwconfig, ifconfig and ping scripts in a private
// board tree, with its pacing shortened.

#include "common/boardtree.h"
#include "common/postedevents.h"
#include "configurationmanager.h"
#include "jexnetwork.h"
#include "wifimonitor.h"

#include <QSignalTransition>
#include <QtTest>

namespace {

// Drives a real WifiMonitor, state machine included, together with a real settings store and
// network object. A test steers it by changing store properties or the files in /run that the
// scripts print, and watches the active states, the signals, the sample log and the list of tool
// runs. init() builds the objects but leaves the monitor stopped, so that a test can alter
// settings and output first and then start it, mostly through startMonitor(). Results arrive
// through the event loop, which is why most checks wait for a condition.
const char* const kUp = "wlan0     IEEE 802.11  ESSID:\"KitchenNet\"\n"
                        "          Mode:Managed  Frequency:2.437 GHz  Access Point: 0A:1B:2C:3D:4E:5F\n"
                        "          Link Quality=56/70  Signal level=-67 dBm\n";
// The ESSID equals the stored one, so it is the missing access point alone that makes this a link
// that is down.
const char* const kNotAssociated = "wlan0     IEEE 802.11  ESSID:\"KitchenNet\"\n"
                                   "          Mode:Managed  Access Point: Not-Associated\n";
const char* const kAddress = "wlan0: flags=4163<UP,BROADCAST,RUNNING,MULTICAST>  mtu 1500\n"
                             "        inet 10.20.30.40  netmask 255.255.255.0  broadcast 10.20.30.255\n";
// There is no inet line, so the parser finds no address.
const char* const kNoAddress = "wlan0: flags=4099<UP,BROADCAST,MULTICAST>  mtu 1500\n";

} // namespace

class tst_WifiMonitor : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<BoardTree> m_tree;
    QScopedPointer<ConfigurationManager> m_store;
    QScopedPointer<JEXnetwork> m_network;
    // Works on raw pointers to the store and the network object, so it has to be destroyed before
    // them.
    QScopedPointer<WifiMonitor> m_monitor;
    // One folder for the whole run, named in XDG_CONFIG_HOME so that settings stay out of the home
    // of whoever runs the tests.
    QTemporaryDir m_settingsHome;

    // A stand-in that notes its name and arguments in /run/tools.log, then runs `body`.
    bool addTool(const QString& boardPath, const QByteArray& body)
    {
        const QByteArray log = m_tree->filePath("/run/tools.log").toUtf8();
        const QByteArray script = "#!/bin/sh\necho \"" + boardPath.toUtf8() + " $*\" >> '" + log
            + "'\n" + body + "\n";
        return m_tree->write(boardPath, script)
            && QFile::setPermissions(m_tree->filePath(boardPath),
                                     QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                         | QFileDevice::ExeOwner);
    }
    // The stand-ins print what the test put in /run/<tool>.out.
    bool setOutput(const char* tool, const QByteArray& text)
    {
        return m_tree->write(QStringLiteral("/run/%1.out").arg(QLatin1String(tool)), text);
    }
    // Gives the logged command lines of one tool, oldest first. Matching by prefix is enough
    // because none of the three tool paths begins with another; the empty piece after the last
    // line feed never matches.
    QStringList toolRuns(const QString& tool) const
    {
        QStringList runs;
        const QList<QByteArray> lines = m_tree->read("/run/tools.log").split('\n');
        for (const QByteArray& line : lines) {
            if (line.startsWith(tool.toUtf8()))
                runs << QString::fromUtf8(line);
        }
        return runs;
    }
    // A machine with parallel regions has several active states at once, parents included, so two
    // different names can both be true at the same moment.
    bool inState(const char* name) const
    {
        for (QAbstractState* state : m_monitor->configuration()) {
            if (state->objectName() == QLatin1String(name))
                return true;
        }
        return false;
    }
    // The timer a transition of the monitor's machine waits for.
    QTimer* timerOf(const char* transition) const
    {
        // Looked up by object name, so renaming the transition in the monitor yields null here;
        // callers check for that before using the timer.
        auto* t = m_monitor->findChild<QSignalTransition*>(QLatin1String(transition));
        return t ? qobject_cast<QTimer*>(t->senderObject()) : nullptr;
    }
    // secondMs is how long the monitor's "second" lasts in real milliseconds. At 20 the ten-second
    // check period shrinks to 200 ms; tests that want a single association check pass 1000, which
    // puts the next one ten seconds away.
    void startMonitor(int secondMs = 20)
    {
        WifiMonitor::Timing timing;
        timing.secondMs = secondMs;
        timing.ipCheckMs = 30;
        timing.pingMs = 30;
        m_monitor->setTiming(timing);
        m_monitor->start();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsHome.isValid());
        // Set before the first ConfigurationManager is made in init().
        qputenv("XDG_CONFIG_HOME", m_settingsHome.path().toUtf8());
    }

    void init()
    {
        m_tree.reset(new BoardTree);
        QVERIFY(m_tree->makeFolders("/root"));
        QVERIFY(m_tree->makeFolders("/run"));
        QVERIFY(m_tree->addNoOpSync());
        // The tree becomes the sysroot before the store, the network object and the monitor are
        // made, so that they meet it from the start.
        QVERIFY(m_tree->useAsSysroot());
        const QByteArray out = m_tree->filePath("/run").toUtf8();
        // If iwconfig.sleep exists, exec turns the script into the sleep itself, so killing the
        // process leaves no child behind. Otherwise the output file is read anew on each run,
        // which lets a test change the answer while the monitor is running.
        QVERIFY(addTool("/usr/sbin/iwconfig",
                        "[ -e '" + out + "/iwconfig.sleep' ] && exec sleep 30\ncat '" + out
                            + "/iwconfig.out'"));
        QVERIFY(addTool("/sbin/ifconfig", "cat '" + out + "/ifconfig.out'"));
        // Killing itself with a signal makes QProcess report a crash, whereas "exit 1" is a normal
        // end with a failure code; the monitor treats the two differently.
        QVERIFY(addTool("/usr/bin/ping", "[ -e '" + out + "/ping.crash' ] && kill -9 $$\nexit 1"));
        QVERIFY(setOutput("iwconfig", kUp));
        QVERIFY(setOutput("ifconfig", kAddress));
        m_store.reset(new ConfigurationManager(nullptr, nullptr, true, 0, nullptr));
        m_store->set_wifiEnabled(true);
        // Must equal the ESSID in kUp to the letter, or the monitor regards the link as down.
        m_store->set_wifiSSID(QStringLiteral("KitchenNet"));
        m_store->set_wifiIpAddr(QStringLiteral("10.20.30.40"));
        m_network.reset(new JEXnetwork(m_store.data(), nullptr));
        m_monitor.reset(new WifiMonitor(m_store.data(), nullptr));
        m_monitor->setJexNetwork(m_network.data());
    }

    void cleanup()
    {
        // The reverse of the order in init(): the monitor goes first because it uses the other
        // two, and the tree last because the tools live in it.
        m_monitor.reset();
        m_network.reset();
        m_store.reset();
        m_tree.reset();
    }

    void startedDisabledRunsNothingUntilEnabled()
    {
        m_store->set_wifiEnabled(false);
        QSignalSpy samples(m_monitor.data(), &WifiMonitor::newWifiStats);
        startMonitor();
        // Started and settled where it stays.
        QTRY_VERIFY(inState("wifiNotEnabledState"));
        QVERIFY(postedEventsHandled());
        QVERIFY(inState("wifiNotEnabledState"));
        QCOMPARE(samples.count(), 0);
        QVERIFY(toolRuns("/usr/sbin/iwconfig").isEmpty());

        m_store->set_wifiEnabled(true);
        // Checked without waiting, so the machine must have changed state by the time the setter
        // returns.
        QVERIFY(inState("wifiEnabledState"));
        QTRY_VERIFY(samples.count() >= 1);
    }

    // The whole course: association, address, then the gateway pinged with the address
    // as one argument.
    void linkUpLeadsToAddressAndPing()
    {
        m_monitor->set_wifiGateway(QStringLiteral("127.0.0.1"));
        QSignalSpy pingOk(m_monitor.data(), &WifiMonitor::pingWifiGwOk);
        // With seconds at full length one association check supplies the values compared below;
        // the ping pace is set separately and stays short.
        startMonitor(1000);
        QTRY_VERIFY(inState("ipAcquiredState"));
        QVERIFY(inState("wifiWpaConnected"));
        QCOMPARE(m_monitor->get_essid(), QStringLiteral("KitchenNet"));
        QCOMPARE(m_monitor->get_accessPoint(), QStringLiteral("0A:1B:2C:3D:4E:5F"));
        QCOMPARE(m_monitor->get_linkQuality(), 0.8);
        QCOMPARE(m_monitor->get_signalLevel(), 66.0);
        QCOMPARE(m_monitor->get_signalLevelDecibel(), -67.0);
        QCOMPARE(m_monitor->get_frequency(), QStringLiteral("2.437"));
        QCOMPARE(m_monitor->get_inet(), QStringLiteral("10.20.30.40"));
        QCOMPARE(m_monitor->get_netmask(), QStringLiteral("255.255.255.0"));
        QCOMPARE(m_monitor->get_broadcast(), QStringLiteral("10.20.30.255"));
        QVERIFY(m_network->get_wifiApConnected());
        QTRY_VERIFY(pingOk.count() >= 2); // a non-zero exit still counts as a normal run
        QCOMPARE(toolRuns("/usr/bin/ping").first(), QStringLiteral("/usr/bin/ping -c8 -w4 127.0.0.1"));
        QCOMPARE(toolRuns("/usr/sbin/iwconfig").first(), QStringLiteral("/usr/sbin/iwconfig wlan0"));
        QCOMPARE(toolRuns("/sbin/ifconfig").first(), QStringLiteral("/sbin/ifconfig wlan0"));
        const WifiStatsDataLog* log = m_monitor->statsDataLog();
        // Samples are appended, so row 0 is the first one taken.
        QCOMPARE(log->getApConnectionFlag(0), QVariant(true));
        QCOMPARE(log->getApSignalLevel(0), QVariant(66.0));
    }

    // These are values that must never reach the command line: "-f" would be read as an option,
    // and only a plain IPv4 address is accepted.
    void gatewayThatIsNoAddressIsNotPinged_data()
    {
        QTest::addColumn<QString>("gateway");
        QTest::newRow("none yet") << QString();
        QTest::newRow("option") << QStringLiteral("-f");
        QTest::newRow("two words") << QStringLiteral("127.0.0.1 -f");
        QTest::newRow("IPv6") << QStringLiteral("::1");
    }

    void gatewayThatIsNoAddressIsNotPinged()
    {
        QFETCH(QString, gateway);
        m_monitor->set_wifiGateway(gateway);
        QSignalSpy pingError(m_monitor.data(), &WifiMonitor::pingWifiGwError);
        startMonitor(1000);
        QTRY_VERIFY(inState("ipAcquiredState"));
        QTRY_VERIFY(pingError.count() >= 2); // skipped, failed, and tried again
        QVERIFY(toolRuns("/usr/bin/ping").isEmpty());

        // A gateway that arrives later is pinged on the next round.
        m_monitor->set_wifiGateway(QStringLiteral("127.0.0.1"));
        // value(0) gives an empty string while no ping has run, so the comparison can be retried;
        // first() must not be called on an empty list.
        QTRY_COMPARE(toolRuns("/usr/bin/ping").value(0),
                     QStringLiteral("/usr/bin/ping -c8 -w4 127.0.0.1"));
    }

    void pingingStopsAfterCrashesPastTheLimit()
    {
        QVERIFY(m_tree->write("/run/ping.crash", ""));
        m_monitor->set_wifiGateway(QStringLiteral("127.0.0.1"));
        // Only the ping pace is shortened, so the time limit for giving up keeps its default while
        // the first crashes occur.
        WifiMonitor::Timing timing;
        timing.pingMs = 20;
        m_monitor->setTiming(timing);
        QSignalSpy pingError(m_monitor.data(), &WifiMonitor::pingWifiGwError);
        m_monitor->start();
        // Retried while within the limit (the default, far off)...
        QTRY_VERIFY(toolRuns("/usr/bin/ping").size() >= 2);
        QCOMPARE(pingError.count(), 0);
        // ... and given up at the first crash past it.
        timing.pingGiveUpAfterMs = 0;
        // New timing is accepted while the monitor is running, and the next crash is already
        // measured against the limit of 0 ms.
        m_monitor->setTiming(timing);
        QTRY_COMPARE(pingError.count(), 1);
        // Counted after the error signal, so an additional run later on would show as a higher
        // number.
        const int runs = toolRuns("/usr/bin/ping").size();
        // No ping is due any more: its timer is still.
        QTimer* pingTimer = timerOf("t_pingGwTimer");
        QVERIFY(pingTimer);
        QVERIFY(!pingTimer->isActive());
        QVERIFY(postedEventsHandled());
        QVERIFY(!pingTimer->isActive());
        QCOMPARE(toolRuns("/usr/bin/ping").size(), runs);
        QCOMPARE(pingError.count(), 1);
    }

    void notAssociatedIsLinkDown()
    {
        QVERIFY(setOutput("iwconfig", kNotAssociated));
        QSignalSpy connected(m_monitor.data(), &WifiMonitor::wpaConnected);
        QSignalSpy samples(m_monitor.data(), &WifiMonitor::newWifiStats);
        startMonitor();
        // Three samples show that repeated checks do not bring the link up either.
        QTRY_VERIFY(samples.count() >= 3);
        QCOMPARE(connected.count(), 0);
        QVERIFY(inState("netWpaNotConnectedState"));
        QVERIFY(inState("wifiWpaNotConnected"));
        QVERIFY(!m_network->get_wifiApConnected());
        QCOMPARE(m_monitor->statsDataLog()->getApConnectionFlag(0), QVariant(false));
        // The sample records the network name although its connection flag is false.
        QCOMPARE(m_monitor->statsDataLog()->getApEssid(0), QVariant("KitchenNet"));
    }

    void otherNetworkIsLinkDown()
    {
        // Differs from the ESSID in kUp by case alone; network names are case-sensitive, so this
        // is another network.
        m_store->set_wifiSSID(QStringLiteral("kitchennet"));
        QSignalSpy samples(m_monitor.data(), &WifiMonitor::newWifiStats);
        startMonitor();
        QTRY_VERIFY(samples.count() >= 2);
        QVERIFY(inState("netWpaNotConnectedState"));
        QCOMPARE(m_monitor->statsDataLog()->getApConnectionFlag(0), QVariant(false));
    }

    // The states move, but without an address in the store the status bar stays
    // disconnected.
    void linkUpWithoutStoredAddressLeavesFlagClear()
    {
        m_store->set_wifiIpAddr(QString());
        QCOMPARE(m_store->get_wifiIpAddr(), QString());
        // Raised beforehand, so finding it clear at the end proves that the monitor lowered it and
        // not merely that nobody set it.
        m_network->set_wifiApConnected(true);
        QSignalSpy connected(m_monitor.data(), &WifiMonitor::wpaConnected);
        startMonitor();
        QTRY_VERIFY(connected.count() >= 1);
        QVERIFY(inState("wifiWpaConnected"));
        QVERIFY(!m_network->get_wifiApConnected());
    }

    // A lost association shows in the samples and the flag; the first region stays.
    void lostAssociationKeepsStatesAndLastValues()
    {
        startMonitor();
        QTRY_VERIFY(inState("ipAcquiredState"));
        QVERIFY(m_network->get_wifiApConnected());
        QSignalSpy samples(m_monitor.data(), &WifiMonitor::newWifiStats);
        QVERIFY(setOutput("iwconfig", "wlan0  IEEE 802.11  ESSID:off/any\n"));
        QTRY_VERIFY(!m_network->get_wifiApConnected());
        QTRY_VERIFY(samples.count() >= 2);
        const WifiStatsDataLog* log = m_monitor->statsDataLog();
        // The newest sample is in the last row.
        QCOMPARE(log->getApConnectionFlag(log->rowCount() - 1), QVariant(false));
        // "off/any" yields no ESSID, and a field that was not found does not overwrite the last
        // known value.
        QCOMPARE(m_monitor->get_essid(), QStringLiteral("KitchenNet"));
        QVERIFY(inState("ipAcquiredState"));
        QVERIFY(inState("wifiWpaConnected"));
    }

    void disablingKillsRunningCheckAndRecordsDownSample()
    {
        // Has to exist before the start, so that the very first check hangs.
        QVERIFY(m_tree->write("/run/iwconfig.sleep", ""));
        m_network->set_wifiApConnected(true);
        QSignalSpy samples(m_monitor.data(), &WifiMonitor::newWifiStats);
        startMonitor();
        // The script logs itself before it sleeps, so one logged run means that the check is in
        // progress.
        QTRY_COMPARE(toolRuns("/usr/sbin/iwconfig").size(), 1);
        QVERIFY(postedEventsHandled());
        QCOMPARE(samples.count(), 0);

        QTimer* checkTimer = timerOf("t_wpaChkTmr");
        QVERIFY(checkTimer);
        QSignalSpy checkDue(checkTimer, &QTimer::timeout);
        QElapsedTimer clock;
        clock.start();
        m_store->set_wifiEnabled(false);
        QVERIFY(inState("wifiNotEnabledState"));
        QVERIFY(!m_network->get_wifiApConnected());
        QTRY_COMPARE(samples.count(), 1);
        QVERIFY(clock.elapsed() < 10000); // killed, not waited for
        QCOMPARE(m_monitor->statsDataLog()->getApConnectionFlag(0), QVariant(false));
        // The check timer the down sample started fires without effect.
        QVERIFY(checkDue.wait(kEventWaitMs));
        QVERIFY(postedEventsHandled());
        QCOMPARE(samples.count(), 1);
        // A timer that still had an effect would have started a second iwconfig.
        QCOMPARE(toolRuns("/usr/sbin/iwconfig").size(), 1);
    }

    void noAddressReportedAfterTheLimit()
    {
        QVERIFY(setOutput("ifconfig", kNoAddress));
        WifiMonitor::Timing timing;
        timing.ipCheckMs = 20;
        timing.ipNotAcquiredErrorAfterMs = 150;
        m_monitor->setTiming(timing);
        // When each report comes, counted from the start: a busy machine may make them late,
        // never early.
        QElapsedTimer sinceStart;
        QList<qint64> reports;
        // Context object for the lambda. Declared after the clock and the list, it is destroyed
        // before them, which cuts the connection while the captured references are still valid;
        // the monitor itself lives on until cleanup().
        QObject receiver;
        connect(m_monitor.data(), &WifiMonitor::ipNotAcquiredError, &receiver,
                [&] { reports << sinceStart.elapsed(); });
        // Started before the monitor, so a measured time can be longer than the monitor's own wait
        // but not shorter.
        sinceStart.start();
        m_monitor->start();
        QTRY_VERIFY(inState("ipNotAcquiredState"));
        QTRY_VERIFY(reports.size() >= 2); // with every later check
        QVERIFY2(reports.first() >= timing.ipNotAcquiredErrorAfterMs,
                 qPrintable(QString::number(reports.first())));
        QVERIFY(inState("ipNotAcquiredState"));

        // Reporting the error does not end the checks: an address that turns up later still leads
        // to the acquired state.
        QVERIFY(setOutput("ifconfig", kAddress));
        QTRY_VERIFY(inState("ipAcquiredState"));
    }

    // A new period applies from the next wrap-up on.
    void checkPeriodFollowsSetting()
    {
        QElapsedTimer clock;
        QList<qint64> samplesAtMs;
        QObject receiver;
        connect(m_monitor.data(), &WifiMonitor::newWifiStats, &receiver,
                [&] { samplesAtMs << clock.elapsed(); });
        clock.start();
        startMonitor(20);
        QTRY_VERIFY(samplesAtMs.size() >= 1);
        m_monitor->set_wpaCheckPeriodSecs(100); // 2 s at this pace
        QTRY_VERIFY(samplesAtMs.size() >= 2);   // the 200 ms wait already running
        QTRY_VERIFY(samplesAtMs.size() >= 3);
        // A coarse timer may fire up to 5 % early; a busy machine only makes it later.
        const qint64 gapMs = samplesAtMs.at(2) - samplesAtMs.at(1);
        // 100 seconds of 20 ms make 2000 ms, and 5 % less is 1900 ms.
        QVERIFY2(gapMs >= 1900, qPrintable(QString::number(gapMs)));
    }

    void enablingTwiceChangesNothing()
    {
        startMonitor(1000);
        QTRY_VERIFY(inState("ipAcquiredState"));
        // The store already holds true, so the relay is called directly to deliver a second
        // "enabled".
        m_monitor->wifiEnabledChangedRelay(true);
        QVERIFY(postedEventsHandled());
        QVERIFY(inState("ipAcquiredState"));
        // The regular check is ten seconds away, so a second run here would mean that the machine
        // had entered its enabled state afresh.
        QCOMPARE(toolRuns("/usr/sbin/iwconfig").size(), 1);
    }
};

// Runs on a QCoreApplication, which supplies the event loop for timers and processes without
// needing a display.
QTEST_GUILESS_MAIN(tst_WifiMonitor)
#include "tst_wifimonitor.moc"
