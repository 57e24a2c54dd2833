#ifndef QSOCKETCAN_H
#define QSOCKETCAN_H

#include "z5property.h"

#include <QByteArray>
#include <QObject>

#include <linux/can.h>

class CanFrame;
class QSocketNotifier;

// The raw SocketCAN socket of one interface: one frame per write, every pending
// frame read per notification. Runs in the GUI thread on socket notifiers.
class QSocketCAN : public QObject
{
    Q_OBJECT
    Z5_PROPERTY_EMIT_ALWAYS(QString, portName)

public:
    explicit QSocketCAN(QObject* parent = nullptr);
    ~QSocketCAN() override;

    // 0 when open; -1 no socket, -2 bind failed, -3/-4 no read/write notifier.
    int open(const QString& portName);
    // Takes ownership of `data`; bytes written, 0 when refused, -1 on a failed write.
    int sendMsg(quint32 id, QByteArray* data);

public slots:
    void readMsgFromSocket(int socket);
    void writeWrapUp(int socket);

signals:
    void rcvdCanFrame(CanFrame* frame);
    void readyWrite(int socket);

private:
    int m_socket = -1;
    can_frame m_sendBuffer {};
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
};

#endif // QSOCKETCAN_H
