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
    : QObject(parent)
{
}

QSocketCAN::~QSocketCAN()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

int QSocketCAN::open(const QString& portName)
{
    set_portName(portName);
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

    m_readNotifier = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &QSocketCAN::readMsgFromSocket);
    m_writeNotifier = new QSocketNotifier(m_socket, QSocketNotifier::Write, this);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &QSocketCAN::writeWrapUp);
    m_writeNotifier->setEnabled(false);
    return 0;
}

int QSocketCAN::sendMsg(quint32 id, QByteArray* data)
{
    if (!data)
        return 0;
    if (data->size() > 8) {
        delete data;
        return 0;
    }
    std::memset(&m_sendBuffer, 0, sizeof m_sendBuffer);
    m_sendBuffer.can_id = id;
    m_sendBuffer.can_dlc = static_cast<__u8>(data->size());
    std::memcpy(m_sendBuffer.data, data->constData(), static_cast<size_t>(data->size()));

    errno = 0;
    const ssize_t written = ::write(m_socket, &m_sendBuffer, sizeof m_sendBuffer);
    if (written == static_cast<ssize_t>(sizeof m_sendBuffer))
        emit readyWrite(0);
    // Also after a failed write: the sender waits for the socket to become writable.
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(true);
    delete data;
    return static_cast<int>(written);
}

void QSocketCAN::readMsgFromSocket(int socket)
{
    can_frame frame {};
    while (::read(socket, &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame))
        emit rcvdCanFrame(new CanFrame(frame.can_id, frame.data));
}

void QSocketCAN::writeWrapUp(int socket)
{
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
    emit readyWrite(socket);
}
