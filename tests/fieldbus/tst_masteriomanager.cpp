// The IO-board manager's data path without a line: zone monitor words to bins, zones and
// probes, set points to the two blocks, board status errors, the ambient alarm and the
// relays to a peer display.
#include "bininfo.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "holdclock.h"
#include "masteriomanager.h"
#include "mbhrinfo.h"
#include "qmodbuspollinfo.h"
#include "singlepoll.h"
#include "tempprobestatemanager.h"
#include "traybarsc.h"
#include "zonemanager.h"

#include <QDataStream>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A manager of one cabinet kind with its zones, as the hub would give them.
struct Cabinet {
    CabinetConfiguration config;
    QList<ZoneManager*> zones;
    QList<TrayBarSc*> trays;
    CanbusManager can;
    // The manager receives the addresses of can, zones and trays, so it is declared after them and
    // must be gone before they are.
    std::unique_ptr<MasterIoManager> io;

    // A handling of -1 keeps the cabinet's own value. An override has to be applied before the
    // loop, because each zone is built with it too.
    explicit Cabinet(int uiId, int handling = -1)
        : config(CabinetConfiguration::forUiId(uiId))
    {
        if (handling >= 0)
            config.tempHandling = handling;
        for (int z = 0; z < config.zones2handle; ++z) {
            auto* zone = new ZoneManager(config.zones2handleStart + z, config.traysPerZone,
                                         nullptr, nullptr, config.tempHandling, config.tempLayout,
                                         false);
            zones << zone;
            // Appending zone by zone makes the index in trays run across zones: with two trays per
            // zone, tray 3 is the second tray of zone 1.
            trays << zone->get_traysList();
        }
        // The null second argument is the Modbus master. Requests therefore go nowhere, and the
        // tests read what the manager placed in the poll objects.
        io = std::make_unique<MasterIoManager>(nullptr, nullptr, &can, uiId, &zones, &trays,
                                               config.tempHandling, nullptr);
        // The constructor sees only the id and the handling, so the full configuration, including
        // any change a test made, is handed over separately.
        io->setCabinetConfig(config);
    }
    ~Cabinet()
    {
        // The manager goes first, since it works on the zones that are deleted next.
        io.reset();
        qDeleteAll(zones);
    }

    QModbusPollInfo* poll(const char* name) const
    {
        // The lookup is by object name and yields null for an unknown one. Callers use the result
        // unchecked; construction() verifies the names.
        return io->findChild<QModbusPollInfo*>(QString::fromLatin1(name));
    }

    // A zone-monitor reply: the mode, then channel c reads channelTemp(c).
    void monitorReply(int mode, const std::function<int(int)>& channelTemp)
    {
        QModbusPollInfo* info = poll("allZonesMonitorInfo");
        // Word 0 is the mode and words 1 to 20 are the channels, so channel c sits at index 1 + c.
        // Processing is called by hand in place of a received reply.
        info->values[0] = quint16(mode);
        for (int c = 0; c < 20; ++c)
            info->values[1 + c] = quint16(channelTemp(c));
        io->processAllZonesMonitorInfo();
    }

    void ambientReply(int hottest)
    {
        QModbusPollInfo* info = poll("m_ambientTemperatureInfo");
        // The hottest value sits in the middle of the five, so a manager that took the first or
        // last reading instead of the maximum would be caught.
        for (int i = 0; i < 5; ++i)
            info->values[i] = quint16(i == 2 ? hottest : 20);
        io->processAmbientTempertureInfo();
    }
};

} // namespace

// Each test builds a Cabinet, puts register words into the poll objects or changes bins, trays and
// zones, and then checks the bins, zones, set point blocks and signals that result. Nothing here
// needs a line: the processing methods are called directly, and modeRegion() alone starts the
// manager's state machine.
class tst_MasterIoManager : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and data row, even a failed one, so a frozen
    // HoldClock cannot leak into the next.
    void cleanup() { HoldClock::useSystemClock(); }

    void construction();
    void pairRule_data();
    void pairRule();
    void monitorFeedsBinsByChannelMap();
    void averagedHandlingGivesTheZoneOneTemperature();
    void individualHandlingKeepsEachTray();
    void fourTraysPerZoneUseTheirOwnBins();
    void probePairStatus_data();
    void probePairStatus();
    void rawRegisterView();
    void perBinSetpointChannels();
    void zoneTargetsToBins();
    void unchangedZoneTargetIsStillRelayed();
    void outsideBinIndicesAreIgnored_data();
    void outsideBinIndicesAreIgnored();
    void heatersOffLeavesTargets();
    void boardStatusRaisesOncePerLoss();
    void unknownBoardIsIgnored();
    void ambientAlarmNeedsNineHundredHotPolls();
    void ambientAlarmHoldOffIsMonotonic();
    void zoneMonitorRelayedToPeerOnly();
    void secondaryPushesItsTargets();
    void modeRegion_data();
    void modeRegion();
};

