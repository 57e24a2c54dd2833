/*
 * Turns a chain of calls into Qt states and transitions. States are created first and wired by
 * name to the owner's entry and exit slots. A Transition then gathers its guard, and on() picks
 * the Qt transition class, fills in the tracer properties and hands the object to the source
 * state. Only after that do calls() and emits() have an object to connect to, so the order is
 * guardedBy(), on(), then the side effects.
 */
#include "z5machinebuilder.h"

#include <QDebug>
#include <QVariant>

Z5MachineBuilder::Z5MachineBuilder(QStateMachine* machine, QObject* owner, NameStyle style)
    : m_machine(machine)
    , m_owner(owner ? owner : machine)
    , m_style(style)
{
}

QState* Z5MachineBuilder::state(const char* name, QState* parent, QState::ChildMode mode)
{
    return state(name, m_style, parent, mode);
}

QState* Z5MachineBuilder::state(const char* name, NameStyle style, QState* parent,
                                QState::ChildMode mode)
{
    auto* s = new QState(mode, parent ? parent : m_machine);
    const QString bare = QString::fromLatin1(name);
    // The quotes go into the object name only; the slot lookup below gets the bare name, so both
    // styles find idle_onEntry().
    s->setObjectName(style == QuotedNames ? QLatin1Char('"') + bare + QLatin1Char('"') : bare);
    connectStateSlots(s, name);
    return s;
}

QHistoryState* Z5MachineBuilder::history(const char* name, QState* parent,
                                         QHistoryState::HistoryType type)
{
    auto* h = new QHistoryState(type, parent);
    h->setObjectName(QString::fromLatin1(name));
    return h;
}

void Z5MachineBuilder::initial(QAbstractState* child)
{
    // QStateMachine is itself a QState, so a top-level child normally finds the machine here as
    // its parent state.
    if (QState* parent = child->parentState())
        parent->setInitialState(child);
    else
        m_machine->setInitialState(child);
}

Z5MachineBuilder::Transition Z5MachineBuilder::transition(const char* name, QState* source,
                                                          QAbstractState* target)
{
    return Transition(name, source, target);
}

void Z5MachineBuilder::connectStateSlots(QAbstractState* state, const char* name)
{
    const QMetaObject* meta = m_owner->metaObject();
    const QByteArray bare(name);
    const struct {
        QByteArray slot;
        QMetaMethod signal;
    } hooks[] = {
        { bare + "_onEntry()", QMetaMethod::fromSignal(&QAbstractState::entered) },
        { bare + "_onExit()", QMetaMethod::fromSignal(&QAbstractState::exited) },
    };
    for (const auto& hook : hooks) {
        // The lookup is by text at run time, so renaming a state or a slot alone still compiles. A
        // missing slot gives a warning and the state works without that hook.
        const int index = meta->indexOfSlot(hook.slot.constData());
        if (index < 0) {
            qWarning() << m_owner->objectName() << "has no slot" << hook.slot;
            continue;
        }
        QObject::connect(state, hook.signal, m_owner,
                         meta->method(index), Qt::DirectConnection);
    }
}

Z5MachineBuilder::Transition::Transition(const char* name, QState* source, QAbstractState* target)
    : m_name(name)
    , m_source(source)
    , m_target(target)
{
}

Z5MachineBuilder::Transition& Z5MachineBuilder::Transition::guardedBy(QObject* guardObject,
                                                                     const char* guardSlot)
{
    Q_ASSERT(!m_transition);
    m_guardObject = guardObject;
    m_guardSlot = guardSlot;
    return *this;
}

Z5MachineBuilder::Transition& Z5MachineBuilder::Transition::onSignature(const QObject* sender,
                                                                       const QByteArray& signal,
                                                                       const char* trigSignal)
{
    Q_ASSERT(!m_transition);
    // The guard decides which class is built, so it has to be known by now.
    if (m_guardObject)
        m_transition = new GuardedSignalTransition(sender, signal.constData(), m_guardObject,
                                                   m_guardSlot);
    else
        m_transition = new QSignalTransition(sender, signal.constData());
    m_transition->setObjectName(QString::fromLatin1(m_name));
    m_transition->setProperty("trigSignal", QString::fromLatin1(trigSignal));
    m_transition->setProperty("action", QString());
    // Without a target the source state is neither left nor entered again when the transition
    // fires.
    if (m_target)
        m_transition->setTargetState(m_target);
    m_source->addTransition(m_transition);
    return *this;
}

void Z5MachineBuilder::Transition::appendAction(const char* text)
{
    const QString action = m_transition->property("action").toString();
    m_transition->setProperty("action", action + QString::fromLatin1(text) + QLatin1Char('\n'));
}

void Z5MachineBuilder::Transition::prependSignalAction(const char* text)
{
    // The text goes in front whatever the call order, while the connected slots and signals still
    // run in the order they were connected.
    const QString action = m_transition->property("action").toString();
    m_transition->setProperty("action",
                              QStringLiteral("signal, ") + QString::fromLatin1(text) + action);
}
