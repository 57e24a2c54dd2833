/*
 * Answers Modbus RTU requests from a register image held in memory. receiveSerialFrame stores a
 * frame and signals the state machine, which waits out a short delay in receivedState and then
 * runs processSerialFrame. That checks length, node and CRC and hands the request to the handler
 * for its function code, which reads or writes m_registers and builds the answer in m_replyBuffer.
 * sendReply applies pending faults, adds the CRC and emits the result. Changes to the image are
 * announced by holdingRegisterUpdated, which keeps an open register window current.
 */
#include "modbusfakeslave.h"

#include "fakemodbuswidget.h"
#include "qrxcrc.h"
#include "z5machinebuilder.h"

#include <QDebug>
#include <QTimer>

namespace {

const int replyDelayMs = 5;
// Guarantees a node byte, a function code and two CRC bytes, so the fixed offsets in
// processSerialFrame exist.
const int minFrameLength = 5;
// A read reply stops once a register's high byte would land past this byte.
const int lastReadDataByte = 253;
const int replyBufferSize = 256;

// The cast stops bytes from 0x80 up turning negative where char is signed, which would spoil
// comparisons and the OR in wordAt. The index is not checked here; callers test the length first.
quint8 byteAt(const QByteArray& a, int i)
{
    return static_cast<quint8>(a.at(i));
}

int wordAt(const QByteArray& a, int i)
{
    // High byte first, as Modbus sends its words: 0x01 0x2C gives 300.
    return (byteAt(a, i) << 8) | byteAt(a, i + 1);
}

} // namespace

ModbusFakeSlave::ModbusFakeSlave(int slaveId, int numOfRegs, QObject* parent)
    : Z5StateMachine(parent)
    , m_registers(qMax(0, numOfRegs), 0)
    , m_replyBuffer(replyBufferSize, '\0')
    , m_scTimer(new QTimer(this))
{
    // Register updates may cross queued connections (the register window, the hub).
    qRegisterMetaType<uint16_t>("uint16_t");
    m_slaveId = slaveId;
    // Holds the image size only until the first request, whose quantity replaces it. Bounds checks
    // therefore use m_registers.size().
    m_numOfRegs = numOfRegs;
    m_scTimer->setObjectName(QStringLiteral("scTimer"));
    m_scTimer->setSingleShot(true);

    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    auto disabledState = m.state("disabledState");
    auto idleState = m.state("idleState");
    auto receivedState = m.state("receivedState");
    m.initial(idleState);
    m.transition("t_enable", disabledState, idleState)
        .on(this, &ModbusFakeSlave::enable, "this::enable()");
    m.transition("t_disable", idleState, disabledState)
        .on(this, &ModbusFakeSlave::disable, "this::disable()");
    // Frames are picked up in idleState alone: a disabled slave stays silent, and a frame arriving
    // during the delay does not start a second one.
    m.transition("t_msgRcv", idleState, receivedState)
        .guardedBy(this, "frameMayBeMine")
        .on(this, &ModbusFakeSlave::serialFrameReceived, "this::serialFrameReceived()");
    m.transition("t_respondTimer", receivedState, idleState)
        .on(m_scTimer, &QTimer::timeout, "scTimer::timeout()")
        .calls(this, &ModbusFakeSlave::processSerialFrame, "this->processSerialFrame()");
}

// Sets the flag for simulation steps only; requests are answered either way.
void ModbusFakeSlave::setSimulationOnOff(bool onOff)
{
    m_simulationOn = onOff;
}

void ModbusFakeSlave::receiveSerialFrame(QByteArray serialMsg)
{
    // Stored before the signal, because both the guard and processSerialFrame read the frame from
    // this member.
    m_receivedFrame = serialMsg;
    emit serialFrameReceived();
}

// ---- Frame check and answers ----

bool ModbusFakeSlave::frameMayBeMine() const
{
    // A runt is logged by every slave, whoever it was meant for.
    return m_receivedFrame.size() < minFrameLength || byteAt(m_receivedFrame, 0) == node();
}

// A frame that fails a check, or has a function code without a handler, gets no reply at all, so
// the master sees silence rather than an error answer.
void ModbusFakeSlave::processSerialFrame()
{
    const QByteArray frame = m_receivedFrame;
    const int len = frame.size();
    // Checked again although the guard did so: a frame for another node may have replaced
    // m_receivedFrame during the delay.
    const bool mine = len > 0 && byteAt(frame, 0) == node();
    if (len < minFrameLength) {
        // Every slave on the line sees a runt, whoever it was meant for.
        qDebug().nospace().noquote() << "Message too short! Only " << len << " bytes.";
        return;
    }
    if (!mine)
        return;
    const int crc = qrxCrc(frame.constData(), len - 2);
    // The CRC travels low byte first, unlike the other words: a frame ending in C5 CD carries
    // 0xCDC5.
    const int carried = byteAt(frame, len - 2) | (byteAt(frame, len - 1) << 8);
    if (crc != carried) {
        qDebug().nospace().noquote() << "Modbus Fake Slave: *failed CRC "
                                     << QString::asprintf("calculated %4.4X, msg %4.4X", crc, carried);
        return;
    }
    // Drops the node byte and the two CRC bytes. In what remains, the function code is at 0, the
    // address at 1 and the quantity or value at 3.
    m_requestDataUnit = frame.mid(1, len - 3);
    switch (byteAt(m_requestDataUnit, 0)) {
    case 3:
        processReadHoldingRegisters(m_requestDataUnit);
        break;
    case 6:
        processWriteHoldingRegister(m_requestDataUnit);
        break;
    case 16:
        processMultiWriteHoldingRegisters(m_requestDataUnit);
        break;
    default:
        break;
    }
}