void tst_MasterIoManager::construction()
{
    Cabinet c(32);
    // The list always has twenty bins here, although this cabinet uses only the first ten.
    QCOMPARE(c.io->get_binInfoList().size(), 20);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(c.io->binInfo(i)->get_binNumber(), i);
    QCOMPARE(c.io->get_iosyscfg(), -1);
    QCOMPARE(c.io->get_orientationId(), 32);
    for (const char* name : { "allZonesMonitorInfo", "tempSetpointsInfo", "tempSetpoints2Info",
                              "operatingModeInfo", "ioSysConfigPollInfo", "ioBoardsStatusPollInfo",
                              "fanSpeedTargetsInfo", "fanActualsInfo", "m_ambientTemperatureInfo" })
        QVERIFY2(c.poll(name), name);
    QCOMPARE(c.poll("allZonesMonitorInfo")->values.size(), 21);
    // Five zones: one reader; ten zones: two.
    QCOMPARE(c.io->numberOfNfcReaders(), 1);
    Cabinet big(1);
    QCOMPARE(big.io->numberOfNfcReaders(), 2);
    Cabinet noNfc(20);
    QCOMPARE(noNfc.io->numberOfNfcReaders(), 0);
}

void tst_MasterIoManager::pairRule_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("zone");
    QTest::newRow("both valid") << 200 << 210 << 205;
    // 327 marks an open probe and -327 a shorted one. A faulty probe drops out and its partner
    // alone gives the zone temperature.
    QTest::newRow("b open") << 200 << 327 << 200;
    QTest::newRow("a shorted") << -327 << 200 << 200;
    QTest::newRow("both open") << 327 << 327 << 327;
    // Integer division: (201 + 204) / 2 is 202.5 and becomes 202.
    QTest::newRow("truncated") << 201 << 204 << 202;
    // The fault values are matched exactly at the edge, so -326 and 326 still count as readings
    // and average to 0.
    QTest::newRow("limits valid") << -326 << 326 << 0;
}

void tst_MasterIoManager::pairRule()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, zone);
    Cabinet c(32);
    // No row expects -1, so a call that returned true without writing the result would fail.
    int out = -1;
    QVERIFY(c.io->recalcZoneTemp(a, b, &out));
    QCOMPARE(out, zone);
}

void tst_MasterIoManager::monitorFeedsBinsByChannelMap()
{
    Cabinet c(32);
    QSignalSpy mode(c.io.get(), &MasterIoManager::operatingModeChanged);
    // Every channel gets a different value, so a bin fed from the wrong channel cannot pass by
    // chance.
    c.monitorReply(3, [](int ch) { return 100 + ch; });
    c.monitorReply(3, [](int ch) { return 100 + ch; });
    QCOMPARE(mode.count(), 2); // every reply, changed or not
    QCOMPARE(c.io->get_operatingMode(), 3);
    for (int b = 0; b < 10; ++b)
        QCOMPARE(c.io->binInfo(b)->get_actualTemp(), 100 + c.config.binMonitorChannelMap.at(b));
    // Bins beyond the cabinet stay untouched.
    QCOMPARE(c.io->binInfo(10)->get_actualTemp(), 0);
}

void tst_MasterIoManager::averagedHandlingGivesTheZoneOneTemperature()
{
    Cabinet c(20); // zone-wide handling
    QCOMPARE(c.config.tempHandling, 0);
    // Bins 0 and 1 (zone 0) read 200 and 327 (open).
    const QList<int>& map = c.config.binMonitorChannelMap;
    // The open probe must be left out before averaging: a plain mean of 200 and 327 would give
    // 263, not 200.
    c.monitorReply(3, [&](int ch) { return ch == map.at(0) ? 200 : ch == map.at(1) ? 327 : 150; });
    QCOMPARE(c.zones.at(0)->get_actualTempsList(), (QList<int> { 200, 200 }));
    QCOMPARE(c.trays.at(1)->get_actualTemperature(), 200);
}

