#ifndef SLAVEBRIDGE_H
#define SLAVEBRIDGE_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QSerialPort>

class ModbusFakeSlave;

// Puts simulated slaves on the far end of a serial line (a pty here): request frames read
// from the port go whole to every slave, the addressed one answers, and its reply goes
// back on the wire, optionally late, dropped, or cut into pieces written a little apart
// (as a slow UART would deliver them).
class SlaveBridge : public QObject
{
    Q_OBJECT

public:
    SlaveBridge(const QString& portName, ModbusFakeSlave* slave, QObject* parent = nullptr);

    // Another slave on the same line (its own node number).
    void addSlave(ModbusFakeSlave* slave);

    bool isOpen() const { return m_port.isOpen(); }
    QSerialPort* port() { return &m_port; }

    void setSilent(bool silent) { m_silent = silent; }
    // The replies to the next `frames` requests are dropped, later ones go out.
    void dropRepliesTo(int frames) { m_repliesToDrop = frames; }
    void setReplyDelayMs(int ms) { m_replyDelayMs = ms; }
    // Replies are cut at random points into pieces written 1 ms apart.
    void setSplitReplies(bool split, quint32 seed = 1);

    int framesSeen() const { return m_framesSeen; }

private:
    void readRequests();
    void sendReply(const QByteArray& reply);
    void writePieces(QByteArray rest);

    QSerialPort m_port;
    QList<ModbusFakeSlave*> m_slaves;
    QByteArray m_pending;
    bool m_silent = false;
    int m_repliesToDrop = 0;
    int m_replyDelayMs = 0;
    bool m_split = false;
    QRandomGenerator m_random;
    int m_framesSeen = 0;
};

#endif // SLAVEBRIDGE_H
