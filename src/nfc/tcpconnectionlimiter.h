#ifndef TCPCONNECTIONLIMITER_H
#define TCPCONNECTIONLIMITER_H

#include <QList>
#include <QObject>
#include <QString>

class QTcpSocket;

// Keeps a listener's accepted connections few and short-lived. Each one holds a file
// handle: peers that connect and then say nothing must not use them all up, or the
// cabinet can no longer save its records nor accept anyone else.
class TcpConnectionLimiter : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultIdleTimeoutMs = 5000;

    explicit TcpConnectionLimiter(int maxConnections, QObject* parent = nullptr);

    void setIdleTimeoutMs(int ms) { m_idleTimeoutMs = ms; }
    int idleTimeoutMs() const { return m_idleTimeoutMs; }
    int maxConnections() const { return m_maxConnections; }
    int count() const { return m_open.size(); }

    // Takes charge of an accepted connection: makes room by closing the oldest when all
    // places are taken, and closes this one once it has been open for the idle timeout.
    void admit(QTcpSocket* socket);
    // Closes at once, so that the handle is free now, and deletes the socket later.
    void close(QTcpSocket* socket);
    // "address:port" of the peer, an IPv4 peer in plain IPv4 form.
    static QString peerText(const QTcpSocket* socket);

signals:
    void oldestClosed(const QString& peer);
    void idleClosed(const QString& peer);

private:
    void startIdleTimer(QTcpSocket* socket);

    const int m_maxConnections;
    int m_idleTimeoutMs = defaultIdleTimeoutMs;
    // Oldest first.
    QList<QTcpSocket*> m_open;
};

#endif // TCPCONNECTIONLIMITER_H