void tst_MasterIoManager::individualHandlingKeepsEachTray()
{
    Cabinet c(32, 1);
    const QList<int>& map = c.config.binMonitorChannelMap;
    // Bins 2 and 3 belong to zone 1. Averaged handling would have given both trays 160.
    c.monitorReply(3, [&](int ch) { return ch == map.at(2) ? 150 : ch == map.at(3) ? 170 : 60; });
    QCOMPARE(c.zones.at(1)->get_actualTempsList(), (QList<int> { 150, 170 }));
    QCOMPARE(c.trays.at(2)->get_actualTemperature(), 150);
    QCOMPARE(c.trays.at(3)->get_actualTemperature(), 170);
}

void tst_MasterIoManager::fourTraysPerZoneUseTheirOwnBins()
{
    // Five zones of four trays: zone 1 is bins 4 to 7, not 2 and 3.
    Cabinet c(36);
    QCOMPARE(c.config.traysPerZone, 4);
    QCOMPARE(c.config.tempHandling, 0);
    for (int b = 0; b < 20; ++b)
        c.io->setBinInfoListItem(b, 100 + b);
    // Setting bin values does not reach the zones by itself; this call carries them over.
    c.io->updateZonesFromBinInfoList();
    // The pair rule over the zone's first two bins, 104 and 105.
    QCOMPARE(c.zones.at(1)->get_actualTempsList(), (QList<int> { 104, 104, 104, 104 }));
    QCOMPARE(c.trays.at(7)->get_actualTemperature(), 104);

    // A zone's targets go to its four bins.
    QSignalSpy relay(c.io.get(), &MasterIoManager::binTargetTempChanged);
    // Emitting the signal directly skips the zone's debounce and needs no changed target. Zone 2
    // starts at bin 2 * 4 = 8 and ends at 11.
    emit c.zones.at(2)->targetTempsListChanged();
    QCOMPARE(relay.count(), 4);
    QCOMPARE(relay.at(0).at(0).toInt(), 8);
    QCOMPARE(relay.at(3).at(0).toInt(), 11);
}

void tst_MasterIoManager::probePairStatus_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<uint>("status");
    // The status is a bit set: 1 for first shorted, 2 for first open, 4 for second shorted, 8 for
    // second open. Shorted and open together give 1 + 8 = 9.
    QTest::newRow("shorted, open") << -327 << 327 << 9u;
    QTest::newRow("valid, shorted") << 150 << -327 << 4u;
    QTest::newRow("open, valid") << 327 << 150 << 2u;
    QTest::newRow("both valid") << 150 << 150 << 0u;
}

void tst_MasterIoManager::probePairStatus()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(uint, status);
    Cabinet c(32);
    QList<TempProbeStateManager*> probes;
    // Four probes cover bins 0 to 3, so zone 0 keeps its two probes in their initial state as the
    // control for the zone under test.
    for (int i = 0; i < 4; ++i) {
        auto* probe = new TempProbeStateManager(c.io.get());
        probe->set_tpNumber(i);
        probes << probe;
    }
    c.io->set_tpsmList(probes);
    // The supervisors decide the states; here they are set as they would end up.
    auto stateOf = [](int v) {
        return v == -327 ? TempProbeStateManager::TPS_SHORTED_ERROR
                         : v == 327 ? TempProbeStateManager::TPS_OPEN_ERROR
                                    : TempProbeStateManager::TPS_VALID;
    };
    probes.at(2)->set_tps(stateOf(first));
    probes.at(3)->set_tps(stateOf(second));
    // 123 is a normal reading, yet the status must still show the faults: it follows the probe
    // states and not the temperature in the bin.
    c.io->setBinInfoListItem(2, 123);
    c.io->updateZonesFromBinInfoList();
    QCOMPARE(c.zones.at(1)->get_tpStatus(), status);
    QCOMPARE(c.zones.at(0)->get_tpStatus(), 0u);
    QCOMPARE(probes.at(2)->get_tpvalue(), 123);
}

