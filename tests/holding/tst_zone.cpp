// A zone of two trays on a frozen clock with a fast evaluation tick: temperature
// margins, the 900 s error rule, error flags and reasons, target and fan lists, and
// the day-part move. Tray properties are set directly; the trays' machines stay off.
#include "daypartmanager.h"
#include "holdclock.h"
#include "menumanager.h"
#include "traybarsc.h"
#include "zonemanager.h"

#include <QSignalSpy>
#include <QSignalTransition>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// The evaluation timer runs in real time while the out-of-range duration is read from HoldClock,
// so a 5 ms tick lets a rule of 900 s be tested within a few milliseconds of waiting.
constexpr int evalTickMs = 5;
// Goes to the constructor and to each indexed setter. The zone drops readings that carry another
// number, as the call with zoneNumber + 1 below shows, so both places must use the same value.
constexpr int zoneNumber = 1;
}

// Each test builds its own zone, sets tray properties, and then either checks values the zone
// derives at once or starts the state machine and waits for its transitions. Only the two managers
// are shared between tests. Time reaches the error rule only through HoldClock::advance, whereas
// the debounce pause and the day-part checks run on real timers, so those tests wait with QTRY
// macros.
class tst_Zone : public QObject
{
    Q_OBJECT

private:
    using Z = ZoneManager;

    // Both managers are created once in initTestCase as children of the test object, so they
    // outlive the zones, which hold pointers to them.
    MenuManager* m_menu = nullptr;
    DayPartManager* m_dayParts = nullptr;

    // Handling 0 judges the mean of the readings and handling 1 judges each tray by itself; the
    // layout helps decide how many temperature entries there are. The zone always gets two trays.
    // The caller owns the zone and also has to release its trays through deleteTrays.
    std::unique_ptr<Z> makeZone(int tempHandling, int tempLayout = 0, bool mirror = false)
    {
        std::unique_ptr<Z> zone(new Z(zoneNumber, 2, m_menu, m_dayParts, tempHandling, tempLayout,
                                     mirror));
        // Set before any test calls start, so the machine's evaluation timer runs at the short
        // tick from the beginning.
        zone->setTempStatusEvalTickMs(evalTickMs);
        return zone;
    }

    static TrayBarSc* tray(Z* zone, int i)
    {
        return zone->get_traysList().at(i);
    }

    // Tests that depend on transitions call this first, because the machine starts asynchronously
    // and a reading or day-part change made earlier could arrive before any state listens for it.
    static void startAndSettle(Z* zone)
    {
        zone->start();
        QTRY_COMPARE(zone->get_zState(), int(Z::ZONE_STATE_ON_DAYPART));
    }

    // Every entry of the zone's list reads `value`; the first reading is never judged.
    static void readAll(Z* zone, int value)
    {
        // The entry count depends on handling and layout, one or two, so the loop follows the
        // list's size and not the number of trays.
        for (int i = 0; i < zone->get_actualTempsList().size(); ++i)
            zone->set_actualTempN(zoneNumber, i, value);
        // Lets the machine take queued transitions, so callers can compare the status on the next
        // line without waiting.
        QCoreApplication::processEvents();
    }

    // The timer that triggers a transition of the zone's machine, to count its ticks.
    static const QTimer* timerOf(Z* zone, const char* transition)
    {
        // The lookup goes by object name, so renaming a transition in the zone breaks it: the
        // result is then null. Callers that dereference the result or spy on it rely on the name
        // being present.
        auto* t = zone->findChild<QSignalTransition*>(QString::fromLatin1(transition));
        return t ? qobject_cast<const QTimer*>(t->senderObject()) : nullptr;
    }

