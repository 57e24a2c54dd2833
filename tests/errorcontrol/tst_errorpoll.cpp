// The error-register poll through the real master over a pty pair, with the simulated IO
// board on the far end: which status words raise which codes, the pace of the reads, a
// silent board, and the line simulator's preset registers.
#include "../modbus/ptyline.h"
#include "errorlogrig.h"
#include "modbusfakeslave.h"
#include "qmodbusmaster.h"
#include "qmodbuspollinfo.h"
#include "rs485serialport.h"
#include "slavebridge.h"
#include "common/tiedprocess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

using RegisterWrites = QList<QList<int>>;
Q_DECLARE_METATYPE(RegisterWrites)

namespace {
// Register 34 + n: thermocouple n; 54 + k: reference k; 59 + k: cold junction k.
const int tcRegister = 34;

struct PollRig : PtyLine {
    std::unique_ptr<ModbusFakeSlave> board;
    std::unique_ptr<SlaveBridge> bridge;
    TiedProcess lineSimulator;
    // Last: the controller goes before the master it queues its reads with.
    std::unique_ptr<ErrorLogRig> log;
    std::unique_ptr<QSignalSpy> raised;
    std::unique_ptr<QSignalSpy> tcUpdates;
    std::unique_ptr<QSignalSpy> goodReads;

    ~PollRig()
    {
        log.reset();
        if (lineSimulator.state() != QProcess::NotRunning) {
            lineSimulator.terminate();
            lineSimulator.waitForFinished(3000);
        }
    }

    // With `presets`, the line simulator process stands on the far end instead of the
    // in-process board.
    bool open(int numberOfZones, int intervalMs, const QStringList& presets = {},
              bool startController = true)
    {
        if (!openMaster())
            return false;
        if (presets.isEmpty()) {
            board = std::make_unique<ModbusFakeSlave>(1, 118, nullptr);
            bridge = std::make_unique<SlaveBridge>(pty.slaveEnd(), board.get());
            if (!bridge->isOpen())
                return false;
            board->start();
        } else {
            lineSimulator.setProcessChannelMode(QProcess::ForwardedChannels);
            lineSimulator.start(QStringLiteral(JEXLINESIM_PATH),
                                QStringList{ pty.slaveEnd() } + presets);
            if (!lineSimulator.waitForStarted(5000))
                return false;
        }
        master->start();

        log = std::make_unique<ErrorLogRig>(numberOfZones, master.get());
        if (!log->ok())
            return false;
        log->controller->setPollIntervalMs(intervalMs);
        raised.reset(new QSignalSpy(log->controller.get(), &JexErrorController::notifyError));
        tcUpdates.reset(
            new QSignalSpy(log->controller.get(), &JexErrorController::zoneErrorStatusTcUpdate));
        goodReads.reset(new QSignalSpy(info(), &QModbusPollInfo::pollReplyGood));
        if (startController)
            log->controller->start();
        return QTest::qWaitFor([this, startController] {
            return master->isRunning() && (!startController || log->controller->isRunning())
                && (!board || board->isRunning());
        });
    }

    QModbusPollInfo* info() const
    {
        return log->controller->findChild<QModbusPollInfo*>(QStringLiteral("errorsMbInfo"));
    }

    // Reads that began after a change surely carry it: wait for two more to end.
    bool readTwice()
    {
        const int target = goodReads->count() + 2;
        return QTest::qWaitFor([&] { return goodReads->count() >= target; }, kEventWaitMs);
    }

    QStringList raisedCodes() const
    {
        QStringList codes;
        for (const QList<QVariant>& args : qAsConst(*raised))
            codes << args.at(1).toString();
        return codes;
    }

    QStringList tcUpdateTexts() const
    {
        QStringList texts;
        for (const QList<QVariant>& args : qAsConst(*tcUpdates))
            texts << args.at(0).toString() + ':' + args.at(1).toString();
        return texts;
    }
};
} // namespace

