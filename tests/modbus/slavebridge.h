#ifndef SLAVEBRIDGE_H
#define SLAVEBRIDGE_H

#include <QByteArray>
#include <QObject>
#include <QRandomGenerator>
#include <QSerialPort>

class ModbusFakeSlave;

// Puts a simulated slave on the far end of a pty: request frames read from the port go
// to the slave whole, its replies go back on the wire, optionally late, dropped, or cut
// into pieces written a little apart (as a slow UART would deliver them).
class SlaveBridge : public QObject
{
    Q_OBJECT

public:
    SlaveBridge(const QString& portName, ModbusFakeSlave* slave, QObject* parent = nullptr);

    bool isOpen() const { return m_port.isOpen(); }
    QSerialPort* port() { return &m_port; }

    void setSilent(bool silent) { m_silent = silent; }
    void setReplyDelayMs(int ms) { m_replyDelayMs = ms; }
    // Replies are cut at random points into pieces written 1 ms apart.
    void setSplitReplies(bool split, quint32 seed = 1);

    int framesSeen() const { return m_framesSeen; }

private:
    void readRequests();
    void sendReply(const QByteArray& reply);
    void writePieces(QByteArray rest);

    QSerialPort m_port;
    ModbusFakeSlave* m_slave;
    QByteArray m_pending;
    bool m_silent = false;
    int m_replyDelayMs = 0;
    bool m_split = false;
    QRandomGenerator m_random;
    int m_framesSeen = 0;
};

#endif // SLAVEBRIDGE_H
