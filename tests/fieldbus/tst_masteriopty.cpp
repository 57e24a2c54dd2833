// The IO-board manager driving the simulated board through the real master over a pty
// pair: configuration, operating modes, debounced set points and what a silent board
// does to the queue.
#include "../modbus/ptyline.h"
#include "../modbus/slavebridge.h"
#include "bininfo.h"
#include "cabinetconfiguration.h"
#include "masteriomanager.h"
#include "masteriosimuilator.h"
#include "qmodbusmaster.h"
#include "qmodbuspollinfo.h"
#include "rs485serialport.h"
#include "zonemanager.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

struct Rig : PtyLine {
    std::unique_ptr<MasterIOSimuilator> board;
    std::unique_ptr<SlaveBridge> bridge;
    QList<ZoneManager*> zones;
    QList<TrayBarSc*> trays;
    std::unique_ptr<MasterIoManager> io;
    // Every register write the board took, in order.
    QList<QPair<int, int>> writes;

    int uiId = 32;

    bool open(int iosyscfg = 5, const std::function<void()>& beforeStart = {})
    {
        if (!openMaster())
            return false;
        board = std::make_unique<MasterIOSimuilator>(1, 118, nullptr);
        board->set_perChanelTemps(true);
        // The board moves only when a test steps it: its own step would put back the mode
        // or temperature a test has just set before the monitor had read it.
        board->findChild<QTimer*>(QStringLiteral("simulationTimer"))->stop();
        QObject::connect(board.get(), &ModbusFakeSlave::holdingRegisterUpdated,
                         [this](int reg, uint16_t value) { writes.append({ reg, int(value) }); });
        bridge = std::make_unique<SlaveBridge>(pty.slaveEnd(), board.get());

        const CabinetConfiguration config = CabinetConfiguration::forUiId(uiId);
        for (int z = 0; z < config.numberOfZones; ++z)
            zones << new ZoneManager(z, config.traysPerZone, nullptr, nullptr,
                                     config.tempHandling, config.tempLayout, false);
        io = std::make_unique<MasterIoManager>(nullptr, master.get(), nullptr, uiId, &zones,
                                               &trays, config.tempHandling, nullptr);
        io->set_iosyscfg(iosyscfg);
        if (beforeStart)
            beforeStart();
        board->start();
        master->start();
        if (!bridge->isOpen()
            || !QTest::qWaitFor([this] { return master->isRunning() && board->isRunning(); }))
            return false;
        io->start();
        return QTest::qWaitFor([this] { return io->isRunning(); });
    }

    ~Rig()
    {
        io.reset();
        qDeleteAll(zones);
    }

    QModbusPollInfo* poll(const char* name) const
    {
        return io->findChild<QModbusPollInfo*>(QString::fromLatin1(name));
    }

    int writesOf(int reg) const
    {
        int n = 0;
        for (const auto& w : writes)
            n += w.first == reg;
        return n;
    }

    // The next request of that poll is answered with an exception; the ones after it are
    // taken.
    void refuseNextRequestOf(QModbusPollInfo* info)
    {
        auto armed = std::make_shared<bool>(false);
        QObject::connect(info, &QModbusPollInfo::pollRequestIssued, info, [this, armed] {
            if (!*armed) {
                *armed = true;
                board->fakeNackErrorSetTrue();
            }
        });
    }

    // `count` more monitor exchanges of `kind` (answered, timed out, ...) have ended: the
    // line has carried whatever was queued ahead of them.
    bool monitorExchanges(void (QModbusPollInfo::*kind)(), int count)
    {
        QSignalSpy ended(poll("allZonesMonitorInfo"), kind);
        return QTest::qWaitFor([&] { return ended.count() >= count; }, kEventWaitMs);
    }

    // Nothing more is due from one of the manager's timers.
    bool timerIdle(const char* name) const
    {
        const auto* timer = io->findChild<QTimer*>(QString::fromLatin1(name));
        return timer && !timer->isActive();
    }

    // The set points are written and no further write is due: two monitor exchanges
    // went over the line after them, and the debounce timer is still.
    bool setpointsSettled()
    {
        return monitorExchanges(&QModbusPollInfo::pollReplyGood, 2)
            && timerIdle("m_allSetpointsTimer");
    }

