// The hub's Wi-Fi wiring on a primary built in-process: the monitor and cabinet
// discovery know the stored gateway from the start and follow its changes; the monitor
// sets discovery's Wi-Fi-connected flag.
#include "common/boardtree.h"
#include "cabinetmanager.h"
#include "configurationmanager.h"
#include "jexnetwork.h"
#include "wifimonitor.h"

#include <QtTest>

class tst_WifiHub : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(m_tree.write("/root/config.txt", "wifiEnabled=false\nwifiGateway=127.0.0.7\n"));
    }

    void gatewayKnownWhenWiredAndFollowed()
    {
        CabinetManager hub(7, 32, QStringList{ "jex" });
        auto* store = hub.findChild<ConfigurationManager*>(QStringLiteral("configManager"));
        auto* monitor = hub.findChild<WifiMonitor*>(QStringLiteral("wifiMon"));
        auto* network = hub.findChild<JEXnetwork*>();
        QVERIFY(store && monitor && network);
        QCOMPARE(store->get_wifiGateway(), QStringLiteral("127.0.0.7"));
        QCOMPARE(monitor->get_wifiGateway(), QStringLiteral("127.0.0.7"));
        QCOMPARE(network->get_wifiGateway(), QStringLiteral("127.0.0.7"));

        store->set_wifiGateway(QStringLiteral("127.0.0.8"));
        QTRY_COMPARE(monitor->get_wifiGateway(), QStringLiteral("127.0.0.8"));
        QTRY_COMPARE(network->get_wifiGateway(), QStringLiteral("127.0.0.8"));
    }
};

QTEST_MAIN(tst_WifiHub)
#include "tst_wifihub.moc"
