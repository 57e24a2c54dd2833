/*
 * Cuts the byte stream from the serial port into request frames, shows them to the attached slaves
 * and writes their replies back. Bytes collect in m_pending until a frame is whole; replies arrive
 * through pollResponse and may be dropped, delayed or split on the way out.
 */
#include "slavebridge.h"

#include "modbusfakeslave.h"

#include <QTimer>

namespace {

// Length of the request frame at the head of `buf`, or 0 while it cannot be told yet.
int requestLength(const QByteArray& buf)
{
    if (buf.size() < 2)
        return 0;
    switch (static_cast<quint8>(buf.at(1))) {
    case 3:
    case 6:
        return 8;
    case 16:
        // Seven bytes up to the byte count, the data, then two of CRC: two registers give 9 + 4 =
        // 13.
        return buf.size() < 7 ? 0 : 9 + static_cast<quint8>(buf.at(6));
    default:
        // With no known length, whatever has arrived counts as one frame.
        return buf.size();
    }
}

} // namespace

SlaveBridge::SlaveBridge(const QString& portName, ModbusFakeSlave* slave, QObject* parent)
    : QObject(parent)
{
    m_port.setPortName(portName);
    if (m_port.open(QIODevice::ReadWrite))
        m_port.setBaudRate(QSerialPort::Baud115200);
    connect(&m_port, &QSerialPort::readyRead, this, &SlaveBridge::readRequests);
    addSlave(slave);
}

void SlaveBridge::addSlave(ModbusFakeSlave* slave)
{
    m_slaves.append(slave);
    connect(slave, &ModbusFakeSlave::pollResponse, this, &SlaveBridge::sendReply);
}

void SlaveBridge::setSplitReplies(bool split, quint32 seed)
{
    m_split = split;
    m_random.seed(seed);
}

void SlaveBridge::readRequests()
{
    m_pending += m_port.readAll();
    // One read may bring several frames or part of one; an unfinished tail waits for the next
    // readyRead.
    for (int len = requestLength(m_pending); len > 0 && len <= m_pending.size();
         len = requestLength(m_pending)) {
        ++m_framesSeen;
        const QByteArray frame = m_pending.left(len);
        for (ModbusFakeSlave* slave : qAsConst(m_slaves))
            slave->receiveSerialFrame(frame);
        m_pending.remove(0, len);
    }
}

void SlaveBridge::sendReply(const QByteArray& reply)
{
    // Replies swallowed here do not use up m_repliesToDrop.
    if (m_silent)
        return;
    if (m_repliesToDrop > 0) {
        --m_repliesToDrop;
        return;
    }
    if (m_replyDelayMs > 0)
        QTimer::singleShot(m_replyDelayMs, this, [this, reply] { writePieces(reply); });
    else
        writePieces(reply);
}

void SlaveBridge::writePieces(QByteArray rest)
{
    if (rest.isEmpty())
        return;
    // bounded(n) yields 0 to n - 1, so a piece has at least one byte and the recursion ends.
    const int cut = m_split ? 1 + static_cast<int>(m_random.bounded(rest.size())) : rest.size();
    m_port.write(rest.left(cut));
    m_port.flush();
    rest.remove(0, cut);
    if (!rest.isEmpty())
        QTimer::singleShot(1, this, [this, rest] { writePieces(rest); });
}
