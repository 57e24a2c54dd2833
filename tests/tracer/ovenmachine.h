/*
 * Builds a ready-made state machine in its constructor, with nested states, a history state, a
 * final state, a guard and an action. After start(), inherited from QStateMachine, a test drives
 * it by emitting the plain signals, each of which triggers one transition. The public members are
 * the test's handles: the state pointers, the flag behind the guard and the counter behind the
 * action. The entry and exit slots do nothing.
 */
#ifndef OVENMACHINE_H
#define OVENMACHINE_H

#include "z5machinebuilder.h"
#include "z5statemachine.h"

#include <QFinalState>
#include <QStringList>

// A small machine of the system's shape, built with the project's helpers, for the
// tracer and its chart:
//
//   idle --t_start--> "heating" { warmup --t_warm [guard]--> steady }
//   "heating" --t_pause--> paused --t_resume--> "heating".resume (history)
//   "heating" --t_finish--> done (final)
//   idle --t_"poke" (no target)
//
// "heating" carries its name in double quotes, as the machines with quoted names do.
class OvenMachine : public Z5StateMachine
{
    Q_OBJECT
    Q_PROPERTY(int level READ get_level WRITE set_level NOTIFY levelChanged)
    Q_PROPERTY(QStringList tags READ get_tags NOTIFY tagsChanged)
    Q_PROPERTY(int unconventional READ get_level NOTIFY levelUpdated)

public:
    QState* idle = nullptr;
    QState* heating = nullptr;
    QState* warmup = nullptr;
    QState* steady = nullptr;
    QState* paused = nullptr;
    QHistoryState* resume = nullptr;
    QFinalState* done = nullptr;
    // Read by isWarm(), the guard of t_warm: while it is false, tick() leaves the machine in
    // warmup.
    bool warm = false;

    explicit OvenMachine(QObject* parent)
        : Z5StateMachine(parent)
    {
        setObjectName(QStringLiteral("oven"));
        Z5MachineBuilder m(this, this);
        idle = m.state("idle");
        heating = m.state("heating", Z5MachineBuilder::QuotedNames);
        warmup = m.state("warmup", heating);
        steady = m.state("steady", heating);
        resume = m.history("resume", heating);
        paused = m.state("paused");
        done = new QFinalState(this);
        done->setObjectName(QStringLiteral("done"));
        // The machine and the compound state each need an initial child, or QStateMachine stops
        // with an error on entering them.
        m.initial(idle);
        m.initial(warmup);
        m.transition("t_start", idle, heating)
            .on(this, &OvenMachine::start_, "this::start_()")
            .calls(this, &OvenMachine::countStart, "this->countStart()");
        m.transition("t_\"poke\"", idle, nullptr).on(this, &OvenMachine::poke, "");
        m.transition("t_warm", warmup, steady)
            .guardedBy(this, "isWarm")
            .on(this, &OvenMachine::tick, "this::tick()");
        m.transition("t_pause", heating, paused).on(this, &OvenMachine::pause, "this::pause()");
        // paused is entered only from heating, so the history state has a recorded child: a pause
        // in steady resumes in steady.
        m.transition("t_resume", paused, resume).on(this, &OvenMachine::resume_, "this::resume_()");
        m.transition("t_finish", heating, done).on(this, &OvenMachine::finish, "this::finish()");
    }

    int get_level() const { return m_level; }
    QStringList get_tags() const { return { QStringLiteral("a") }; }
    int starts = 0;

public slots:
    // Emits even when the value is unchanged: set_level(7) on a new machine still sends
    // levelChanged(7).
    void set_level(int value)
    {
        m_level = value;
        emit levelChanged(value);
    }
    // guardedBy() gets this name as a string, so the compiler does not notice a rename.
    bool isWarm() { return warm; }
    void countStart() { ++starts; }
    void idle_onEntry() {}
    void idle_onExit() {}
    void heating_onEntry() {}
    void heating_onExit() {}
    void warmup_onEntry() {}
    void warmup_onExit() {}
    void steady_onEntry() {}
    void steady_onExit() {}
    void paused_onEntry() {}
    void paused_onExit() {}

signals:
    void start_();
    void poke();
    void tick();
    void pause();
    // The trailing underscore keeps the signal apart from the data member resume, as C++ allows no
    // member function and data member of one name.
    void resume_();
    void finish();
    void levelChanged(int level);
    void levelUpdated(int level);
    void tagsChanged(QStringList tags);

private:
    int m_level = 7;
};

#endif // OVENMACHINE_H
