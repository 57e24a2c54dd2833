// The tracer on a small machine: the log lines and their order, the trees and their
// live rows, and the window that nothing shows.
#include "ovenmachine.h"
#include "statechartgraph.h"
#include "statetracer.h"
#include "statetreeitem.h"
#include "tracelog.h"

#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {
// The machine under an object named like the hub, so that the ancestry ends there.
struct Rig
{
    // The hub is the oven's parent and deletes it, so the raw pointer below needs no delete of its
    // own.
    QObject hub;
    OvenMachine* oven;
    Rig()
        : oven(new OvenMachine(&hub))
    {
        // Every full path expected in these tests begins with this name, as in
        // "cabinetManager.oven.idle".
        hub.setObjectName(QStringLiteral("cabinetManager"));
    }
};

// Attached the way the hub attaches a tracer.
std::unique_ptr<StateTracer> attach(QStateMachine* machine)
{
    // With a null parent nothing else owns the tracer, so the unique_ptr deletes it. The tests
    // declare it after the rig and the log, so it is destroyed before both.
    return std::unique_ptr<StateTracer>(StateTracer::attachTo(machine, nullptr));
}

// Lets queued work run between two signals of a test. The result tells whether the machine still
// runs; the callers here ignore it.
bool settle(QStateMachine* machine)
{
    // Transitions are taken from the machine's queue.
    QCoreApplication::processEvents();
    // The second pass picks up whatever the first one may have left in the queue.
    QCoreApplication::processEvents();
    return machine->isRunning();
}

// Searches column 0 at every depth and returns the first exact match, or null if there is none.
// The name must be written as the row shows it: the tree keeps the quotes of "\"heating\"",
// although the log lines write heating without them.
QTreeWidgetItem* findRow(QTreeWidget* tree, const QString& name)
{
    const QList<QTreeWidgetItem*> rows =
        tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return rows.isEmpty() ? nullptr : rows.first();
}

// The first three cells of a row, empty ones included.
QStringList texts(QTreeWidgetItem* row)
{
    // Empty cells are kept so that a joined row has two separators whatever it holds: idle without
    // a target gives "idle|State|".
    QStringList result;
    for (int c = 0; c < 3; ++c)
        result << row->text(c);
    return result;
}
} // namespace

// Each test builds its own Rig, TraceLog and tracer, so counts and log lines start from nothing.
// The machine moves only while events are processed, which is why signals are followed by settle()
// or a QTRY_ macro before anything that depends on the step is compared.
class tst_StateTracer : public QObject
{
    Q_OBJECT

private:
    // Runs the machine through every kind of step: a targetless transition, a nested
    // entry, a refused guard, a guarded step, leaving a compound state, a return through
    // history and the final state.
    static void runThrough(OvenMachine* oven)
    {
        // A QTRY_ macro that fails here returns from this helper only; the calling test carries
        // on, though it is already marked as failed.
        oven->start();
        QTRY_VERIFY(oven->isRunning());
        settle(oven);
        // The targetless transition logs its trigger alone: idle is neither left nor entered
        // again, so its count stays at 1.
        emit oven->poke();
        settle(oven);
        // Leaves idle for heating, which also enters its child warmup, giving two "Entered" lines.
        emit oven->start_();
        settle(oven);
        // The guard refuses this first tick because warm is not yet set, so fullRun() has no line
        // for it.
        emit oven->tick();
        settle(oven);
        // Must be set before the next tick, since the guard is evaluated when the event is
        // handled.
        oven->warm = true;
        emit oven->tick();
        settle(oven);
        // Leaves steady and then heating: inner states are exited before the state around them.
        emit oven->pause();
        settle(oven);
        // Goes through the history state, so heating is entered again with steady, the child last
        // active, and not with warmup.
        emit oven->resume_();
        settle(oven);
        // Ends in the final state and stops the machine. The last line is the trigger t_finish, as
        // entering the final state logs nothing.
        emit oven->finish();
        QTRY_VERIFY(!oven->isRunning());
    }