    int lastWriteOf(int reg) const
    {
        for (int i = writes.size() - 1; i >= 0; --i) {
            if (writes.at(i).first == reg)
                return writes.at(i).second;
        }
        return -1;
    }
};

} // namespace

class tst_MasterIoPty : public QObject
{
    Q_OBJECT

private slots:
    void configurationThenMonitor();
    void configurationWithoutAnswerReportsOnce();
    void preheatLeftOnceAndEventAfterThreeSeconds();
    void burstOfChangesWrittenOnce();
    void changeDuringWriteGivesOneMoreWrite();
    void failedWriteIsSentAgain();
    void failedSecondBlockIsSentAgain();
    void failedFanTargetsAreSentAgain();
    void failedFanWriteKeepsATypedSpeed();
    void silentBoardKeepsTheQueueBounded();
};

void tst_MasterIoPty::configurationThenMonitor()
{
    Rig rig;
    QVERIFY(rig.open(5));
    // The configuration code reaches register 1, then the monitor brings temperatures.
    QTRY_VERIFY(rig.writesOf(1) == 1);
    QCOMPARE(rig.lastWriteOf(1), 5);
    rig.board->setHoldingRegister(14 + 8, 123); // the monitor channel of bin 0
    QTRY_COMPARE(rig.io->binInfo(0)->get_actualTemp(), 123);
    QCOMPARE(rig.zones.at(0)->get_actualTempsList().value(0), 123);
}

void tst_MasterIoPty::configurationWithoutAnswerReportsOnce()
{
    Rig rig;
    std::unique_ptr<QSignalSpy> errors;
    std::unique_ptr<QSignalSpy> dialogs;
    std::unique_ptr<QSignalSpy> monitor;
    QVERIFY(rig.open(-1, [&] {
        rig.bridge->setSilent(true);
        rig.poll("ioSysConfigPollInfo")->set_timeoutMs(50);
        rig.poll("allZonesMonitorInfo")->set_timeoutMs(50);
        errors.reset(new QSignalSpy(rig.io.get(), &MasterIoManager::errorInfo));
        dialogs.reset(new QSignalSpy(rig.io.get(), &MasterIoManager::invokeSimpleDialog));
        monitor.reset(new QSignalSpy(rig.poll("allZonesMonitorInfo"),
                                     &QModbusPollInfo::pollRequestIssued));
    }));
    // Six attempts of 50 ms, then one report; the zone monitor starts all the same.
    QTRY_COMPARE(errors->count(), 1);
    QCOMPARE(errors->at(0), (QList<QVariant> { 1, 1, 0, 0 }));
    QCOMPARE(dialogs->count(), 1);
    QCOMPARE(rig.writesOf(1), 6); // the board heard every attempt; -1 goes as 255
    QCOMPARE(rig.lastWriteOf(1), 255);
    QTRY_VERIFY(monitor->count() >= 1);
    QVERIFY(rig.monitorExchanges(&QModbusPollInfo::pollReplyTimedOut, 3));
    QCOMPARE(errors->count(), 1);
    QCOMPARE(dialogs->count(), 1);
}

void tst_MasterIoPty::preheatLeftOnceAndEventAfterThreeSeconds()
{
    Rig rig;
    QVERIFY(rig.open());
    QSignalSpy preheat(rig.io.get(), &MasterIoManager::systemEnteredPreheat);
    // The board starts in preheat: the manager commands active heating once.
    QTRY_VERIFY(rig.writesOf(12) == 1);
    QCOMPARE(rig.lastWriteOf(12), 3);
    // The board follows the command on its next step; the monitor sees mode 3.
    rig.board->simulationUpdate();
    QCOMPARE(rig.board->getHoldingRegister(13), uint16_t(3));
    QElapsedTimer sinceMode;
    QTRY_COMPARE(rig.io->get_operatingMode(), 3);
    sinceMode.start();
    QTRY_COMPARE(preheat.count(), 1);
    QVERIFY2(sinceMode.elapsed() >= 2500, qPrintable(QString::number(sinceMode.elapsed())));
    // Later modes change nothing: no second command, no second event.
    rig.board->setHoldingRegister(13, 2);
    QTRY_COMPARE(rig.io->get_operatingMode(), 2);
    QVERIFY(rig.monitorExchanges(&QModbusPollInfo::pollReplyGood, 2));
    QVERIFY(rig.timerIdle("m_preheatEventTimer"));
    QCOMPARE(rig.writesOf(12), 1);
    QCOMPARE(preheat.count(), 1);
}