void tst_MasterIoManager::rawRegisterView()
{
    Cabinet c(32);
    const QList<QObject*> rows = c.io->get_mbioRawInfoList();
    QCOMPARE(rows.size(), 21);
    // Row i shows register 13 + i, which makes row 0 the mode and row 20 the last temperature. The
    // cast is unchecked and relies on every row being an MbHrInfo.
    auto row = [&](int i) { return static_cast<MbHrInfo*>(rows.at(i)); };
    QCOMPARE(row(0)->get_regIdx(), 13);
    QCOMPARE(row(0)->get_regName(), QStringLiteral("operationMode"));
    QCOMPARE(row(1)->get_regName(), QStringLiteral("actualTemp[0][0]"));
    QCOMPARE(row(2)->get_regName(), QStringLiteral("actualTemp[0][1]"));
    QCOMPARE(row(20)->get_regIdx(), 33);
    QCOMPARE(row(20)->get_regName(), QStringLiteral("actualTemp[9][1]"));
    // The raw view must stay unsigned: 0xFFFF has to read 65535 and not -1.
    c.monitorReply(2, [](int ch) { return ch == 19 ? 0xFFFF : 60; });
    QCOMPARE(row(0)->get_valueStr(), QStringLiteral("2"));
    QCOMPARE(row(20)->get_valueStr(), QStringLiteral("65535"));
}

void tst_MasterIoManager::perBinSetpointChannels()
{
    Cabinet c(32, 1);
    // Zone map entry m puts tray t at channel 2m + t; map 4 lands in channels 8, 9,
    // map 5 and above in the second block.
    c.config.zoneChannelMap = { 4, 5, 0, 1, 2 };
    c.io->setCabinetConfig(c.config);
    // Distinct targets identify each bin in the blocks: 150 is bin 0 and 154 is bin 4.
    for (int b = 0; b < 10; ++b)
        c.io->binInfo(b)->set_targetTemp(150 + b);
    c.io->sendAllSetpointsRequest();
    const QList<quint16>& first = c.poll("tempSetpointsInfo")->values;
    const QList<quint16>& second = c.poll("tempSetpoints2Info")->values;
    QCOMPARE(first.at(8), quint16(150));
    QCOMPARE(first.at(9), quint16(151));
    // Bin 2 is tray 0 of zone 1, whose map entry is 5: channel 2 * 5 + 0 = 10. The first block
    // holds channels 0 to 9, so this is index 0 of the second.
    QCOMPARE(second.at(0), quint16(152)); // register 102
    QCOMPARE(second.at(1), quint16(153)); // register 103
    QCOMPARE(first.at(0), quint16(154));
}

void tst_MasterIoManager::zoneTargetsToBins()
{
    Cabinet c(32, 1);
    QSignalSpy relay(c.io.get(), &MasterIoManager::binTargetTempChanged);
    QSignalSpy send(c.io.get(), &MasterIoManager::ttSendRequestSignal);
    // The change travels from the tray to its zone's target list, then to bin 2, and from there to
    // both the relay and the write request.
    c.trays.at(2)->set_holdTemperature(175);
    // The zone debounces its own list; wait for it.
    QTRY_COMPARE(c.zones.at(1)->get_targetTempsList().value(0), 175);
    // A lower bound is enough, because one change may lead to more than one request signal.
    QTRY_VERIFY(send.count() >= 1);
    QCOMPARE(c.io->binInfo(2)->get_targetTemp(), 175);
    QVERIFY(relay.contains(QList<QVariant> { 2, 175 }));
}

void tst_MasterIoManager::unchangedZoneTargetIsStillRelayed()
{
    Cabinet c(32, 1);
    QSignalSpy relay(c.io.get(), &MasterIoManager::binTargetTempChanged);
    emit c.zones.at(4)->targetTempsListChanged();
    emit c.zones.at(4)->targetTempsListChanged();
    // Both bins of zone 4, twice, although nothing changed.
    QCOMPARE(relay.count(), 4);
    // Entries 2 and 3 come from the second emission, so bins 2 * 4 = 8 and 9 must appear again in
    // the same order.
    QCOMPARE(relay.at(2).at(0).toInt(), 8);
    QCOMPARE(relay.at(3).at(0).toInt(), 9);
}

void tst_MasterIoManager::outsideBinIndicesAreIgnored_data()
{
    QTest::addColumn<int>("bin");
    // Valid bins are 0 to 19; -1 and 20 are the nearest values outside on either side.
    QTest::newRow("-1") << -1;
    QTest::newRow("20") << 20;
    QTest::newRow("large") << 100000;
}

