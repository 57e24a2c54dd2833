// The heater operations of the IO-board manager: the end-of-line heater tests, the
// service temperature test and the heaters-off, as set-point values, as frames on the
// line, as the bin-targets message to a peer display, and what happens when the board
// does not take them.
#include "bininfo.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "masteriomanager.h"
#include "modbusfakeslave.h"
#include "qmodbusmaster.h"
#include "qmodbuspollinfo.h"
#include "zonemanager.h"

#include <QDataStream>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const quint8 writeMultiple = 16;

// A manager of one cabinet kind with its zones, and a master in fake mode whose frames
// go to a simulated board through a switch that can swallow the set-point writes.
struct Rig {
    CabinetConfiguration config;
    QList<ZoneManager*> zones;
    QList<TrayBarSc*> trays;
    CanbusManager can;
    QModbusMaster master { nullptr, nullptr };
    ModbusFakeSlave board { 1, 118, nullptr };
    std::unique_ptr<MasterIoManager> io;
    // Every request frame the master sent, in order.
    QList<QByteArray> frames;
    bool dropSetpointWrites = false;

    explicit Rig(int uiId)
        : config(CabinetConfiguration::forUiId(uiId))
    {
        for (int z = 0; z < config.zones2handle; ++z) {
            auto* zone = new ZoneManager(config.zones2handleStart + z, config.traysPerZone,
                                         nullptr, nullptr, config.tempHandling,
                                         config.tempLayout, false);
            zones << zone;
            trays << zone->get_traysList();
        }
        io = std::make_unique<MasterIoManager>(nullptr, &master, &can, uiId, &zones, &trays,
                                               config.tempHandling, nullptr);
        io->setCabinetConfig(config);
        master.set_fakeModeOn(true);
        QObject::connect(&master, &QModbusMaster::pollRequestMessage, &board,
                         [this](const QByteArray& frame) {
                             frames << frame;
                             if (!(dropSetpointWrites && isSetpointWrite(frame)))
                                 board.receiveSerialFrame(frame);
                         });
        QObject::connect(&board, &ModbusFakeSlave::pollResponse, &master,
                         &QModbusMaster::fakeResponseReceive, Qt::QueuedConnection);
    }
    ~Rig()
    {
        io.reset();
        qDeleteAll(zones);
    }

    bool startBus()
    {
        master.start();
        board.start();
        return QTest::qWaitFor([this] { return master.isRunning() && board.isRunning(); });
    }

    static quint16 wordAt(const QByteArray& frame, int offset)
    {
        return quint16((quint8(frame.at(offset)) << 8) | quint8(frame.at(offset + 1)));
    }
    static bool isSetpointWrite(const QByteArray& frame)
    {
        if (frame.size() < 4 || quint8(frame.at(1)) != writeMultiple)
            return false;
        const int start = wordAt(frame, 2);
        return start == 2 || start == 102;
    }
    // The values of every multiple-register write to `start`, oldest first.
    QList<QList<int>> writesTo(int start, int fromFrame = 0) const
    {
        QList<QList<int>> writes;
        for (int i = fromFrame; i < frames.size(); ++i) {
            const QByteArray& f = frames.at(i);
            if (!isSetpointWrite(f) || wordAt(f, 2) != start)
                continue;
            QList<int> values;
            for (int k = 0; k < wordAt(f, 4); ++k)
                values << wordAt(f, 7 + 2 * k);
            writes << values;
        }
        return writes;
    }
    QList<int> boardBlock(int start) const
    {
        QList<int> values;
        for (int r = start; r < start + 10; ++r)
            values << board.getHoldingRegister(r);
        return values;
    }