    // Two ticks of the evaluation timer pass, so the first after the clock moved has been
    // judged. A zone whose timer stands has nothing timed left to judge.
    static bool letTicksPass(Z* zone)
    {
        const QTimer* timer = timerOf(zone, "t_tlow1");
        // A missing timer makes the result false and so fails the caller's QVERIFY, while a timer
        // that merely stands still counts as success once pending events are handled.
        if (!timer || !timer->isActive()) {
            QCoreApplication::processEvents();
            return timer != nullptr;
        }
        QSignalSpy ticks(timer, &QTimer::timeout);
        return QTest::qWaitFor([&] { return ticks.count() >= 2; }, kEventWaitMs);
    }

    // Called as the last step of a test, while the zone still exists to hand out its list. The
    // list keeps dangling pointers afterwards, so nothing may touch a tray through the zone after
    // this.
    static void deleteTrays(Z* zone)
    {
        qDeleteAll(zone->get_traysList());
    }

private slots:
    void initTestCase()
    {
        m_menu = new MenuManager(this);
        m_dayParts = new DayPartManager(5, 2, m_menu, this);
    }

    // With the clock frozen, time out of range grows only by what a test advances, so slow test
    // runs can't push a zone over the 900 s limit by themselves.
    void init()
    {
        HoldClock::freeze();
    }

    // Runs after failed tests too, so a frozen or advanced clock never carries over into the next
    // test.
    void cleanup()
    {
        HoldClock::useSystemClock();
    }

    // The rows sit on both sides of each limit, which itself still counts as in range. Averaged:
    // 185 - 5 = 180 is fine and 179 is low; 185 + 5 = 190 is fine and 191 is high. Per tray the
    // limits are 185 - 30 = 155 and 185 + 30 = 215.
    void margins_data()
    {
        QTest::addColumn<int>("handling");
        QTest::addColumn<bool>("secondTrayHasProduct");
        QTest::addColumn<int>("reading");
        QTest::addColumn<int>("status");
        // Target 185 on both trays: margin 5 averaged, 30 per tray.
        QTest::newRow("averaged 180 ok") << 0 << true << 180 << int(Z::ZONE_TEMP_STATUS_OK);
        QTest::newRow("averaged 179 low") << 0 << true << 179 << int(Z::ZONE_TEMP_STATUS_TOO_LOW);
        QTest::newRow("averaged 190 ok") << 0 << true << 190 << int(Z::ZONE_TEMP_STATUS_OK);
        QTest::newRow("averaged 191 high") << 0 << true << 191 << int(Z::ZONE_TEMP_STATUS_TOO_HIGH);
        QTest::newRow("averaged empty trays judged too") << 0 << false << 179
                                                        << int(Z::ZONE_TEMP_STATUS_TOO_LOW);
        QTest::newRow("individual 155 ok") << 1 << true << 155 << int(Z::ZONE_TEMP_STATUS_OK);
        QTest::newRow("individual 154 low") << 1 << true << 154 << int(Z::ZONE_TEMP_STATUS_TOO_LOW);
        QTest::newRow("individual 215 ok") << 1 << true << 215 << int(Z::ZONE_TEMP_STATUS_OK);
        QTest::newRow("individual 216 high") << 1 << true << 216 << int(Z::ZONE_TEMP_STATUS_TOO_HIGH);
        // A reading of 100 is far below 155, yet the status stays OK because tray 1 has product 0.
        // The averaged row above shows that handling 0 makes no such exception for that tray.
        QTest::newRow("individual empty tray not judged") << 1 << false << 100
                                                          << int(Z::ZONE_TEMP_STATUS_OK);
    }