void tst_MasterIoManager::outsideBinIndicesAreIgnored()
{
    QFETCH(int, bin);
    Cabinet c(32);
    QSignalSpy relay(c.io.get(), &MasterIoManager::binTargetTempChanged);
    QSignalSpy send(c.io.get(), &MasterIoManager::ttSendRequestSignal);
    c.io->setBinTargetTemp(bin, 200);
    c.io->setBinInfoListItem(bin, 200);
    QCOMPARE(relay.count(), 0);
    QCOMPARE(send.count(), 0);
    for (int b = 0; b < 20; ++b) {
        QCOMPARE(c.io->binInfo(b)->get_targetTemp(), 0);
        QCOMPARE(c.io->binInfo(b)->get_actualTemp(), 0);
    }
    // A valid bin must still trigger a request; otherwise the zero counts above could simply mean
    // that nothing ever signals.
    c.io->setBinTargetTemp(5, 200);
    QCOMPARE(send.count(), 1);
}

void tst_MasterIoManager::heatersOffLeavesTargets()
{
    Cabinet c(32, 1);
    for (int b = 0; b < 10; ++b)
        c.io->binInfo(b)->set_targetTemp(170);
    c.io->sendAllSetpointsRequest();
    // Confirms that a set point was really in the block, so the zeros checked later are the effect
    // of the alarm.
    QVERIFY(c.poll("tempSetpointsInfo")->values.contains(170));
    QSignalSpy alarm(c.io.get(), &MasterIoManager::ambientTemperatureAlarm);
    // The manager reacts to its own signal, so emitting it here tests the switch-off without the
    // 900 hot polls.
    emit c.io->ambientTemperatureAlarm();
    QCOMPARE(c.poll("tempSetpointsInfo")->values, QList<quint16>(QVector<quint16>(10, 0).toList()));
    QCOMPARE(c.poll("tempSetpoints2Info")->values, QList<quint16>(QVector<quint16>(10, 0).toList()));
    // Only the outgoing blocks are cleared; the bin keeps its wanted 170.
    QCOMPARE(c.io->binInfo(0)->get_targetTemp(), 170);
}

void tst_MasterIoManager::boardStatusRaisesOncePerLoss()
{
    Cabinet c(1); // five zones here: three boards
    QSignalSpy errors(c.io.get(), &MasterIoManager::errorInfo);
    QSignalSpy changes(c.io.get(), &MasterIoManager::iobGenStatusChanged);
    QModbusPollInfo* info = c.poll("ioBoardsStatusPollInfo");
    // Board 2 goes 0, 2, 2, 0, 2. It is lost twice, giving two errors, and changes three times;
    // the repeated 2 counts for neither.
    for (int status : { 0, 2, 2, 0, 2 }) {
        // Index 1 is board 2. Boards 4 and 5 report 2 in every reply and must add no error.
        info->values = { 0, quint16(status), 0, 2, 2 };
        c.io->processIosGenStatus();
    }
    QTRY_COMPARE(errors.count(), 2);
    QCOMPARE(errors.at(0), (QList<QVariant> { 4, 2, 2, 0 }));
    // Board 4 lies beyond the three boards of this controller.
    QCOMPARE(c.io->get_iobGenStatus4(), 0);
    QCOMPARE(c.io->get_iobGenStatus2(), 2);
    QVERIFY(c.io->getIoCommErrorDetected());
    QCOMPARE(changes.count(), 3);
}

void tst_MasterIoManager::unknownBoardIsIgnored()
{
    Cabinet c(32);
    QSignalSpy errors(c.io.get(), &MasterIoManager::errorInfo);
    // Boards are numbered from 1 to 5 like the five status words, so 0 and 6 are just outside.
    // Only the call for board 3 may report, with its number as the third argument.
    c.io->processIosGenStatusForError(0, 2);
    c.io->processIosGenStatusForError(6, 2);
    c.io->processIosGenStatusForError(3, 2);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0), (QList<QVariant> { 4, 2, 3, 0 }));
}

