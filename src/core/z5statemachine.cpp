/*
 * Relays the machine's started and stopped signals as isRunningChanged(true) and
 * isRunningChanged(false), keeping no flag of its own.
 */
#include "z5statemachine.h"

Z5StateMachine::Z5StateMachine(QObject* parent)
    : QStateMachine(parent)
{
    connect(this, &QStateMachine::started, this, &Z5StateMachine::set_isRunningTrue);
    connect(this, &QStateMachine::stopped, this, &Z5StateMachine::set_isRunningFalse);
}

void Z5StateMachine::set_isRunningFalse()
{
    emit isRunningChanged(false);
}

void Z5StateMachine::set_isRunningTrue()
{
    emit isRunningChanged(true);
}
