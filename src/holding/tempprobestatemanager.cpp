#include "tempprobestatemanager.h"

#include "z5machinebuilder.h"

TempProbeStateManager::TempProbeStateManager(QObject* parent)
    : Z5StateMachine(parent)
{
    m_tps = TPS_UNKNOWN;
    m_tpvalue = -1;
    m_tpNumber = -1;
    buildMachine();
}

void TempProbeStateManager::buildMachine()
{
    Z5MachineBuilder m(this);
    auto managerState = m.state("managerState");
    m.initial(managerState);
}

void TempProbeStateManager::processNewValue(int value)
{
    Q_UNUSED(value)
}

void TempProbeStateManager::processTcErrorState(quint16 itemNumber, quint16 err)
{
    Q_UNUSED(itemNumber)
    Q_UNUSED(err)
}

bool TempProbeStateManager::longEnough4Error()
{
    return false;
}

void TempProbeStateManager::managerState_onEntry() {}
void TempProbeStateManager::managerState_onExit() {}
