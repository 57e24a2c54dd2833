// The hub's side of cabinet discovery, built in-process: which broadcast address the
// network read-back hands to discovery and to the pan exchange, and the Wi-Fi sample
// each reading of the wireless statistics becomes.
#include "cabinetmanager.h"
#include "common/boardtree.h"
#include "common/freeport.h"
#include "common/quickstartup.h"
#include "configurationmanager.h"
#include "holdclock.h"
#include "jexnetwork.h"
#include "nfcmanager.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Both tests build a hub of their own through makeHub and drive it through the child objects that
// come back with it, so no hub state passes from one row or test to the next. The board tree is
// shared: initTestCase prepares it before the first hub exists, and a test that needs another file
// in it writes that file before calling makeHub.
class tst_DiscoveryHub : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;

    // Owns the hub and points at three objects found beneath it. The raw pointers stay valid when
    // the struct is moved, but only for as long as the hub lives.
    struct Hub
    {
        std::unique_ptr<CabinetManager> hub;
        ConfigurationManager* store = nullptr;
        JEXnetwork* network = nullptr;
        NFCmanager* pans = nullptr;
    };

    // A lookup that finds nothing leaves its pointer null, and the callers check for that, because
    // QVERIFY returns without a value and so can't be used in a function that returns a Hub.
    static Hub makeHub(int uiId)
    {
        Hub h;
        h.hub.reset(new CabinetManager(7, uiId, QStringList{ "jex" }));
        quickStartUp(h.hub.get());
        h.store = h.hub->findChild<ConfigurationManager*>(QStringLiteral("configManager"));
        h.network = h.hub->findChild<JEXnetwork*>();
        h.pans = h.hub->findChild<NFCmanager*>(QStringLiteral("nfcManager"));
        return h;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.prepareForHub());
        // Neither interface on: the read-back at start-up chooses nothing.
        QVERIFY(m_tree.write("/root/config.txt", "wifiEnabled=false\nethEnabled=false\n"));
        JEXnetwork::setDiscoveryPort(freePort(25400));
    }

    void broadcastAddressChoice_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<bool>("eth");
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<QString>("broadcast");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("pansTold");
        QTest::newRow("Ethernet") << 32 << true << false << "10.1.1.255" << "10.1.1.7" << true;
        QTest::newRow("Ethernet before Wi-Fi")
            << 32 << true << true << "10.1.1.255" << "10.1.1.7" << true;
        QTest::newRow("Wi-Fi") << 32 << false << true << "192.168.4.255" << "192.168.4.9" << true;
        QTest::newRow("neither keeps the previous")
            << 32 << false << false << "172.16.0.255" << "172.16.0.3" << true;
        // The pans are expected to keep their earlier addresses here, so the address column is
        // left empty and is never compared. The secondary row leaves broadcast empty for the same
        // reason.
        QTest::newRow("without NFC") << 33 << false << true << "192.168.4.255" << "" << false;
        QTest::newRow("secondary") << 2 << true << false << "" << "" << false;
    }

    void broadcastAddressChoice()
    {
        QFETCH(int, uiId);
        QFETCH(bool, eth);
        QFETCH(bool, wifi);
        QFETCH(QString, broadcast);
        QFETCH(QString, address);
        QFETCH(bool, pansTold);
        Hub h = makeHub(uiId);
        QVERIFY(h.store && h.network && h.pans);
        // What an earlier read-back chose.
        h.network->set_broadcastAddr(QStringLiteral("172.16.0.255"));
        h.pans->set_broadcastAddr(QStringLiteral("172.16.0.255"));
        h.pans->set_ipAddrToUse(QStringLiteral("172.16.0.3"));
        // Read back rather than assumed: the secondary row only demands that the refresh changes
        // nothing, whatever the network object holds after the call above.
        const QString before = h.network->get_broadcastAddr();

        // Both interfaces get addresses in every row, so the two enabled flags alone decide the
        // outcome. With both flags off, the 172.16.0.x values set above must survive although
        // usable addresses are present.
        h.store->set_ethBroadcast(QStringLiteral("10.1.1.255"));
        h.store->set_ipAddress(QStringLiteral("10.1.1.7"));
        h.store->set_wifiBroadcast(QStringLiteral("192.168.4.255"));
        h.store->set_wifiIpAddr(QStringLiteral("192.168.4.9"));
        h.store->set_ethEnabled(eth);
        h.store->set_wifiEnabled(wifi);
        emit h.store->networkInfoRefreshed(); // handled at once

        const bool primary = h.hub->get_iAmMaster();
        QCOMPARE(h.network->get_broadcastAddr(), primary ? broadcast : before);
        QCOMPARE(h.pans->get_broadcastAddr(),
                 pansTold ? broadcast : QStringLiteral("172.16.0.255"));
        QCOMPARE(h.pans->get_ipAddrToUse(), pansTold ? address : QStringLiteral("172.16.0.3"));
    }

    // Each reading of the wireless statistics becomes a Wi-Fi sample for the cloud link:
    // time in seconds, zone 100, link, level, and the number of cabinets heard.
    void wifiSample()
    {
        // After the interface name come the status, the link quality and the signal level, so 70.
        // and -40. must arrive as the integers 70 and -40 in the sample.
        QVERIFY(m_tree.write("/proc/net/wireless", " wlan0: 0000   70.  -40.  -256   0\n"));
        Hub h = makeHub(32);
        QVERIFY(h.network);
        // The 999 ms show that the time is cut to whole seconds: 1700000000.999 must give
        // 1700000000, where rounding would give 1700000001.
        HoldClock::setFrozenTo(QDateTime::fromSecsSinceEpoch(1700000000).addMSecs(999));
        // One name message from one other cabinet makes the last field of the sample "1".
        CabinetInfo other;
        other.setMac("AA:00:00:00:00:01");
        h.network->processNameMessages(&other, QHostAddress::LocalHost);
        QSignalSpy samples(h.hub.get(), &CabinetManager::wifiPerformanceData);
        h.network->getSysWlan0Info();
        QCOMPARE(samples.count(), 0); // queued
        // Runs the event loop until the queued signal arrives; without that the spy would stay
        // empty.
        QTRY_COMPARE(samples.count(), 1);
        QCOMPARE(samples.first(), QVariantList({ QString("1700000000"), 100, 70, -40,
                                                 QString("1") }));
        HoldClock::useSystemClock();
    }
};

QTEST_MAIN(tst_DiscoveryHub)
#include "tst_discoveryhub.moc"
