#ifndef MODBUSFAKESLAVE_H
#define MODBUSFAKESLAVE_H

#include "z5property.h"
#include "z5statemachine.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <cstdint>

class FakeModbusWidget;
class QTimer;

// Stands in for one Modbus RTU slave: keeps a holding-register image and answers the
// frames the master hands out in fake mode, so the bus code runs without hardware.
// Faults can be injected to exercise the master's error handling.
class ModbusFakeSlave : public Z5StateMachine
{
    Q_OBJECT
    Z5_PROPERTY_EMIT_ALWAYS(int, slaveId)
    Z5_PROPERTY_EMIT_ALWAYS(int, startAddr)
    Z5_PROPERTY_EMIT_ALWAYS(int, numOfRegs)
    Z5_PROPERTY_EMIT_ALWAYS(int, mbOperation)

public:
    ModbusFakeSlave(int slaveId, int numOfRegs, QObject* parent);
    // The register window is a window of its own: it goes with the slave.
    ~ModbusFakeSlave() override;

    // Reads may name registers up to this one; those beyond the image read as 0.
    static constexpr int highestReadableRegister = 2999;

public slots:
    bool get_simulationOnOff() const { return m_simulationOn; }
    void setSimulationOnOff(bool onOff);

    // Every request frame of the master reaches every linked slave; each answers its own.
    void receiveSerialFrame(QByteArray serialMsg);

    void processSerialFrame();
    // Guard of the reply delay: a whole frame for another node is dropped unseen, so that
    // the slaves a request is not for do not each wait out a delay for nothing.
    bool frameMayBeMine() const;
    void processReadHoldingRegisters(QByteArray message);
    void processWriteHoldingRegister(QByteArray message);
    void processMultiWriteHoldingRegisters(QByteArray message);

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

    void disabledState_onEntry();
    void disabledState_onExit();
    void idleState_onEntry();
    void idleState_onExit();
    void receivedState_onEntry();
    void receivedState_onExit();

signals:
    void pollResponse(QByteArray response);
    void serialFrameReceived();
    void frameAcked();
    void disable();
    void enable();
    void holdingRegisterUpdated(int regNum, uint16_t value);

protected:
    bool registerExists(int regNum) const;
    // Opens a register window with the kind of slave's labels; `timeoutToggles` makes its
    // "Timeout" button switch the fault off again.
    void openView(const QStringList& names, bool timeoutToggles);

    QVector<uint16_t> m_registers;
    bool m_simulationOn = true;

private:
    quint8 node() const { return static_cast<quint8>(m_slaveId & 0xFF); }
    bool requestFits(const QByteArray& message, int minimum) const;
    void sendReply(int len);

    QByteArray m_receivedFrame;
    QByteArray m_requestDataUnit;
    QByteArray m_replyBuffer;
    QTimer* m_scTimer;
    bool m_fakeCrcError = false;
    bool m_fakeNackError = false;
    bool m_fakeWrongNodeError = false;
    bool m_fakeTimeoutError = false;
    QPointer<FakeModbusWidget> m_view;
};

#endif // MODBUSFAKESLAVE_H
