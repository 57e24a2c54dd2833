#include "tcpconnectionlimiter.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

TcpConnectionLimiter::TcpConnectionLimiter(int maxConnections, QObject* parent)
    : QObject(parent)
    , m_maxConnections(maxConnections)
{
}

void TcpConnectionLimiter::admit(QTcpSocket* socket)
{
    while (!m_open.isEmpty() && m_open.size() >= m_maxConnections) {
        QTcpSocket* oldest = m_open.first();
        emit oldestClosed(peerText(oldest));
        close(oldest);
    }
    m_open.append(socket);
    // The peer left (or the registry let it go): its handle is already free.
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket]() {
        if (m_open.removeOne(socket))
            socket->deleteLater();
    });
    connect(socket, &QObject::destroyed, this, [this, socket]() { m_open.removeOne(socket); });
    startIdleTimer(socket);
}

void TcpConnectionLimiter::startIdleTimer(QTcpSocket* socket)
{
    // A peer that sends anything is let go at once, so whoever is still here is idle.
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, socket]() {
        emit idleClosed(peerText(socket));
        close(socket);
    });
    timer->start(m_idleTimeoutMs);
}

void TcpConnectionLimiter::close(QTcpSocket* socket)
{
    m_open.removeOne(socket);
    socket->abort();
    socket->deleteLater();
}

QString TcpConnectionLimiter::peerText(const QTcpSocket* socket)
{
    // The listener takes IPv4 peers in their IPv6-mapped form; the logs speak plain IPv4.
    bool isV4 = false;
    const quint32 v4 = socket->peerAddress().toIPv4Address(&isV4);
    const QHostAddress address = isV4 ? QHostAddress(v4) : socket->peerAddress();
    return address.toString() + QLatin1Char(':') + QString::number(socket->peerPort());
}
