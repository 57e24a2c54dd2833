#include "modbusfakeslave.h"

#include "z5machinebuilder.h"

#include <QDebug>

ModbusFakeSlave::ModbusFakeSlave(int slaveId, int numOfRegs, QObject* parent)
    : Z5StateMachine(parent)
    , m_registers(qMax(0, numOfRegs), 0)
{
    m_slaveId = slaveId;
    m_numOfRegs = numOfRegs;

    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    m.initial(m.state("idleState"));
}

void ModbusFakeSlave::setSimulationOnOff(bool onOff)
{
    m_simulationOn = onOff;
}

void ModbusFakeSlave::receiveSerialFrame(QByteArray serialMsg)
{
    m_receivedFrame = serialMsg;
    emit serialFrameReceived();
}

bool ModbusFakeSlave::registerExists(int regNum) const
{
    return regNum >= 0 && regNum < m_registers.size();
}

void ModbusFakeSlave::setHoldingRegister(int regNum, uint16_t value)
{
    if (!registerExists(regNum)) {
        qWarning() << objectName() << "has no register" << regNum;
        return;
    }
    m_registers[regNum] = value;
    emit holdingRegisterUpdated(regNum, value);
}

uint16_t ModbusFakeSlave::getHoldingRegister(int regNum) const
{
    return registerExists(regNum) ? m_registers.at(regNum) : 0;
}

void ModbusFakeSlave::userSetHoldingRegister(int regNum, uint16_t value)
{
    if (registerExists(regNum))
        m_registers[regNum] = value;
}

void ModbusFakeSlave::enableSm(bool value)
{
    if (value)
        emit enable();
    else
        emit disable();
}

void ModbusFakeSlave::fakeCrcErrorSetTrue()
{
    m_fakeCrcError = true;
}

void ModbusFakeSlave::fakeNackErrorSetTrue()
{
    m_fakeNackError = true;
}

void ModbusFakeSlave::fakeWrongNodeErrorSetTrue()
{
    m_fakeWrongNodeError = true;
}

void ModbusFakeSlave::fakeTimeoutErrorSetTrue()
{
    m_fakeTimeoutError = true;
}

void ModbusFakeSlave::fakeTimeoutErrorToggle()
{
    m_fakeTimeoutError = !m_fakeTimeoutError;
}

void ModbusFakeSlave::showView()
{
    qDebug() << "register view of" << objectName() << "not available yet";
}

void ModbusFakeSlave::idleState_onEntry()
{
}

void ModbusFakeSlave::idleState_onExit()
{
}