    QModbusPollInfo* poll(const char* name) const
    {
        return io->findChild<QModbusPollInfo*>(QString::fromLatin1(name));
    }
    QList<int> block(int n) const
    {
        QList<int> values;
        for (quint16 v : poll(n == 0 ? "tempSetpointsInfo" : "tempSetpoints2Info")->values)
            values << v;
        return values;
    }
    // No set-point write is on its way or timed to go: what the board has now stays.
    bool setpointsSettled() const
    {
        for (const char* name : { "m_allSetpointsTimer", "m_heaterRetryTimer" }) {
            if (io->findChild<QTimer*>(QString::fromLatin1(name))->isActive())
                return false;
        }
        for (const char* name : { "tempSetpointsInfo", "tempSetpoints2Info" }) {
            const int state = poll(name)->get_state();
            if (state == QMBS_WAITING_IN_QUEUE || state == QMBS_REQUEST_ISSUED)
                return false;
        }
        return true;
    }
    QList<int> targets() const
    {
        QList<int> values;
        for (int b = 0; b < 20; ++b)
            values << io->binInfo(b)->get_targetTemp();
        return values;
    }
};

QList<int> filled(int count, int value)
{
    return QVector<int>(count, value).toList();
}

QList<int> with(QList<int> list, const QList<int>& indexes, int value)
{
    for (int i : indexes)
        list[i] = value;
    return list;
}

} // namespace

class tst_HeaterOperations : public QObject
{
    Q_OBJECT

private slots:
    void singleHeaterOnTheFiveByFourPrimary();
    void singleHeater_data();
    void singleHeater();
    void invalidIndexesGiveFalseAndNoFrame_data();
    void invalidIndexesGiveFalseAndNoFrame();
    void heaterOrderTables_data();
    void heaterOrderTables();
    void thermocoupleTexts_data();
    void thermocoupleTexts();
    void allHeaters_data();
    void allHeaters();
    void serviceTemperatureTest_data();
    void serviceTemperatureTest();
    void binTargetsRelayedToPeerDisplay_data();
    void binTargetsRelayedToPeerDisplay();
    void failedHeatersOffIsSentAgainWithZeros();
    void normalSetpointsOnTheirWayDoNotFollowASwitchOff();
    void normalSendEndsAHeaterRetry();
};

void tst_HeaterOperations::singleHeaterOnTheFiveByFourPrimary()
{
    Rig rig(1);
    QVERIFY(rig.startBus());
    // Physical zone 0 is zone 4, whose set-point channels are 2 x 2 and 2 x 2 + 1.
    QVERIFY(rig.io->eolTempTestSingleHeater(0, 1));
    QTRY_COMPARE(rig.frames.size(), 2);
    QCOMPARE(rig.frames.at(0).toHex(),
             QByteArray("01100002000a1400000000000000000000012c00000000000000005490"));
    QCOMPARE(rig.frames.at(1).toHex(),
             QByteArray("01100066000a14000000000000000000000000000000000000000010fd"));
    QTRY_COMPARE(rig.board.getHoldingRegister(7), quint16(300));
    QCOMPARE(rig.targets(), with(filled(20, 0), { 9 }, 300));

    // The secondary display hears of it first: 20 bins, then each target, big-endian.
    const QList<CanSendRequest*> sent = rig.can.pendingRequests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0)->get_frameId(), 1);
    QVERIFY(sent.at(0)->get_multi());
    QCOMPARE(sent.at(0)->get_multiId(), 23);
    QByteArray payload(41, '\0');
    payload[0] = 20;
    payload[1 + 2 * 9] = 0x01;
    payload[2 + 2 * 9] = 0x2c;
    QCOMPARE(sent.at(0)->get_data().toHex(), payload.toHex());
}

void tst_HeaterOperations::singleHeater_data()
{
    QTest::addColumn<int>("uiId");
    QTest::addColumn<int>("zoneIndex");
    QTest::addColumn<int>("heater");
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<QList<int>>("second");
    QTest::addColumn<QList<int>>("heatedBins");
    const QList<int> none = filled(10, 0);
    // Per bin: zone 6 has set-point map entry 5, so its channels lie in the second block.
    QTest::newRow("5x4, second block") << 1 << 7 << 1 << none << with(none, { 1 }, 300)
                                       << QList<int> { 13 };
    QTest::newRow("5x2, first block") << 32 << 0 << 0 << with(none, { 4 }, 300) << none
                                      << QList<int> { 8 };
    // Zone-wide: the zone's one channel, and every bin of the zone.
    QTest::newRow("3x2 zone-wide") << 20 << 1 << 1 << with(none, { 1 }, 300) << none
                                   << QList<int> { 2, 3 };
    QTest::newRow("four trays a zone") << 36 << 2 << 0 << with(none, { 2 }, 300) << none
                                       << QList<int> { 8, 9, 10, 11 };
}

