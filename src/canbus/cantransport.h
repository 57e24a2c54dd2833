#ifndef CANTRANSPORT_H
#define CANTRANSPORT_H

#include <QByteArray>
#include <QObject>

#include <linux/can.h>

class CanFrame;
class QSocketNotifier;

// What the message layer sees of a CAN transport: one frame per send call, every frame
// received passed up in order, and readyWrite once a write has finished (readyWrite(0)
// at once after a good write, readyWrite(descriptor) when the socket is writable again).
// A transport that is not open drops every frame but still answers readyWrite(0), so a
// sender waiting for it never stalls.
class CanTransport : public QObject
{
    Q_OBJECT

public:
    explicit CanTransport(QObject* parent = nullptr);

    bool isOpen() const { return m_open; }

    // Takes ownership of `data`; bytes written, 0 when refused or dropped, -1 on a
    // failed write. More than 8 bytes are refused without a readyWrite.
    int sendMsg(quint32 id, QByteArray* data);

    // The 16 bytes of a frame as they travel: can_id little-endian, can_dlc, three zero
    // bytes, data zeroed past can_dlc.
    static QByteArray encodeFrame(quint32 id, const QByteArray& payload);

public slots:
    void writeWrapUp(int socket);

signals:
    void rcvdCanFrame(CanFrame* frame);
    void readyWrite(int socket);

protected:
    // Writes one 16-byte frame; returns what write() returned.
    virtual qint64 writeFrame(const can_frame& frame) = 0;

    void setOpen(bool open) { m_open = open; }
    static constexpr int receiveBufferBytes = 4 << 20;
    static void enlargeReceiveBuffer(int descriptor);
    // The notifier that reports the socket writable after each write attempt.
    bool createWriteNotifier(int descriptor);

private:
    can_frame m_sendBuffer {};
    QSocketNotifier* m_writeNotifier = nullptr;
    bool m_open = false;
};

#endif // CANTRANSPORT_H
