#ifndef CANDATAGRAMSOCKET_H
#define CANDATAGRAMSOCKET_H

#include "cantransport.h"
#include "z5property.h"

#include <QHostAddress>

class QUdpSocket;
class RateLimitedReport;

// CAN frames carried as UDP datagrams on a loopback multicast group, for controllers
// that run side by side on a machine without CAN: one datagram per frame, holding the
// 16 bytes of the frame. Every process on the group sees the frames of the others and
// never its own, as a CAN socket without local loopback does.
class CanDatagramSocket : public CanTransport
{
    Q_OBJECT
    Z5_PROPERTY(uint, droppedDatagrams)

public:
    explicit CanDatagramSocket(QObject* parent = nullptr);

    // Joins `group` (an IPv4 multicast address) on "lo" at `port`; false when it cannot.
    bool open(const QHostAddress& group, quint16 port);

    // Parses "udp:<group>:<port>"; false for anything else.
    static bool parseLinkSetting(const QString& setting, QHostAddress* group, quint16* port);

public slots:
    void readPendingDatagrams();

protected:
    qint64 writeFrame(const can_frame& frame) override;

private:
    bool isOwnDatagram(const QHostAddress& sender, quint16 senderPort) const;
    void drop(const QString& why);

    QUdpSocket* m_rx;
    QUdpSocket* m_tx;
    QHostAddress m_group;
    quint16 m_port = 0;
    RateLimitedReport* m_dropReport;
};

#endif // CANDATAGRAMSOCKET_H