void tst_HeaterOperations::singleHeater()
{
    QFETCH(int, uiId);
    QFETCH(int, zoneIndex);
    QFETCH(int, heater);
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, second);
    QFETCH(QList<int>, heatedBins);
    Rig rig(uiId);
    QVERIFY(rig.io->eolTempTestSingleHeater(zoneIndex, heater));
    QCOMPARE(rig.block(0), first);
    QCOMPARE(rig.block(1), second);
    QCOMPARE(rig.targets(), with(filled(20, 0), heatedBins, 300));
}

void tst_HeaterOperations::invalidIndexesGiveFalseAndNoFrame_data()
{
    QTest::addColumn<int>("uiId");
    QTest::addColumn<int>("zoneIndex");
    QTest::addColumn<int>("heater");
    QTest::newRow("zone -1") << 1 << -1 << 0;
    QTest::newRow("zone 10 of 10") << 1 << 10 << 0;
    QTest::newRow("zone 5 of 5") << 32 << 5 << 1;
    QTest::newRow("huge zone") << 1 << 1000000 << 0;
    QTest::newRow("heater 2") << 1 << 0 << 2;
    QTest::newRow("heater -1") << 9 << 0 << -1;
}

void tst_HeaterOperations::invalidIndexesGiveFalseAndNoFrame()
{
    QFETCH(int, uiId);
    QFETCH(int, zoneIndex);
    QFETCH(int, heater);
    Rig rig(uiId);
    QVERIFY(rig.startBus());
    for (int b = 0; b < 20; ++b)
        rig.io->binInfo(b)->set_actualTemp(0); // would read as a shorted sensor
    QVERIFY(!rig.io->eolTempTestSingleHeater(zoneIndex, heater));
    QCOMPARE(rig.io->eolGetActualTemp(zoneIndex, heater), 0);
    QCOMPARE(rig.io->eolGetTempErrorDescription(zoneIndex, heater), QStringLiteral("NO ERROR"));
    // A read asked for now goes out after anything the refused test could have sent.
    QModbusPollInfo marker(1, nullptr);
    QCOMPARE(rig.master.holdingRegistersRead(1, 0, 1, 0, &marker), qint8(0));
    QTRY_COMPARE(marker.get_state(), int(QMBS_GOOD_REPLY_FOUND));
    QCOMPARE(rig.frames.size(), 1);
    QCOMPARE(rig.can.pendingRequests().size(), 0);
    QCOMPARE(rig.targets(), filled(20, 0));
    QCOMPARE(rig.block(0) + rig.block(1), filled(20, 0));
}

void tst_HeaterOperations::heaterOrderTables_data()
{
    QTest::addColumn<int>("uiId");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("5x4 primary") << 1 << QList<int> { 4, 9, 3, 8, 2, 7, 1, 6, 0, 5 };
    QTest::newRow("2x4 primary") << 9 << QList<int> { 2, 3, 0, 1 };
    QTest::newRow("2x2 landscape") << 12 << QList<int> { 1, 0 };
    QTest::newRow("2x2 landscape primary") << 13 << QList<int> { 1, 0 };
    QTest::newRow("2x2 single") << 17 << QList<int> { 1, 0 };
    QTest::newRow("2x2 primary") << 19 << QList<int> { 1, 0 };
    QTest::newRow("5x2") << 32 << QList<int> { 4, 3, 2, 1, 0 };
    QTest::newRow("3x2, in order") << 20 << QList<int> { 0, 1, 2 };
    QTest::newRow("four trays a zone, in order") << 36 << QList<int> { 0, 1, 2, 3, 4 };
}

