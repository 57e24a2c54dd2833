// Every zone reads the sensors of the channels it heats, and every probe a channel of its
// own zone, on every UI id: first against a monitor reply built from the set-point rules,
// then in-process with the simulated IO board, where the zones must heat to their own set
// points and the trays leave preheat long before the preheat limit.
#include "bininfo.h"
#include "cabinetconfiguration.h"
#include "cabinetmanager.h"
#include "masteriomanager.h"
#include "masteriosimuilator.h"
#include "qmodbuspollinfo.h"
#include "tempprobestatemanager.h"
#include "traybarsc.h"
#include "zonemanager.h"
#include "common/quickstartup.h"
#include "common/boardtree.h"

#include <QtTest>

#include <memory>

namespace {

// Warnings about readings without a sensor, collected while a test runs.
QStringList g_sensorWarnings;
QtMessageHandler g_previousHandler = nullptr;

void collectSensorWarnings(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    if (type == QtWarningMsg
        && (msg.contains(QLatin1String("temperature sensor"))
            || msg.contains(QLatin1String("monitor channel"))))
        g_sensorWarnings << msg;
    if (g_previousHandler)
        g_previousHandler(type, context, msg);
}

// Every UI id of the configuration table.
const int validUiIds[] = { 1, 2, 9, 10, 12, 13, 14, 17, 18, 19, 20, 21, 24, 32, 33, 34, 36, 40 };

void addUiIdRows()
{
    QTest::addColumn<int>("uiId");
    for (int id : validUiIds)
        QTest::newRow(qPrintable(QString::number(id))) << id;
}

// Board heater h of board zone m is channel 2m + h.
int heaterChannel(const CabinetConfiguration& c, int zone, int heater)
{
    return 2 * c.zoneChannelMap.value(zone, -100) + heater;
}

// The channel a zone's tray heats by the set-point rules: its own channel t + T x m with
// per-tray handling; with zone-wide handling the zone's set point drives both heaters of
// board zone m, and the tray shows the pair.
QList<int> heatedChannels(const CabinetConfiguration& c, int zone, int tray)
{
    const int m = c.zoneChannelMap.value(zone, -100);
    if (c.tempHandling == 1)
        return { tray + c.traysPerZone * m };
    return { heaterChannel(c, zone, 0), heaterChannel(c, zone, 1) };
}

// Zones, trays and probes of one controller around a manager that stands alone.
struct Controller {
    CabinetConfiguration config;
    QList<ZoneManager*> zones;
    QList<TrayBarSc*> trays;
    QList<TempProbeStateManager*> probes;
    std::unique_ptr<MasterIoManager> io;

    explicit Controller(const CabinetConfiguration& c)
        : config(c)
    {
        for (int z = 0; z < c.zones2handle; ++z) {
            auto* zone = new ZoneManager(c.zones2handleStart + z, c.traysPerZone, nullptr, nullptr,
                                         c.tempHandling, c.tempLayout, false);
            zones << zone;
            trays << zone->get_traysList();
        }
        io = std::make_unique<MasterIoManager>(nullptr, nullptr, nullptr, c.orientationId, &zones,
                                               &trays, c.tempHandling, nullptr);
        io->setCabinetConfig(c);
        for (int p = 0; p < c.numOfTempProbes; ++p) {
            auto* probe = new TempProbeStateManager(io.get());
            probe->set_tpNumber(p);
            probes << probe;
        }
        io->set_tpsmList(probes);
    }
    ~Controller()
    {
        io.reset();
        qDeleteAll(zones);
    }

    // A zone-monitor reply in which channel c reads 100 + c.
    void monitorReply()
    {
        auto* info = io->findChild<QModbusPollInfo*>(QStringLiteral("allZonesMonitorInfo"));
        info->values[0] = quint16(MasterIoManager::PHU_MODE_ACTIVE_HEATING);
        for (int c = 0; c < 20; ++c)
            info->values[1 + c] = quint16(100 + c);
        io->processAllZonesMonitorInfo();
    }
};

// Zone z holds product z + 1, whose hold temperature is its own, so that a zone that read
// another zone's sensors would settle at the wrong temperature.
int holdTempOfZone(int zone)
{
    return 140 + 12 * zone;
}

// Wide enough for the simulated board's swing around a set point, well below the step
// between two zones' set points.
const int settleBand = 8;

bool settled(int temperature, int zone)
{
    return qAbs(temperature - holdTempOfZone(zone)) <= settleBand;
}

// One controller of the cabinet, built in-process as the program builds it.
struct Hub {
    std::unique_ptr<CabinetManager> hub;
    MasterIoManager* io = nullptr;

