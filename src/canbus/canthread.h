#ifndef CANTHREAD_H
#define CANTHREAD_H

#include <QList>
#include <QThread>

class CanFrame;
class QByteArray;
class QSocketCAN;

// Holder of the CAN socket. Despite the base class no thread is ever started:
// the socket, the frame queue and the message layer all live in the GUI thread,
// separated only by queued connections.
class CanThread : public QThread
{
    Q_OBJECT

public:
    explicit CanThread(QObject* parent = nullptr);
    ~CanThread() override;

    QSocketCAN* socket() const { return m_socket; }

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
    QSocketCAN* m_socket;
    QList<CanFrame*> m_frames;
};

#endif // CANTHREAD_H