bool ModbusFakeSlave::requestFits(const QByteArray& message, int minimum) const
{
    // The handlers ask for 5 bytes, the function code and two words. On false they return without
    // a reply.
    if (message.size() >= minimum)
        return true;
    qDebug() << objectName() << "request of" << message.size() << "bytes is too short";
    return false;
}

void ModbusFakeSlave::processReadHoldingRegisters(QByteArray message)
{
    if (!requestFits(message, 5))
        return;
    const int start = wordAt(message, 1);
    const int quantity = wordAt(message, 3);
    set_startAddr(start);
    set_numOfRegs(quantity);
    set_mbOperation(0);

    int n = 0;
    // Three limits apply: start 2990 with quantity 20 gives 10 registers, up to 2999, and start 0
    // with quantity 200 gives 126, whose last high byte sits at 253.
    if (quantity != 0 && start <= highestReadableRegister)
        n = qMin(qMin(quantity, highestReadableRegister + 1 - start), (lastReadDataByte - 1) / 2);
    const int len = 3 + 2 * n;
    // 126 registers need 3 + 252 + 2 = 257 bytes, one more than the initial buffer. Resizing may
    // move the data, so it has to precede taking the pointer.
    if (m_replyBuffer.size() < len + 2)
        m_replyBuffer.resize(len + 2);
    char* out = m_replyBuffer.data();
    out[0] = static_cast<char>(node());
    out[1] = 3;
    out[2] = static_cast<char>((2 * quantity) & 0xFF);
    for (int i = 0; i < n; ++i) {
        // Registers past the image read as 0: never outside the image.
        const uint16_t value = getHoldingRegister(start + i);
        out[3 + 2 * i] = static_cast<char>(value >> 8);
        out[4 + 2 * i] = static_cast<char>(value & 0xFF);
    }
    sendReply(len);
}

void ModbusFakeSlave::processWriteHoldingRegister(QByteArray message)
{
    if (!requestFits(message, 5))
        return;
    const int address = wordAt(message, 1);
    const uint16_t value = static_cast<uint16_t>(wordAt(message, 3));
    if (registerExists(address)) {
        m_registers[address] = value;
        emit holdingRegisterUpdated(address, value);
    } else {
        qDebug() << objectName() << "has no register" << address;
    }
    set_startAddr(address);
    set_numOfRegs(1);
    set_mbOperation(1);

    char* out = m_replyBuffer.data();
    out[0] = static_cast<char>(node());
    out[1] = 6;
    // Echoes address and value, also when the register does not exist and nothing was stored.
    for (int i = 1; i <= 4; ++i)
        out[i + 1] = message.at(i);
    sendReply(6);
}

// Values start at byte 6, behind the byte count at 5, which is not read; the length of the message
// decides what is there. With 10 bytes and quantity 3, values 0 and 1 are stored and value 2 is
// skipped.
void ModbusFakeSlave::processMultiWriteHoldingRegisters(QByteArray message)
{
    if (!requestFits(message, 5))
        return;
    const int start = wordAt(message, 1);
    const int quantity = wordAt(message, 3);
    set_startAddr(start);
    set_numOfRegs(quantity);
    set_mbOperation(1);

    int skipped = 0;
    for (int k = 0; k < quantity; ++k) {
        // Only values that came with the frame, and only into the image.
        if (7 + 2 * k >= message.size() || !registerExists(start + k)) {
            ++skipped;
            continue;
        }
        const uint16_t value = static_cast<uint16_t>(wordAt(message, 6 + 2 * k));
        m_registers[start + k] = value;
        emit holdingRegisterUpdated(start + k, value);
    }
    if (skipped > 0)
        qDebug() << objectName() << "left" << skipped << "of" << quantity << "registers from"
                 << start << "unwritten";

    char* out = m_replyBuffer.data();
    out[0] = static_cast<char>(node());
    out[1] = 16;
    // Start and quantity are echoed as requested, even if some registers were skipped.
    for (int i = 1; i <= 4; ++i)
        out[i + 1] = message.at(i);
    sendReply(6);
}

