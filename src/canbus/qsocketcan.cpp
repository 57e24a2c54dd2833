/*
 * Talks to a CAN interface through a non-blocking raw socket driven by notifiers. Opening creates
 * and binds the socket, then sets up the notifiers and marks the transport open last, so a failure
 * on the way leaves sendMsg dropping frames. Incoming frames are read until none are left and
 * emitted as heap objects; outgoing ones reach writeFrame from the base class.
 */
#include "qsocketcan.h"

#include "canframe.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/can/raw.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

QSocketCAN::QSocketCAN(QObject* parent)
    : CanTransport(parent)
{
}

QSocketCAN::~QSocketCAN()
{
    // Also closes a socket whose bind failed, since open stores the descriptor before binding.
    if (m_socket >= 0)
        ::close(m_socket);
}

int QSocketCAN::open(const QString& portName)
{
    set_portName(portName);
    // Zeroed, and at most IFNAMSIZ - 1 characters are copied, so the name stays terminated even
    // when a longer one is cut.
    ifreq ifr {};
    std::strncpy(ifr.ifr_name, portName.toLatin1().constData(), IFNAMSIZ - 1);

    const int fd = ::socket(PF_CAN, SOCK_RAW, CAN_RAW);
    if (fd < 0)
        return -1;
    m_socket = fd;

    // An unknown interface leaves index 0, which binds to every CAN interface.
    ::ioctl(m_socket, SIOCGIFINDEX, &ifr);

    // Our own frames must not come back to us.
    const int loopback = 0;
    ::setsockopt(m_socket, SOL_CAN_RAW, CAN_RAW_LOOPBACK, &loopback, sizeof loopback);

    sockaddr_can addr {};
    addr.can_family = AF_CAN;
    addr.can_ifindex = ifr.ifr_ifindex;
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0)
        return -2;

    ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
    enlargeReceiveBuffer(m_socket);

    m_readNotifier = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &QSocketCAN::readMsgFromSocket);
    createWriteNotifier(m_socket);
    setOpen(true);
    return 0;
}

qint64 QSocketCAN::writeFrame(const can_frame& frame)
{
    const ssize_t written = ::write(m_socket, &frame, sizeof frame);
    if (written != static_cast<ssize_t>(sizeof frame))
        qDebug().noquote() << "CAN write failed:" << errnoName(errno);
    return written;
}

void QSocketCAN::readMsgFromSocket(int socket)
{
    can_frame frame {};
    // Relies on O_NONBLOCK: once the queue is empty read returns -1 and the loop ends, where a
    // blocking socket would hold up the event loop.
    while (::read(socket, &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame))
        emit rcvdCanFrame(new CanFrame(frame.can_id, frame.data));
}

QString QSocketCAN::errnoName(int error)
{
    switch (error) {
    case EINTR: return QStringLiteral("EINTR");
    case EIO: return QStringLiteral("EIO");
    case ENXIO: return QStringLiteral("ENXIO");
    case EBADF: return QStringLiteral("EBADF");
    // EAGAIN has the same value on Linux, so it is reported under this name too.
    case EWOULDBLOCK: return QStringLiteral("EWOULDBLOCK");
    case EFAULT: return QStringLiteral("EFAULT");
    case EINVAL: return QStringLiteral("EINVAL");
    case EFBIG: return QStringLiteral("EFBIG");
    case ENOSPC: return QStringLiteral("ENOSPC");
    case EPIPE: return QStringLiteral("EPIPE");
    case ERANGE: return QStringLiteral("ERANGE");
    case EDQUOT: return QStringLiteral("EDQUOT");
    default: return QStringLiteral("unknown : %1").arg(error);
    }
}