void tst_MasterIoManager::ambientAlarmNeedsNineHundredHotPolls()
{
    Cabinet c(32);
    qint64 now = 5000;
    // The clock counts milliseconds. At 5 seconds it is far below the one-hour hold-off, so a
    // hold-off measured from clock zero would wrongly suppress the alarm below.
    c.io->setMonotonicClock([&now] { return now; });
    QSignalSpy alarm(c.io.get(), &MasterIoManager::ambientTemperatureAlarm);
    QSignalSpy errors(c.io.get(), &MasterIoManager::errorInfo);

    // 161 counts as hot and 160 does not. One reading at the limit after 899 hot ones puts the
    // count back to the full 900.
    for (int i = 0; i < 899; ++i)
        c.ambientReply(161);
    c.ambientReply(160);
    QCOMPARE(c.io->ambientOverTempPollsLeft(), 900);
    QCOMPARE(c.io->get_ambientTemperature(), 160);
    QCOMPARE(alarm.count(), 0);

    // Straight after start-up there is no hold-off.
    for (int i = 0; i < 900; ++i)
        c.ambientReply(161);
    QCOMPARE(alarm.count(), 1);
    QCOMPARE(errors.last(), (QList<QVariant> { 2, 6, 0, 0 }));
    // Latched: no second alarm while it stays hot.
    for (int i = 0; i < 10; ++i)
        c.ambientReply(200);
    QCOMPARE(alarm.count(), 1);
}

void tst_MasterIoManager::ambientAlarmHoldOffIsMonotonic()
{
    // The manager's default clock is the holding clock's monotonic one; the wall clock
    // (which the user or NTP may set back) plays no part.
    HoldClock::freeze();
    Cabinet c(32);
    QSignalSpy alarm(c.io.get(), &MasterIoManager::ambientTemperatureAlarm);
    for (int i = 0; i < 900; ++i)
        c.ambientReply(170);
    QCOMPARE(alarm.count(), 1);

    c.io->resetAmbientTempAlarm();
    QVERIFY(!c.io->ambientAlarmLatched());
    // The hold-off after a reset is 3600 seconds: at 3599 a hot reading stays silent, and two more
    // seconds bring it to 3601.
    HoldClock::advance(3599 * 1000);
    c.ambientReply(170);
    QCOMPARE(alarm.count(), 0 + 1);
    HoldClock::advance(2 * 1000);
    // The count was not reset by the alarm: the next hot reading alarms again.
    c.ambientReply(170);
    QCOMPARE(alarm.count(), 2);

    // With an injected monotonic clock that never moves, a later reset holds off for
    // good however the wall clock goes.
    qint64 mono = 0;
    c.io->setMonotonicClock([&mono] { return mono; });
    // This reset happens at clock value 0, which must still count as a reset time and not as none.
    // The 1000 hot polls exceed the 900 needed, so only the hold-off keeps them silent.
    c.io->resetAmbientTempAlarm();
    for (int i = 0; i < 1000; ++i)
        c.ambientReply(170);
    QCOMPARE(alarm.count(), 2);
    mono = 3601 * 1000;
    c.ambientReply(170);
    QCOMPARE(alarm.count(), 3);
}

void tst_MasterIoManager::zoneMonitorRelayedToPeerOnly()
{
    Cabinet alone(32);
    alone.monitorReply(3, [](int) { return 150; });
    // The cabinet does have a CAN manager, so the empty queue shows a decision not to send and not
    // a missing bus.
    QCOMPARE(alone.can.pendingRequests().size(), 0);

    Cabinet withMirror(9); // 2x4 primary with its mirror display
    QVERIFY(withMirror.config.hasMirrorDisplay);
    withMirror.monitorReply(3, [](int ch) { return 100 + ch; });
    const QList<CanSendRequest*> sent = withMirror.can.pendingRequests();
    QCOMPARE(sent.size(), 1);
    CanSendRequest* r = sent.first();
    QCOMPARE(r->get_frameId(), 1);
    QVERIFY(r->get_multi());
    QCOMPARE(r->get_multiId(), int(CanbusManager::JEX_MULTI_ZONEMONITORINFO));
    QByteArray data = r->get_data();
    // The mode and twenty temperatures at two bytes each make 21 * 2 = 42 bytes.
    QCOMPARE(data.size(), 42);
    QDataStream in(data);
    in.setByteOrder(QDataStream::BigEndian);
    qint16 mode = 0;
    in >> mode;
    QCOMPARE(mode, qint16(3));
    // Temperatures travel in bin order, already mapped from channels, so the peer needs no channel
    // map to read them.
    for (int b = 0; b < 20; ++b) {
        qint16 t = 0;
        in >> t;
        QCOMPARE(int(t), withMirror.io->binInfo(b)->get_actualTemp());
    }
}

