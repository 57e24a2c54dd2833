/*
 * Runs small state machines and checks which transitions fire, which names and texts they carry,
 * and when the running state is reported. A guard is a slot given by object and name, and the
 * choice between two branches rests on two guards that answer opposites. Machines work on the Qt
 * event loop, so a test starts one, lets the initial state be entered, emits the trigger and
 * handles events before it looks at the configuration. Entry and exit slots write to a log that
 * shows the order of the state changes.
 */
#include "guardedsignaltransition.h"
#include "z5machinebuilder.h"
#include "z5statemachine.h"

#include <QSignalSpy>
#include <QTest>

// A small machine of the system's shape: idle -> (guarded choice) -> left | right.
class ChoiceMachine : public Z5StateMachine
{
    Q_OBJECT
public:
    // Read by both guards: whichever value it has, one of isLeft() and isRight() answers true and
    // the other false, so choose() never enables both branches.
    bool goLeft = true;
    QStringList log;
    QState* idle = nullptr;
    QState* left = nullptr;
    QState* right = nullptr;
    // Counts the slot action of t_left alone; it stays 0 on the right branch, as t_right has no
    // action.
    int leftActions = 0;

    explicit ChoiceMachine(Z5MachineBuilder::NameStyle style = Z5MachineBuilder::BareNames)
    {
        Z5MachineBuilder m(this, this, style);
        idle = m.state("idle");
        left = m.state("left");
        right = m.state("right");
        m.initial(idle);
        // t_left and t_right leave idle on the same signal, so the guards alone decide between
        // them. The texts beside the member pointers end up in the trigSignal and action
        // properties, which a test compares letter by letter.
        m.transition("t_left", idle, left)
            .guardedBy(this, "isLeft")
            .on(this, &ChoiceMachine::choose, "this::choose()")
            .emits(this, &ChoiceMachine::wentLeft, "this::wentLeft()")
            .calls(this, &ChoiceMachine::countLeft, "this->countLeft()");
        m.transition("t_right", idle, right)
            .guardedBy(this, "isRight")
            .on(this, &ChoiceMachine::choose, "this::choose()");
        // The transitions back have no guard, and a test expects them to be something other than a
        // GuardedSignalTransition.
        m.transition("t_back", left, idle).on(this, &ChoiceMachine::back, "this::back()");
        m.transition("t_backRight", right, idle).on(this, &ChoiceMachine::back, "this::back()");
    }

public slots:
    bool isLeft() { return goLeft; }
    bool isRight() { return !goLeft; }
    void countLeft() { ++leftActions; }
    // Nothing in this class connects the entry and exit slots. They are matched by name, the bare
    // state name plus _onEntry or _onExit, so a renamed state needs its slots renamed too.
    void idle_onEntry() { log << "idle+"; }
    void idle_onExit() { log << "idle-"; }
    void left_onEntry() { log << "left+"; }
    void left_onExit() { log << "left-"; }
    void right_onEntry() { log << "right+"; }
    void right_onExit() { log << "right-"; }

signals:
    void choose();
    void back();
    void wentLeft();
};

class Emitter : public QObject
{
    Q_OBJECT
signals:
    void ping(int value);
};

class Guards : public QObject
{
    Q_OBJECT
public slots:
    bool yes() { return true; }
};

class tst_StateMachine : public QObject
{
    Q_OBJECT

private:
    // Uses the transition up: addTransition() makes it a child of the source state, and the local
    // machine deletes its states on return. Pass a fresh transition to each call and do not touch
    // it afterwards.
    static bool firesOn(GuardedSignalTransition* transition, Emitter* emitter)
    {
        QStateMachine machine;
        auto* from = new QState(&machine);
        auto* to = new QState(&machine);
        transition->setTargetState(to);
        from->addTransition(transition);
        machine.setInitialState(from);
        machine.start();
        // start() only queues the entry into the initial state. Without this pass the transition
        // would not yet listen, and ping would be lost.
        QCoreApplication::processEvents();
        emit emitter->ping(1);
        QCoreApplication::processEvents();
        return machine.configuration().contains(to);
    }

private slots:
    void guardDecidesWhetherTransitionFires_data()
    {
        QTest::addColumn<bool>("withGuardObject");
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<bool>("fires");
        QTest::newRow("unguarded behaves as a signal transition") << false << QByteArray() << true;
        QTest::newRow("guard answering true") << true << QByteArray("yes") << true;
        // A guard that cannot be called blocks the transition instead of letting it through.
        QTest::newRow("guard slot that does not exist") << true << QByteArray("noSuchGuard") << false;
    }

