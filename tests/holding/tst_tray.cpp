// Tray hold runs against a small catalogue (hold 5 s, warning 2 s) with a 20 ms tick:
// the state, record and alarm sequences of starts, countdowns, cancels, discards,
// restores and preheats, zone disabling, and group member choice.
#include "daypartmanager.h"
#include "holdclock.h"
#include "menumanager.h"
#include "traybarsc.h"
#include "zonemanager.h"
#include "common/boardtree.h"

#include <QAbstractTransition>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The data tables hold QList<int> columns, and QTest stores its columns by metatype.
Q_DECLARE_METATYPE(QList<int>)

namespace {
// Interval of the trays' countdown, each tick normally taking one off the remaining time: a hold
// of 5 runs out in roughly 100 ms.
constexpr int tickMs = 20;
// The same ids stand in decimal in the catalogue and day part texts: 0x40000001 is 1073741825.
// Both spellings have to change together.
constexpr int groupBurgers = 0x40000001;
constexpr int groupHollow = 0x40000002;
constexpr int groupBadDefault = 0x40000003;

// In a product line, the two numbers after the name are the hold and warning seconds. A group line
// ends with its default index and then its member ids: "1,1,2" picks index 1 of members 1 and 2,
// so Nuggets. Hollow has no members, and BadDefault asks for index 7 of two. The tests compare
// against these values directly.
const char* const productsFile =
    "p,0,,0,0,185,175,None,Normal,1,0\n"
    "p,1,Fries,5,2,150,140,Solid,Normal,1,0\n"
    "p,2,Nuggets,5,2,160,150,Vented,False,1,30\n"
    "p,3,Patty,900,60,170,160,None,Normal,2,0\n"
    "g,1073741825,Burgers,150,1,Solid,1,1,2\n"
    "g,1073741826,Hollow,150,1,Solid,0\n"
    "g,1073741827,BadDefault,150,1,Solid,7,2,1\n";
// Bins 0-1: Fries, Burgers; 2-3: Hollow, BadDefault; 4-5: Patty (a long hold), empty.
const char* const morningFile = "1,1073741825,1073741826,1073741827,3,0,0,0,0,0\n";

// What one tray said, in order.
struct Recorder : QObject {
    // Values of trayStateChanged in order; in the tables 6 is standard, 7 warning and 8 discard.
    QList<int> states;
    // Activity codes in order: 0 stopped, 2 started, 3 restored, 4 bin timer started, and 5 when a
    // hold reaches discard.
    QList<int> records;
    // Alarm id and switch in one word: "1on" comes with the warning and with the end of a preheat,
    // "2on" with the discard.
    QStringList alarms;
    QList<qulonglong> releases;
    // Product, pan, bin, method and seconds left of each stop notice; the signal's first argument
    // is dropped.
    QList<QVariantList> stops;

    // Records from construction on, so tests build it once the tray is where they want it, and the
    // preheat before that stays out of the lists. The tray is not owned, and the connections end
    // with the recorder.
    explicit Recorder(TrayBarSc* tray)
    {
        connect(tray, &TrayBarSc::trayStateChanged, this, [this](int s) { states << s; });
        // One handler serves the start, stop and update signals, so their order among each other
        // is kept and can be compared as a single list.
        auto record = [this](trayInfo r) { records << r.activity; };
        connect(tray, &TrayBarSc::holdingStartedSignal, this, record);
        connect(tray, &TrayBarSc::holdingStoppedSignal, this, record);
        connect(tray, &TrayBarSc::holdingUpdateSignal, this, record);
        connect(tray, &TrayBarSc::requestAlarm, this, [this](int id, bool on) {
            alarms << QStringLiteral("%1%2").arg(id).arg(on ? "on" : "off");
        });
        connect(tray, &TrayBarSc::deregisterTag, this, [this](qulonglong uid) { releases << uid; });
        connect(tray, &TrayBarSc::holdingStopped, this,
                [this](QString, QString product, QString pan, int bin, QString method, int left) {
                    stops << QVariantList{ product, pan, bin, method, left };
                });
    }

    void clear()
    {
        states.clear();
        records.clear();
        alarms.clear();
        releases.clear();
        stops.clear();
    }
};
} // namespace

