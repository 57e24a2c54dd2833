/*
 * Carries CAN frames between processes on one machine as multicast datagrams, using one socket to
 * receive and another to send. Opening joins the group on the loopback interface, binds the
 * sending socket and only then marks the transport open. On the way out, the base class's sendMsg
 * calls writeFrame, which encodes the frame and sends it to the stored group and port. On the way
 * in, readyRead drains the pending datagrams, skips this process's own, counts and reports
 * malformed or foreign ones, and emits the rest as heap-allocated frames.
 */
#include "candatagramsocket.h"

#include "canframe.h"
#include "ratelimitedreport.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QtEndian>

#include <algorithm>

namespace {

const int kFrameBytes = int(sizeof(can_frame));

QNetworkInterface loopbackInterface()
{
    return QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
}

} // namespace

CanDatagramSocket::CanDatagramSocket(QObject* parent)
    : CanTransport(parent)
    , m_rx(new QUdpSocket(this))
    , m_tx(new QUdpSocket(this))
    , m_dropReport(new RateLimitedReport(QStringLiteral("CAN datagram dropped"), this))
{
}

bool CanDatagramSocket::parseLinkSetting(const QString& setting, QHostAddress* group, quint16* port)
{
    // The group cannot be IPv6: its colons would give more than three parts. Both outputs stay
    // untouched unless every check passes. A port of "70000" converts to a number but exceeds
    // 65535, so it is refused before the cast could wrap it to 4464.
    const QStringList parts = setting.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts.at(0) != QLatin1String("udp"))
        return false;
    bool ok = false;
    const uint number = parts.at(2).toUInt(&ok);
    const QHostAddress address(parts.at(1));
    if (!ok || number == 0 || number > 65535 || address.protocol() != QAbstractSocket::IPv4Protocol
        || !address.isMulticast())
        return false;
    *group = address;
    *port = quint16(number);
    return true;
}

bool CanDatagramSocket::open(const QHostAddress& group, quint16 port)
{
    m_group = group;
    m_port = port;
    const QNetworkInterface lo = loopbackInterface();
    // Bound to the group itself, so that another group on the same port never mixes in.
    if (!m_rx->bind(group, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)
        || !m_rx->joinMulticastGroup(group, lo)) {
        qWarning() << "CAN datagrams: cannot join" << group.toString() << port << m_rx->errorString();
        return false;
    }
    // Port 0 lets the system pick a free port. That port is what isOwnDatagram later compares, so
    // each process needs its own.
    if (!m_tx->bind(QHostAddress(QHostAddress::LocalHost), 0)) {
        qWarning() << "CAN datagrams: no sending socket:" << m_tx->errorString();
        return false;
    }
    enlargeReceiveBuffer(int(m_rx->socketDescriptor()));
    m_tx->setMulticastInterface(lo);
    // Delivery back to this machine is what lets the other processes hear us; it also returns our
    // own datagrams, which the read loop filters. The TTL of 0 keeps them from leaving the host.
    m_tx->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    m_tx->setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
    connect(m_rx, &QUdpSocket::readyRead, this, &CanDatagramSocket::readPendingDatagrams);
    createWriteNotifier(int(m_tx->socketDescriptor()));
    setOpen(true);
    return true;
}

qint64 CanDatagramSocket::writeFrame(const can_frame& frame)
{
    const QByteArray payload(reinterpret_cast<const char*>(frame.data), frame.can_dlc);
    // encodeFrame pads to the full frame size, so a good write returns 16, the count sendMsg
    // expects before it emits readyWrite.
    return m_tx->writeDatagram(encodeFrame(frame.can_id, payload), m_group, m_port);
}

void CanDatagramSocket::readPendingDatagrams()
{
    while (m_rx->hasPendingDatagrams()) {
        // One byte more than a frame, so an oversized datagram arrives as 17 bytes and fails the
        // size check; with room for 16 it would be cut to fit and pass.
        const QNetworkDatagram datagram = m_rx->receiveDatagram(kFrameBytes + 1);
        const QByteArray bytes = datagram.data();
        // Tested before the drop cases, so that our own echoes are not counted as dropped.
        if (isOwnDatagram(datagram.senderAddress(), quint16(datagram.senderPort())))
            continue;
        if (!datagram.senderAddress().isLoopback()) {
            drop(QStringLiteral("from ") + datagram.senderAddress().toString());
            continue;
        }
        if (bytes.size() != kFrameBytes) {
            drop(QStringLiteral("%1 bytes").arg(bytes.size()));
            continue;
        }
        const quint8 length = quint8(bytes.at(4));
        if (length > 8) {
            drop(QStringLiteral("length %1").arg(length));
            continue;
        }
        // Zeroed first because CanFrame copies all 8 bytes: with length 3, bytes 3 to 7 reach the
        // receiver as zero.
        quint8 data[8] = {};
        std::copy_n(reinterpret_cast<const quint8*>(bytes.constData()) + 8, length, data);
        emit rcvdCanFrame(new CanFrame(qFromLittleEndian<quint32>(bytes.constData()), data));
    }
}

// Every process on the group receives what it sent itself; the sending socket's own
// address and port tell those apart.
bool CanDatagramSocket::isOwnDatagram(const QHostAddress& sender, quint16 senderPort) const
{
    return senderPort == m_tx->localPort() && sender.isEqual(m_tx->localAddress(),
                                                             QHostAddress::TolerantConversion);
}

void CanDatagramSocket::drop(const QString& why)
{
    set_droppedDatagrams(m_droppedDatagrams + 1);
    m_dropReport->report(why);
}