void tst_MasterIoPty::burstOfChangesWrittenOnce()
{
    Rig rig;
    QVERIFY(rig.open());
    QTRY_VERIFY(rig.writesOf(1) == 1);
    const int before = rig.writesOf(2);
    QElapsedTimer sinceLast;
    rig.io->setBinTargetTemp(0, 150);
    QTest::qWait(150);
    rig.io->setBinTargetTemp(1, 155);
    QTest::qWait(150);
    rig.io->setBinTargetTemp(2, 160);
    sinceLast.start();
    QTRY_VERIFY(rig.writesOf(2) > before);
    const qint64 delay = sinceLast.elapsed();
    QVERIFY2(delay >= 450 && delay < 1500, qPrintable(QString::number(delay)));
    QTRY_COMPARE(rig.writesOf(102), 1);
    QVERIFY(rig.setpointsSettled());
    QCOMPARE(rig.writesOf(2), before + 1);
    // Zone 0 is channel pair 8, 9 on this cabinet; zone 1 is 2, 3.
    QCOMPARE(rig.board->getHoldingRegister(2 + 8), uint16_t(150));
    QCOMPARE(rig.board->getHoldingRegister(2 + 9), uint16_t(155));
    QCOMPARE(rig.board->getHoldingRegister(2 + 2), uint16_t(160));
    QCOMPARE(rig.writesOf(102), 1); // the second block follows the first
}

void tst_MasterIoPty::changeDuringWriteGivesOneMoreWrite()
{
    Rig rig;
    QVERIFY(rig.open());
    QTRY_VERIFY(rig.writesOf(1) == 1);
    // Slow replies keep the write on the line long enough to change a target meanwhile.
    rig.bridge->setReplyDelayMs(200);
    QModbusPollInfo* block = rig.poll("tempSetpointsInfo");
    bool changed = false;
    connect(block, &QModbusPollInfo::pollRequestIssued, this, [&] {
        if (!changed) {
            changed = true;
            rig.io->setBinTargetTemp(0, 170);
        }
    });
    const int before = rig.writesOf(2);
    rig.io->setBinTargetTemp(0, 165);
    QTRY_VERIFY(rig.writesOf(2) == before + 2);
    QCOMPARE(rig.board->getHoldingRegister(2 + 8), uint16_t(170));
    QVERIFY(rig.setpointsSettled());
    QCOMPARE(rig.writesOf(2), before + 2);
}

void tst_MasterIoPty::failedWriteIsSentAgain()
{
    Rig rig;
    QVERIFY(rig.open());
    QTRY_VERIFY(rig.writesOf(1) == 1);
    QModbusPollInfo* block = rig.poll("tempSetpointsInfo");
    QSignalSpy errors(block, &QModbusPollInfo::pollReplyError);
    QSignalSpy good(block, &QModbusPollInfo::pollReplyGood);
    // The first write of the block is answered with an exception.
    rig.refuseNextRequestOf(block);
    const int before = rig.writesOf(2);
    rig.io->setBinTargetTemp(0, 175);
    QTRY_COMPARE(errors.count(), 1);
    // Sent again without any further change, and taken this time.
    QTRY_COMPARE(good.count(), 1);
    QCOMPARE(rig.writesOf(2), before + 2);
    QVERIFY(rig.setpointsSettled());
    QCOMPARE(rig.writesOf(2), before + 2);
}

void tst_MasterIoPty::failedSecondBlockIsSentAgain()
{
    Rig rig;
    QVERIFY(rig.open());
    QTRY_VERIFY(rig.writesOf(1) == 1);
    QModbusPollInfo* block = rig.poll("tempSetpoints2Info");
    QSignalSpy good(block, &QModbusPollInfo::pollReplyGood);
    rig.refuseNextRequestOf(block);
    rig.io->setBinTargetTemp(0, 175);
    QTRY_COMPARE(good.count(), 1);
    QCOMPARE(rig.writesOf(102), 2);
    QVERIFY(rig.setpointsSettled());
    QCOMPARE(rig.writesOf(102), 2);
}