// Catalogue and day parts are loaded once from files in a private board tree; each test then
// builds its own zone of two real trays. startZone leaves the trays preheating and readyTray takes
// the first one on to ready to hold. From there a test drives the tray by signals and setters, as
// its surroundings would, and compares what a Recorder heard. cleanup takes the zone down after
// each test.
class tst_Tray : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;
    // Parented to this object and shared by all tests, because each zone is built on these two
    // managers.
    MenuManager* m_menu = nullptr;
    DayPartManager* m_dayParts = nullptr;
    std::unique_ptr<ZoneManager> m_zone;

    // Zone `zoneNumber` built and started; its trays started and assigned (preheating).
    void startZone(int zoneNumber, int preheatLimitMs = 60000)
    {
        // The zone number picks the bins: zone 0 has bins 0 and 1, zone 1 bins 2 and 3, zone 2
        // bins 4 and 5.
        m_zone.reset(new ZoneManager(zoneNumber, 2, m_menu, m_dayParts, 0, 0, false));
        for (TrayBarSc* tray : m_zone->get_traysList()) {
            // Set before start(), so that the first timers already run at test speed. The default
            // preheat limit of a minute is long enough not to end a preheat by itself during a
            // test.
            tray->setTimerIntervalsMs(tickMs, preheatLimitMs);
            tray->start();
        }
        m_zone->start();
        QTRY_COMPARE(m_zone->get_zState(), int(ZoneManager::ZONE_STATE_ON_DAYPART));
        // A state machine starts from the event loop. The day part signal below is sent once, so
        // the machine has to be running to hear it.
        QTRY_VERIFY(m_zone->get_traysList().first()->isRunning());
        // Sent on the manager's behalf: this signal is what gives the trays their products and
        // moves them from unassigned to preheating.
        emit m_dayParts->nextDayPartChanged(0);
        for (TrayBarSc* tray : m_zone->get_traysList())
            QTRY_COMPARE(tray->get_trayState(), int(TrayBarSc::TRAY_STATE_PREHEATING));
    }

    TrayBarSc* tray(int index) const
    {
        return m_zone->get_traysList().at(index);
    }

    // The first tray of the zone, ready to hold (null if it never gets there).
    TrayBarSc* readyTray(int zoneNumber = 0)
    {
        startZone(zoneNumber);
        TrayBarSc* t = tray(0);
        // A click during the preheat ends it, so no temperature has to be simulated.
        emit t->userClicked();
        // The QTRY macros leave a function with a bare return, which one that returns a pointer
        // cannot do. Hence the bool, the null result and the QVERIFY(t) in the callers.
        const bool ready = QTest::qWaitFor(
            [t] { return t->get_trayState() == TrayBarSc::TRAY_STATE_READY2HOLD; }, kEventWaitMs);
        return ready ? t : nullptr;
    }

    // What the hub does when it starts a bin timer.
    static void startBinTimer(TrayBarSc* tray, int seconds)
    {
        // The seconds go in first, because the tray picks standard or warning by them on
        // insertion. Below 1 the hold goes straight to discard. The bin timer record comes last,
        // which is why a start at 0 gives the records 2, 5, 4 and a longer one 2, 4, 5.
        tray->set_remainingTime(seconds);
        if (seconds >= 1)
            tray->trayInserted();
        else
            emit tray->trayDiscard();
        tray->holdingActivityUpdate(HOLD_ACTIVITY_BIN_TIMER_STARTED);
    }

    // A record for Fries, product 1. Day part, group fields and end keep the defaults of trayInfo
    // unless the test fills them in.
    static trayInfo restoreRecord(int bin, int activity, int seconds)
    {
        trayInfo r;
        r.trayNumber = quint8(bin);
        r.activity = quint8(activity);
        r.productId = 1;
        r.remainingSeconds = seconds;
        return r;
    }