void tst_HeaterOperations::heaterOrderTables()
{
    QFETCH(int, uiId);
    QFETCH(QList<int>, order);
    Rig rig(uiId);
    for (int b = 0; b < 20; ++b)
        rig.io->binInfo(b)->set_actualTemp(1000 + b);
    const int trays = rig.config.traysPerZone;
    for (int i = 0; i < order.size(); ++i) {
        for (int h = 0; h < 2; ++h)
            QCOMPARE(rig.io->eolGetActualTemp(i, h), 1000 + trays * order.at(i) + h);
    }
    QCOMPARE(rig.io->eolGetActualTemp(order.size(), 0), 0);
}

void tst_HeaterOperations::thermocoupleTexts_data()
{
    QTest::addColumn<int>("reading");
    QTest::addColumn<QString>("text");
    QTest::newRow("3275") << 3275 << "TC OPEN";
    QTest::newRow("3274") << 3274 << "NO ERROR";
    QTest::newRow("65535") << 65535 << "TC OPEN";
    QTest::newRow("1") << 1 << "NO ERROR";
    QTest::newRow("0") << 0 << "TC SHORTED";
}

void tst_HeaterOperations::thermocoupleTexts()
{
    QFETCH(int, reading);
    QFETCH(QString, text);
    Rig rig(1);
    for (int b = 0; b < 20; ++b)
        rig.io->binInfo(b)->set_actualTemp(b == 9 ? reading : 150);
    QCOMPARE(rig.io->eolGetTempErrorDescription(0, 1), text);
    QCOMPARE(rig.io->eolGetTempErrorDescription(0, 0), QStringLiteral("NO ERROR"));
    QCOMPARE(rig.io->eolGetActualTemp(0, 1), reading);
}

void tst_HeaterOperations::allHeaters_data()
{
    QTest::addColumn<int>("uiId");
    QTest::addColumn<bool>("heatOn");
    QTest::addColumn<QList<int>>("blocks");
    QTest::addColumn<QList<int>>("targets");
    const QList<int> before = filled(20, 77);
    QTest::newRow("per bin, on") << 32 << true << with(before, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 300)
                                 << with(before, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 300);
    QTest::newRow("zone-wide, on") << 20 << true << with(before, { 0, 1, 2 }, 300)
                                   << with(before, { 0, 1, 2, 3, 4, 5 }, 300);
    // Off is every channel of both blocks, whatever the maps say.
    QTest::newRow("per bin, off") << 32 << false << filled(20, 0)
                                  << with(before, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 0);
    QTest::newRow("zone-wide, off") << 20 << false << filled(20, 0)
                                    << with(before, { 0, 1, 2, 3, 4, 5 }, 0);
    QTest::newRow("four trays a zone, off") << 36 << false << filled(20, 0) << filled(20, 0);
}

void tst_HeaterOperations::allHeaters()
{
    QFETCH(int, uiId);
    QFETCH(bool, heatOn);
    QFETCH(QList<int>, blocks);
    QFETCH(QList<int>, targets);
    Rig rig(uiId);
    for (const char* name : { "tempSetpointsInfo", "tempSetpoints2Info" }) {
        for (quint16& v : rig.poll(name)->values)
            v = 77;
    }
    for (int b = 0; b < 20; ++b)
        rig.io->binInfo(b)->set_targetTemp(77);
    rig.io->eolTempTestAllHeaters(heatOn);
    QCOMPARE(rig.block(0) + rig.block(1), blocks);
    QCOMPARE(rig.targets(), targets);
}

void tst_HeaterOperations::serviceTemperatureTest_data()
{
    QTest::addColumn<int>("uiId");
    QTest::addColumn<QList<int>>("testTemps");
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<QList<int>>("targets");
    const QList<int> list5x2 = { 110, 115, 130, 135, 150, 155, 180, 185, 200, 205 };
    // Zone z (map 4, 1, 3, 0, 2) takes test temperatures 2z and 2z + 1 on its channels.
    QTest::newRow("5x2 per bin") << 32 << list5x2
                                 << QList<int> { 180, 185, 130, 135, 200, 205, 150, 155, 110, 115 }
                                 << list5x2 + filled(10, 77);
    // A list that ends early: zones 3 and 4 keep their channels and targets.
    QTest::newRow("5x2, short list") << 32 << list5x2.mid(0, 6)
                                     << QList<int> { 77, 77, 130, 135, 77, 77, 150, 155, 110, 115 }
                                     << list5x2.mid(0, 6) + filled(14, 77);
    // Four trays a zone, zone-wide: the zone's channel (map 4, 3, 2, 1, 0) takes its
    // first temperature; its trays share the zone's two.
    const QList<int> list5x4 = { 110, 110, 130, 130, 150, 150, 180, 180, 200, 200 };
    QList<int> trays;
    for (int b = 0; b < 20; ++b)
        trays << list5x4.at(2 * (b / 4) + b % 2);
    QTest::newRow("four trays a zone") << 36 << list5x4
                                       << QList<int> { 200, 180, 150, 130, 110, 77, 77, 77, 77, 77 }
                                       << trays;
}