void tst_MasterIoManager::secondaryPushesItsTargets()
{
    Cabinet primary(1);
    QSignalSpy none(primary.io.get(), &MasterIoManager::binTargetTempChanged);
    primary.io->slaveEmitBinsTargetTemp();
    QCOMPARE(none.count(), 0);

    Cabinet secondary(2);
    QSignalSpy relay(secondary.io.get(), &MasterIoManager::binTargetTempChanged);
    QSignalSpy send(secondary.io.get(), &MasterIoManager::ttSendRequestSignal);
    secondary.io->setBinTargetTemp(12, 180);
    QCOMPARE(send.count(), 0); // not the primary: nothing to write
    // setBinTargetTemp() may have relayed its own change; clearing leaves only what the push
    // emits.
    relay.clear();
    secondary.io->slaveEmitBinsTargetTemp();
    // The secondary answers for bins 10 to 19 and pushes all ten, set or not, so index 2 is bin
    // 12.
    QCOMPARE(relay.count(), 10);
    QCOMPARE(relay.at(0).at(0).toInt(), 10);
    QCOMPARE(relay.at(2), (QList<QVariant> { 12, 180 }));
}

void tst_MasterIoManager::modeRegion_data()
{
    QTest::addColumn<QList<int>>("modes");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("exitCommands");
    // Only modes 2 and 3 move the region out of its unknown state; the rest of this row must leave
    // it there without any command.
    QTest::newRow("other modes") << QList<int> { 0, 1, 4, 5, 6, 7 } << "\"mphuModeUnknown\"" << 0;
    // The quotation marks are part of the state's object name. The second 2 must not send the
    // command again.
    QTest::newRow("preheat") << QList<int> { 2, 2 } << "\"mphuModePreheat\"" << 1;
    // Mode 1 is ignored, the first 2 enters preheat and sends the command, 3 leads to normal, and
    // the last 2 neither goes back nor commands.
    QTest::newRow("preheat left") << QList<int> { 1, 2, 3, 2 } << "\"mphuModeNormal\"" << 1;
    QTest::newRow("active at once") << QList<int> { 3, 2 } << "\"mphuModeNormal\"" << 0;
}

void tst_MasterIoManager::modeRegion()
{
    QFETCH(QList<int>, modes);
    QFETCH(QString, state);
    QFETCH(int, exitCommands);
    // With no line at all the configuration write ends as a time-out; the region goes on.
    Cabinet c(32);
    c.poll("ioSysConfigPollInfo")->set_timeoutMs(10);
    QSignalSpy errors(c.io.get(), &MasterIoManager::errorInfo);
    // With no line every command ends as a time-out, so counting time-outs counts the commands
    // sent.
    QSignalSpy commands(c.poll("operatingModeInfo"), &QModbusPollInfo::pollReplyTimedOut);
    c.poll("operatingModeInfo")->set_timeoutMs(10);
    // The shortened time-outs are set before this call because starting issues the configuration
    // write.
    c.io->start();
    QTRY_COMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0), (QList<QVariant> { 1, 1, 0, 0 }));
    auto active = [&] {
        QStringList names;
        for (QAbstractState* s : c.io->configuration())
            names << s->objectName();
        return names;
    };
    // The region must be listening before the first mode is set, or that change could pass
    // unnoticed.
    QTRY_VERIFY(active().contains("\"mphuModeUnknown\""));
    for (int mode : modes) {
        c.io->set_operatingMode(mode);
        // The state machine handles transitions from the event loop. Without the pause, modes set
        // in a row could be judged by the last value alone.
        QTest::qWait(20);
    }
    QTRY_VERIFY2(active().contains(state), qPrintable(active().join(' ')));
    // A request with no line ends as a time-out of its own length; one asked for now, twice
    // as long, ends after every command asked so far, and after one asked again on its end.
    SinglePoll marker(nullptr, QStringLiteral("marker"), 1, 1, 0, false, nullptr);
    marker.info()->set_timeoutMs(20);
    QSignalSpy markerDone(marker.info(), &QModbusPollInfo::pollReplyTimedOut);
    marker.read(0);
    QTRY_COMPARE(markerDone.count(), 1);
    QCOMPARE(commands.count(), exitCommands);
}

QTEST_MAIN(tst_MasterIoManager)
#include "tst_masteriomanager.moc"