private slots:
    void initTestCase()
    {
        // The tree has to be the sysroot before the files are written and the managers read them.
        QVERIFY(m_tree.useAsSysroot());
        QVERIFY(m_tree.makeFolders("/root"));
        QVERIFY(m_tree.write("/root/productsList.txt", productsFile));
        QVERIFY(m_tree.write("/root/morningDayPart.txt", morningFile));
        QVERIFY(m_tree.write("/root/eveningDayPart.txt", "0,0,0,0,0,0,0,0,0,0\n"));
        m_menu = new MenuManager(this);
        // The products are loaded before the day part files, whose bins refer to them by id.
        m_menu->loadProductsMenu();
        m_dayParts = new DayPartManager(5, 2, m_menu, this);
        m_dayParts->set_numOfTrays(10);
        m_dayParts->readDayPartFile("morningDayPart.txt", 0);
        m_dayParts->readDayPartFile("eveningDayPart.txt", 1);
        // Proves that the texts were read as intended. A failure in initTestCase skips the other
        // tests, so they do not all fail for this one cause.
        QCOMPARE(m_dayParts->getProdIdOnBin(0, 1), groupBurgers);
    }

    void cleanup()
    {
        // The zone's list is the way to the trays, so they are deleted while the zone still
        // exists.
        if (m_zone)
            qDeleteAll(m_zone->get_traysList());
        m_zone.reset();
        HoldClock::useSystemClock();
    }

    // The tracer lists machines by their states' and transitions' names.
    void machineShape()
    {
        startZone(0);
        TrayBarSc* t = tray(0);
        QStringList states;
        for (QState* s : t->findChildren<QState*>())
            states << s->objectName();
        // Sorted, so the comparison does not depend on the order in which the machine creates its
        // states. The expected names include their quotation marks.
        states.sort();
        QCOMPARE(states, QStringList({ "\"assigned\"", "\"autoXfr\"", "\"discard\"",
                                       "\"holding\"", "\"preheating\"", "\"readyToHold\"",
                                       "\"restore\"", "\"standard\"", "\"unassigned\"",
                                       "\"waiting\"", "\"warning\"" }));
        const QList<QAbstractTransition*> transitions = t->findChildren<QAbstractTransition*>();
        // A transition added to or taken from the tray's machine has to be matched here. The loop
        // then checks that each has a t_ name and a signal text to be listed by.
        QCOMPARE(transitions.size(), 38);
        for (QAbstractTransition* tr : transitions) {
            QVERIFY2(tr->objectName().startsWith("t_"), qPrintable(tr->objectName()));
            QVERIFY(!tr->property("trigSignal").toString().isEmpty());
        }
    }

    void productLoadedOnAssign()
    {
        startZone(0);
        TrayBarSc* t = tray(0);
        QVERIFY(t->get_assigned());
        QCOMPARE(t->get_productId(), 1);
        QCOMPARE(t->get_productName(), QString("Fries"));
        QCOMPARE(t->get_holdTime(), 5);
        QCOMPARE(t->get_warningTime(), 2);
        QCOMPARE(t->get_holdTemperature(), 150);
        // Read from the catalogue's words: Solid gives lid type 1, Normal gives bottom type 0.
        QCOMPARE(t->get_lidType(), 1);
        QCOMPARE(t->get_bottomType(), 0);
        QCOMPARE(t->get_groupID(), 0);
        // A plain product has group id 0 and an invalid member list, not an empty one.
        QVERIFY(!t->get_groupPList().isValid());
        QCOMPARE(t->objectName(), QString("tbsc0"));
    }

    void binTimerStart_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QList<int>>("records");
        QTest::addColumn<QStringList>("alarms");
        QTest::newRow("full hold") << 5 << QList<int>{ 6, 7, 8 } << QList<int>{ 2, 4, 5 }
                                   << QStringList{ "1on", "2on" };
        // Warning time is 2, so a start at 2 is in the warning at once and skips state 6. Only the
        // later discard, reached by counting, asks for an alarm.
        QTest::newRow("exactly warning") << 2 << QList<int>{ 7, 8 } << QList<int>{ 2, 4, 5 }
                                         << QStringList{ "2on" };
        QTest::newRow("one second") << 1 << QList<int>{ 7, 8 } << QList<int>{ 2, 4, 5 }
                                    << QStringList{ "2on" };
        QTest::newRow("zero") << 0 << QList<int>{ 8 } << QList<int>{ 2, 5, 4 } << QStringList{};
        QTest::newRow("negative") << -3 << QList<int>{ 8 } << QList<int>{ 2, 5, 4 } << QStringList{};
    }

    // Warning comes on the tick that reaches warningTime, discard on the one that reaches 0;
    // entering them straight from a bin timer start asks for no alarm.
    void binTimerStart()
    {
        QFETCH(int, seconds);
        QFETCH(QList<int>, states);
        QFETCH(QList<int>, records);
        QFETCH(QStringList, alarms);
        TrayBarSc* t = readyTray();
        QVERIFY(t);
        QCOMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_READY2HOLD));
        // A ready tray shows the full hold time of its product.
        QCOMPARE(t->get_remainingTime(), 5);
        Recorder rec(t);
        startBinTimer(t, seconds);
        QTRY_COMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_DISCARD));
        QCOMPARE(rec.states, states);
        QCOMPARE(rec.records, records);
        QCOMPARE(rec.alarms, alarms);
        // Discard keeps counting the seconds since expiry.
        const int atDiscard = t->get_remainingTime();
        // Two more counts are needed: from 0 the value has to reach -2, from -3 it has to reach
        // -5.
        QTRY_VERIFY(t->get_remainingTime() < atDiscard - 1);
    }

    void warningEnteredOnItsTick()
    {
        TrayBarSc* t = readyTray();
        QVERIFY(t);
        Recorder rec(t);
        QList<int> remainingAtWarning;
        // Read inside the signal, so the value is the one at the moment of entry. Read after a
        // wait, it could have counted on.
        connect(t, &TrayBarSc::trayStateChanged, &rec, [&](int s) {
            if (s == TrayBarSc::TRAY_STATE_WARNING || s == TrayBarSc::TRAY_STATE_DISCARD)
                remainingAtWarning << t->get_remainingTime();
        });
        startBinTimer(t, 4);
        QTRY_COMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_DISCARD));
        QCOMPARE(remainingAtWarning, QList<int>({ 2, 0 }));
    }

    void cancelDuringHold()
    {
        TrayBarSc* t = readyTray();
        QVERIFY(t);
        t->set_panId(0xabcULL);
        QCOMPARE(t->get_panIdStr(), QString("abc"));
        Recorder rec(t);
        startBinTimer(t, 5);
        QTRY_VERIFY(t->get_remainingTime() < 5);
        // No events run between this read and the cancel, so the stop notice has to carry exactly
        // this number.
        const int left = t->get_remainingTime();
        emit t->cancelHolding();
        QCOMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_READY2HOLD));
        // Only the first three records are fixed; what follows on the way back to ready is left
        // open.
        QCOMPARE(rec.records.mid(0, 3), QList<int>({ 2, 4, 0 }));
        // The release still names the pan although the tray ends up without one, so the id must be
        // sent before it is cleared.
        QCOMPARE(rec.releases, QList<qulonglong>({ 0xabcULL }));
        QCOMPARE(rec.stops.size(), 1);
        QCOMPARE(rec.stops.first(), QVariantList({ "Fries", "abc", 0, "manual", left }));
        QCOMPARE(t->get_panId(), 0ULL);
        QCOMPARE(t->get_panIdStr(), QString());
        QCOMPARE(t->get_remainingTime(), 5);
    }

    void discardAcknowledged()
    {
        TrayBarSc* t = readyTray();
        QVERIFY(t);
        Recorder rec(t);
        startBinTimer(t, 0);
        QTRY_VERIFY(t->get_remainingTime() <= -2);
        emit t->userClicked();
        QCOMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_READY2HOLD));
        // Acknowledging a discard releases the pan even when none was set, with id 0.
        QCOMPARE(rec.releases, QList<qulonglong>({ 0ULL }));
        QCOMPARE(rec.stops.size(), 1);
        // The seconds left in the notice go negative and tell how long the product stood expired.
        QVERIFY(rec.stops.first().at(4).toInt() <= -2);
        // A start at 0 enters the discard without asking for its alarm, so switching it off is the
        // only request heard.
        QCOMPARE(rec.alarms, QStringList({ "2off" }));
        QVERIFY(rec.records.contains(HOLD_ACTIVITY_STOPPED));
    }

    // Ended from outside or by a zone temperature error: record 0, no release, no notice.
    void endedWithoutRelease_data()
    {
        QTest::addColumn<bool>("byZoneError");
        QTest::newRow("tray removed") << false;
        QTest::newRow("zone temperature error") << true;
    }

    void endedWithoutRelease()
    {
        QFETCH(bool, byZoneError);
        TrayBarSc* t = readyTray();
        QVERIFY(t);
        // With a pan on the tray, a release sent by mistake would show up in the recorder.
        t->set_panId(77);
        Recorder rec(t);
        startBinTimer(t, 5);
        if (byZoneError)
            emit m_zone->cancelHoldingDue2Error();
        else
            emit t->trayRemoved();
        QCOMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_READY2HOLD));
        QCOMPARE(rec.records.mid(0, 3), QList<int>({ 2, 4, 0 }));
        QVERIFY(rec.releases.isEmpty());
        QVERIFY(rec.stops.isEmpty());
    }

    void secondStartRestartsTheHold()
    {
        TrayBarSc* t = readyTray();
        QVERIFY(t);
        startBinTimer(t, 5);
        QTRY_VERIFY(t->get_remainingTime() < 5);
        Recorder rec(t);
        startBinTimer(t, 5);
        // The running hold is closed with 0 before the new one is opened with 2, so the records
        // never show two open holds for one bin.
        QCOMPARE(rec.records, QList<int>({ 0, 2, 4 }));
        QCOMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_STANDARD));
        QCOMPARE(t->get_remainingTime(), 5);
    }

    // Cancelling while the zone moves to another day part waits, then follows the move.
    void cancelWhileDayPartChanges()
    {
        TrayBarSc* t = readyTray();
        QVERIFY(t);
        startBinTimer(t, 5);
        Recorder rec(t);
        // The zone cannot finish the move while this tray holds: it stays in the moving state, and
        // the tray goes on counting, until the cancel below.
        m_zone->set_nextDayPart(1);
        QTRY_COMPARE(m_zone->get_zState(), int(ZoneManager::ZONE_STATE_MOVE_2_DAYPART));
        QCOMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_STANDARD));
        emit t->cancelHolding();
        QTRY_COMPARE(m_zone->get_currentDayPart(), 1);
        QTRY_COMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_READY2HOLD));
        QVERIFY(rec.states.contains(TrayBarSc::TRAY_STATE_WAITING));
        // The evening file has 0 in every bin, so the tray that followed the move shows the empty
        // product.
        QCOMPARE(t->get_productId(), 0);
    }

    void zoneDisabledWhileHolding()
    {
        TrayBarSc* t = readyTray();
        QVERIFY(t);
        t->set_panId(0x1234ULL);
        startBinTimer(t, 5);
        Recorder rec(t);
        // Unlike the zone temperature error in endedWithoutRelease, a disabled zone ends the hold
        // with both a release and a stop notice.
        m_zone->setErrorFlags(ZoneManager::ZE_IO_COMM_LOSS);
        QCOMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_READY2HOLD));
        QCOMPARE(rec.records.first(), int(HOLD_ACTIVITY_STOPPED));
        QCOMPARE(rec.releases, QList<qulonglong>({ 0x1234ULL }));
        QCOMPARE(rec.stops.size(), 1);
        QCOMPARE(t->get_panId(), 0ULL);
    }

    void restore_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QStringList>("alarms");
        // A restore treats the limits differently from a bin timer start: 0 left still passes
        // through the warning, and 2 begins in standard. It also asks for the alarm of the state
        // it enters, where a start stays silent.
        QTest::newRow("zero left: warning, then discard") << 0 << QList<int>{ 7, 8 }
                                                          << QStringList{ "1on", "2on" };
        QTest::newRow("exactly warning: standard first") << 2 << QList<int>{ 6, 7, 8 }
                                                         << QStringList{ "1on", "2on" };
        QTest::newRow("negative: discard") << -4 << QList<int>{ 8 } << QStringList{ "2on" };
    }

    void restore()
    {
        QFETCH(int, seconds);
        QFETCH(QList<int>, states);
        QFETCH(QStringList, alarms);
        TrayBarSc* t = readyTray();
        QVERIFY(t);
        Recorder rec(t);
        QSignalSpy started(t, &TrayBarSc::holdingStartedSignal);
        t->restoreTrayBarHoldingInfo(restoreRecord(0, HOLD_ACTIVITY_STARTED, seconds));
        QTRY_COMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_DISCARD));
        QCOMPARE(rec.states, states);
        QCOMPARE(rec.alarms, alarms);
        // 3 takes the place of the started record. The hold was already reported as started once,
        // so holdingStartedSignal must stay quiet too.
        QCOMPARE(rec.records, QList<int>({ 3, 5 }));
        QCOMPARE(started.count(), 0);
        QCOMPARE(t->get_restoreTime(), seconds);
    }

    // A restored group hold comes back with the member it was holding.
    void restoreGroupMember()
    {
        startZone(0);
        TrayBarSc* t = tray(1);
        emit t->userClicked();
        QTRY_COMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_READY2HOLD));
        // The default member is Nuggets, so coming back as Fries can only be the work of the
        // record's group index 0.
        QCOMPARE(t->get_productId(), 2);
        trayInfo restored;
        connect(t, &TrayBarSc::holdingUpdateSignal, this, [&restored](trayInfo r) {
            if (r.activity == HOLD_ACTIVITY_RESTORED)
                restored = r;
        });
        trayInfo record = restoreRecord(1, HOLD_ACTIVITY_STARTED, 4);
        record.isGroup = 1;
        record.productId = groupBurgers;
        record.groupIndex = 0;
        t->restoreTrayBarHoldingInfo(record);
        QCOMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_STANDARD));
        QCOMPARE(t->get_productId(), 1);
        QCOMPARE(t->get_groupIndex(), 0);
        QCOMPARE(t->get_groupID(), groupBurgers);
        // The record names the group rather than the member, which is told by the index alone.
        QCOMPARE(restored.productId, groupBurgers);
        QCOMPARE(int(restored.isGroup), 1);
        QCOMPARE(restored.remainingSeconds, 4);
    }

    void restoreIgnored_data()
    {
        QTest::addColumn<int>("bin");
        QTest::addColumn<int>("activity");
        QTest::addColumn<int>("dayPart");
        // Each row spoils one thing in a record that tray 0 would otherwise take: its bin, its
        // activity or its day part.
        QTest::newRow("another bin") << 1 << 2 << 0;
        QTest::newRow("not a hold") << 0 << 1 << 0;
        QTest::newRow("unknown day part") << 0 << 2 << 7;
    }

    void restoreIgnored()
    {
        QFETCH(int, bin);
        QFETCH(int, activity);
        QFETCH(int, dayPart);
        TrayBarSc* t = readyTray();
        QVERIFY(t);
        Recorder rec(t);
        trayInfo record = restoreRecord(bin, activity, 3);
        record.dayPart = quint8(dayPart);
        // A restore taken is taken as it is handed in; nothing is timed in readyToHold.
        t->restoreTrayBarHoldingInfo(record);
        QCoreApplication::processEvents();
        QCOMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_READY2HOLD));
        QVERIFY(rec.records.isEmpty());
        // A refused record must not send the zone to the day part it names, here 7.
        QCOMPARE(m_zone->get_nextDayPart(), 0);
    }

    // A hold the other controller hands back is taken as one restored from the file: by a
    // ready tray, whatever its zone does (a hold started while the zone was off runs on); a
    // tray still starting, or busy with a hold of its own, may take the next one; a record
    // of a day part the cabinet does not have, or of no hold, no tray ever takes.
    void handedBackHoldTakenByAReadyTrayOnly_data()
    {
        QTest::addColumn<QString>("tray");
        QTest::addColumn<int>("activity");
        QTest::addColumn<int>("dayPart");
        QTest::addColumn<int>("take");
        const int started = HOLD_ACTIVITY_STARTED;
        QTest::newRow("not started") << "not started" << started << 0 << int(HoldOffer::NotNow);
        QTest::newRow("no day part yet") << "unassigned" << started << 0 << int(HoldOffer::NotNow);
        QTest::newRow("ready") << "ready" << started << 0 << int(HoldOffer::Taken);
        QTest::newRow("holding its own") << "holding" << started << 0 << int(HoldOffer::NotNow);
        QTest::newRow("zone off") << "zone off" << started << 0 << int(HoldOffer::Taken);
        QTest::newRow("a day part not there") << "ready" << started << 2 << int(HoldOffer::Never);
        QTest::newRow("no hold") << "ready" << int(HOLD_ACTIVITY_STOPPED) << 0
                                 << int(HoldOffer::Never);
    }

    void handedBackHoldTakenByAReadyTrayOnly()
    {
        QFETCH(QString, tray);
        QFETCH(int, activity);
        QFETCH(int, dayPart);
        QFETCH(int, take);
        TrayBarSc* t = nullptr;
        if (tray == "not started" || tray == "unassigned") {
            // Built by hand because startZone would assign the trays. This zone is never started,
            // so the tray gets no day part and stays short of ready.
            m_zone.reset(new ZoneManager(0, 2, m_menu, m_dayParts, 0, 0, false));
            t = this->tray(0);
            if (tray == "unassigned") {
                t->start();
                QTRY_VERIFY(t->isRunning());
            }
        } else {
            t = readyTray();
            QVERIFY(t);
        }
        if (tray == "holding") {
            // 30 counts at 20 ms give about 600 ms, so the tray is still busy with its own hold
            // when the offer comes.
            startBinTimer(t, 30);
            QTRY_COMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_STANDARD));
        }
        if (tray == "zone off") {
            // The error is raised while the tray is ready, so there is no hold to end and the tray
            // stays in that state.
            m_zone->setErrorFlags(ZoneManager::ZE_PRIMARY_UI_COMM_LOSS);
            QCoreApplication::processEvents();
            QCOMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_READY2HOLD));
        }
        trayInfo record = restoreRecord(0, activity, 20);
        record.dayPart = quint8(dayPart);
        QCOMPARE(int(t->offerRestore(record)), take);
        if (take == int(HoldOffer::Taken))
            QTRY_COMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_STANDARD));
        else
            QCOMPARE(t->get_restoreTime(), 0);
    }

    // A restore that no state takes must not swallow the next hold's "started" record.
    void untakenRestoreKeepsNextStart()
    {
        m_zone.reset(new ZoneManager(0, 2, m_menu, m_dayParts, 0, 0, false));
        TrayBarSc* t = tray(0);
        t->setTimerIntervalsMs(tickMs, 60000);
        t->start();
        m_zone->start();
        QTRY_COMPARE(m_zone->get_zState(), int(ZoneManager::ZONE_STATE_ON_DAYPART));
        // The tray runs but has no product yet, so no state is there to take the restore.
        t->restoreTrayBarHoldingInfo(restoreRecord(0, HOLD_ACTIVITY_STARTED, 3));
        QCOMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_NULL));
        emit m_dayParts->nextDayPartChanged(0);
        QTRY_COMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_PREHEATING));
        emit t->userClicked();
        QTRY_COMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_READY2HOLD));
        QSignalSpy started(t, &TrayBarSc::holdingStartedSignal);
        startBinTimer(t, 5);
        // A restore keeps the started signal silent, as restore() checks. Had the untaken one left
        // its mark, this new hold would go unreported.
        QCOMPARE(started.count(), 1);
    }

    void preheat_data()
    {
        QTest::addColumn<int>("temperature");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<int>("announced");
        // The hold temperature of Fries is 150: 145 counts as reached, 144 does not.
        QTest::newRow("hold - 5 is at target") << 145 << true << 0;
        QTest::newRow("hold - 6 announces the preheat") << 144 << false << 1;
    }

    void preheat()
    {
        QFETCH(int, temperature);
        QFETCH(bool, ready);
        QFETCH(int, announced);
        startZone(0);
        TrayBarSc* t = tray(0);
        QSignalSpy enter(t, &TrayBarSc::enterPreheat);
        Recorder rec(t);
        t->set_actualTemperature(temperature);
        // A step down and up makes each call a change. In the first row 144 must not take the tray
        // out of ready again; in the second three cold readings must announce the preheat only
        // once.
        t->set_actualTemperature(temperature - 1);
        t->set_actualTemperature(temperature);
        // Each reading is judged as it comes; only the preheat limit (a minute) is timed.
        QCoreApplication::processEvents();
        QCOMPARE(t->get_trayState() == TrayBarSc::TRAY_STATE_READY2HOLD, ready);
        QCOMPARE(enter.count(), announced);
        QCOMPARE(rec.alarms, ready ? QStringList{ "1on" } : QStringList{});
    }

    void preheatLimit()
    {
        // The limit runs on a real timer of 200 ms, while the time spent heating is taken from
        // HoldClock.
        startZone(0, 200);
        TrayBarSc* t = tray(0);
        QSignalSpy exitSpy(t, &TrayBarSc::exitPreheat);
        Recorder rec(t);
        HoldClock::freeze();
        t->set_actualTemperature(60);
        HoldClock::advance(15 * 60 * 1000);
        QTRY_COMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_READY2HOLD));
        QCOMPARE(exitSpy.count(), 1);
        QCOMPARE(rec.alarms, QStringList({ "1on" }));
        // 900 s, the time the clock was moved by hand, and not the fraction of a second that the
        // test really took.
        QCOMPARE(t->get_heatTime(), 15 * 60);
    }

    void groupMembers()
    {
        startZone(0);
        TrayBarSc* t = tray(1);
        QCOMPARE(t->get_groupID(), groupBurgers);
        QCOMPARE(t->get_groupIndex(), 1);
        QCOMPARE(t->get_productId(), 2);
        QCOMPARE(t->get_productName(), QString("Nuggets"));
        // These come from the member's own line, not the group's: Vented is lid type 2, and the
        // last column gives the fan speed of 30.
        QCOMPARE(t->get_lidType(), 2);
        QCOMPARE(t->get_bottomType(), 1);
        QCOMPARE(t->get_targetFanSpeed(), 30);
        QCOMPARE(t->get_groupPList().toStringList(), QStringList({ "1", "2" }));

        t->loadSubProduct(0);
        QCOMPARE(t->get_productId(), 1);
        QCOMPARE(t->get_groupIndex(), 0);
        // 2 is just past the two members. It must fall back to the default index 1 rather than
        // leave the tray on member 0, which was loaded just before.
        for (int bad : { 2, 5, -1 }) {
            t->loadSubProduct(bad);
            QCOMPARE(t->get_productId(), 2);
            QCOMPARE(t->get_groupIndex(), 1);
        }
        // A plain product tray ignores member choices.
        tray(0)->loadSubProduct(1);
        QCOMPARE(tray(0)->get_productId(), 1);
    }

    void groupRecordCarriesTheGroup()
    {
        startZone(0);
        TrayBarSc* t = tray(1);
        trayInfo last;
        connect(t, &TrayBarSc::holdingUpdateSignal, this, [&last](trayInfo r) { last = r; });
        t->loadSubProduct(0);
        t->holdingActivityUpdate(HOLD_ACTIVITY_PRODUCT_CHANGED);
        QCOMPARE(int(last.isGroup), 1);
        QCOMPARE(last.productId, groupBurgers);
        QCOMPARE(int(last.groupIndex), 0);
        // The tray is still preheating, so its record has no seconds left to tell.
        QCOMPARE(last.remainingSeconds, 0);
    }

    void groupsWithoutUsableDefault()
    {
        startZone(1);
        // No members at all: the bin shows the empty product.
        QCOMPARE(tray(0)->get_groupID(), groupHollow);
        QCOMPARE(tray(0)->get_productId(), 0);
        // Choosing a member of an empty group has nothing to load and leaves product 0 in place.
        tray(0)->loadSubProduct(3);
        QCOMPARE(tray(0)->get_productId(), 0);
        // A default index outside the members loads the first member.
        QCOMPARE(tray(1)->get_groupID(), groupBadDefault);
        // The members are listed as 2,1, so the first one is product 2 at index 0.
        QCOMPARE(tray(1)->get_productId(), 2);
        QCOMPARE(tray(1)->get_groupIndex(), 0);
    }

    // A restore reaches the tray a while after its seconds were counted (a queued hand-over,
    // a busy start): the end it carries, on this controller's clock (the hub hands every
    // restore in so), is the one to go by, and the time on the way is not added to the hold;
    // the product's hold still bounds it (the clock is frozen and moved by hand).
    void restoreKeepsItsEndThroughTheDelay_data()
    {
        // How much sooner the record's end comes than its 600 s, counted from now, would say; a
        // negative value puts the end later.
        QTest::addColumn<int>("endBeforeSecondsMs");
        QTest::addColumn<int>("remaining");
        QTest::newRow("on time") << 0 << 600;
        // 599.7 s to the end are counted as 600: a second that has begun counts in full. In the
        // same way 590.5 s become 591 further down.
        QTest::newRow("within its second") << 300 << 600;
        QTest::newRow("4 s on the way") << 4000 << 596;
        QTest::newRow("9.5 s on the way") << 9500 << 591;
        QTest::newRow("15 s on the way") << 15000 << 585;
        QTest::newRow("its end after its seconds") << -3000 << 603;
        // The end lies 1000 s ahead, but Patty's hold is 900 s, and that is the most a restore may
        // give.
        QTest::newRow("past the product's hold") << -400000 << 900;
    }

    void restoreKeepsItsEndThroughTheDelay()
    {
        QFETCH(int, endBeforeSecondsMs);
        QFETCH(int, remaining);
        // Zone 2 begins at bin 4 with Patty. The 5 s of Fries would cut off all these rows at the
        // same value.
        TrayBarSc* t = readyTray(2);
        QVERIFY(t);
        // A tick takes off a second even when the clock stands still, so at 20 ms the count could
        // move on before it is compared.
        t->setTimerIntervalsMs(1000, 60000);
        HoldClock::freeze();
        trayInfo record = restoreRecord(4, HOLD_ACTIVITY_STARTED, 600);
        record.productId = 3; // Patty, a hold of 900 s
        record.expiry = HoldClock::currentMSecsSinceEpoch() + 600000 - endBeforeSecondsMs;
        t->restoreTrayBarHoldingInfo(record);
        QTRY_COMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_STANDARD));
        QCOMPARE(t->get_holdTime(), 900);
        QCOMPARE(t->get_remainingTime(), remaining);
    }

    // A busy moment that holds the countdown's tick back past whole seconds: the late
    // tick counts every second that passed, so the count keeps to the clock and the hold
    // ends when its product says (the clock is frozen and moved by hand; the tick is real).
    void lateTickCountsTheSecondsItMissed_data()
    {
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("alarms");
        QTest::newRow("on time") << 0 << 4 << int(TrayBarSc::TRAY_STATE_STANDARD)
                                 << QStringList{};
        // Still one second gone at 1999 ms; the next one counts only when it is complete, at 2000.
        QTest::newRow("late within its second") << 1999 << 4
                                                << int(TrayBarSc::TRAY_STATE_STANDARD)
                                                << QStringList{};
        QTest::newRow("two seconds gone") << 2000 << 3 << int(TrayBarSc::TRAY_STATE_STANDARD)
                                          << QStringList{};
        QTest::newRow("into the warning") << 3500 << 2 << int(TrayBarSc::TRAY_STATE_WARNING)
                                          << QStringList{ "1on" };
        // 5 less 6 whole seconds is -1. The hold goes from standard to discard in one tick, so the
        // warning's alarm is never asked for.
        QTest::newRow("past the end") << 6500 << -1 << int(TrayBarSc::TRAY_STATE_DISCARD)
                                      << QStringList{ "2on" };
    }

    void lateTickCountsTheSecondsItMissed()
    {
        QFETCH(int, lateMs);
        QFETCH(int, remaining);
        QFETCH(int, state);
        QFETCH(QStringList, alarms);
        TrayBarSc* t = readyTray();
        QVERIFY(t);
        t->setTimerIntervalsMs(1000, 60000);
        // Frozen before the start, so the hold begins at the very moment from which lateMs is
        // counted.
        HoldClock::freeze();
        startBinTimer(t, 5);
        QCOMPARE(t->get_remainingTime(), 5);
        Recorder rec(t);
        QSignalSpy counted(t, &TrayBarSc::remainingTimeChanged);
        HoldClock::advance(lateMs);
        // The tick itself is real and comes after about a second; 5 s is only the point at which
        // the test gives up.
        QVERIFY(counted.wait(5000));
        QCOMPARE(t->get_remainingTime(), remaining);
        QTRY_COMPARE(t->get_trayState(), state);
        QCOMPARE(rec.alarms, alarms);
        // The next tick is back on the schedule: the second after the last one counted.
        counted.clear();
        // Moves the clock to the next full second since the start: after 3500 ms it adds 500,
        // making 4000, and the count goes from 2 to 1. Had the late tick begun a new second of its
        // own, these 500 ms would not complete it.
        HoldClock::advance(1000 - lateMs % 1000);
        QVERIFY(counted.wait(5000));
        QCOMPARE(t->get_remainingTime(), remaining - 1);
    }
};

QTEST_MAIN(tst_Tray)
#include "tst_tray.moc"
