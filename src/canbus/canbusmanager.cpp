#include "canbusmanager.h"

#include "canframe.h"
#include "cansendrequest.h"
#include "canthread.h"
#include "z5machinebuilder.h"

CanbusManager::CanbusManager(QObject* parent)
    : Z5StateMachine(parent)
{
    initProperties();
}

CanbusManager::CanbusManager(CanThread* canThread, int uiId, QObject* parent)
    : Z5StateMachine(parent)
    , m_canThread(canThread)
    , m_uiId(uiId)
{
    initProperties();

    if (m_canThread) {
        connect(this, &CanbusManager::sendCanPacket, m_canThread, &CanThread::sendAMsg,
                Qt::QueuedConnection);
        connect(m_canThread, &CanThread::dequeuedCanFrame, this,
                &CanbusManager::receiveCanFrameSlot, Qt::QueuedConnection);
    }

    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    m.initial(m.state("idle"));
}

CanbusManager::~CanbusManager()
{
    qDeleteAll(m_sendQueue);
}

void CanbusManager::initProperties()
{
    m_receivedFrameSenderId = -1;
    m_receivedFrameMsgId = -1;
    m_senderIdBits = 4;
    m_msgIdPrioBits = 7;
}

QByteArray CanbusManager::getMpm(int /*id*/) const
{
    return {};
}

void CanbusManager::enqueueSendRequest(CanSendRequest* cr)
{
    if (!cr)
        return;
    m_sendQueue.append(cr);
    set_sendQDepth(m_sendQueue.size());
    if (m_sendQueue.size() > m_sendQWaterMark)
        set_sendQWaterMark(m_sendQueue.size());
    emit canRequestEnqueued();
}

void CanbusManager::receiveCanFrameSlot(CanFrame* frame)
{
    delete frame;
}

void CanbusManager::processFrame()
{
}

void CanbusManager::sendPacket()
{
}

void CanbusManager::sendStartMpm()
{
}

void CanbusManager::sendFinishMpm()
{
}

void CanbusManager::sendFileRecordSuccess()
{
}

bool CanbusManager::isNotLastPacket()
{
    return false;
}

bool CanbusManager::isLastPacket()
{
    return true;
}

bool CanbusManager::currentSendNotMulti()
{
    return true;
}

void CanbusManager::incSecsSinceLastPktRcvd()
{
    set_secsSinceLastRcvPkt(m_secsSinceLastRcvPkt + 1);
}

void CanbusManager::idle_onEntry()
{
}

void CanbusManager::idle_onExit()
{
}
