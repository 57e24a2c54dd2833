#ifndef CANTHREAD_H
#define CANTHREAD_H

#include <QList>
#include <QThread>

class CanFrame;
class CanTransport;
class QByteArray;

// Holder of the CAN transport. Despite the base class no thread is ever started: the
// socket, the frame queue and the message layer all live in the GUI thread, separated
// only by queued connections.
//
// The transport is chosen once from JEX_CAN: unset or empty, the SocketCAN interface
// "can0"; "udp:<group>:<port>", frames as datagrams on a loopback multicast group (two
// controllers side by side on one machine); anything else, no CAN traffic at all. The
// group takes frames from any process of any local account, which can then speak as the
// other controller: it is for development and tests off the board, never for a cabinet.
class CanThread : public QThread
{
    Q_OBJECT

public:
    explicit CanThread(QObject* parent = nullptr);
    ~CanThread() override;

    CanTransport* socket() const { return m_socket; }

public slots:
    void enqueueFrame(CanFrame* frame);
    void getAframe();
    void sendAMsg(quint32 id, QByteArray* data);

signals:
    void dequeuedCanFrame(CanFrame* frame);
    void readyWrite(int socket);
    void frameEnqueued();

protected:
    void run() override;

private:
    static CanTransport* openTransport(const QString& setting);

    CanTransport* m_socket;
    QList<CanFrame*> m_frames;
};

#endif // CANTHREAD_H