    // Tray 0 always reads in range; tray 1 reads `reading` (in averaged handling both do).
    void margins()
    {
        QFETCH(int, handling);
        QFETCH(bool, secondTrayHasProduct);
        QFETCH(int, reading);
        QFETCH(int, status);
        // Individual handling needs layout 1 here: with layout 0 it has a single temperature
        // entry, and the test writes to entry 1.
        auto zone = makeZone(handling, handling == 1 ? 1 : 0);
        QCOMPARE(zone->get_errorLowTemp(), handling == 1 ? 30 : 5);
        QCOMPARE(zone->get_errorHighTemp(), handling == 1 ? 30 : 5);
        tray(zone.get(), 0)->set_productId(7);
        tray(zone.get(), 0)->set_holdTemperature(185);
        tray(zone.get(), 1)->set_productId(secondTrayHasProduct ? 8 : 0);
        tray(zone.get(), 1)->set_holdTemperature(185);
        // The list is current as soon as the setters return; only its change signal is delayed, as
        // targetTempsDebounced shows. No waiting is needed here.
        QCOMPARE(zone->get_targetTempsList(), QList<int>({ 185, 185 }));
        startAndSettle(zone.get());
        // An in-range reading has to come first because the first one is not judged; without it
        // the reading under test would be swallowed.
        readAll(zone.get(), 185);
        QCOMPARE(zone->get_tempStatus(), int(Z::ZONE_TEMP_STATUS_OK));
        if (handling == 0)
            readAll(zone.get(), reading);
        else
            zone->set_actualTempN(zoneNumber, 1, reading);
        QCoreApplication::processEvents();
        QCOMPARE(zone->get_tempStatus(), status);
        deleteTrays(zone.get());
    }

