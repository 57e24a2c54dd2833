#ifndef EOLTESTING_H
#define EOLTESTING_H

#include "z5statemachine.h"

#include <QAbstractSocket>

// The cabinet's side of the factory's end-of-line tests: announces the controller by UDP
// broadcast, takes one tester at a time over TCP and answers its JSON requests; while a
// test run lasts the heaters are under the tester's control.
class EolTesting : public Z5StateMachine
{
    Q_OBJECT
    Q_PROPERTY(bool eolTestStarted READ getEolTestStarted WRITE setEolTestStarted
                   NOTIFY eolTestStartedChanged)

public:
    explicit EolTesting(QObject* parent);

public slots:
    bool getEolTestStarted() const { return m_eolTestStarted; }
    void setEolTestStarted(bool value);

    // The main screen's long press on the Wi-Fi icon.
    void startUdpbroadcast();
    void sendUdpbroadcast();
    void acceptIncomingConnection();
    void tcpSocketDisconnected();
    void networkErrorHandler(QAbstractSocket::SocketError socketError);
    void tcpClientConnectionHandler();
    void getRceivedData();
    void tcpRequestIsIncomplete();
    void tcpClientProcessRequest();

    void idle_onEntry();
    void idle_onExit();

signals:
    void eolTestStartedChanged(bool value);
    void udpBroadCastStartReq();
    void udpBroadcastStarted();
    void tcpClientConnected();
    void tcpClientDisconnected();
    void eolClientConnected();
    void eolClientDisconnected();
    void tcpClientDataReceived();
    void eolClientRequestReceived();
    void systemInfoTestStart();
    void displayTestStart();
    void soundTestStart();
    void heatingTestCommand();
    void nfcTestStart();

private:
    bool m_eolTestStarted = false;
};

#endif // EOLTESTING_H
