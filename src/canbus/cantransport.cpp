#include "cantransport.h"

#include <QDebug>
#include <QSocketNotifier>
#include <QtEndian>

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

CanTransport::CanTransport(QObject* parent)
    : QObject(parent)
{
}

int CanTransport::sendMsg(quint32 id, QByteArray* data)
{
    if (!data)
        return 0;
    if (data->size() > 8) {
        delete data;
        return 0;
    }
    if (!m_open) {
        delete data;
        emit readyWrite(0);
        return 0;
    }
    std::memset(&m_sendBuffer, 0, sizeof m_sendBuffer);
    m_sendBuffer.can_id = id;
    m_sendBuffer.can_dlc = static_cast<__u8>(data->size());
    std::memcpy(m_sendBuffer.data, data->constData(), static_cast<size_t>(data->size()));
    delete data;

    errno = 0;
    const qint64 written = writeFrame(m_sendBuffer);
    if (written == static_cast<qint64>(sizeof m_sendBuffer))
        emit readyWrite(0);
    // Also after a failed write: the sender waits for the socket to become writable.
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(true);
    return static_cast<int>(written);
}

QByteArray CanTransport::encodeFrame(quint32 id, const QByteArray& payload)
{
    QByteArray bytes(int(sizeof(can_frame)), '\0');
    qToLittleEndian<quint32>(id, bytes.data());
    const int length = qMin(payload.size(), 8);
    bytes[4] = char(length);
    std::memcpy(bytes.data() + 8, payload.constData(), size_t(length));
    return bytes;
}

void CanTransport::writeWrapUp(int socket)
{
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
    emit readyWrite(socket);
}

// Frames wait in the socket while the event loop is held up (a menu reload, a page being
// built). The default room holds a few hundred of them, fewer than one menu file, and a
// frame that does not fit is lost without a word: a mirror then misses the tray states
// that follow the files. The program runs as root and may go past the system's usual
// maximum; elsewhere the kernel caps the size at it.
void CanTransport::enlargeReceiveBuffer(int descriptor)
{
    const int wanted = receiveBufferBytes;
    if (::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUFFORCE, &wanted, sizeof wanted) == 0)
        return;
    if (::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted) != 0)
        qWarning() << "CAN receive buffer left as it is:" << std::strerror(errno);
}

bool CanTransport::createWriteNotifier(int descriptor)
{
    m_writeNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Write, this);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &CanTransport::writeWrapUp);
    m_writeNotifier->setEnabled(false);
    return true;
}
