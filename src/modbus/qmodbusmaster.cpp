/*
 * Queues register reads and writes for Modbus slaves and runs them one at a time through a state
 * machine. enqueue fills a normal or a high-priority queue; idleState waits for work,
 * pollRequestProcess takes one request, sends it and waits for its reply or the time-out, and
 * finalDelayState pauses before the next. A request goes either to the serial port or, in fake
 * mode, out as a signal whose answer comes back through fakeResponseReceive; both paths meet in
 * pollResponseCompleteness. m_current, the buffers and m_rxCount belong to the exchange in
 * progress, and m_slaveStatus keeps a link record per node.
 */
#include "qmodbusmaster.h"

#include "qmodbuspollinfo.h"
#include "z5machinebuilder.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTime>
#include <QTimer>

#include <cstring>

namespace {

const int finalDelayMs = 20;
// While both queues hold requests, a normal one goes out after this long at the latest.
const qint64 highPriorityWindowMs = 1099;

QString timeStamp()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz"));
}

QString hexBytes(const char* data, int len, const QString& separator)
{
    QStringList parts;
    for (int i = 0; i < len; ++i)
        parts << QStringLiteral("%1").arg(static_cast<quint8>(data[i]), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(separator);
}

qint64 monotonicMs()
{
    // One clock serves every master in the process and starts at the first call, so 0 is a valid
    // reading; m_priorityClockStart therefore marks "not started" with a negative value.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

QModbusMaster::QModbusMaster(QSerialPort* port, QObject* parent)
    : Z5StateMachine(parent)
    , m_port(port)
    , m_clock(monotonicMs)
    , m_txBuffer(ModbusRtuFrame::bufferSize, '\0')
    , m_rxBuffer(ModbusRtuFrame::bufferSize, '\0')
    , m_replyTimer(new QTimer(this))
    , m_finalDelayTimer(new QTimer(this))
{
    if (m_port) {
        // The line runs without handshake lines, 8N1.
        m_port->setFlowControl(QSerialPort::NoFlowControl);
        m_port->setStopBits(QSerialPort::OneStop);
        m_port->setParity(QSerialPort::NoParity);
    }

    m_replyTimer->setObjectName(QStringLiteral("reply timer"));
    m_replyTimer->setSingleShot(true);
    m_replyTimer->setTimerType(Qt::PreciseTimer);
    m_finalDelayTimer->setObjectName(QStringLiteral("final delay timer"));
    m_finalDelayTimer->setSingleShot(true);
    // Every exchange pays this delay; a coarse timer would add up to a millisecond to it.
    m_finalDelayTimer->setTimerType(Qt::PreciseTimer);
    m_finalDelayTimer->setInterval(finalDelayMs);

    connect(this, &QModbusMaster::logData, this, &QModbusMaster::selfLog);
    buildMachine();
}

QModbusMaster::~QModbusMaster() = default;

void QModbusMaster::buildMachine()
{
    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    auto initialState = m.state("initialState");
    auto idleState = m.state("idleState");
    auto pollRequestProcess = m.state("pollRequestProcess");
    auto finalDelayState = m.state("finalDelayState");
    m.initial(initialState);

    m.transition("t_move_on", initialState, idleState)
        .on(this, &QModbusMaster::moveOnSig, "this::moveOnSig()");
    // Guards are named by strings, which the compiler does not check against the methods; a
    // renamed guard must be changed here too.
    m.transition("t_dequeueRequest", idleState, pollRequestProcess)
        .guardedBy(this, "queuesNotEmpty")
        .on(this, &QModbusMaster::dequeuePollRequest, "this::dequeuePollRequest()");
    m.transition("t1acanceled", pollRequestProcess, idleState)
        .on(this, &QModbusMaster::pollRequestWasCancelled, "this::pollRequestWasCancelled()");
    // The retry has no target state, since entering pollRequestProcess anew would drop m_current
    // and take the next request. Its guard and that of tTO_noRetries are opposites, so one
    // time-out fires one of the two.
    m.transition("tTO_retries", pollRequestProcess, nullptr)
        .guardedBy(this, "attemptsRemainingNotZero")
        .on(m_replyTimer, &QTimer::timeout, "replyTimer::timeout()")
        .calls(this, &QModbusMaster::pollRequestSend, "this->pollRequestSend()")
        .calls(this, &QModbusMaster::incBrokenPolls, "this->incBrokenPolls()");
    // A timed-out request goes straight to idle without the final delay. pollStatusSetToTimedOut
    // raises the count that incBrokenPolls then compares with the threshold, so their order
    // matters.
    m.transition("tTO_noRetries", pollRequestProcess, idleState)
        .guardedBy(this, "attemptsRemainingIsZero")
        .on(m_replyTimer, &QTimer::timeout, "replyTimer::timeout()")
        .calls(this, &QModbusMaster::pollStatusSetToTimedOut, "this->pollStatusSetToTimedOut()")
        .calls(this, &QModbusMaster::incBrokenPolls, "this->incBrokenPolls()");
    if (m_port) {
        m.transition("tSerialDataRcvd", pollRequestProcess, nullptr)
            .on(m_port, &QSerialPort::readyRead, "port::readyRead()")
            .calls(this, &QModbusMaster::pollResponseCompleteness,
                   "this->pollResponseCompleteness()");
    }
    m.transition("t_fakeReceivedSig", pollRequestProcess, nullptr)
        .on(this, &QModbusMaster::fakeResponseReceivedSignal, "this::fakeResponseReceivedSignal()")
        .calls(this, &QModbusMaster::pollResponseCompleteness, "this->pollResponseCompleteness()");
    m.transition("tPollComplete", pollRequestProcess, finalDelayState)
        .on(this, &QModbusMaster::sigProcessResponse, "this::sigProcessResponse()")
        .calls(this, &QModbusMaster::pollProcessResponse, "this->pollProcessResponse()")
        .calls(this, &QModbusMaster::decBrokenPolls, "this->decBrokenPolls()");
    // A rejected reply ends the request even when attempts remain; retries are spent on time-outs
    // alone.
    m.transition("tPollNoHope", pollRequestProcess, finalDelayState)
        .on(this, &QModbusMaster::sigResponseNoHope, "this::sigResponseNoHope()")
        .calls(this, &QModbusMaster::pollStatusSetToError, "this->pollStatusSetToError()")
        .calls(this, &QModbusMaster::incBrokenPolls, "this->incBrokenPolls()");
    m.transition("tFinalDelayTO", finalDelayState, idleState)
        .on(m_finalDelayTimer, &QTimer::timeout, "finalDelayTimer::timeout()");
}

void QModbusMaster::setPriorityClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
    // A start taken from the old clock means nothing on the new one.
    m_priorityClockStart = -1;
}

// ---- Requests ----

qint8 QModbusMaster::holdingRegistersRead(quint8 nodeId, quint16 startingReg, quint8 quantity,
                                          quint8 retryCount, QModbusPollInfo* retInfoPtr,
                                          bool l_overrideFakeMode)
{
    if (quantity > ModbusRtuFrame::maxReadQuantity) {
        qWarning() << "read of" << quantity << "registers from node" << nodeId << "refused";
        return -1;
    }
    return enqueue(nodeId, 3, startingReg, quantity, retryCount, retInfoPtr, l_overrideFakeMode);
}

qint8 QModbusMaster::holdingRegistersWrite(quint8 nodeId, quint16 startingReg, quint8 quantity,
                                           quint8 retryCount, QModbusPollInfo* retInfoPtr,
                                           bool l_overrideFakeMode)
{
    if (quantity > ModbusRtuFrame::maxWriteQuantity
        || (retInfoPtr && retInfoPtr->values.size() < quantity)) {
        qWarning() << "write of" << quantity << "registers to node" << nodeId << "refused";
        return -1;
    }
    // A single register goes out as function 6, whose reply repeats the value; function 16 has the
    // quantity repeated instead.
    const quint8 functionCode = quantity == 1 ? 6 : 16;
    return enqueue(nodeId, functionCode, startingReg, quantity, retryCount, retInfoPtr,
                   l_overrideFakeMode);
}

// Returns 0 once the request is queued and -1 when refused, in which case info gets no status;
// callers must look at the result. info is kept as a pointer, and its values are read at each
// send, so they must not shrink or change until the exchange ends.
qint8 QModbusMaster::enqueue(quint8 node, quint8 functionCode, quint16 start, quint8 quantity,
                             quint8 retryCount, QModbusPollInfo* info, bool overrideFakeMode)
{
    if (quantity == 0 || !info)
        return -1;
    // A master that does not run would keep the request for ever (secondary controllers).
    if (!isRunning()) {
        qDebug() << "request to node" << node << "refused: the master is not running";
        return -1;
    }
    auto request = std::make_unique<QModbusPollDesc_struct>();
    request->node = node;
    request->functionCode = functionCode;
    request->startReg = start;
    request->quantity = quantity;
    // retryCount 2 gives three attempts. The cap keeps 255 + 1 from wrapping to 0 in eight bits,
    // which would leave no retry at all.
    request->attemptsLeft = static_cast<quint8>(qMin(255, retryCount + 1));
    request->pollInfo = info;
    request->overrideFakeMode = overrideFakeMode;
    if (info->highPriority())
        m_highQueue.push_back(std::move(request));
    else
        m_normalQueue.push_back(std::move(request));
    info->pollResolved(QMBS_WAITING_IN_QUEUE);
    // Emitted after the push because queuesNotEmpty guards the transition. Outside idleState no
    // transition here reacts to it, and idleState_onEntry emits it again.
    emit dequeuePollRequest();
    return 0;
}

// ---- Link records ----

void QModbusMaster::slaveStatusDataInit(int node, bool errorReportEnable)
{
    // Announcing a known node again replaces its record, along with its count of broken polls.
    ModbusSlaveStatus_struct status;
    status.errorReportEnable = errorReportEnable;
    m_slaveStatus.insert(node, status);
}

ModbusSlaveStatus_struct& QModbusMaster::linkRecord(int node)
{
    // A node nobody announced gets a record that never reports.
    return m_slaveStatus[node];
}

void QModbusMaster::resetLinkRecord(int node)
{
    auto it = m_slaveStatus.find(node);
    if (it == m_slaveStatus.end())
        return;
    it->brokenPolls = 0;
    it->armed = true;
}

// Reports a broken link once the count has reached the threshold; the count itself is raised in
// pollStatusSetToTimedOut. With a threshold of 3 and reporting enabled, the third request in a row
// to run out of attempts clears armed and emits linkIsBroken, and further failures stay silent
// until a sound reply arms the record again.
void QModbusMaster::incBrokenPolls()
{
    if (!m_current)
        return;
    auto it = m_slaveStatus.find(m_current->node);
    if (it == m_slaveStatus.end() || it->brokenPolls < it->threshold || !it->armed)
        return;
    it->armed = false;
    if (!it->errorReportEnable)
        return;
    set_brokenLink(true);
    emit linkIsBroken(m_current->node);
}

void QModbusMaster::decBrokenPolls()
{
    // Sets the count back to zero rather than lowering it by one.
    if (m_current)
        resetLinkRecord(m_current->node);
}

// ---- Logging and fake mode ----

void QModbusMaster::logDataEnable()
{
    m_logEnabled = true;
}

void QModbusMaster::selfLog(QString data)
{
    qDebug() << data;
}

void QModbusMaster::fakeResponseReceive(QByteArray msg)
{
    // A simulator must not overwrite what the real line is delivering.
    if (!routedToFake()) {
        qDebug() << "simulated reply dropped: the request on the line is not simulated";
        return;
    }
    if (msg.size() > m_rxBuffer.size()) {
        qWarning() << "simulated reply of" << msg.size() << "bytes dropped";
        return;
    }
    // Copied to the start of the buffer, not appended, so msg must hold the whole reply.
    memcpy(m_rxBuffer.data(), msg.constData(), static_cast<size_t>(msg.size()));
    m_rxCount = msg.size();
    emit fakeResponseReceivedSignal();
}

bool QModbusMaster::routedToFake() const
{
    return m_fakeModeOn && !(m_current && m_current->overrideFakeMode);
}

// ---- States ----

void QModbusMaster::initialState_onEntry()
{
    emit moveOnSig();
}

void QModbusMaster::initialState_onExit()
{
}

void QModbusMaster::idleState_onEntry()
{
    // Frees the finished request, so transition calls that use m_current must have run by now.
    m_current.reset();
    m_rxCount = 0;
    m_expectedNode = 0;
    // Requests queued during the last exchange had their signal go unheard, so the queues are
    // tried again here.
    emit dequeuePollRequest();
}

void QModbusMaster::idleState_onExit()
{
}

void QModbusMaster::pollRequestProcess_onEntry()
{
    m_current.reset();
    m_rxCount = 0;
    takeNextRequest();
    // Cancelled requests stay queued until their turn and are dropped here unsent. An empty
    // m_current counts as cancelled too, which leads back to idle.
    if (currentIsCancelled())
        emit pollRequestWasCancelled();
    else
        pollRequestSend();
}

void QModbusMaster::pollRequestProcess_onExit()
{
    // The exchange is over: a reply timer left running would only wake the loop for
    // nothing once its time had passed.
    m_replyTimer->stop();
}

void QModbusMaster::finalDelayState_onEntry()
{
    m_finalDelayTimer->start();
}

void QModbusMaster::finalDelayState_onExit()
{
}

qint64 QModbusMaster::priorityClockElapsed() const
{
    return m_priorityClockStart < 0 ? 0 : m_clock() - m_priorityClockStart;
}

// High-priority requests go first, but a waiting normal one is taken once more than 1099 ms have
// passed since m_priorityClockStart. That start moves whenever a normal request is taken, or a
// high one while no normal one waits. So with the start at 5000, a normal request queued at 5200
// behind a busy high queue is taken at the first turn from 6100 on.
void QModbusMaster::takeNextRequest()
{
    if (!m_normalQueue.empty()
        && (m_highQueue.empty() || priorityClockElapsed() > highPriorityWindowMs)) {
        // Read before the pop, so the depth includes the request being taken.
        set_queueDepth(static_cast<int>(m_normalQueue.size()));
        m_current = std::move(m_normalQueue.front());
        m_normalQueue.pop_front();
        m_priorityClockStart = m_clock();
    } else if (!m_highQueue.empty()) {
        m_current = std::move(m_highQueue.front());
        m_highQueue.pop_front();
        if (m_normalQueue.empty())
            m_priorityClockStart = m_clock();
    }
}

bool QModbusMaster::currentIsCancelled() const
{
    return !m_current || !m_current->pollInfo
        || m_current->pollInfo->get_state() == QMBS_REQUEST_CANCELED;
}

// ---- Guards ----

bool QModbusMaster::queuesNotEmpty() const
{
    return !m_normalQueue.empty() || !m_highQueue.empty();
}

bool QModbusMaster::attemptsRemainingNotZero() const
{
    return m_current && m_current->attemptsLeft > 0;
}

bool QModbusMaster::attemptsRemainingIsZero() const
{
    return m_current && m_current->attemptsLeft == 0;
}

// ---- Sending ----

ModbusRtuFrame::Request QModbusMaster::frameRequest() const
{
    ModbusRtuFrame::Request req;
    req.node = m_current->node;
    req.functionCode = m_current->functionCode;
    req.start = m_current->startReg;
    req.quantity = m_current->quantity;
    return req;
}

void QModbusMaster::pollRequestSend()
{
    // A retry also comes through here, so a request cancelled while waiting is not sent again.
    if (currentIsCancelled()) {
        emit pollRequestWasCancelled();
        return;
    }
    const bool fake = routedToFake();
    // Whatever a slave said after its time-out must not be taken for this reply.
    if (!fake && m_port && m_port->bytesAvailable() > 0)
        m_port->readAll();
    // Cleared before sending: a simulator connected directly to pollRequestMessage can answer
    // inside the emit, and clearing later would wipe its reply.
    m_rxCount = 0;
    m_rxBuffer.fill('\0');

    const int len = ModbusRtuFrame::buildRequest(m_txBuffer.data(), frameRequest(),
                                                 m_current->pollInfo->values);
    m_expectedNode = m_current->node;
    if (fake)
        emit pollRequestMessage(QByteArray(m_txBuffer.constData(), len));
    else if (m_port && m_port->isOpen())
        writeToPort(len);

    // Counted down at the send, so the time-out guards see the attempts still left: with three,
    // they read 2, 1 and then 0, which ends the request.
    if (m_current->attemptsLeft > 0)
        --m_current->attemptsLeft;
    if (m_logEnabled)
        emit logData(sendLine(len));
    m_current->pollInfo->pollResolved(QMBS_REQUEST_ISSUED);
    m_replyTimer->start(m_current->pollInfo->get_timeoutMs());
    emit pollRequestSent();
}

void QModbusMaster::writeToPort(int len)
{
    m_port->write(m_txBuffer.constData(), len);
    // Hand the frame to the driver now rather than on the next turn of the event loop.
    m_port->flush();
}

// ---- Replies ----

void QModbusMaster::readPortIntoBuffer()
{
    if (!m_port || m_port->bytesAvailable() <= 0)
        return;
    // A reply can arrive in pieces, so new bytes go behind those already held, and room keeps them
    // within the 256 bytes of the buffer.
    const qint64 room = m_rxBuffer.size() - m_rxCount;
    const qint64 got = m_port->read(m_rxBuffer.data() + m_rxCount, room);
    if (got > 0)
        m_rxCount += static_cast<int>(got);
}

// Runs on each batch of bytes from the port and on each simulated reply. Late frames are removed
// from the front first, then the rest is checked; an incomplete reply returns without a signal and
// leaves the reply timer running. Otherwise one signal ends the exchange: sigProcessResponse for a
// sound reply, exception replies included, or sigResponseNoHope.
void QModbusMaster::pollResponseCompleteness()
{
    if (!m_current)
        return;
    // A simulated reply is already in the buffer; reading the port would mix in bytes from the
    // line.
    if (!routedToFake())
        readPortIntoBuffer();

    const ModbusRtuFrame::Request req = frameRequest();
    if (!dropLateReplies(req))
        return;
    const char* buf = m_rxBuffer.constData();
    if (m_rxCount > 3 && static_cast<quint8>(buf[0]) == req.node
        && (static_cast<quint8>(buf[1]) & 0x7F) == req.functionCode
        && ModbusRtuFrame::isException(buf)) {
        set_lastErrorInfo(QStringLiteral("Nack: %1, %2, %3")
                              .arg(req.node).arg(req.functionCode).arg(req.start));
        set_errorsCount(m_errorsCount + 1);
    }

    quint16 crc = 0;
    const ModbusRtuFrame::Check check =
        ModbusRtuFrame::check(req, m_current->pollInfo ? m_current->pollInfo->values
                                                       : QList<quint16>(),
                              buf, m_rxCount, &crc);
    if (check == ModbusRtuFrame::Incomplete)
        return;
    if (check == ModbusRtuFrame::Complete) {
        logReply(true);
        // Creates the record when the node is new, because resetLinkRecord skips unknown nodes.
        linkRecord(req.node);
        resetLinkRecord(req.node);
        emit sigProcessResponse();
        return;
    }
    rejectReply(check, crc);
    emit sigResponseNoHope();
}

// A reply that missed its own request's time-out can arrive while the next request waits;
// it is dropped, and the wait for the awaited reply goes on. False while such a frame is
// still arriving.
bool QModbusMaster::dropLateReplies(const ModbusRtuFrame::Request& req)
{
    // Several late frames can stand in a row. Each pass removes one, so the loop ends when the
    // front is no late frame or an unfinished one: an 8-byte write echo ahead of 3 bytes of the
    // awaited read leaves m_rxCount at 3.
    for (;;) {
        const int late = ModbusRtuFrame::lateReplyLength(req, m_rxBuffer.constData(), m_rxCount);
        if (late < 0)
            return false;
        if (late == 0)
            return true;
        const QString dropped = hexBytes(m_rxBuffer.constData(), late, QStringLiteral(" "));
        qInfo() << "Modbus: late reply dropped while waiting for function" << req.functionCode
                << "of node" << req.node << ":" << dropped;
        if (m_logEnabled)
            emit logData(QStringLiteral("LATE ") + timeStamp() + QStringLiteral(" < ") + dropped);
        m_rxCount -= late;
        memmove(m_rxBuffer.data(), m_rxBuffer.constData() + late, size_t(m_rxCount));
    }
}

// Sets lastErrorInfo before logReply(false), which puts it into the log text. Needs m_current for
// the request's fields.
void QModbusMaster::rejectReply(ModbusRtuFrame::Check check, quint16 computedCrc)
{
    const char* buf = m_rxBuffer.constData();
    const QString request = QStringLiteral("%1, %2, %3")
                                .arg(m_current->node)
                                .arg(m_current->functionCode)
                                .arg(m_current->startReg);
    switch (check) {
    case ModbusRtuFrame::WrongNode:
        set_lastErrorInfo(QStringLiteral("IC: %1").arg(static_cast<quint8>(buf[0])));
        break;
    case ModbusRtuFrame::WrongFunction:
        set_lastErrorInfo(QStringLiteral("Bad function: %1,%2").arg(request)
                              .arg(static_cast<quint8>(buf[1])));
        break;
    case ModbusRtuFrame::WrongByteCount:
        set_lastErrorInfo(QStringLiteral("Bad byte count: %1,%2").arg(request)
                              .arg(static_cast<quint8>(buf[2])));
        break;
    case ModbusRtuFrame::BadEcho:
        set_lastErrorInfo(QStringLiteral("Bad echo: %1").arg(request));
        break;
    default:
        set_lastErrorInfo(QStringLiteral("Bad CRC: %1,%2").arg(request)
                              .arg(computedCrc, 0, 16));
        break;
    }
    set_errorsCount(m_errorsCount + 1);
    logReply(false);
}

QString QModbusMaster::requestText() const
{
    QStringList data;
    const QModbusPollInfo* info = m_current->pollInfo;
    if (info) {
        for (quint16 v : info->values)
            data << QString::number(v, 16);
    }
    return QStringLiteral("\nPoll Request Info:\nFunction: %1\nAddress: %2\nQuantity Regs: %3"
                          "\nData : %4")
        .arg(m_current->functionCode)
        .arg(m_current->startReg)
        .arg(m_current->quantity)
        .arg(data.join(QLatin1Char(' ')));
}

// A good reply is logged when logging is on and ends there. A bad one emits modbusErrorInfoStr in
// either case, with an empty text while logging is off.
void QModbusMaster::logReply(bool good)
{
    const QString received = hexBytes(m_rxBuffer.constData(), m_rxCount, QStringLiteral(" "));
    if (good) {
        if (m_logEnabled)
            emit logData(QStringLiteral("GOOD! ") + timeStamp() + QStringLiteral(" < ") + received);
        return;
    }
    QString text;
    if (m_logEnabled) {
        text = QStringLiteral("Modbus Error:\n") + m_lastErrorInfo + QStringLiteral(";  ")
            + timeStamp() + QStringLiteral(" < ") + received + requestText();
        emit logData(text);
    }
    emit modbusErrorInfoStr(text);
}

// Writes the request in hex, field by field. A function 16 write of values 1 and 2 from register 3
// of node 2 reads 02 10 0003 0002 04 0001 0002 and then the CRC.
QString QModbusMaster::sendLine(int len) const
{
    const char* tx = m_txBuffer.constData();
    QString line = timeStamp() + QStringLiteral(" > ") + hexBytes(tx, 2, QStringLiteral(" "));
    int i = 2;
    // Fields: start, then quantity or value; function 16 adds the byte count and data.
    const int headerEnd = m_current->functionCode == 16 ? 7 : 6;
    while (i < headerEnd) {
        const int field = (i == 6) ? 1 : 2;
        line += QLatin1Char(' ') + hexBytes(tx + i, field, QString());
        i += field;
    }
    while (i < len - 2) {
        line += QLatin1Char(' ') + hexBytes(tx + i, 2, QString());
        i += 2;
    }
    line += QLatin1Char(' ') + hexBytes(tx + len - 2, 2, QString());
    return line;
}

void QModbusMaster::pollProcessResponse()
{
    if (!m_current)
        return;
    const int node = m_current->node;
    // A cancelled request gets neither values nor a status, but its node did answer, so the link
    // record below is reset all the same.
    if (!currentIsCancelled()) {
        QModbusPollInfo* info = m_current->pollInfo;
        const char* buf = m_rxBuffer.constData();
        if (ModbusRtuFrame::isException(buf)) {
            info->pollResolved(QMBS_ERROR_RETURNED);
            set_lastErrorInfo(QStringLiteral("NACK; Func: %1, StartReg#: %2")
                                  .arg(m_current->functionCode)
                                  .arg(m_current->startReg));
            set_errorsCount(m_errorsCount + 1);
        } else {
            if (m_current->functionCode == 3)
                ModbusRtuFrame::storeReadRegisters(buf, m_rxCount, info->values);
            info->pollResolved(QMBS_GOOD_REPLY_FOUND);
        }
    }
    // The requester's slots may have run a nested event loop; the record is looked up anew.
    auto it = m_slaveStatus.find(node);
    if (it == m_slaveStatus.end())
        return;
    it->brokenPolls = 0;
    it->armed = true;
    // Nodes without error reporting leave brokenLink alone, as they do in incBrokenPolls.
    if (it->errorReportEnable)
        set_brokenLink(false);
}

void QModbusMaster::pollStatusSetToTimedOut()
{
    if (currentIsCancelled())
        return;
    m_current->pollInfo->pollResolved(QMBS_REPLY_TIMEDOUT);
    ModbusSlaveStatus_struct& record = linkRecord(m_current->node);
    // Counts requests that used up their attempts, not single time-outs, and stops at the
    // threshold, which is all incBrokenPolls compares with.
    if (record.brokenPolls < record.threshold)
        ++record.brokenPolls;
}

// Leaves brokenPolls as it is, so rejected replies do not bring a link nearer to its threshold.
void QModbusMaster::pollStatusSetToError()
{
    if (!currentIsCancelled())
        m_current->pollInfo->pollResolved(QMBS_ERROR_RETURNED);
}
