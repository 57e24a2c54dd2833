#include "qmodbusmaster.h"

#include "qmodbuspollinfo.h"
#include "z5machinebuilder.h"

#include <QDebug>
#include <QSerialPort>

QModbusMaster::QModbusMaster(QSerialPort* port, QObject* parent)
    : Z5StateMachine(parent)
    , m_port(port)
{
    if (m_port) {
        // The line runs without handshake lines, 8N1.
        m_port->setFlowControl(QSerialPort::NoFlowControl);
        m_port->setStopBits(QSerialPort::OneStop);
        m_port->setParity(QSerialPort::NoParity);
    }

    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    m.initial(m.state("initialState"));
}

bool QModbusMaster::requestIsValid(quint8 quantity, const QModbusPollInfo* info)
{
    return quantity != 0 && info != nullptr;
}

qint8 QModbusMaster::holdingRegistersRead(quint8 nodeId, quint16 startingReg, quint8 quantity,
                                          quint8 retryCount, QModbusPollInfo* retInfoPtr,
                                          bool l_overrideFakeMode)
{
    Q_UNUSED(nodeId)
    Q_UNUSED(startingReg)
    Q_UNUSED(retryCount)
    Q_UNUSED(l_overrideFakeMode)
    return requestIsValid(quantity, retInfoPtr) ? 0 : -1;
}

qint8 QModbusMaster::holdingRegistersWrite(quint8 nodeId, quint16 startingReg, quint8 quantity,
                                           quint8 retryCount, QModbusPollInfo* retInfoPtr,
                                           bool l_overrideFakeMode)
{
    Q_UNUSED(nodeId)
    Q_UNUSED(startingReg)
    Q_UNUSED(retryCount)
    Q_UNUSED(l_overrideFakeMode)
    return requestIsValid(quantity, retInfoPtr) ? 0 : -1;
}

void QModbusMaster::slaveStatusDataInit(int node, bool errorReportEnable)
{
    ModbusSlaveStatus_struct status;
    status.errorReportEnable = errorReportEnable;
    m_slaveStatus.insert(node, status);
}

void QModbusMaster::logDataEnable()
{
    m_logEnabled = true;
}

void QModbusMaster::fakeResponseReceive(QByteArray msg)
{
    Q_UNUSED(msg)
}

void QModbusMaster::initialState_onEntry()
{
}

void QModbusMaster::initialState_onExit()
{
}
