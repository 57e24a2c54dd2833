#ifndef QSOCKETCAN_H
#define QSOCKETCAN_H

#include "cantransport.h"
#include "z5property.h"

class QSocketNotifier;

// The raw SocketCAN socket of one interface: one frame per write, every pending frame
// read per notification, our own frames not looped back. Runs in the GUI thread on
// socket notifiers.
class QSocketCAN : public CanTransport
{
    Q_OBJECT
    Z5_PROPERTY_EMIT_ALWAYS(QString, portName)

public:
    explicit QSocketCAN(QObject* parent = nullptr);
    ~QSocketCAN() override;

    // 0 when open; -1 no socket, -2 bind failed, -3/-4 no read/write notifier.
    int open(const QString& portName);

    // The text for a failed write's errno.
    static QString errnoName(int error);

public slots:
    void readMsgFromSocket(int socket);

protected:
    qint64 writeFrame(const can_frame& frame) override;

private:
    int m_socket = -1;
    QSocketNotifier* m_readNotifier = nullptr;
};

#endif // QSOCKETCAN_H
