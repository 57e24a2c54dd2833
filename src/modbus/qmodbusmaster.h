#ifndef QMODBUSMASTER_H
#define QMODBUSMASTER_H

#include "modbusrtuframe.h"
#include "z5property.h"
#include "z5statemachine.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class QModbusPollInfo;
class QSerialPort;
class QTimer;

// Link record of one node on the line.
struct ModbusSlaveStatus_struct {
    int brokenPolls = 0;
    int threshold = 30;
    bool armed = true;
    bool errorReportEnable = false;
};

// One queued request.
struct QModbusPollDesc_struct {
    quint8 node = 0;
    quint8 functionCode = 0;
    quint16 startReg = 0;
    quint16 quantity = 0;
    quint8 attemptsLeft = 0;
    // A requester that goes away while its request waits leaves a null here, not a
    // dangling pointer; such a request is dropped like a cancelled one.
    QPointer<QModbusPollInfo> pollInfo;
    bool overrideFakeMode = false;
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
    // `port` may still be closed, or null when only simulated slaves are used; it is
    // not owned.
    QModbusMaster(QSerialPort* port, QObject* parent);
    ~QModbusMaster() override;

    // Milliseconds of a monotonic clock for the priority rule; tests drive it by hand.
    void setPriorityClock(std::function<qint64()> clock);

public slots:
    // Function 3. Returns -1 (nothing queued) when the master is not running, for no
    // poll info, or a quantity outside 1..125; else 0.
    qint8 holdingRegistersRead(quint8 nodeId, quint16 startingReg, quint8 quantity,
                               quint8 retryCount, QModbusPollInfo* retInfoPtr,
                               bool l_overrideFakeMode = false);
    // Function 6 for one register, 16 for several; values come from the poll info,
    // which must hold at least `quantity` of them (1..123), else -1.
    qint8 holdingRegistersWrite(quint8 nodeId, quint16 startingReg, quint8 quantity,
                                quint8 retryCount, QModbusPollInfo* retInfoPtr,
                                bool l_overrideFakeMode = false);

    void slaveStatusDataInit(int node, bool errorReportEnable = false);
    void logDataEnable();
    void fakeResponseReceive(QByteArray msg);
    void selfLog(QString data);

    // State slots.
    void initialState_onEntry();
    void initialState_onExit();
    void idleState_onEntry();
    void idleState_onExit();
    void pollRequestProcess_onEntry();
    void pollRequestProcess_onExit();
    void finalDelayState_onEntry();
    void finalDelayState_onExit();

    // Transition guards.
    bool queuesNotEmpty() const;
    bool attemptsRemainingNotZero() const;
    bool attemptsRemainingIsZero() const;

    // Transition actions.
    void pollRequestSend();
    void pollResponseCompleteness();
    void pollProcessResponse();
    void pollStatusSetToTimedOut();
    void pollStatusSetToError();
    void incBrokenPolls();
    void decBrokenPolls();

signals:
    void pollRequestMessage(QByteArray msg);
    void logData(QString data);
    void linkIsBroken(int node);
    void modbusErrorInfoStr(QString infoStr);
    void pollRequestSent();
    void moveOnSig();
    void dequeuePollRequest();
    void fakeResponseReceivedSignal();
    void pollRequestWasCancelled();
    void sigProcessResponse();
    void sigResponseNoHope();

private:
    using Request = std::unique_ptr<QModbusPollDesc_struct>;

    void buildMachine();
    qint8 enqueue(quint8 node, quint8 functionCode, quint16 start, quint8 quantity,
                  quint8 retryCount, QModbusPollInfo* info, bool overrideFakeMode);
    void takeNextRequest();
    bool currentIsCancelled() const;
    bool routedToFake() const;
    void writeToPort(int len);
    void readPortIntoBuffer();
    bool dropLateReplies(const ModbusRtuFrame::Request& req);
    void rejectReply(ModbusRtuFrame::Check check, quint16 computedCrc);
    void logReply(bool good);
    QString sendLine(int len) const;
    QString requestText() const;
    ModbusRtuFrame::Request frameRequest() const;
    ModbusSlaveStatus_struct& linkRecord(int node);
    void resetLinkRecord(int node);
    qint64 priorityClockElapsed() const;

    QSerialPort* m_port;
    std::deque<Request> m_normalQueue;
    std::deque<Request> m_highQueue;
    Request m_current;
    std::function<qint64()> m_clock;
    qint64 m_priorityClockStart = -1;
    QByteArray m_txBuffer;
    QByteArray m_rxBuffer;
    int m_rxCount = 0;
    quint8 m_expectedNode = 0;
    QTimer* m_replyTimer;
    QTimer* m_finalDelayTimer;
    QHash<int, ModbusSlaveStatus_struct> m_slaveStatus;
    bool m_logEnabled = false;
};

#endif // QMODBUSMASTER_H