    static QStringList fullRun()
    {
        // For one step the order is exits from the inside out, then the trigger, then entries from
        // the outside in. Heating appears as entered twice, by start_ and by resume_, which is
        // where the row count of 2 in a later test comes from.
        return {
            "Entered   : cabinetManager.oven.idle",
            "Triggered : cabinetManager.oven.idle.t_\"poke\"",
            "Exited    : cabinetManager.oven.idle",
            "Triggered : cabinetManager.oven.idle.t_start",
            "Entered   : cabinetManager.oven.heating",
            "Entered   : cabinetManager.oven.heating.warmup",
            "Exited    : cabinetManager.oven.heating.warmup",
            "Triggered : cabinetManager.oven.heating.warmup.t_warm",
            "Entered   : cabinetManager.oven.heating.steady",
            "Exited    : cabinetManager.oven.heating.steady",
            "Exited    : cabinetManager.oven.heating",
            "Triggered : cabinetManager.oven.heating.t_pause",
            "Entered   : cabinetManager.oven.paused",
            "Exited    : cabinetManager.oven.paused",
            "Triggered : cabinetManager.oven.paused.t_resume",
            "Entered   : cabinetManager.oven.heating",
            "Entered   : cabinetManager.oven.heating.steady",
            "Exited    : cabinetManager.oven.heating.steady",
            "Exited    : cabinetManager.oven.heating",
            "Triggered : cabinetManager.oven.heating.t_finish",
        };
    }

private slots:
    void linesFollowTheMachineInOrder()
    {
        Rig rig;
        TraceLog log;
        auto tracer = attach(rig.oven);
        runThrough(rig.oven);
        // lines() is compared without the time, which differs in each run; the check below looks
        // at a whole message, time and quotes included.
        QCOMPARE(log.lines(), fullRun());
        // The line is one quoted string: the time with a colon before the milliseconds.
        const QRegularExpression first(
            "^\"[0-2]\\d:[0-5]\\d:[0-5]\\d:\\d{3} - Entered   : cabinetManager\\.oven\\.idle\"$");
        QVERIFY(log.messages().indexOf(first) >= 0);
    }

    void withoutAncestryOnlyTheNameIsLogged()
    {
        Rig rig;
        TraceLog log;
        auto tracer = attach(rig.oven);
        // Must come before the start, because the name is put together when a line is written. The
        // same steps would otherwise log "cabinetManager.oven.idle" instead of "idle".
        tracer->setNameAncestry(false);
        rig.oven->start();
        QTRY_VERIFY(rig.oven->isRunning());
        settle(rig.oven);
        emit rig.oven->start_();
        settle(rig.oven);
        QCOMPARE(log.lines(), (QStringList{ "Entered   : idle", "Exited    : idle",
                                            "Triggered : t_start", "Entered   : heating",
                                            "Entered   : warmup" }));
    }

    void twoTracersLogEveryLineTwice()
    {
        Rig rig;
        TraceLog log;
        auto first = attach(rig.oven);
        auto second = attach(rig.oven);
        runThrough(rig.oven);
        QStringList twice;
        // Both tracers hear a signal before the machine emits the next one, so equal lines stand
        // side by side: a, a, b, b and not a, b, a, b. The 20 lines of a run become 40.
        for (const QString& line : fullRun())
            twice << line << line;
        QCOMPARE(log.lines(), twice);
    }