    // Low and high faults differ in status, flag bit, sub code and reason text. The readings 150
    // and 220 lie well outside 180 to 190, so the margins themselves play no part here.
    void errorRule_data()
    {
        QTest::addColumn<int>("reading");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("error");
        QTest::addColumn<uint>("flag");
        QTest::addColumn<int>("subCode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("too low") << 150 << int(Z::ZONE_TEMP_STATUS_TOO_LOW)
                                 << int(Z::ZONE_TEMP_STATUS_TOO_LOW_ERROR) << uint(1) << 0
                                 << "Zone error: temperature too low.";
        QTest::newRow("too high") << 220 << int(Z::ZONE_TEMP_STATUS_TOO_HIGH)
                                  << int(Z::ZONE_TEMP_STATUS_TOO_HIGH_ERROR) << uint(2) << 1
                                  << "Zone error: temperature too high";
    }

    // 900 s out of range is not yet an error; the first tick after 901 s is.
    void errorRule()
    {
        QFETCH(int, reading);
        QFETCH(int, pending);
        QFETCH(int, error);
        QFETCH(uint, flag);
        QFETCH(int, subCode);
        QFETCH(QString, reason);
        auto zone = makeZone(0);
        tray(zone.get(), 0)->set_productId(7);
        tray(zone.get(), 0)->set_holdTemperature(185);
        startAndSettle(zone.get());
        QSignalSpy errors(zone.get(), &Z::zoneErrorInfo);
        QSignalSpy cancels(zone.get(), &Z::cancelHoldingDue2Error);
        readAll(zone.get(), 185);
        // The entries change one after the other, but the mean leaves the range at the first and
        // stays out: for 150 it goes 185, 167, 150, and for 220 it goes 185, 202, 220. The status
        // therefore enters its pending state only once.
        readAll(zone.get(), reading);
        QCOMPARE(zone->get_tempStatus(), pending);
        HoldClock::advance(900 * 1000);
        // Waiting for ticks gives the unchanged status below its meaning: the zone has had the
        // chance to judge 900 s and did not raise the error.
        QVERIFY(letTicksPass(zone.get()));
        QCOMPARE(zone->get_tempStatus(), pending);
        QCOMPARE(errors.count(), 0);
        // Brings the total to 901 s, the first whole second beyond the limit.
        HoldClock::advance(1000);
        QTRY_COMPARE(zone->get_tempStatus(), error);
        QCOMPARE(errors.count(), 1);
        // The second argument tells low (0) from high (1), and the third is the zone's number.
        QCOMPARE(errors.first(), QVariantList({ 3, subCode, zoneNumber, 0 }));
        QCOMPARE(cancels.count(), 1);
        QVERIFY(zone->get_tempError());
        QCOMPARE(zone->get_errorFlags(), flag);
        QVERIFY(zone->get_disabledFlag());
        QCOMPARE(zone->get_disableReason(), reason);

        // One return into range undoes everything the error set: status, flag bit, tempError,
        // disabled flag and reason. No clock advance or extra tick is needed for it.
        readAll(zone.get(), 185);
        QCOMPARE(zone->get_tempStatus(), int(Z::ZONE_TEMP_STATUS_OK));
        QCOMPARE(zone->get_errorFlags(), 0u);
        QVERIFY(!zone->get_disabledFlag());
        QVERIFY(!zone->get_tempError());
        QCOMPARE(zone->get_disableReason(), QString());
        deleteTrays(zone.get());
    }

    // Product sits only on tray 1, while tray 0 is empty but supplies the target. The zone still
    // reports too low, but 2000 s out of range, more than twice the limit, does not turn that into
    // an error.
    void emptyFirstTrayNeverErrors()
    {
        auto zone = makeZone(0);
        tray(zone.get(), 1)->set_productId(7);
        tray(zone.get(), 0)->set_holdTemperature(185);
        startAndSettle(zone.get());
        readAll(zone.get(), 185);
        readAll(zone.get(), 100);
        HoldClock::advance(2000 * 1000);
        QVERIFY(letTicksPass(zone.get()));
        QCOMPARE(zone->get_tempStatus(), int(Z::ZONE_TEMP_STATUS_TOO_LOW));
        deleteTrays(zone.get());
    }

    // With range errors disabled the zone keeps showing the pending low or high status, however
    // long it lasts, but emits no error and sets no flag. Both directions are tried, each for 2000
    // s.
    void rangeErrorDisableShowsStatusOnly()
    {
        auto zone = makeZone(0);
        zone->set_tempRangeErrorDisable(true);
        tray(zone.get(), 0)->set_productId(7);
        tray(zone.get(), 0)->set_holdTemperature(185);
        startAndSettle(zone.get());
        QSignalSpy errors(zone.get(), &Z::zoneErrorInfo);
        readAll(zone.get(), 185);
        readAll(zone.get(), 100);
        HoldClock::advance(2000 * 1000);
        QVERIFY(letTicksPass(zone.get()));
        QCOMPARE(zone->get_tempStatus(), int(Z::ZONE_TEMP_STATUS_TOO_LOW));
        // The step from 100 to 300 passes through a mean of 200, which is already too high, so the
        // zone goes from one fault to the other without being in range in between.
        readAll(zone.get(), 300);
        HoldClock::advance(2000 * 1000);
        QVERIFY(letTicksPass(zone.get()));
        QCOMPARE(zone->get_tempStatus(), int(Z::ZONE_TEMP_STATUS_TOO_HIGH));
        QCOMPARE(errors.count(), 0);
        QCOMPARE(zone->get_errorFlags(), 0u);
        deleteTrays(zone.get());
    }

    // The error turns into the opposite fault through its pending state: the bit goes,
    // tempError stays until the zone is back in range.
    void oppositeFaultKeepsTempError()
    {
        // One list entry, so a single reading moves the mean at once.
        auto zone = makeZone(0, 1);
        tray(zone.get(), 0)->set_productId(7);
        tray(zone.get(), 0)->set_holdTemperature(185);
        startAndSettle(zone.get());
        readAll(zone.get(), 185);
        readAll(zone.get(), 150);
        HoldClock::advance(901 * 1000);
        QTRY_COMPARE(zone->get_tempStatus(), int(Z::ZONE_TEMP_STATUS_TOO_LOW_ERROR));
        // With two entries the mean would pass through (220 + 150) / 2 = 185, which is in range,
        // and the zone would recover and drop tempError. The single entry of layout 1 avoids that.
        readAll(zone.get(), 220);
        QCOMPARE(zone->get_tempStatus(), int(Z::ZONE_TEMP_STATUS_TOO_HIGH));
        QCOMPARE(zone->get_errorFlags(), 0u);
        QVERIFY(zone->get_tempError());
        deleteTrays(zone.get());
    }

    // Each of bits 0 to 6 has its own text. With several bits set the highest one supplies the
    // reason: 1 | 16 has bits 0 and 4, so the text of bit 4 shows. Bit 7 (128) has no text and
    // doesn't disable the zone.
    void reasons_data()
    {
        QTest::addColumn<uint>("flags");
        QTest::addColumn<QString>("reason");
        QTest::newRow("none") << 0u << QString();
        QTest::newRow("low") << 1u << "Zone error: temperature too low.";
        QTest::newRow("high") << 2u << "Zone error: temperature too high";
        QTest::newRow("B low") << 4u << "Zone error: temp. B too low.";
        QTest::newRow("B high") << 8u << "Zone error: temp. B too high";
        QTest::newRow("IO board") << 16u << "I/O board comm loss.";
        QTest::newRow("Modbus link") << 32u << "Primary I/O board comm lost.";
        QTest::newRow("controller link") << 64u << "Primary UI communication loss.";
        QTest::newRow("highest bit wins") << (1u | 16u) << "I/O board comm loss.";
        QTest::newRow("all") << 127u << "Primary UI communication loss.";
        QTest::newRow("bits above 6 ignored") << 128u << QString();
    }

    void reasons()
    {
        QFETCH(uint, flags);
        QFETCH(QString, reason);
        auto zone = makeZone(0);
        zone->setErrorFlags(flags);
        QCOMPARE(zone->get_disableReason(), reason);
        QCOMPARE(zone->get_disabledFlag(), !reason.isEmpty());
        deleteTrays(zone.get());
    }

    // Setting adds bits to those already there: after 1 and 16 both are held, so clearing 16
    // brings the low-temperature reason back instead of enabling the zone.
    void clearingFlagsStepByStep()
    {
        auto zone = makeZone(0);
        QSignalSpy flagsSpy(zone.get(), &Z::errorFlagsChanged);
        zone->setErrorFlags(1);
        zone->setErrorFlags(16);
        zone->setErrorFlags(16);
        // The third call sets a bit that is already set and still signals, so receivers can't take
        // the signal as proof of a changed value.
        QCOMPARE(flagsSpy.count(), 3);
        QCOMPARE(zone->get_disableReason(), QString("I/O board comm loss."));
        zone->clearErrorFlags(16);
        QCOMPARE(zone->get_disableReason(), QString("Zone error: temperature too low."));
        QVERIFY(zone->get_disabledFlag());
        zone->clearErrorFlags(0xffffffffu);
        QCOMPARE(zone->get_disableReason(), QString());
        QVERIFY(!zone->get_disabledFlag());
        deleteTrays(zone.get());
    }

    // Two temperature entries arise for front/back when averaged, left/right when individual, and
    // top/bottom as tested here with averaging; the other two combinations share one entry. The
    // fan target list has one entry per tray in every row.
    void temperatureListShapes_data()
    {
        QTest::addColumn<int>("handling");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("entries");
        QTest::newRow("front/back averaged") << 0 << 0 << 2;
        QTest::newRow("left/right individual") << 1 << 1 << 2;
        QTest::newRow("top/bottom") << 0 << 2 << 2;
        QTest::newRow("front/back individual") << 1 << 0 << 1;
        QTest::newRow("left/right averaged") << 0 << 1 << 1;
    }

    void temperatureListShapes()
    {
        QFETCH(int, handling);
        QFETCH(int, layout);
        QFETCH(int, entries);
        auto zone = makeZone(handling, layout);
        QCOMPARE(zone->get_actualTempsList().size(), entries);
        QCOMPARE(zone->get_targetTempsList().size(), entries);
        QCOMPARE(zone->get_targetFansList(), QList<int>({ 0, 0 }));
        deleteTrays(zone.get());
    }

    void readingsToTraysAndBadIndices()
    {
        auto averaged = makeZone(0);
        averaged->set_actualTempN(zoneNumber, 0, 100);
        averaged->set_actualTempN(zoneNumber, 1, 201);
        // (100 + 201) / 2 is 150.5, cut to 150 by integer arithmetic. In averaged handling each
        // tray is fed this mean and not its own entry.
        QCOMPARE(averaged->get_actualTemp(), 150);
        QCOMPARE(tray(averaged.get(), 1)->get_actualTemperature(), 150);
        QSignalSpy meanSpy(averaged.get(), &Z::actualTempChanged);
        // A foreign zone number, an index just past the end and a negative index must each leave
        // both the list and the mean as they were.
        averaged->set_actualTempN(zoneNumber + 1, 0, 300);
        averaged->set_actualTempN(zoneNumber, 2, 300);
        averaged->set_actualTempN(zoneNumber, -1, 300);
        QCOMPARE(meanSpy.count(), 0);
        QCOMPARE(averaged->get_actualTempsList(), QList<int>({ 100, 201 }));
        deleteTrays(averaged.get());

        auto individual = makeZone(1, 1);
        individual->set_actualTempN(zoneNumber, 1, 170);
        QCOMPARE(tray(individual.get(), 1)->get_actualTemperature(), 170);
        // Entry 0 has had no reading and counts as 0, so the mean is (0 + 170) / 2 = 85, although
        // tray 1 itself gets its own 170.
        QCOMPARE(individual->get_actualTemp(), 85);
        deleteTrays(individual.get());
    }

    // A zone configured without trays keeps one list entry but has no tray to feed.
    void temperatureIndexWithoutTrayIgnored()
    {
        Z zone(zoneNumber, 0, m_menu, m_dayParts, 0, 2, false);
        QCOMPARE(zone.get_actualTempsList().size(), 2);
        QSignalSpy meanSpy(&zone, &Z::actualTempChanged);
        zone.set_actualTempN(zoneNumber, 0, 150);
        zone.set_actualTempN(zoneNumber, 1, 150);
        QCOMPARE(meanSpy.count(), 0);
        // Nothing is compared after this call; the test only requires that a fan reading for a
        // tray that doesn't exist returns normally.
        zone.set_actualFanSpeedN(zoneNumber, 0, 50);
    }

    void emptyTrayTargets_data()
    {
        QTest::addColumn<int>("firstProduct");
        QTest::addColumn<int>("expected");
        QTest::newRow("below is empty: own temperature") << 0 << 150;
        QTest::newRow("below holds product: its temperature") << 5 << 175;
    }

    // An empty tray takes the target of the tray below it when that one holds product: tray 1 then
    // reads 175 in place of its own 150. If tray 0 is empty too, tray 1 keeps its 150.
    void emptyTrayTargets()
    {
        QFETCH(int, firstProduct);
        QFETCH(int, expected);
        auto zone = makeZone(1, 1);
        tray(zone.get(), 0)->set_productId(firstProduct);
        tray(zone.get(), 0)->set_holdTemperature(175);
        tray(zone.get(), 1)->set_holdTemperature(150);
        QCOMPARE(zone->get_targetTempsList().at(1), expected);
        deleteTrays(zone.get());
    }

    // Twenty setter calls must collapse into one signal, sent after a pause. The loop never
    // returns to the event loop, so the count is still 0 right after it, and the list ends with
    // the last round's values, 159 and 179.
    void targetTempsDebounced()
    {
        auto zone = makeZone(0);
        QSignalSpy targets(zone.get(), &Z::targetTempsListChanged);
        for (int t = 150; t < 160; ++t) {
            tray(zone.get(), 0)->set_holdTemperature(t);
            tray(zone.get(), 1)->set_holdTemperature(t + 20);
        }
        QCOMPARE(targets.count(), 0);
        QTRY_COMPARE(targets.count(), 1);
        // Another zone's pause, begun now, ends after a second one of this zone would.
        auto marker = makeZone(0);
        QSignalSpy markerTargets(marker.get(), &Z::targetTempsListChanged);
        tray(marker.get(), 0)->set_holdTemperature(150);
        QTRY_COMPARE(markerTargets.count(), 1);
        deleteTrays(marker.get());
        QCOMPARE(targets.count(), 1);
        QCOMPARE(zone->get_targetTempsList(), QList<int>({ 159, 179 }));
        deleteTrays(zone.get());
    }

    // Unlike temperatures, a fan target is signalled inside the setter call, so the count is
    // compared without running the event loop.
    void fanTargetsImmediate()
    {
        auto zone = makeZone(0);
        QSignalSpy fans(zone.get(), &Z::targetFansListChanged);
        tray(zone.get(), 1)->set_targetFanSpeed(60);
        QCOMPARE(fans.count(), 1);
        QCOMPARE(zone->get_targetFansList(), QList<int>({ 0, 60 }));
        zone->set_actualFanSpeedN(zoneNumber, 0, 42);
        QCOMPARE(tray(zone.get(), 0)->get_actualFanSpeed(), 42);
        // A fan reading goes to its tray only; the zone's own list of actual fan speeds stays
        // empty.
        QCOMPARE(zone->get_actualFansList(), QList<int>());
        deleteTrays(zone.get());
    }

    // A mirrored zone judges nothing itself: readings far too low and far too high leave its
    // status unknown, and a new next day part starts no move. Its state and temperature status
    // change only when set from outside, as the last steps do.
    void mirrorZoneStaysMirrored()
    {
        auto zone = makeZone(0, 0, true);
        zone->start();
        QTRY_VERIFY(zone->isRunning());
        QCoreApplication::processEvents();
        QStringList active;
        for (QAbstractState* s : zone->findChildren<QAbstractState*>())
            if (s->active())
                active << s->objectName();
        QVERIFY(active.contains("mirroredZone"));
        QVERIFY(active.contains("tsUnknown"));
        readAll(zone.get(), 100);
        readAll(zone.get(), 400);
        // The machine takes the change as it is signalled: a move would begin by leaving
        // the mirrored state, and nothing is timed while the zone stays in it.
        QSignalSpy zStates(zone.get(), &Z::zStateChanged);
        zone->set_nextDayPart(1);
        QCoreApplication::processEvents();
        QVERIFY(zone->findChild<QAbstractState*>("mirroredZone")->active());
        QCOMPARE(zStates.count(), 0);
        QVERIFY(!timerOf(zone.get(), "t_moving_timer")->isActive());
        QCOMPARE(zone->get_tempStatus(), int(Z::ZONE_TEMP_STATUS_UNKNOWN));
        QCOMPARE(zone->get_currentDayPart(), 0);
        zone->set_zState(2);
        zone->set_tempStatus(3);
        QCOMPARE(zone->get_zState(), 2);
        QCOMPARE(zone->get_tempStatus(), 3);
        deleteTrays(zone.get());
    }

    // Day part 0 is already current, so neither setting it again nor forcing it may begin a move.
    void sameDayPartStartsNoMove()
    {
        auto zone = makeZone(0);
        startAndSettle(zone.get());
        QSignalSpy states(zone.get(), &Z::zStateChanged);
        zone->set_nextDayPart(0);
        zone->nextDayPartForced();
        // A move would start on the signal itself, with its first check timed.
        QCoreApplication::processEvents();
        QCOMPARE(states.count(), 0);
        QVERIFY(!timerOf(zone.get(), "t_moving_timer")->isActive());
        deleteTrays(zone.get());
    }

    // A tray holding product keeps the zone on its day part until it stops holding.
    void moveWaitsForHoldingTray()
    {
        auto zone = makeZone(0);
        startAndSettle(zone.get());
        tray(zone.get(), 0)->set_trayState(TrayBarSc::TRAY_STATE_STANDARD);
        tray(zone.get(), 0)->set_productId(7);
        // Tray 1 is made ready so that tray 0 alone can hold the move back.
        tray(zone.get(), 1)->set_trayState(TrayBarSc::TRAY_STATE_READY2HOLD);
        QSignalSpy moving(zone.get(), &Z::movingToAnotherDayPart);
        // The spy is attached before the move is requested, so the very first check is counted as
        // well.
        QSignalSpy checks(timerOf(zone.get(), "t_moving_timer"), &QTimer::timeout);
        zone->set_nextDayPart(1);
        QTRY_COMPARE(zone->get_zState(), int(Z::ZONE_STATE_MOVE_2_DAYPART));
        // The first check and a poll after it found the tray holding.
        QTRY_VERIFY(checks.count() >= 2);
        QCOMPARE(zone->get_zState(), int(Z::ZONE_STATE_MOVE_2_DAYPART));
        QCOMPARE(zone->get_currentDayPart(), 0);
        // No further signal is needed from the test: the repeated check finds both trays ready and
        // completes the move, shifting the old day part 0 into prevDayPart.
        tray(zone.get(), 0)->set_trayState(TrayBarSc::TRAY_STATE_READY2HOLD);
        QTRY_COMPARE(zone->get_zState(), int(Z::ZONE_STATE_ON_DAYPART));
        QCOMPARE(zone->get_currentDayPart(), 1);
        QCOMPARE(zone->get_prevDayPart(), 0);
        QVERIFY(moving.count() >= 2);
        deleteTrays(zone.get());
    }

    void moveCancelledBySettingBack()
    {
        auto zone = makeZone(0);
        startAndSettle(zone.get());
        // The blocking tray keeps the zone in its moving state long enough for the target to be
        // set back before a check could complete the move.
        tray(zone.get(), 0)->set_trayState(TrayBarSc::TRAY_STATE_WARNING);
        tray(zone.get(), 0)->set_productId(7);
        QSignalSpy current(zone.get(), &Z::currentDayPartChanged);
        zone->set_nextDayPart(1);
        QTRY_COMPARE(zone->get_zState(), int(Z::ZONE_STATE_MOVE_2_DAYPART));
        zone->set_nextDayPart(0);
        QTRY_COMPARE(zone->get_zState(), int(Z::ZONE_STATE_ON_DAYPART));
        QCOMPARE(zone->get_currentDayPart(), 0);
        // Cancelling must not pass through day part 1 even briefly; comparing only the final value
        // would miss that.
        QCOMPARE(current.count(), 0);
        deleteTrays(zone.get());
    }

    // Tray 0 is in the ready state from the start, so the warning reason alone blocks the move.
    // Resetting it to 0 lets the next check finish.
    void warningReasonHoldsTheMove()
    {
        auto zone = makeZone(0);
        startAndSettle(zone.get());
        tray(zone.get(), 0)->set_trayState(TrayBarSc::TRAY_STATE_READY2HOLD);
        tray(zone.get(), 0)->set_productId(7);
        tray(zone.get(), 0)->set_warningReason(1);
        tray(zone.get(), 1)->set_trayState(TrayBarSc::TRAY_STATE_READY2HOLD);
        QSignalSpy checks(timerOf(zone.get(), "t_moving_timer"), &QTimer::timeout);
        zone->set_nextDayPart(1);
        QTRY_VERIFY(checks.count() >= 2);
        QCOMPARE(zone->get_zState(), int(Z::ZONE_STATE_MOVE_2_DAYPART));
        tray(zone.get(), 0)->set_warningReason(0);
        QTRY_COMPARE(zone->get_zState(), int(Z::ZONE_STATE_ON_DAYPART));
        deleteTrays(zone.get());
    }

    // Only an update of the zone's current day part, 0 here, asks for a reload; one for day part 1
    // is ignored. This works on a zone that was never started.
    void daypartReload()
    {
        auto zone = makeZone(0);
        QSignalSpy reloads(zone.get(), &Z::forceDayPartReload);
        zone->processDaypartUpdate(1);
        QCOMPARE(reloads.count(), 0);
        zone->processDaypartUpdate(0);
        QCOMPARE(reloads.count(), 1);
        deleteTrays(zone.get());
    }
};

// Supplies main with an application object and event loop support for the timers. The moc include
// after it is needed because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(tst_Zone)
#include "tst_zone.moc"
