#include "eoltesting.h"

#include "z5machinebuilder.h"

#include <QDebug>

EolTesting::EolTesting(QObject* parent)
    : Z5StateMachine(parent)
{
    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    m.initial(m.state("idle"));
}

void EolTesting::setEolTestStarted(bool value)
{
    if (value == m_eolTestStarted)
        return;
    m_eolTestStarted = value;
    emit eolTestStartedChanged(m_eolTestStarted);
}

void EolTesting::startUdpbroadcast()
{
    emit udpBroadCastStartReq();
}

void EolTesting::sendUdpbroadcast()
{
}

void EolTesting::acceptIncomingConnection()
{
}

void EolTesting::tcpSocketDisconnected()
{
}

void EolTesting::networkErrorHandler(QAbstractSocket::SocketError socketError)
{
    Q_UNUSED(socketError)
}

void EolTesting::tcpClientConnectionHandler()
{
}

void EolTesting::getRceivedData()
{
}

void EolTesting::tcpRequestIsIncomplete()
{
}

void EolTesting::tcpClientProcessRequest()
{
}

void EolTesting::idle_onEntry()
{
}

void EolTesting::idle_onExit()
{
}