void tst_HeaterOperations::serviceTemperatureTest()
{
    QFETCH(int, uiId);
    QFETCH(QList<int>, testTemps);
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, targets);
    Rig rig(uiId);
    rig.config.binTestTempList = testTemps;
    rig.io->setCabinetConfig(rig.config);
    for (const char* name : { "tempSetpointsInfo", "tempSetpoints2Info" }) {
        for (quint16& v : rig.poll(name)->values)
            v = 77;
    }
    for (int b = 0; b < 20; ++b)
        rig.io->binInfo(b)->set_targetTemp(77);
    rig.io->loadBinTempTest();
    QCOMPARE(rig.block(0), first);
    QCOMPARE(rig.block(1), filled(10, 77));
    QCOMPARE(rig.targets(), targets);
}

void tst_HeaterOperations::binTargetsRelayedToPeerDisplay_data()
{
    QTest::addColumn<int>("uiId");
    QTest::addColumn<bool>("relayed");
    QTest::newRow("5x4 primary, secondary display") << 1 << true;
    QTest::newRow("2x4 primary, mirror display") << 9 << true;
    QTest::newRow("5x2 alone") << 32 << false;
    QTest::newRow("secondary display itself") << 2 << false;
}

void tst_HeaterOperations::binTargetsRelayedToPeerDisplay()
{
    QFETCH(int, uiId);
    QFETCH(bool, relayed);
    Rig rig(uiId);
    // Heaters off is the board's business only.
    rig.io->turnAllHeatersOff();
    QCOMPARE(rig.can.pendingRequests().size(), 0);

    rig.io->eolTempTestAllHeaters(true);
    rig.io->loadBinTempTest();
    const QList<CanSendRequest*> sent = rig.can.pendingRequests();
    QCOMPARE(sent.size(), relayed ? 2 : 0);
    if (!relayed)
        return;
    QByteArray data = sent.last()->get_data();
    QCOMPARE(data.size(), 41);
    QDataStream in(data);
    qint8 count = 0;
    in >> count;
    QCOMPARE(count, qint8(20));
    for (int b = 0; b < 20; ++b) {
        qint16 target = 0;
        in >> target;
        QCOMPARE(int(target), rig.io->binInfo(b)->get_targetTemp());
    }
}

// The over-temperature switch-off that the board did not take must not be replaced by
// the normal set points on its way again, nor be forgotten.
void tst_HeaterOperations::failedHeatersOffIsSentAgainWithZeros()
{
    Rig rig(1);
    QVERIFY(rig.startBus());
    rig.io->findChild<QTimer*>(QStringLiteral("m_heaterRetryTimer"))->setInterval(20);
    QModbusPollInfo* first = rig.poll("tempSetpointsInfo");
    QModbusPollInfo* second = rig.poll("tempSetpoints2Info");
    first->set_timeoutMs(20);
    second->set_timeoutMs(20);
    rig.io->start();
    QTRY_VERIFY(rig.io->isRunning());
    // Zone 0 heats on channels 16 and 17 (second block), zone 3 on 6 and 7.
    for (int b : { 0, 1, 6, 7 })
        rig.io->setBinTargetTemp(b, 170);
    QTRY_COMPARE(rig.boardBlock(102).at(6), 170);
    QTRY_COMPARE(rig.boardBlock(2).at(6), 170);

    rig.dropSetpointWrites = true;
    QSignalSpy firstFailed(first, &QModbusPollInfo::pollReplyTimedOut);
    QSignalSpy secondFailed(second, &QModbusPollInfo::pollReplyTimedOut);
    const int from = rig.frames.size();
    emit rig.io->ambientTemperatureAlarm();
    QTRY_VERIFY(firstFailed.count() >= 1 && secondFailed.count() >= 1);
    rig.dropSetpointWrites = false;

    QTRY_COMPARE(rig.boardBlock(2), filled(10, 0));
    QTRY_COMPARE(rig.boardBlock(102), filled(10, 0));
    // Once no write is on its way or timed, the normal set points have not come back.
    QTRY_VERIFY(rig.setpointsSettled());
    QCOMPARE(rig.boardBlock(2) + rig.boardBlock(102), filled(20, 0));
    for (const QList<int>& write : rig.writesTo(2, from) + rig.writesTo(102, from))
        QCOMPARE(write, filled(10, 0));
    QCOMPARE(rig.io->binInfo(0)->get_targetTemp(), 170);
}

