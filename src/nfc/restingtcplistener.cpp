/*
 * Accepts TCP connections straight from the kernel, driven by a read notifier on the listening
 * socket. listen() opens the socket and arms the notifier; acceptWaiting() then drains the queue
 * in bounded rounds, wraps each descriptor in a QTcpSocket and announces it. The notifier's
 * enabled flag is the common switch: a full pending list or a failed accept turns it off.
 * nextPendingConnection() and the rest timer turn it on again, each after checking that the
 * other's reason for the pause is gone.
 */
#include "restingtcplistener.h"

#include <QDebug>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpSocket>

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// As many as Qt's own server queues.
constexpr int listenBacklog = 50;
// Accepted in one go before the event loop gets its turn again.
constexpr int acceptsPerRound = 16;

bool bindAndListen(int fd, const sockaddr* address, socklen_t size)
{
    // Lets a restarted program bind the port while old connections still linger in TIME_WAIT.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The caller reads errno after a false, so nothing may run between the failing call and the
    // return.
    return ::bind(fd, address, size) == 0 && ::listen(fd, listenBacklog) == 0;
}

// Errors the kernel passes on from a connection that died in the queue: the next one may
// be fine.
bool isConnectionError(int error)
{
    switch (error) {
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EPERM:
        return true;
    default:
        return false;
    }
}

bool isOutOfResources(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}
}

RestingTcpListener::RestingTcpListener(QObject* parent)
    : QObject(parent)
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(defaultRestMs);
    connect(&m_rest, &QTimer::timeout, this, &RestingTcpListener::wake);
}

RestingTcpListener::~RestingTcpListener()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

int RestingTcpListener::openListeningSocket(quint16 port)
{
    // One dual-stack socket takes IPv4 as well; a system without IPv6 gets an IPv4 one.
    int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        const int no = 0;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
        sockaddr_in6 any {};
        any.sin6_family = AF_INET6;
        any.sin6_addr = in6addr_any;
        any.sin6_port = htons(port);
        if (bindAndListen(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any))
            return fd;
        // A system without usable IPv6 falls through to IPv4. Other failures, such as a port in
        // use, end here.
        if (errno != EAFNOSUPPORT && errno != EADDRNOTAVAIL) {
            // close() may overwrite errno, which listen() turns into the error text.
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        ::close(fd);
    }
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in any {};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = htons(port);
    if (bindAndListen(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any))
        return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

bool RestingTcpListener::listen(quint16 port)
{
    if (isListening())
        return false;
    m_fd = openListeningSocket(port);
    if (m_fd < 0) {
        m_errorString = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &RestingTcpListener::acceptWaiting);
    return true;
}

QTcpSocket* RestingTcpListener::nextPendingConnection()
{
    if (m_pending.isEmpty())
        return nullptr;
    QTcpSocket* socket = m_pending.takeFirst();
    // Room again for a connection the kernel holds.
    if (m_notifier && !isResting())
        m_notifier->setEnabled(true);
    return socket;
}

void RestingTcpListener::acceptWaiting()
{
    // A slot on newConnection() may delete the listener; after the emit no member may be touched
    // before this is checked.
    QPointer<RestingTcpListener> alive(this);
    for (int round = 0; round < acceptsPerRound; ++round) {
        // Waiting connections keep the socket readable, so an enabled notifier would fire without
        // pause while the list is full.
        if (m_pending.size() >= maxPendingConnections) {
            m_notifier->setEnabled(false);
            return;
        }
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            // Skipping a dead connection uses up a round too, so the loop stays bounded.
            if (error == EINTR || isConnectionError(error))
                continue;
            // The queue is empty, the normal end; the notifier stays on for the next peer.
            if (error == EAGAIN || error == EWOULDBLOCK)
                return;
            m_errorString = QString::fromLocal8Bit(std::strerror(error));
            rest(isOutOfResources(error) ? QAbstractSocket::SocketResourceError
                                         : QAbstractSocket::UnknownSocketError);
            return;
        }
        if (!takeConnection(fd))
            continue;
        emit newConnection();
        if (!alive)
            return;
    }
}

bool RestingTcpListener::takeConnection(int fd)
{
    auto* socket = new QTcpSocket(this);
    // On failure the descriptor still belongs to this method, which must close it.
    if (!socket->setSocketDescriptor(fd)) {
        qWarning() << "accepted connection unusable:" << socket->errorString();
        ::close(fd);
        delete socket;
        return false;
    }
    m_pending.append(socket);
    return true;
}

void RestingTcpListener::rest(QAbstractSocket::SocketError error)
{
    m_notifier->setEnabled(false);
    m_rest.start();
    // Emitted last, so a slot that asks isResting() already gets true.
    emit acceptError(error);
}

void RestingTcpListener::wake()
{
    // If the list is still full, the notifier stays off and nextPendingConnection() enables it
    // once a place is free.
    if (m_notifier && m_pending.size() < maxPendingConnections)
        m_notifier->setEnabled(true);
}