    void guardDecidesWhetherTransitionFires()
    {
        QFETCH(bool, withGuardObject);
        QFETCH(QByteArray, slot);
        QFETCH(bool, fires);
        Emitter emitter;
        Guards guards;
        // The getters are checked before firesOn(), because the transition no longer exists after
        // it.
        auto* t = new GuardedSignalTransition(&emitter, SIGNAL(ping(int)),
                                              withGuardObject ? &guards : nullptr,
                                              slot.isEmpty() ? nullptr : slot.constData());
        QCOMPARE(t->guardObject(), withGuardObject ? static_cast<QObject*>(&guards) : nullptr);
        // In the unguarded row a null slot name went in; QString treats null and empty as equal.
        QCOMPARE(t->guardMethodName(), QString::fromLatin1(slot));
        QCOMPARE(firesOn(t, &emitter), fires);
    }

    void complementaryGuardsTakeExactlyOneBranch()
    {
        // A new machine for each direction, so log and leftActions start empty.
        for (const bool goLeft : { true, false }) {
            ChoiceMachine m;
            m.goLeft = goLeft;
            m.start();
            QTRY_VERIFY(m.configuration().contains(m.idle));
            emit m.choose();
            QCoreApplication::processEvents();
            QCOMPARE(m.configuration().contains(m.left), goLeft);
            QCOMPARE(m.configuration().contains(m.right), !goLeft);
            // The source is left before the target is entered: with goLeft true the log reads
            // idle+, idle-, left+.
            QCOMPARE(m.log, QStringList({ "idle+", "idle-", goLeft ? "left+" : "right+" }));
            QCOMPARE(m.leftActions, goLeft ? 1 : 0);
        }
    }

    void statesAndTransitionsCarryTheirTracerNames()
    {
        ChoiceMachine m;
        QCOMPARE(m.idle->objectName(), QString("idle"));
        QSignalTransition* left = m.findChild<QSignalTransition*>("t_left");
        QVERIFY(left);
        QVERIFY(dynamic_cast<GuardedSignalTransition*>(left));
        QCOMPARE(left->property("trigSignal").toString(), QString("this::choose()"));
        // The owner's signal comes first, the slot texts follow without a separator.
        QCOMPARE(left->property("action").toString(),
                 QString("signal, this::wentLeft()this->countLeft()\n"));
        QSignalTransition* back = m.findChild<QSignalTransition*>("t_back");
        QVERIFY(back);
        QVERIFY(!dynamic_cast<GuardedSignalTransition*>(back));
        QCOMPARE(back->property("action").toString(), QString());
        QCOMPARE(back->sourceState(), m.left);
    }

    void quotedNamesKeepBareSlotNames()
    {
        ChoiceMachine m(Z5MachineBuilder::QuotedNames);
        QCOMPARE(m.idle->objectName(), QString("\"idle\""));
        // Four letters and two quote characters make 6, so the quotes are really part of the name.
        QCOMPARE(m.idle->objectName().size(), 6);
        m.start();
        QTRY_COMPARE(m.log, QStringList({ "idle+" }));
    }

    void signalActionIsEmittedWhenTransitionFires()
    {
        ChoiceMachine m;
        QSignalSpy went(&m, &ChoiceMachine::wentLeft);
        m.start();
        QTRY_VERIFY(m.configuration().contains(m.idle));
        emit m.choose();
        QCoreApplication::processEvents();
        QCOMPARE(went.count(), 1);
    }

    void isRunningChangedOnEveryStartAndStop()
    {
        ChoiceMachine m;
        QSignalSpy running(&m, &Z5StateMachine::isRunningChanged);
        QVERIFY(!m.property("isRunning").toBool());
        m.start();
        QTRY_COMPARE(running.count(), 1);
        QCOMPARE(running.at(0).at(0).toBool(), true);
        QVERIFY(m.property("isRunning").toBool());
        m.stop();
        QTRY_COMPARE(running.count(), 2);
        QCOMPARE(running.at(1).at(0).toBool(), false);
        m.start();
        QTRY_COMPARE(running.count(), 3);
        // A second start() of a running machine does not start it again, but an explicit
        // started() still reports true without a test for a change.
        m.set_isRunningTrue();
        // The count runs: start 1 (true), stop 2 (false), start 3 (true), direct call 4 (true
        // again).
        QCOMPARE(running.count(), 4);
        QCOMPARE(running.at(3).at(0).toBool(), true);
    }
};

QTEST_MAIN(tst_StateMachine)
#include "tst_statemachine.moc"