    void stoppedTracerWritesNothingButTheRowsGoOn()
    {
        Rig rig;
        TraceLog log;
        auto tracer = attach(rig.oven);
        // Attaching already turns tracing on, so it has to be stopped before the machine starts.
        tracer->stopTrace();
        QVERIFY(!tracer->isTracing());
        runThrough(rig.oven);
        QVERIFY(log.lines().isEmpty());
        QTreeWidgetItem* heating = findRow(tracer->objectTree(), "\"heating\"");
        QTreeWidgetItem* pause = findRow(tracer->objectTree(), "t_pause");
        QVERIFY(heating && pause);
        // The rows are fed independently of the log: heating was entered by start_ and again by
        // resume_, while t_pause fired once.
        QCOMPARE(heating->text(StateTreeItem::CountColumn), QString("2"));
        QCOMPARE(pause->text(StateTreeItem::CountColumn), QString("1"));

        tracer->startTrace();
        // The finished machine is started afresh. As the log was empty up to here, the one line
        // must come from this second start.
        rig.oven->start();
        QTRY_VERIFY(!log.lines().isEmpty());
        QCOMPARE(log.lines(), QStringList{ "Entered   : cabinetManager.oven.idle" });
    }

    void deregisteredMachineIsNoLongerLogged()
    {
        Rig rig;
        TraceLog log;
        auto tracer = attach(rig.oven);
        tracer->deregisterObject(rig.oven);
        // Null objects are accepted in both calls and must not disturb what is registered; the row
        // count at the end is read after them.
        tracer->registerObject(nullptr);
        tracer->deregisterObject(nullptr);
        runThrough(rig.oven);
        QVERIFY(log.lines().isEmpty());
        // Deregistering ends the log lines only. The row still counts the single entry into idle.
        QCOMPARE(findRow(tracer->objectTree(), "idle")->text(StateTreeItem::CountColumn),
                 QString("1"));
    }

    void logSlotsNeedASenderOfTheirKind()
    {
        Rig rig;
        TraceLog log;
        // Built directly and not attached to a machine, so the connections made below are the only
        // ones it has.
        StateTracer tracer(nullptr);
        // Tracing has to be on, or the silence of the next calls would prove nothing about the
        // sender.
        tracer.startTrace();
        // Called directly, a slot has no sender, so these four calls must leave the log empty.
        tracer.logStateEntered();
        tracer.logStateExited();
        tracer.logTransitionTrigger();
        tracer.logTrace();
        // A transition's signal on a state slot and a state's on the transition slot.
        QSignalTransition* start = rig.oven->idle->findChild<QSignalTransition*>("t_start");
        // These two connections are crossed on purpose: each slot gets a sender of the other kind
        // and must drop it without a line.
        connect(start, &QAbstractTransition::triggered, &tracer, &StateTracer::logStateEntered);
        connect(rig.oven->idle, &QState::entered, &tracer, &StateTracer::logTransitionTrigger);
        // The combined slot, wired by hand: "Entered" for any state signal.
        connect(rig.oven->idle, &QState::exited, &tracer, &StateTracer::logTrace);
        // The combined slot tells the kinds apart by the sender: the transition gives "Triggered",
        // the state "Entered".
        connect(start, &QAbstractTransition::triggered, &tracer, &StateTracer::logTrace);
        rig.oven->start();
        QTRY_VERIFY(rig.oven->isRunning());
        settle(rig.oven);
        emit rig.oven->start_();
        // Of the signals wired up, idle's entry and the crossed trigger add nothing. Only idle's
        // exit and the start trigger, both sent to logTrace, are counted, in that order. The
        // combined slot writes "Entered :" with one space, unlike the padded "Entered   :" of the
        // separate slots.
        QTRY_COMPARE(log.lines().size(), 2);
        QCOMPARE(log.lines(), (QStringList{ "Entered : cabinetManager.oven.idle",
                                            "Triggered : cabinetManager.oven.idle.t_start" }));
    }