// Applies the pending faults to the reply of `len` bytes (without CRC) and sends it.
void ModbusFakeSlave::sendReply(int len)
{
    // The caller must leave room for two CRC bytes behind `len`.
    char* out = m_replyBuffer.data();
    // Done before the CRC is computed, so the error answer carries a matching one: function 3
    // becomes 0x83.
    if (m_fakeNackError) {
        out[1] = static_cast<char>(byteAt(m_replyBuffer, 1) | 0x80);
        m_fakeNackError = false;
    }
    const int crc = qrxCrc(out, len);
    out[len] = static_cast<char>(crc & 0xFF);
    out[len + 1] = static_cast<char>((crc >> 8) & 0xFF);
    len += 2;
    // At most one of these three faults acts on a reply; the others stay pending. With a CRC fault
    // and a timeout both set, this reply goes out damaged and the next one is withheld.
    if (m_fakeCrcError) {
        out[len - 1] = static_cast<char>(~byteAt(m_replyBuffer, len - 1));
        m_fakeCrcError = false;
    } else if (m_fakeWrongNodeError) {
        // The XOR always yields a different node: 1 becomes 126.
        out[0] = static_cast<char>(byteAt(m_replyBuffer, 0) ^ 0x7F);
        m_fakeWrongNodeError = false;
    } else if (m_fakeTimeoutError) {
        // The flag is not cleared here, so replies stay away until fakeTimeoutErrorToggle resets
        // it. Register writes of the request have already been made.
        return;
    }
    // Copies exactly `len` bytes, so a receiver may keep the reply while the buffer is reused and
    // older bytes behind it are not sent.
    emit pollResponse(QByteArray(out, len));
    emit frameAcked();
}

// ---- Register image ----

bool ModbusFakeSlave::registerExists(int regNum) const
{
    return regNum >= 0 && regNum < m_registers.size();
}

// Emits even when the value is unchanged, so listeners that write back, like the register window,
// must end the loop themselves.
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

// Stores without holdingRegisterUpdated, so an open window does not show the change; an unknown
// register is ignored without a log entry.
void ModbusFakeSlave::userSetHoldingRegister(int regNum, uint16_t value)
{
    if (registerExists(regNum))
        m_registers[regNum] = value;
}

// The signals drive the state machine's transitions, so asking for the state it is already in
// changes nothing.
void ModbusFakeSlave::enableSm(bool value)
{
    if (value)
        emit enable();
    else
        emit disable();
}

// ---- Faults ----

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

ModbusFakeSlave::~ModbusFakeSlave()
{
    // The window has no parent that would delete it. The QPointer is null if the window is already
    // gone, and deleting null does nothing.
    delete m_view;
}

// ---- Register window ----

void ModbusFakeSlave::showView()
{
    // The IO board's labels come with its own simulator; the bare slave shows numbers.
    openView(QStringList(), false);
}

void ModbusFakeSlave::openView(const QStringList& names, bool timeoutToggles)
{
    auto* view = new FakeModbusWidget(m_registers.size(), names, nullptr);
    view->setWindowTitle(objectName());
    // This and the next connection form a loop: a typed value is stored here, and the stored value
    // returns to the cell, replacing text that was not a valid number.
    connect(view, &FakeModbusWidget::newRegisterValue, this, &ModbusFakeSlave::setHoldingRegister);
    connect(this, &ModbusFakeSlave::holdingRegisterUpdated, view, &FakeModbusWidget::updateRegister);
    connect(view, &FakeModbusWidget::requestBadCrc, this, &ModbusFakeSlave::fakeCrcErrorSetTrue);
    connect(view, &FakeModbusWidget::requestNack, this, &ModbusFakeSlave::fakeNackErrorSetTrue);
    connect(view, &FakeModbusWidget::requestWrongNode, this,
            &ModbusFakeSlave::fakeWrongNodeErrorSetTrue);
    // Setting alone would leave the timeout on for good, since sendReply does not clear it;
    // toggling lets a second click end it.
    if (timeoutToggles)
        connect(view, &FakeModbusWidget::requestTimeout, this,
                &ModbusFakeSlave::fakeTimeoutErrorToggle);
    else
        connect(view, &FakeModbusWidget::requestTimeout, this,
                &ModbusFakeSlave::fakeTimeoutErrorSetTrue);
    connect(view, &FakeModbusWidget::simulationOnOff, this, &ModbusFakeSlave::setSimulationOnOff);
    view->show();
    m_view = view;
}

// ---- States ----

void ModbusFakeSlave::disabledState_onEntry()
{
}

void ModbusFakeSlave::disabledState_onExit()
{
}

void ModbusFakeSlave::idleState_onEntry()
{
}

void ModbusFakeSlave::idleState_onExit()
{
}

void ModbusFakeSlave::receivedState_onEntry()
{
    // The timeout of this timer is the one way out of receivedState, so it has to be started on
    // every entry.
    m_scTimer->start(replyDelayMs);
}

void ModbusFakeSlave::receivedState_onExit()
{
}