// A change of the normal set points still in its pause when the over-temperature
// switch-off comes must not heat again once its pause is over.
void tst_HeaterOperations::normalSetpointsOnTheirWayDoNotFollowASwitchOff()
{
    Rig rig(1);
    QVERIFY(rig.startBus());
    rig.io->start();
    QTRY_VERIFY(rig.io->isRunning());
    for (int b : { 0, 1, 6, 7 })
        rig.io->setBinTargetTemp(b, 170);
    QTRY_COMPARE(rig.boardBlock(2).at(6), 170);
    QTRY_VERIFY(rig.setpointsSettled());

    QTimer* pause = rig.io->findChild<QTimer*>(QStringLiteral("m_allSetpointsTimer"));
    QVERIFY(pause);
    rig.io->setBinTargetTemp(6, 175);
    QTRY_VERIFY(pause->isActive());
    // Its pause outlasts the test: only the switch-off can end it.
    pause->start(3600 * 1000);
    emit rig.io->ambientTemperatureAlarm();
    QTRY_COMPARE(rig.boardBlock(2), filled(10, 0));
    QTRY_COMPARE(rig.boardBlock(102), filled(10, 0));
    QTRY_VERIFY(rig.setpointsSettled());
    QCOMPARE(rig.boardBlock(2) + rig.boardBlock(102), filled(20, 0));
}

// A normal send (the page's "Cancel Test") replaces a test whose write is still being
// retried: the retry must not put the test values back afterwards.
void tst_HeaterOperations::normalSendEndsAHeaterRetry()
{
    Rig rig(1);
    QVERIFY(rig.startBus());
    rig.io->findChild<QTimer*>(QStringLiteral("m_heaterRetryTimer"))->setInterval(20);
    QModbusPollInfo* first = rig.poll("tempSetpointsInfo");
    first->set_timeoutMs(20);
    rig.poll("tempSetpoints2Info")->set_timeoutMs(20);
    rig.io->start();
    QTRY_VERIFY(rig.io->isRunning());
    rig.dropSetpointWrites = true;
    QSignalSpy failed(first, &QModbusPollInfo::pollReplyTimedOut);
    rig.io->eolTempTestAllHeaters(true);
    QTRY_VERIFY(failed.count() >= 2); // sent again at least once
    // The bins' targets go back to normal and the normal send follows.
    for (int b = 0; b < 20; ++b)
        rig.io->binInfo(b)->set_targetTemp(150);
    const int failuresAtSend = failed.count();
    emit rig.io->ttSendRequestSignal();
    // The retry goes on failing while the normal send waits out its pause.
    QTRY_VERIFY(failed.count() >= failuresAtSend + 2);
    rig.dropSetpointWrites = false;
    QTRY_COMPARE(rig.boardBlock(2), filled(10, 150));
    QTRY_COMPARE(rig.boardBlock(102), filled(10, 150));
    QTRY_VERIFY(rig.setpointsSettled());
    QCOMPARE(rig.boardBlock(2) + rig.boardBlock(102), filled(20, 150));
}

QTEST_MAIN(tst_HeaterOperations)
#include "tst_heateroperations.moc"
