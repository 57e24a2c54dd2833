// One probe supervisor on a frozen clock with a fast error tick: classification of
// readings and status reports, the 300 s fault delay and the ignore flag.
#include "holdclock.h"
#include "tempprobestatemanager.h"

#include <QSignalSpy>
#include <QSignalTransition>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// The error tick runs in real time while HoldClock is moved by hand, so a delay of minutes costs a
// test only a few ticks.
constexpr int tickMs = 5;
}

// Each test builds its own probe, feeds it through set_tpvalue or processTcErrorState and reads
// the verdict from get_tps. An expected change is polled for with QTRY_COMPARE. An expected
// absence of change needs letTicksPass first, since a plain comparison made at once would also
// pass on a probe that had not judged anything yet.
class tst_Probe : public QObject
{
    Q_OBJECT

private:
    using TPS = TempProbeStateManager;

    // A started probe numbered 3, settled in its unknown state.
    std::unique_ptr<TPS> makeProbe(bool ignoreErrors = false)
    {
        std::unique_ptr<TPS> probe(new TPS);
        probe->set_tpNumber(3);
        // Number, tick and ignore flag are set before start(), so they hold from the probe's first
        // state on.
        probe->setErrorDelayTickMs(tickMs);
        if (ignoreErrors)
            probe->set_ignoreErrorsFlag(true);
        probe->start();
        // Lets the event loop finish what start() queued, so a reading set by the caller meets a
        // probe already settled.
        QCoreApplication::processEvents();
        return probe;
    }

    // Lets two error ticks pass without moving the frozen clock, so the first after the
    // clock moved has been judged. A probe whose delay stands has nothing timed to judge.
    static bool letTicksPass(TPS* probe)
    {
        // The error timer is reached as the sender of the transition named t_low_1. If that name
        // changes, the lookup gives null and the function returns false, which fails the caller's
        // QVERIFY instead of letting a no-change check pass unproven.
        auto* t = probe->findChild<QSignalTransition*>(QStringLiteral("t_low_1"));
        const QTimer* timer = t ? qobject_cast<const QTimer*>(t->senderObject()) : nullptr;
        if (!timer || !timer->isActive()) {
            QCoreApplication::processEvents();
            return timer != nullptr;
        }
        // False after kEventWaitMs without two ticks, so a stalled timer is a failure too.
        QSignalSpy ticks(timer, &QTimer::timeout);
        return QTest::qWaitFor([&] { return ticks.count() >= 2; }, kEventWaitMs);
    }

private slots:
    void init()
    {
        HoldClock::freeze();
    }

    void cleanup()
    {
        // QTest runs this after a failed row as well, so a moved clock does not reach the next
        // one.
        HoldClock::useSystemClock();
    }

    void readingClassification_data()
    {
        QTest::addColumn<int>("reading");
        QTest::addColumn<int>("tps");
        // The rows sit on both sides of each limit: 326 and -326 are still normal, one step
        // further out is a fault.
        QTest::newRow("326 is normal") << 326 << int(TPS::TPS_VALID);
        QTest::newRow("327 is open") << 327 << int(TPS::TPS_TOO_HIGH);
        QTest::newRow("-326 is normal") << -326 << int(TPS::TPS_VALID);
        QTest::newRow("-327 is shorted") << -327 << int(TPS::TPS_TOO_LOW);
        QTest::newRow("far below") << -3000 << int(TPS::TPS_TOO_LOW);
        QTest::newRow("room temperature") << 72 << int(TPS::TPS_VALID);
    }

    void readingClassification()
    {
        QFETCH(int, reading);
        QFETCH(int, tps);
        auto probe = makeProbe();
        probe->set_tpvalue(reading);
        QTRY_COMPARE(probe->get_tps(), tps);
    }

    void firstReadingEqualToInitialClassifiesNothing()
    {
        auto probe = makeProbe();
        // -1 lies inside the normal range, so judging it would give TPS_VALID. Staying unknown
        // shows that setting the value already held triggers nothing.
        probe->set_tpvalue(-1);
        QVERIFY(letTicksPass(probe.get()));
        QCOMPARE(probe->get_tps(), int(TPS::TPS_UNKNOWN));
    }

    void faultDelay_data()
    {
        // marker is the reading fed in, pending the state while the delay runs, error the state
        // once it is over.
        QTest::addColumn<int>("marker");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("error");
        QTest::newRow("open") << int(TPS::TPV_OPEN) << int(TPS::TPS_TOO_HIGH) << int(TPS::TPS_OPEN_ERROR);
        QTest::newRow("shorted") << int(TPS::TPV_SHORTED) << int(TPS::TPS_TOO_LOW)
                                 << int(TPS::TPS_SHORTED_ERROR);
    }

