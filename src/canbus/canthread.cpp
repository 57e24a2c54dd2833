#include "canthread.h"

#include "canframe.h"
#include "qsocketcan.h"

#include <QDebug>

CanThread::CanThread(QObject* parent)
    : QThread(parent)
    , m_socket(new QSocketCAN)
{
    m_socket->setObjectName(QStringLiteral("can0Socket"));
    const int result = m_socket->open(QStringLiteral("can0"));
    if (result != 0)
        qWarning() << "CAN socket on can0 not open, result" << result << "- no CAN traffic";

    connect(m_socket, &QSocketCAN::rcvdCanFrame, this, &CanThread::enqueueFrame,
            Qt::QueuedConnection);
    connect(m_socket, &QSocketCAN::readyWrite, this, &CanThread::readyWrite,
            Qt::QueuedConnection);
    connect(this, &CanThread::frameEnqueued, this, &CanThread::getAframe, Qt::QueuedConnection);
}

CanThread::~CanThread()
{
    qDeleteAll(m_frames);
    delete m_socket;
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
    emit dequeuedCanFrame(m_frames.takeFirst());
}

void CanThread::sendAMsg(quint32 id, QByteArray* data)
{
    m_socket->sendMsg(id, data);
}

void CanThread::run()
{
}
