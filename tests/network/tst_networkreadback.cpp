/*
 * Checks the network settings ConfigurationManager reads back against interfaces whose addresses
 * are known. initTestCase() builds the namespace, the settings directory and the board before it
 * creates the one store the tests share, so values from one test are still there in the next. A
 * test asks for a read, waits on networkInfoRefreshed or networkToolsBusy() while the event loop
 * runs, and then compares the getters.
 */
#include "app/configurationmanager.h"
#include "networkboard.h"

#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>
#include <unistd.h>

// Reads back real interfaces: the test moves itself into a network namespace of its own,
// where a veth named wlan0 has an address and the default route, and a veth named eth0
// has only an IPv6 address. The route stand-in prints that namespace's table.
class TestNetworkReadback : public QObject
{
    Q_OBJECT

    // The read-back runs stand-in tool scripts one after another: on a loaded machine
    // each start can take seconds.
    static constexpr int kToolsMs = 30000;

    QTemporaryDir m_settingsHome;
    NetworkBoard m_board;
    ConfigurationManager* m_store = nullptr;

    static bool ip(const QString& arguments)
    {
        // Splits at single blanks, so an argument can't contain one. A tool that can't be started
        // gives a negative code and so false as well.
        return QProcess::execute(QStringLiteral("ip"), arguments.split(' ')) == 0;
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("needs root for a network namespace");
        // Processes started from this thread inherit the new namespace, so the ip commands below
        // leave the machine's own interfaces alone.
        if (::unshare(CLONE_NEWNET) != 0)
            QSKIP("no network namespace can be made here");
        QVERIFY(ip("link set lo up"));
        QVERIFY(ip("link add wlan0 type veth peer name apside"));
        QVERIFY(ip("link set wlan0 address 02:00:00:aa:bb:cc"));
        QVERIFY(ip("addr add 10.77.0.5/24 broadcast 10.77.0.255 dev wlan0"));
        QVERIFY(ip("link set wlan0 up"));
        // A veth has a carrier only when both of its ends are up.
        QVERIFY(ip("link set apside up"));
        // Comes after the address and the link-up, since the kernel takes the route only when the
        // gateway is reachable through wlan0. Nothing has to answer at 10.77.0.1.
        QVERIFY(ip("route add default via 10.77.0.1 dev wlan0"));
        QVERIFY(ip("link add eth0 type veth peer name lanpeer"));
        QVERIFY(ip("link set eth0 address 02:00:00:dd:ee:ff"));
        // nodad skips duplicate address detection, so the address is usable at once.
        QVERIFY(ip("-6 addr add fd00:77::5/64 dev eth0 nodad"));
        QVERIFY(ip("link set eth0 up"));
        QVERIFY(ip("link set lanpeer up"));

        QVERIFY(m_settingsHome.isValid());
        qputenv("XDG_CONFIG_HOME", m_settingsHome.path().toUtf8());
        QVERIFY(m_board.prepare());
        m_store = new ConfigurationManager(nullptr, nullptr, true, 0, nullptr);
    }

    void cleanupTestCase() { delete m_store; }

    void wifiReadBack()
    {
        QSignalSpy refreshed(m_store, &ConfigurationManager::networkInfoRefreshed);
        m_store->loadNetworkDeviceConfig(1);
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, kToolsMs);
        QCOMPARE(m_store->get_wifiIpAddr(), QString("10.77.0.5"));
        QCOMPARE(m_store->get_wifiNetmask(), QString("255.255.255.0"));
        QCOMPARE(m_store->get_wifiBroadcast(), QString("10.77.0.255"));
        QCOMPARE(m_store->get_wifiGateway(), QString("10.77.0.1"));
        QCOMPARE(m_store->get_wifiInterfaceName(), QString("wlan0"));
        // Set in lower case above, read back in upper case.
        QCOMPARE(m_store->get_macAddress(), QString("02:00:00:AA:BB:CC"));
    }

    void ipv6OnlyGivesNoAddress()
    {
        // Non-empty values first, so that the empty results below prove the read cleared them.
        m_store->set_ipAddress("192.168.5.5");
        m_store->set_gateway("192.168.5.1");
        QSignalSpy refreshed(m_store, &ConfigurationManager::networkInfoRefreshed);
        m_store->loadNetworkDeviceConfig(0);
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, kToolsMs);
        QCOMPARE(m_store->get_ipAddress(), QString());
        QCOMPARE(m_store->get_netmask(), QString());
        QCOMPARE(m_store->get_ethBroadcast(), QString());
        QCOMPARE(m_store->get_gateway(), QString());
        QCOMPARE(m_store->get_interfaceName(), QString("eth0"));
        QCOMPARE(m_store->get_macAddress(), QString("02:00:00:DD:EE:FF"));
    }

    // The periodic refresh reads both interfaces: two signals, the Wi-Fi's MAC last.
    void refreshReadsBoth()
    {
        QSignalSpy refreshed(m_store, &ConfigurationManager::networkInfoRefreshed);
        m_store->networkInfoRefresh();
        m_store->networkInfoRefresh();
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 2, kToolsMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_store->networkToolsBusy(), kToolsMs);
        // Counted again once the tools are idle, which would show a late third signal.
        QCOMPARE(refreshed.count(), 2);
        QCOMPARE(m_store->get_macAddress(), QString("02:00:00:AA:BB:CC"));
    }

    void reloadWithAddressDoesNotRestart()
    {
        m_board.clearToolLog();
        for (int reload = 0; reload < 12; ++reload)
            m_store->reLoadNetworkDeviceConfig();
        QTRY_VERIFY_WITH_TIMEOUT(!m_store->networkToolsBusy(), kToolsMs);
        QStringList starts = m_board.toolStarts();
        // Reading the route table is expected on a reload. Whatever else is left in the log fails
        // the test.
        starts.removeAll("/sbin/route -n");
        QCOMPARE(starts, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestNetworkReadback)
#include "tst_networkreadback.moc"
