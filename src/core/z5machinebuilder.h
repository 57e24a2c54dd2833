#ifndef Z5MACHINEBUILDER_H
#define Z5MACHINEBUILDER_H

#include "guardedsignaltransition.h"

#include <QByteArray>
#include <QHistoryState>
#include <QMetaMethod>
#include <QSignalTransition>
#include <QState>
#include <QStateMachine>

// Builds a manager's states and transitions the one way every machine of the system
// is built, so that a constructor reads like the machine's table:
//
//     Z5MachineBuilder m(this);
//     auto idle = m.state("idle");
//     m.transition("t_tcpClientConnected", idle, running)
//         .on(server, &QTcpServer::newConnection, "server::newConnection()")
//         .calls(this, &EolTesting::acceptClient, "this->acceptClient()");
//
// A state "idle" is named "idle" (or "\"idle\"" with quoted names) and its entered()
// and exited() signals call the owner's slots idle_onEntry() and idle_onExit().
// A transition is named as given ("t_..."), carries "trigSignal" and "action" for the
// tracer, and is added to its source state.
class Z5MachineBuilder
{
public:
    enum NameStyle { BareNames, QuotedNames };

    class Transition
    {
    public:
        // Guards the transition with a bool slot of `guardObject`; call before on().
        Transition& guardedBy(QObject* guardObject, const char* guardSlot);

        // The trigger: a signal of `sender`; `trigSignal` is the tracer's text for it.
        template <typename Sender, typename Signal>
        Transition& on(const Sender* sender, Signal signal, const char* trigSignal)
        {
            const QMetaMethod method = QMetaMethod::fromSignal(signal);
            return onSignature(sender, QByteArray("2") + method.methodSignature(), trigSignal);
        }

        // A side effect: `receiver`'s slot or callable, run directly when the transition
        // fires; `text` ("this->start()") is appended to "action" with a line feed.
        template <typename Receiver, typename Slot>
        Transition& calls(const Receiver* receiver, Slot slot, const char* text)
        {
            QObject::connect(m_transition, &QAbstractTransition::triggered, receiver, slot,
                             Qt::DirectConnection);
            appendAction(text);
            return *this;
        }

        // A side effect that is a signal of the owner (a signal-to-signal connection);
        // `text` ("this::doRollCall()") is recorded first, as "signal, this::doRollCall()".
        template <typename Owner, typename Signal>
        Transition& emits(const Owner* owner, Signal signal, const char* text)
        {
            QObject::connect(m_transition, &QAbstractTransition::triggered, owner, signal,
                             Qt::DirectConnection);
            prependSignalAction(text);
            return *this;
        }

        QSignalTransition* get() const { return m_transition; }

    private:
        friend class Z5MachineBuilder;
        Transition(const char* name, QState* source, QAbstractState* target);
        Transition& onSignature(const QObject* sender, const QByteArray& signal,
                                const char* trigSignal);
        void appendAction(const char* text);
        void prependSignalAction(const char* text);

        const char* m_name;
        QState* m_source;
        QAbstractState* m_target;
        QObject* m_guardObject = nullptr;
        const char* m_guardSlot = nullptr;
        QSignalTransition* m_transition = nullptr;
    };

    // `machine` holds the top-level states; `owner` has the _onEntry/_onExit slots
    // (the machine itself when omitted).
    explicit Z5MachineBuilder(QStateMachine* machine, QObject* owner = nullptr,
                              NameStyle style = BareNames);

    // A state under `parent` (the machine when null), named and wired to the owner's slots.
    QState* state(const char* name, QState* parent = nullptr,
                  QState::ChildMode mode = QState::ExclusiveStates);
    // The same with a name style of its own (the few machines that mix both).
    QState* state(const char* name, NameStyle style, QState* parent = nullptr,
                  QState::ChildMode mode = QState::ExclusiveStates);

    QHistoryState* history(const char* name, QState* parent,
                           QHistoryState::HistoryType type = QHistoryState::ShallowHistory);

    // Makes `child` the initial state of its parent state (or of the machine).
    void initial(QAbstractState* child);

    // A transition named `name` from `source` to `target` (null: runs actions only).
    Transition transition(const char* name, QState* source, QAbstractState* target);

    QStateMachine* machine() const { return m_machine; }

private:
    void connectStateSlots(QAbstractState* state, const char* name);

    QStateMachine* m_machine;
    QObject* m_owner;
    NameStyle m_style;
};

#endif // Z5MACHINEBUILDER_H
