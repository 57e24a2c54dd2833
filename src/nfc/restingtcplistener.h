#ifndef RESTINGTCPLISTENER_H
#define RESTINGTCPLISTENER_H

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;
class QTcpSocket;

// A TCP listener on every address that accepts by itself, so that it can rest when the
// process has no file handle left: a connection that cannot be taken keeps the listening
// socket readable, and trying again at once spins the CPU. Qt's own server cannot be used
// here: it keeps the first accept error it ever saw (the "nothing waiting" that ends every
// round), takes "out of file handles" for that one, and retries at once, for ever.
class RestingTcpListener : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultRestMs = 1000;
    // Connections accepted but not yet taken; beyond this they wait in the kernel.
    static constexpr int maxPendingConnections = 30;

    explicit RestingTcpListener(QObject* parent = nullptr);
    ~RestingTcpListener() override;

    // Every IPv6 and IPv4 address.
    bool listen(quint16 port);
    bool isListening() const { return m_fd >= 0; }
    QString errorString() const { return m_errorString; }

    void setRestMs(int ms) { m_rest.setInterval(ms); }
    bool isResting() const { return m_rest.isActive(); }

    bool hasPendingConnections() const { return !m_pending.isEmpty(); }
    // The next accepted connection, a child of the listener; nullptr when none waits.
    QTcpSocket* nextPendingConnection();

signals:
    void newConnection();
    void acceptError(QAbstractSocket::SocketError error);

private:
    static int openListeningSocket(quint16 port);
    void acceptWaiting();
    bool takeConnection(int fd);
    void rest(QAbstractSocket::SocketError error);
    void wake();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_rest;
    QList<QTcpSocket*> m_pending;
    QString m_errorString;
};

#endif // RESTINGTCPLISTENER_H