    void objectTreeHoldsStatesAndTransitions()
    {
        Rig rig;
        TraceLog log;
        auto tracer = attach(rig.oven);
        QTreeWidget* tree = tracer->objectTree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QStringList rows;
        // The iterator visits a parent before its children, so the list reads from top to bottom
        // like the tree.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            int depth = 0;
            // Counts the ancestors to indent by one space per level: t_warm lies under warmup,
            // heating and oven and gets three spaces.
            for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
                ++depth;
            rows << QString(depth, QLatin1Char(' ')) + texts(*it).join('|');
        }
        // Final and history states have no row; a targetless transition no target.
        QCOMPARE(rows, (QStringList{
                           "oven|State|",
                           " idle|State|",
                           "  t_start|Transition|\"heating\"",
                           "  t_\"poke\"|Transition|",
                           " \"heating\"|State|",
                           "  warmup|State|",
                           "   t_warm|Transition|steady",
                           "  steady|State|",
                           "  t_pause|Transition|paused",
                           "  t_finish|Transition|done",
                           " paused|State|",
                           "  t_resume|Transition|resume",
                       }));
        // Rows with children are open from the beginning; steady is a leaf and is not marked as
        // expanded.
        QVERIFY(tree->topLevelItem(0)->isExpanded());
        QVERIFY(findRow(tree, "idle")->isExpanded());
        QVERIFY(!findRow(tree, "steady")->isExpanded());
        // Column 3 is checked here because texts() reads only columns 0 to 2.
        QCOMPARE(tree->headerItem()->text(3), QString("Last time"));
    }

    void rowsLightUpAndCount()
    {
        Rig rig;
        TraceLog log;
        auto tracer = attach(rig.oven);
        QTreeWidget* tree = tracer->objectTree();
        // The casts are unchecked and the pointers are used at once, so both names have to be in
        // the tree.
        auto* idle = static_cast<StateTreeItem*>(findRow(tree, "idle"));
        auto* start = static_cast<StateTreeItem*>(findRow(tree, "t_start"));
        const QColor red(255, 0, 0);
        const QColor black(Qt::black);
        // The sticky flag separates the two behaviours tested below: keeping the colour until the
        // state is left, or losing it after a short time.
        QVERIFY(idle->isSticky());
        QVERIFY(!start->isSticky());
        // Before the first entry the count cell is empty and does not show "0".
        QCOMPARE(idle->text(StateTreeItem::CountColumn), QString());

        rig.oven->start();
        // The start takes effect in the event loop, so the colour is waited for; count and time
        // are then already set.
        QTRY_COMPARE(idle->foreground(0).color(), red);
        QCOMPARE(idle->text(StateTreeItem::CountColumn), QString("1"));
        // The row shows the same time format as the log, with a colon before the milliseconds.
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d:\\d{3}$")
                    .match(idle->text(StateTreeItem::LastTimeColumn))
                    .hasMatch());
        settle(rig.oven);
        emit rig.oven->start_();
        QTRY_COMPARE(idle->foreground(0).color(), black);
        // A state stays red while active; a transition flashes.
        QCOMPARE(findRow(tree, "\"heating\"")->foreground(0).color(), red);
        QCOMPARE(start->text(StateTreeItem::CountColumn), QString("1"));
        // Has to be checked before the flash runs out, so nothing here may wait longer than the
        // flash lasts.
        QCOMPARE(start->foreground(0).color(), red);
        QVERIFY(start->isFlashing());
        // No further signal is sent: the colour must return to black by itself.
        QTRY_COMPARE(start->foreground(0).color(), black);
        // Leaving a state does not count; only the one entry does.
        QCOMPARE(idle->text(StateTreeItem::CountColumn), QString("1"));
    }

    void propertyRowsFollowTheNamingConvention()
    {
        Rig rig;
        TraceLog log;
        auto tracer = attach(rig.oven);
        QTreeWidget* tree = tracer->propertyTree();
        QStringList rows;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            rows << texts(tree->topLevelItem(i)).join('|');
        // Per object: objectName, then active for abstract states; the machine's own
        // running, isRunning and the oven's two conventional properties. "unconventional"
        // has no "...Changed(int)" signal of its name.
        const QStringList state = { "objectName|QString|", "active|bool|false" };
        // The six rows of the machine come first, as indexes 0 to 5; the index checks at the end
        // of this test depend on that.
        QStringList expected = { "objectName|QString|oven", "active|bool|false",
                                 "running|bool|false", "isRunning|bool|false",
                                 "level|int|7", "tags|QStringList|" };
        // The order in which the objects are visited below the machine. It includes resume and
        // done, which have property rows although the object tree leaves them out.
        const char* const order[] = { "idle", "t_start", "t_\"poke\"", "\"heating\"", "warmup",
                                      "t_warm", "steady", "resume", "t_pause", "t_finish",
                                      "paused", "t_resume", "done" };
        for (const char* name : order) {
            // The t_ prefix stands for the kind here: a transition contributes one row, any other
            // object two.
            const bool transition = QByteArray(name).startsWith("t_");
            expected << QStringLiteral("objectName|QString|") + name;
            if (!transition)
                expected << "active|bool|false";
        }
        QCOMPARE(rows, expected);
        // 6 rows for the machine, 2 for each of 7 states and 1 for each of 6 transitions: 6 + 14 +
        // 6 = 26.
        QCOMPARE(tree->topLevelItemCount(), 26);
        QCOMPARE(tracer->objectTree()->topLevelItemCount(), 1);
        int objectRows = 0;
        for (QTreeWidgetItemIterator it(tracer->objectTree()); *it; ++it)
            ++objectRows;
        // The machine, 5 states and 6 transitions make 12; the history and final states are left
        // out.
        QCOMPARE(objectRows, 12);
        // One quoted string each; the stream escapes the tab and inner quotes.
        QVERIFY(log.messages().contains("\"int\\toven::level,levelChanged(int)\""));
        QVERIFY(log.messages().contains(
            "\"QString\\tt_\\\"poke\\\"::objectName,objectNameChanged(QString)\""));
        for (const QString& message : log.messages())
            QVERIFY2(!message.contains("unconventional"), qPrintable(message));

        // The simple types follow their property; the others stay blank.
        rig.oven->start();
        // Row 3 is the machine's isRunning and row 2 its running; row 7 is the active property of
        // idle, whose rows start at 6.
        QTRY_COMPARE(tree->topLevelItem(3)->text(2), QString("true"));
        QCOMPARE(tree->topLevelItem(2)->text(2), QString("true"));
        QCOMPARE(tree->topLevelItem(7)->text(2), QString("true"));
        rig.oven->set_level(-3);
        QCOMPARE(tree->topLevelItem(4)->text(2), QString("-3"));
        rig.oven->idle->setObjectName("idle\"2\"");
        // The value cell shows the quotes plainly, without the escapes seen in the log messages.
        QCOMPARE(tree->topLevelItem(6)->text(2), QString("idle\"2\""));
        // The signal is emitted with a filled list, yet a list is not one of the simple types, so
        // the cell stays empty.
        emit rig.oven->tagsChanged({ "b" });
        QCOMPARE(tree->topLevelItem(5)->text(2), QString());
    }

    void rowValuesAreWritten_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("int") << QVariant(-42) << "-42";
        // Larger than the greatest int, 2147483647, so a detour through a signed value would show.
        QTest::newRow("uint") << QVariant(4000000000u) << "4000000000";
        QTest::newRow("true") << QVariant(true) << "true";
        QTest::newRow("false") << QVariant(false) << "false";
        // Single digits are padded: hours, minutes and seconds to two places, milliseconds to
        // three.
        QTest::newRow("time") << QVariant(QTime(7, 5, 3, 9)) << "07:05:03:009";
        // The %1 and the quotes must come out as written, not be taken as a place marker or
        // escaped.
        QTest::newRow("text") << QVariant(QString("a %1 \"b\"")) << "a %1 \"b\"";
    }

    void rowValuesAreWritten()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        // The row belongs to no tree, so only setValue() and the text it writes are tested.
        StateTreeItem row(StateTreeItem::PropertyRow);
        // Picks the setValue() overload by the type held in the variant; text takes the default
        // branch.
        switch (value.type()) {
        case QVariant::Int: row.setValue(value.toInt()); break;
        case QVariant::UInt: row.setValue(value.toUInt()); break;
        case QVariant::Bool: row.setValue(value.toBool()); break;
        case QVariant::Time: row.setValue(value.toTime()); break;
        default: row.setValue(value.toString()); break;
        }
        QCOMPARE(row.text(StateTreeItem::ValueColumn), shown);
    }

    void windowIsBuiltAndStaysHidden()
    {
        Rig rig;
        TraceLog log;
        auto tracer = attach(rig.oven);
        QSplitter* window = tracer->window();
        QCOMPARE(window->orientation(), Qt::Horizontal);
        QCOMPARE(window->count(), 2);
        // QCOMPARE needs both sides to have the same type, hence the casts to QWidget*.
        QCOMPARE(window->widget(0), static_cast<QWidget*>(tracer->treePane()));
        QCOMPARE(window->widget(1), static_cast<QWidget*>(tracer->chart()));
        QCOMPARE(tracer->treePane()->orientation(), Qt::Vertical);
        QCOMPARE(tracer->treePane()->widget(0), static_cast<QWidget*>(tracer->propertyTree()));
        QCOMPARE(tracer->treePane()->widget(1), static_cast<QWidget*>(tracer->objectTree()));
        for (QTreeWidget* tree : { tracer->objectTree(), tracer->propertyTree() }) {
            QVERIFY(tree->alternatingRowColors());
            QVERIFY(tree->isAnimated());
            QCOMPARE(tree->minimumHeight(), 100);
            QCOMPARE(tree->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
            QCOMPARE(tree->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        }
        QStringList headers;
        for (int c = 0; c < tracer->objectTree()->columnCount(); ++c)
            headers << tracer->objectTree()->headerItem()->text(c);
        QCOMPARE(headers, (QStringList{ "Name", "Type", "Target", "Last time", "Count" }));
        // Three columns, unlike the object tree's five: properties have no time and no count.
        QCOMPARE(tracer->propertyTree()->columnCount(), 3);
        QCOMPARE(tracer->propertyTree()->headerItem()->text(2), QString("Value"));

        QCOMPARE(tracer->windowTitle(), QString("oven"));
        QCOMPARE(tracer->treePane()->windowTitle(), QString("oven"));
        // Only the first filled object names the tree pane.
        tracer->viewObject(rig.oven->paused, nullptr);
        // The null object adds no row, so the two top-level rows counted below are oven and
        // paused.
        tracer->viewObject(nullptr, nullptr);
        QCOMPARE(tracer->treePane()->windowTitle(), QString("oven"));
        QCOMPARE(tracer->objectTree()->topLevelItemCount(), 2);
        // Checked last, so neither building the window nor viewing more objects may have shown it.
        QVERIFY(!window->isVisible());
    }

    void toggleShowsAndHidesWithTracing()
    {
        Rig rig;
        TraceLog log;
        auto tracer = attach(rig.oven);
        QSplitter* window = tracer->window();
        // An attached tracer is tracing with its window hidden. The toggle follows the tracing
        // state, so the first call only stops tracing, and the second starts it again and shows
        // the window.
        tracer->toggleTraceView();
        QVERIFY(!tracer->isTracing());
        QVERIFY(!window->isVisible());
        tracer->toggleTraceView();
        QVERIFY(tracer->isTracing());
        QVERIFY(window->isVisible());
        QVERIFY(tracer->treePane()->isVisible());
        tracer->closeView();
        QVERIFY(!window->isVisible());
        tracer->showView();
        // The window comes back as it was, tree pane included.
        QVERIFY(window->isVisible());
        QVERIFY(tracer->treePane()->isVisible());
        QVERIFY(tracer->chart()->isVisible());
    }
};

QTEST_MAIN(tst_StateTracer)
#include "tst_statetracer.moc"