    // 299 s of a fault followed by a normal reading never reports it.
    void faultDelay()
    {
        QFETCH(int, marker);
        QFETCH(int, pending);
        auto probe = makeProbe();
        probe->set_tpvalue(marker);
        QTRY_COMPARE(probe->get_tps(), pending);
        HoldClock::advance(299 * 1000);
        QVERIFY(letTicksPass(probe.get()));
        QCOMPARE(probe->get_tps(), pending);
        probe->set_tpvalue(100);
        QTRY_COMPARE(probe->get_tps(), int(TPS::TPS_VALID));
        // This makes 309 s since the fault began. A delay left running by the normal reading would
        // have fired by now.
        HoldClock::advance(10 * 1000);
        QVERIFY(letTicksPass(probe.get()));
        QCOMPARE(probe->get_tps(), int(TPS::TPS_VALID));
    }

    // 300 s of a fault is reported at the next tick, once.
    void faultReportedAfter300s()
    {
        QFETCH(int, marker);
        QFETCH(int, pending);
        QFETCH(int, error);
        auto probe = makeProbe();
        QSignalSpy shorted(probe.get(), &TPS::tpsShortedError);
        QSignalSpy opened(probe.get(), &TPS::tpsOpenError);
        probe->set_tpvalue(marker);
        QTRY_COMPARE(probe->get_tps(), pending);
        HoldClock::advance(300 * 1000);
        QTRY_COMPARE(probe->get_tps(), error);
        // More ticks in the error state give a repeated report the chance to show up in the counts
        // below.
        QVERIFY(letTicksPass(probe.get()));
        QCOMPARE(shorted.count() + opened.count(), 1);
        // With a sum of 1, one report of the right kind also means none of the other.
        QCOMPARE(error == TPS::TPS_OPEN_ERROR ? opened.count() : shorted.count(), 1);
    }

    void faultReportedAfter300s_data()
    {
        faultDelay_data();
    }

    void oppositeFaultRestartsTheDelay()
    {
        auto probe = makeProbe();
        probe->set_tpvalue(TPS::TPV_OPEN);
        QTRY_COMPARE(probe->get_tps(), int(TPS::TPS_TOO_HIGH));
        HoldClock::advance(200 * 1000);
        probe->set_tpvalue(TPS::TPV_SHORTED);
        QTRY_COMPARE(probe->get_tps(), int(TPS::TPS_TOO_LOW));
        // 400 s of faults in all, but only 200 s of them shorted, so nothing is due until the next
        // 100 s are added.
        HoldClock::advance(200 * 1000);
        QVERIFY(letTicksPass(probe.get()));
        QCOMPARE(probe->get_tps(), int(TPS::TPS_TOO_LOW));
        HoldClock::advance(100 * 1000);
        QTRY_COMPARE(probe->get_tps(), int(TPS::TPS_SHORTED_ERROR));
    }

    // An error state is left only by a different classification.
    void errorStateLeftByNormalReading()
    {
        auto probe = makeProbe();
        probe->set_tpvalue(TPS::TPV_OPEN);
        QTRY_COMPARE(probe->get_tps(), int(TPS::TPS_TOO_HIGH));
        HoldClock::advance(301 * 1000);
        QTRY_COMPARE(probe->get_tps(), int(TPS::TPS_OPEN_ERROR));
        // Status 2 means open for this probe, the fault already reported. It must not send the
        // probe back to TPS_TOO_HIGH for a second delay.
        probe->processTcErrorState(3, 2);
        QVERIFY(letTicksPass(probe.get()));
        QCOMPARE(probe->get_tps(), int(TPS::TPS_OPEN_ERROR));
        probe->set_tpvalue(150);
        QTRY_COMPARE(probe->get_tps(), int(TPS::TPS_VALID));
    }

    void statusReports_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("tps");
        // A report counts only when its item equals the probe number, here 3.
        QTest::newRow("another probe") << 2 << 1 << int(TPS::TPS_UNKNOWN);
        QTest::newRow("shorted") << 3 << 1 << int(TPS::TPS_TOO_LOW);
        QTest::newRow("open") << 3 << 2 << int(TPS::TPS_TOO_HIGH);
        QTest::newRow("normal") << 3 << 0 << int(TPS::TPS_VALID);
        // Only 1 and 2 name a fault; another status, such as 9, is taken as normal.
        QTest::newRow("unknown status reads normal") << 3 << 9 << int(TPS::TPS_VALID);
    }

    void statusReports()
    {
        QFETCH(int, item);
        QFETCH(int, err);
        QFETCH(int, tps);
        auto probe = makeProbe();
        probe->processTcErrorState(quint16(item), quint16(err));
        QVERIFY(letTicksPass(probe.get()));
        QCOMPARE(probe->get_tps(), tps);
    }

    void ignoreFlagKeepsUnknown()
    {
        auto probe = makeProbe(true);
        // Each value differs from the one before, so each is a real change, and 400 s outlasts the
        // delay. Even the normal reading of 100 must not leave the unknown state.
        for (int reading : { 327, -327, 100, 500 }) {
            probe->set_tpvalue(reading);
            HoldClock::advance(400 * 1000);
            QVERIFY(letTicksPass(probe.get()));
            QCOMPARE(probe->get_tps(), int(TPS::TPS_UNKNOWN));
        }
    }
};

QTEST_GUILESS_MAIN(tst_Probe)
#include "tst_probe.moc"