    explicit Hub(int uiId)
        : hub(new CabinetManager(3, uiId, QStringList{ QStringLiteral("jex") }))
        , io(hub->findChild<MasterIoManager*>(QStringLiteral("masterIoManager")))
    {
        quickStartUp(hub.get());
        // Short steps for the board's heating and the zone monitor; the trays keep their
        // 15-minute preheat limit, so leaving preheat here means reaching temperature.
        hub->findChild<MasterIOSimuilator*>(QStringLiteral("MasterIO_simulator"))
            ->setSimulationPeriodMs(5);
        io->setMonitorPeriodMs(20);
        // Requests that bypass the simulated board (fans, readers, the configuration
        // write) find no line here and would hold it for a second each.
        for (QModbusPollInfo* poll : hub->findChildren<QModbusPollInfo*>())
            poll->set_timeoutMs(60);
        // A reader that never answers is asked again at once and keeps the line's
        // high-priority queue busy: the simulated readers answer instead.
        io->setNfcReadersSimulated(true);
    }
};

// What the peer link carries between the two controllers of one cabinet: the primary's
// zone monitor to the peer display, the secondary's set points to the primary.
void linkPeer(Hub& primary, Hub& peer)
{
    auto* monitor = primary.io->findChild<QModbusPollInfo*>(QStringLiteral("allZonesMonitorInfo"));
    QObject::connect(
        monitor, &QModbusPollInfo::pollReplyGood, peer.io,
        [&primary, &peer] {
            peer.io->set_operatingMode(primary.io->get_operatingMode());
            for (int b = 0; b < MasterIoManager::numberOfBins; ++b)
                peer.io->setBinInfoListItem(b, primary.io->binInfo(b)->get_actualTemp());
            peer.io->updateZonesFromBinInfoList();
        },
        Qt::QueuedConnection);
    if (peer.hub->get_uiRole() == 2)
        QObject::connect(peer.io, &MasterIoManager::binTargetTempChanged, primary.io,
                         &MasterIoManager::setBinTargetTemp, Qt::QueuedConnection);
}

QString describeZones(const QList<Hub*>& hubs)
{
    QStringList lines;
    for (Hub* h : hubs) {
        for (ZoneManager* zone : h->hub->zones()) {
            QStringList temps;
            for (int t : zone->get_actualTempsList())
                temps << QString::number(t);
            QStringList states;
            for (TrayBarSc* tray : zone->get_traysList())
                states << QString::number(tray->get_trayState());
            lines << QStringLiteral("ui %1 zone %2: temps %3 want %4, tray states %5")
                         .arg(QString::number(h->hub->get_orientationId()),
                              QString::number(zone->get_zoneNumber()), temps.join(','),
                              QString::number(holdTempOfZone(zone->get_zoneNumber())),
                              states.join(','));
        }
    }
    return lines.join('\n');
}

} // namespace

class tst_ZoneSensors : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;

    // Products with a hold temperature per zone, and a day part that puts zone z's product
    // into every tray of zone z.
    bool writeMenu(const CabinetConfiguration& c)
    {
        QByteArray products("p,0,,0,0,185,175,NONE,norm,1,0\n");
        QStringList dayPart;
        for (int z = 0; z < c.numberOfZones; ++z) {
            const QByteArray hold = QByteArray::number(holdTempOfZone(z));
            products += "p," + QByteArray::number(z + 1) + ",Zone " + QByteArray::number(z)
                + ",60,20," + hold + "," + hold + ",Solid,norm,1,0\n";
        }
        for (int b = 0; b < 20; ++b)
            dayPart << QString::number(b < c.traysPerCabinet ? b / c.traysPerZone + 1 : 0);
        QFile::remove(m_tree.filePath(QStringLiteral("/root/trayBarInfo.txt")));
        return m_tree.write(QStringLiteral("/root/productsList.txt"), products)
            && m_tree.write(QStringLiteral("/root/morningDayPart.txt"), dayPart.join(',').toUtf8())
            && m_tree.write(QStringLiteral("/root/eveningDayPart.txt"), dayPart.join(',').toUtf8());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(m_tree.addNoOpSync());
        g_previousHandler = qInstallMessageHandler(collectSensorWarnings);
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }
    void init() { g_sensorWarnings.clear(); }

    void monitorReadsEachZonesOwnChannels_data() { addUiIdRows(); }
    void monitorReadsEachZonesOwnChannels();
    void sensorGapsAreNamedOnce();
    void zonesHeatToTheirSetPoints_data() { addUiIdRows(); }
    void zonesHeatToTheirSetPoints();
};

