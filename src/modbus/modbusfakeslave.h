#ifndef MODBUSFAKESLAVE_H
#define MODBUSFAKESLAVE_H

#include "z5property.h"
#include "z5statemachine.h"

#include <QByteArray>
#include <QVector>

#include <cstdint>

// Stands in for one Modbus RTU slave: keeps a holding-register image and answers the
// frames the master hands out in fake mode, so the bus code runs without hardware.
class ModbusFakeSlave : public Z5StateMachine
{
    Q_OBJECT
    Z5_PROPERTY_EMIT_ALWAYS(int, slaveId)
    Z5_PROPERTY_EMIT_ALWAYS(int, startAddr)
    Z5_PROPERTY_EMIT_ALWAYS(int, numOfRegs)
    Z5_PROPERTY_EMIT_ALWAYS(int, mbOperation)

public:
    ModbusFakeSlave(int slaveId, int numOfRegs, QObject* parent);

public slots:
    bool get_simulationOnOff() const { return m_simulationOn; }
    void setSimulationOnOff(bool onOff);

    // Every request frame of the master reaches every linked slave; each answers its own.
    void receiveSerialFrame(QByteArray serialMsg);

    void setHoldingRegister(int regNum, uint16_t value);
    uint16_t getHoldingRegister(int regNum) const;
    void userSetHoldingRegister(int regNum, uint16_t value);

    void enableSm(bool value);

    void fakeCrcErrorSetTrue();
    void fakeNackErrorSetTrue();
    void fakeWrongNodeErrorSetTrue();
    void fakeTimeoutErrorSetTrue();
    void fakeTimeoutErrorToggle();

    void showView();

    void idleState_onEntry();
    void idleState_onExit();

signals:
    void pollResponse(QByteArray response);
    void serialFrameReceived();
    void frameAcked();
    void disable();
    void enable();
    void holdingRegisterUpdated(int regNum, uint16_t value);

protected:
    bool registerExists(int regNum) const;

    QVector<uint16_t> m_registers;
    bool m_simulationOn = true;

private:
    QByteArray m_receivedFrame;
    bool m_fakeCrcError = false;
    bool m_fakeNackError = false;
    bool m_fakeWrongNodeError = false;
    bool m_fakeTimeoutError = false;
};

#endif // MODBUSFAKESLAVE_H
