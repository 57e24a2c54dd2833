#include "mastersync.h"

#include "z5machinebuilder.h"

MasterSync::MasterSync(QObject* parent)
    : Z5StateMachine(parent)
{
    Z5MachineBuilder m(this);
    m.initial(m.state("sync"));
}

void MasterSync::set_slaveUIfound(bool value)
{
    if (m_slaveUIfound == value)
        return;
    m_slaveUIfound = value;
    emit slaveUIfoundChanged(value);
    if (value)
        emit slaveUIFound();
    else
        emit slaveUINotFound();
}

void MasterSync::set_slaveUIFoundTrue()
{
    set_slaveUIfound(true);
}

void MasterSync::set_slaveUIFoundFalse()
{
    set_slaveUIfound(false);
}

void MasterSync::incAttemptsCountString()
{
}

void MasterSync::evaluateCanbusSilence()
{
}

void MasterSync::sync_onEntry()
{
}

void MasterSync::sync_onExit()
{
}