void tst_MasterIoPty::failedFanTargetsAreSentAgain()
{
    Rig rig;
    rig.uiId = 33; // a 4x2 cabinet with fans
    QVERIFY(rig.open());
    QModbusPollInfo* fans = rig.poll("fanSpeedTargetsInfo");
    QSignalSpy good(fans, &QModbusPollInfo::pollReplyGood);
    QSignalSpy errors(fans, &QModbusPollInfo::pollReplyError);
    rig.refuseNextRequestOf(fans);
    emit rig.zones.at(1)->targetFansListChanged();
    QTRY_COMPARE(errors.count(), 1);
    QTRY_COMPARE(good.count(), 1);
    QCOMPARE(rig.writesOf(80), 2);
    // The fan actuals are polled on a cabinet with fans, past fake mode.
    QTRY_VERIFY(rig.poll("fanActualsInfo")->get_state() == QMBS_GOOD_REPLY_FOUND);
}

// The heater diagnostics page types a fan speed for a bin and sends the bins' speeds; the
// board refuses that write. The write goes again with the typed speed, and the bin keeps
// it: the zones' own targets (0, no hold) do not take its place.
void tst_MasterIoPty::failedFanWriteKeepsATypedSpeed()
{
    Rig rig;
    rig.uiId = 33; // a 4x2 cabinet with fans
    QVERIFY(rig.open());
    const int reg = 80 + CabinetConfiguration::channelAt(
                             CabinetConfiguration::forUiId(rig.uiId).zoneChannelMap, 0);
    QModbusPollInfo* fans = rig.poll("fanSpeedTargetsInfo");
    QSignalSpy good(fans, &QModbusPollInfo::pollReplyGood);
    QSignalSpy errors(fans, &QModbusPollInfo::pollReplyError);
    rig.refuseNextRequestOf(fans);
    BinInfo* bin = rig.io->binInfo(0);
    bin->set_targetFanSpeed(37);
    rig.io->sendAllBinsFanSpeed();
    QTRY_COMPARE(errors.count(), 1);
    QTRY_COMPARE(good.count(), 1);
    QCOMPARE(rig.writesOf(reg), 2);
    QCOMPARE(rig.lastWriteOf(reg), 37);
    QCOMPARE(bin->get_targetFanSpeed(), 37);
}

void tst_MasterIoPty::silentBoardKeepsTheQueueBounded()
{
    Rig rig;
    QVERIFY(rig.open());
    QTRY_VERIFY(rig.writesOf(1) == 1);
    // Short reply time-outs make the soak dense: hundreds of lost exchanges.
    for (QModbusPollInfo* info : rig.io->findChildren<QModbusPollInfo*>())
        info->set_timeoutMs(20);
    rig.bridge->setSilent(true);
    int deepest = 0;
    QTimer sample;
    connect(&sample, &QTimer::timeout, this, [&] { deepest = qMax(deepest, rig.master->get_queueDepth()); });
    sample.start(10);
    QSignalSpy timeouts(rig.poll("allZonesMonitorInfo"), &QModbusPollInfo::pollReplyTimedOut);
    QElapsedTimer soak;
    soak.start();
    int target = 150;
    while (soak.elapsed() < 30000) {
        rig.io->setBinTargetTemp(0, target++);
        QTest::qWait(250);
    }
    qInfo() << "silent soak:" << timeouts.count() << "monitor time-outs, deepest queue" << deepest;
    QVERIFY2(timeouts.count() > 100, qPrintable(QString::number(timeouts.count())));
    // One request per kind of poll at most: monitor, status, ambient, set points.
    QVERIFY2(deepest <= 6, qPrintable(QString::number(deepest)));

    rig.bridge->setSilent(false);
    for (QModbusPollInfo* info : rig.io->findChildren<QModbusPollInfo*>())
        info->set_timeoutMs(1000);
    // The board answers again before the change is made.
    QVERIFY(rig.monitorExchanges(&QModbusPollInfo::pollReplyGood, 1));
    rig.io->setBinTargetTemp(0, 222);
    QElapsedTimer change;
    change.start();
    QTRY_COMPARE(rig.lastWriteOf(2 + 8), 222);
    QVERIFY2(change.elapsed() < 2000, qPrintable(QString::number(change.elapsed())));
}

QTEST_MAIN(tst_MasterIoPty)
#include "tst_masteriopty.moc"
