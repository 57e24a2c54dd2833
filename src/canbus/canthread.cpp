/*
 * Chooses and owns the CAN transport and relays frames between it and the message layer. A
 * received frame crosses two queued connections: the first appends it to the list, the second
 * takes the oldest one out and emits it. Outgoing messages go straight to the transport, whose
 * readyWrite is passed on through the event loop.
 */
#include "canthread.h"

#include "candatagramsocket.h"
#include "canframe.h"
#include "qsocketcan.h"

#include <QDebug>

CanThread::CanThread(QObject* parent)
    : QThread(parent)
    , m_socket(openTransport(QString::fromLocal8Bit(qgetenv("JEX_CAN"))))
{
    // Queued, so the transport finishes its read loop before any frame is handled.
    connect(m_socket, &CanTransport::rcvdCanFrame, this, &CanThread::enqueueFrame,
            Qt::QueuedConnection);
    connect(m_socket, &CanTransport::readyWrite, this, &CanThread::readyWrite,
            Qt::QueuedConnection);
    connect(this, &CanThread::frameEnqueued, this, &CanThread::getAframe, Qt::QueuedConnection);
}

CanThread::~CanThread()
{
    // Frames not yet handed out still belong to this list.
    qDeleteAll(m_frames);
    delete m_socket;
}

// A transport that fails to open stays closed: frames sent to it are dropped, so the
// send queue drains, and nothing is received.
CanTransport* CanThread::openTransport(const QString& setting)
{
    if (setting.isEmpty()) {
        auto* can = new QSocketCAN;
        can->setObjectName(QStringLiteral("can0Socket"));
        const int result = can->open(QStringLiteral("can0"));
        if (result != 0)
            qWarning() << "CAN socket on can0 not open, result" << result << "- no CAN traffic";
        return can;
    }
    QHostAddress group;
    quint16 port = 0;
    if (CanDatagramSocket::parseLinkSetting(setting, &group, &port)) {
        auto* datagrams = new CanDatagramSocket;
        datagrams->setObjectName(QStringLiteral("canDatagramSocket"));
        if (!datagrams->open(group, port))
            qWarning() << "CAN datagram group" << setting << "not open - no CAN traffic";
        return datagrams;
    }
    qWarning() << "JEX_CAN" << setting << "is neither empty nor udp:<group>:<port> - no CAN traffic";
    // Never opened, so sendMsg discards each frame and still answers readyWrite(0).
    auto* closed = new QSocketCAN;
    closed->setObjectName(QStringLiteral("can0Socket"));
    return closed;
}

void CanThread::enqueueFrame(CanFrame* frame)
{
    m_frames.append(frame);
    emit frameEnqueued();
}

void CanThread::getAframe()
{
    if (m_frames.isEmpty())
        return;
    // Taken off the list before the signal, so the destructor cannot delete a frame already handed
    // out.
    emit dequeuedCanFrame(m_frames.takeFirst());
}

void CanThread::sendAMsg(quint32 id, QByteArray* data)
{
    m_socket->sendMsg(id, data);
}

void CanThread::run()
{
}