void tst_ZoneSensors::monitorReadsEachZonesOwnChannels()
{
    QFETCH(int, uiId);
    Controller ctl(CabinetConfiguration::forUiId(uiId));
    const CabinetConfiguration& c = ctl.config;
    ctl.monitorReply();
    ctl.monitorReply();

    for (ZoneManager* zone : qAsConst(ctl.zones)) {
        const int z = zone->get_zoneNumber();
        const QList<int> temps = zone->get_actualTempsList();
        for (int t = 0; t < zone->get_traysList().size(); ++t) {
            const QList<int> channels = heatedChannels(c, z, t);
            int expected = 0;
            for (int channel : channels)
                expected += 100 + channel;
            expected /= channels.size();
            const QString where = QStringLiteral("zone %1 tray %2").arg(z).arg(t);
            QVERIFY2(zone->get_traysList().at(t)->get_actualTemperature() == expected,
                     qPrintable(where));
            if (t < temps.size())
                QVERIFY2(temps.at(t) == expected, qPrintable(where));
        }
    }
    // Probes 2z and 2z + 1 are heaters A and B of zone z.
    for (int p = 0; p < ctl.probes.size(); ++p) {
        const int expected = 100 + heaterChannel(c, p / 2, p % 2);
        QVERIFY2(ctl.probes.at(p)->get_tpvalue() == expected, qPrintable(QString::number(p)));
    }
    // Every bin of the cabinet shows a sensor of its own zone.
    for (int b = 0; b < c.traysPerCabinet; ++b) {
        const int actual = ctl.io->binInfo(b)->get_actualTemp() - 100;
        const int zone = b / c.traysPerZone;
        QVERIFY2(actual == heaterChannel(c, zone, 0) || actual == heaterChannel(c, zone, 1),
                 qPrintable(QString::number(b)));
    }
    QVERIFY2(g_sensorWarnings.isEmpty(), qPrintable(g_sensorWarnings.join('\n')));
}

void tst_ZoneSensors::sensorGapsAreNamedOnce()
{
    // A list that stops after zone 3's sensors leaves zone 4 (bins 16 to 19, probes 8, 9)
    // without any.
    CabinetConfiguration c = CabinetConfiguration::forUiId(36);
    c.binMonitorChannelMap = c.binMonitorChannelMap.mid(0, 8);
    Controller ctl(c);
    for (int i = 0; i < 3; ++i)
        ctl.monitorReply();

    QStringList expected;
    for (int b = 16; b < 20; ++b)
        expected << QStringLiteral("bin %1 of zone 4 has no temperature sensor in the channel lists")
                        .arg(b);
    expected << QStringLiteral("probe 8 has no monitor channel")
             << QStringLiteral("probe 9 has no monitor channel");
    QCOMPARE(g_sensorWarnings, expected);

    // The zones that have sensors read them all the same; zone 4 shows nothing made up.
    QCOMPARE(ctl.zones.at(3)->get_actualTemp(), 100 + heaterChannel(c, 3, 0));
    QCOMPARE(ctl.zones.at(4)->get_actualTempsList(), (QList<int>{ 0, 0, 0, 0 }));
    QCOMPARE(ctl.probes.at(7)->get_tpvalue(), 100 + heaterChannel(c, 3, 1));
    QCOMPARE(ctl.probes.at(8)->get_tpvalue(), -1);
}

void tst_ZoneSensors::zonesHeatToTheirSetPoints()
{
    QFETCH(int, uiId);
    const CabinetConfiguration c = CabinetConfiguration::forUiId(uiId);
    QVERIFY(writeMenu(c));

    // A peer display runs with the primary that drives its board; the primary of the
    // two-controller cabinet with its secondary, which sets the other half's set points.
    const bool primary = c.iAmMaster;
    std::unique_ptr<Hub> driver(new Hub(primary ? uiId : c.peerUiId));
    std::unique_ptr<Hub> peer;
    if (!primary || c.hasSecondaryDisplay)
        peer.reset(new Hub(primary ? c.peerUiId : uiId));
    if (peer)
        linkPeer(*driver, *peer);
    QList<Hub*> hubs{ driver.get() };
    if (peer)
        hubs << peer.get();

    auto allSettled = [&hubs] {
        for (Hub* h : hubs) {
            const bool traysRun = !h->hub->get_mirrorDisplay();
            for (ZoneManager* zone : h->hub->zones()) {
                for (int t : zone->get_actualTempsList()) {
                    if (!settled(t, zone->get_zoneNumber()))
                        return false;
                }
                for (TrayBarSc* tray : zone->get_traysList()) {
                    if (traysRun && tray->get_trayState() != TrayBarSc::TRAY_STATE_READY2HOLD)
                        return false;
                }
            }
        }
        return true;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(allSettled(), qPrintable(describeZones(hubs)), 10000);

    // The set points came from the zones' own products.
    for (Hub* h : hubs) {
        if (h->hub->get_mirrorDisplay())
            continue;
        for (ZoneManager* zone : h->hub->zones()) {
            for (int target : zone->get_targetTempsList())
                QCOMPARE(target, holdTempOfZone(zone->get_zoneNumber()));
        }
    }
    // Each probe reads a heated channel of its own zone.
    for (Hub* h : hubs) {
        const QList<TempProbeStateManager*>& probes = h->hub->probes();
        for (int p = 0; p < probes.size(); ++p) {
            const int value = probes.at(p)->get_tpvalue();
            QVERIFY2(settled(value, p / 2),
                     qPrintable(QStringLiteral("ui %1 probe %2 reads %3")
                                    .arg(h->hub->get_orientationId())
                                    .arg(p)
                                    .arg(value)));
        }
    }
    QVERIFY2(g_sensorWarnings.isEmpty(), qPrintable(g_sensorWarnings.join('\n')));
}

QTEST_MAIN(tst_ZoneSensors)
#include "tst_zonesensors.moc"
