#ifndef QMODBUSMASTER_H
#define QMODBUSMASTER_H

#include "z5property.h"
#include "z5statemachine.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class QModbusPollInfo;
class QSerialPort;

// Link record of one node on the line.
struct ModbusSlaveStatus_struct {
    int brokenPolls = 0;
    int threshold = 30;
    bool armed = true;
    bool errorReportEnable = false;
};

// The one Modbus RTU master of the RS-485 line: requesters queue reads and writes of
// holding registers with a poll info of their own and learn the outcome from it. In
// fake mode the frames go to the simulated slaves instead of the port.
class QModbusMaster : public Z5StateMachine
{
    Q_OBJECT
    Z5_PROPERTY(bool, brokenLink)
    Z5_PROPERTY_EMIT_ALWAYS(bool, fakeModeOn)
    Z5_PROPERTY_EMIT_ALWAYS(QString, lastErrorInfo)
    Z5_PROPERTY_EMIT_ALWAYS(int, errorsCount)
    Z5_PROPERTY(int, queueDepth)
    Z5_PROPERTY(int, timeoutsCount)
    Z5_PROPERTY_EMIT_ALWAYS(int, brokenPolls)

public:
    // `port` may still be closed; it is not owned.
    QModbusMaster(QSerialPort* port, QObject* parent);

public slots:
    // Function 3. Returns -1 (nothing queued) for a quantity of 0 or no poll info, else 0.
    qint8 holdingRegistersRead(quint8 nodeId, quint16 startingReg, quint8 quantity,
                               quint8 retryCount, QModbusPollInfo* retInfoPtr,
                               bool l_overrideFakeMode = false);
    // Function 6 for one register, 16 for several; values come from the poll info.
    qint8 holdingRegistersWrite(quint8 nodeId, quint16 startingReg, quint8 quantity,
                                quint8 retryCount, QModbusPollInfo* retInfoPtr,
                                bool l_overrideFakeMode = false);

    void slaveStatusDataInit(int node, bool errorReportEnable = false);
    void logDataEnable();
    void fakeResponseReceive(QByteArray msg);

    void initialState_onEntry();
    void initialState_onExit();

signals:
    void pollRequestMessage(QByteArray msg);
    void logData(QString data);
    void linkIsBroken(int node);
    void modbusErrorInfoStr(QString infoStr);
    void pollRequestSent();
    void moveOnSig();
    void dequeuePollRequest();
    void fakeResponseReceivedSignal();

private:
    static bool requestIsValid(quint8 quantity, const QModbusPollInfo* info);

    QSerialPort* m_port;
    QHash<int, ModbusSlaveStatus_struct> m_slaveStatus;
    bool m_logEnabled = false;
};

#endif // QMODBUSMASTER_H