class tst_ErrorPoll : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        ::tzset();
    }

    void statusWords_data()
    {
        QTest::addColumn<int>("zones");
        QTest::addColumn<RegisterWrites>("steps");
        QTest::addColumn<QStringList>("raises");
        QTest::addColumn<QStringList>("tcUpdates");
        QTest::newRow("0x0201 on TC 4: shorted, then heater high")
            << 3 << RegisterWrites{ { tcRegister + 4, 0x0201 } }
            << QStringList{ "2.0.4.0", "2.3.4.0" } << QStringList{ "4:1" };
        QTest::newRow("TCs from 2 x zones on are not examined")
            << 3 << RegisterWrites{ { tcRegister + 6, 0x0201 }, { tcRegister + 19, 0x0102 } }
            << QStringList() << QStringList();
        QTest::newRow("last examined TC")
            << 3 << RegisterWrites{ { tcRegister + 5, 0x0002 } }
            << QStringList{ "2.1.5.0" } << QStringList{ "5:2" };
        QTest::newRow("all ten zones reach TC 19")
            << 10 << RegisterWrites{ { tcRegister + 19, 0x0001 } }
            << QStringList{ "2.0.19.0" } << QStringList{ "19:1" };
        QTest::newRow("low byte 3 only tells the probes")
            << 3 << RegisterWrites{ { tcRegister + 2, 0x0003 } }
            << QStringList() << QStringList{ "2:3" };
        QTest::newRow("shorted, open, cleared, shorted again")
            << 3
            << RegisterWrites{ { tcRegister, 1 }, { tcRegister, 2 }, { tcRegister, 0 }, { tcRegister, 1 } }
            << QStringList{ "2.0.0.0", "2.1.0.0", "2.0.0.0" }
            << QStringList{ "0:1", "0:2", "0:0", "0:1" };
        QTest::newRow("heater low alone")
            << 3 << RegisterWrites{ { tcRegister + 1, 0x0100 } }
            << QStringList{ "2.2.1.0" } << QStringList();
        QTest::newRow("heater high to low under a lasting short")
            << 3 << RegisterWrites{ { tcRegister + 3, 0x0201 }, { tcRegister + 3, 0x0101 } }
            << QStringList{ "2.0.3.0", "2.3.3.0", "2.2.3.0" } << QStringList{ "3:1" };
        QTest::newRow("reference 0 -> 5 -> 7 -> 0")
            << 3 << RegisterWrites{ { 55, 5 }, { 55, 7 }, { 55, 0 } }
            << QStringList{ "2.4.1.0", "2.4.1.0" } << QStringList();
        QTest::newRow("a lasting fault is raised once")
            << 1 << RegisterWrites{ { 54, 9 }, { 54, 9 } } << QStringList{ "2.4.0.0" }
            << QStringList();
        QTest::newRow("cold junction 4, whatever the zones")
            << 0 << RegisterWrites{ { 63, 1 }, { tcRegister, 1 } } << QStringList{ "2.5.4.0" }
            << QStringList();
    }

    void statusWords()
    {
        QFETCH(int, zones);
        QFETCH(RegisterWrites, steps);
        QFETCH(QStringList, raises);
        QFETCH(QStringList, tcUpdates);
        PollRig rig;
        QVERIFY(rig.open(zones, 20));
        QVERIFY(rig.readTwice());
        for (const QList<int>& step : qAsConst(steps)) {
            rig.board->setHoldingRegister(step.at(0), quint16(step.at(1)));
            QVERIFY(rig.readTwice());
        }
        QCOMPARE(rig.raisedCodes(), raises);
        QCOMPARE(rig.tcUpdateTexts(), tcUpdates);
        // Every raise is a line of the week's log.
        QStringList logged;
        rig.log->refresh();
        for (QObject* o : rig.log->controller->get_errorsLogList())
            logged.prepend(qobject_cast<ErrorTextRecord*>(o)->get_codesText());
        QCOMPARE(logged, raises);
    }

    void pace_data()
    {
        QTest::addColumn<int>("intervalMs");
        QTest::addColumn<int>("replyDelayMs");
        QTest::newRow("as built") << -1 << 0;
        QTest::newRow("slow board, short interval") << 150 << 300;
    }

    // The next read is queued an interval after the previous one has ended, so reads
    // never overlap whatever the board takes to answer.
    void pace()
    {
        QFETCH(int, intervalMs);
        QFETCH(int, replyDelayMs);
        PollRig rig;
        QVERIFY(rig.open(5, 1500));
        auto* timer = rig.log->controller->findChild<QTimer*>(QStringLiteral("errorMonitor timer"));
        QVERIFY(timer && timer->isSingleShot());
        QCOMPARE(timer->interval(), 1500);
        if (intervalMs > 0)
            rig.log->controller->setPollIntervalMs(intervalMs);
        else
            intervalMs = 1500;
        rig.bridge->setReplyDelayMs(replyDelayMs);

        QElapsedTimer clock;
        clock.start();
        // (queued, ms) in the order they happen.
        QList<QPair<bool, qint64>> events;
        connect(rig.info(), &QModbusPollInfo::stateChanged, this, [&](int state) {
            if (state == QMBS_WAITING_IN_QUEUE || state == QMBS_GOOD_REPLY_FOUND)
                events << qMakePair(state == QMBS_WAITING_IN_QUEUE, clock.elapsed());
        });
        auto queuedCount = [&] {
            return std::count_if(events.cbegin(), events.cend(), [](auto e) { return e.first; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(queuedCount() >= 3, 3 * (intervalMs + replyDelayMs) + 3000);
        int pauses = 0;
        qint64 lastQueued = -1;
        for (int i = 0; i < events.size(); ++i) {
            if (!events.at(i).first)
                continue;
            const qint64 at = events.at(i).second;
            if (lastQueued >= 0)
                QVERIFY(at - lastQueued >= intervalMs * 95 / 100 + replyDelayMs);
            lastQueued = at;
            if (i == 0)
                continue;
            // The read before this one had ended when the pause began.
            QVERIFY(!events.at(i - 1).first);
            const qint64 pause = at - events.at(i - 1).second;
            // A coarse timer may fire up to 5 % early; a busy machine later.
            QVERIFY2(pause >= intervalMs * 95 / 100 - 2 && pause <= intervalMs + 300,
                     qPrintable(QString("pause %1 ms").arg(pause)));
            ++pauses;
        }
        QVERIFY(pauses >= 2);
    }

    // A board that does not answer changes nothing and raises nothing; the reads go on,
    // and the fault shows once it answers again.
    void silentBoard()
    {
        PollRig rig;
        QVERIFY(rig.open(3, 20));
        QVERIFY(rig.readTwice());
        rig.info()->set_timeoutMs(50);
        QSignalSpy timedOut(rig.info(), &QModbusPollInfo::pollReplyTimedOut);
        rig.bridge->setSilent(true);
        rig.board->setHoldingRegister(tcRegister + 4, 0x0001);
        QTRY_VERIFY(timedOut.count() >= 3);
        QCOMPARE(rig.raisedCodes(), QStringList());
        rig.bridge->setSilent(false);
        QVERIFY(rig.readTwice());
        QCOMPARE(rig.raisedCodes(), QStringList{ "2.0.4.0" });
    }

    // Only the machine polls: a controller that is never started (secondary, mirror)
    // sends nothing, yet logs what it is given.
    void notStartedNeverPolls()
    {
        PollRig rig;
        QVERIFY(rig.open(5, 20, {}, false));
        // Never asked for, and the poll timer stands: nothing is on its way or will be.
        QCOMPARE(rig.info()->get_state(), int(QMBS_INITIAL_STATE));
        auto* timer = rig.log->controller->findChild<QTimer*>(QStringLiteral("errorMonitor timer"));
        QVERIFY(timer && !timer->isActive());
        QCOMPARE(rig.bridge->framesSeen(), 0);
        rig.log->raiseAt(boardTime(2024, 3, 5), 4, 1, 0, 0);
        QCOMPARE(rig.raisedCodes(), QStringList{ "4.1.0.0" });
    }

    // The line simulator's presets: thermocouple 7 shorted with its heater high, a
    // reference and a cold-junction fault, all there from the first read.
    void lineSimulatorPresets()
    {
        PollRig rig;
        QVERIFY(rig.open(5, 20, { "--set", "1:41=0x0201", "--set", "1:54=5", "--set=1:59=3" }));
        QVERIFY(rig.readTwice());
        QCOMPARE(rig.raisedCodes(), QStringList({ "2.0.7.0", "2.3.7.0", "2.4.0.0", "2.5.0.0" }));
        QCOMPARE(rig.tcUpdateTexts(), QStringList{ "7:1" });
    }

    void lineSimulatorRefusesBadPresets_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::newRow("no such node") << "4:1=1";
        QTest::newRow("past the board's registers") << "1:118=1";
        QTest::newRow("past a reader's registers") << "2:70=1";
        QTest::newRow("value over 16 bits") << "1:41=0x10000";
        QTest::newRow("decimal over 16 bits") << "1:41=65536";
        QTest::newRow("no value") << "1:41";
        QTest::newRow("not a number") << "1:41=12abc";
        QTest::newRow("negative") << "1:41=-1";
    }

    void lineSimulatorRefusesBadPresets()
    {
        QFETCH(QString, preset);
        TiedProcess sim;
        sim.start(QStringLiteral(JEXLINESIM_PATH), { "/nonexistent-pty", "--set", preset });
        QVERIFY(sim.waitForFinished(5000));
        QCOMPARE(sim.exitCode(), 2);
        QVERIFY(sim.readAllStandardError().contains("bad --set"));
    }
};

QTEST_MAIN(tst_ErrorPoll)
#include "tst_errorpoll.moc"
