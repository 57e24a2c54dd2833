#ifndef EOLTESTING_H
#define EOLTESTING_H

#include "z5statemachine.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class EolCabinet;
class QTcpServer;
class QTcpSocket;
class QUdpSocket;

// The cabinet's side of the factory's end-of-line tests: announces the controller by UDP
// broadcast, takes one tester at a time over TCP and answers its JSON requests; while a
// test run lasts the heaters are under the tester's control.
//
// Nothing listens until the address detection is asked for from the main screen; the
// server then stays open while a tester is connected and for a while after the start or
// after the last tester left.
class EolTesting : public Z5StateMachine
{
    Q_OBJECT
    Q_PROPERTY(bool eolTestStarted READ getEolTestStarted WRITE setEolTestStarted
                   NOTIFY eolTestStartedChanged)

public:
    // Ports and intervals (ms); tests shorten them.
    struct Settings {
        quint16 tcpPort = 10000;
        quint16 udpPort = 10003;
        int broadcastMs = 500;
        int requestTimeoutMs = 2500;
        int tagReportMs = 1000;
        int statusReportMs = 1000;
        // How long the server stays open after the start or after the last tester left.
        int listenWindowMs = 10 * 60 * 1000;
        // Outside a test run, a connection with no complete request for this long is closed.
        int idleConnectionMs = 60 * 1000;
        // In a test run, a tester whose packets stop being acknowledged is dropped after
        // about this long.
        int lostTesterMs = 30 * 1000;
    };

    // A request larger than this is refused and its connection closed.
    static constexpr int kMaxRequestBytes = 4096;
    // Serial and model numbers longer than this count as missing.
    static constexpr int kMaxIdentityLength = 64;
    // How much of an incomplete request the log shows.
    static constexpr int kLoggedRequestBytes = 256;

    explicit EolTesting(QObject* parent);
    ~EolTesting() override;

    // The cabinet the tests act on (owned); without one every reading is 0 or empty.
    void setCabinet(std::unique_ptr<EolCabinet> cabinet);
    // Takes effect the next time the server opens and the timers are armed.
    void setSettings(const Settings& settings);
    const Settings& settings() const { return m_settings; }
    // The port the server listens on, 0 while it is closed.
    quint16 listeningPort() const;
    bool isListening() const;

    // The framing step of a received chunk: collects it and signals a complete request
    // (also what the fuzzer drives without a socket).
    void receiveRequestBytes(const QByteArray& bytes);
    const QByteArray& pendingRequest() const { return m_requestData; }
    // The text of a reply or report as it goes on the wire.
    static QByteArray replyText(const QJsonObject& reply);
    // The address datagram for the given Wi-Fi address text and layout.
    static QByteArray addressDatagram(const QString& wifiIpAddr, int rows, int traysPerRow);
    // IO boards and NFC readers of a UI id (0 and 0 outside 1..32).
    static int ioBoardCount(int uiId);
    static int nfcReaderCount(int uiId);
    // A serial or model number that may be stored.
    static bool isStorableIdentity(const QString& text);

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

    // Requests inside a test run and the reports.
    void eolClientProcessRequest();
    QString getSoftwareVersions();
    QJsonObject zonesHeatingTest(QJsonObject requestObject);
    void nfcTestResponse();
    void sendStatusResponse();
    QString getActualTemps();

    // The listening window and the silent-connection guard.
    void closeListeningWindow();
    void closeIdleConnection();

    void idle_onEntry();
    void idle_onExit();
    void udpBroadCast_onEntry();
    void udpBroadCast_onExit();
    void tcpClientConnected_onEntry();
    void tcpClientConnected_onExit();
    void eolDisconnected_onEntry();
    void eolDisconnected_onExit();
    void eolClientConnected_onEntry();
    void eolClientConnected_onExit();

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
    void buildMachine();
    bool openServer();
    void writeReply(const QJsonObject& reply);
    static QJsonObject replyFor(const QString& event, bool pass);
    // The complete request, if one was received; the buffer is emptied.
    std::optional<QJsonObject> takeRequest();
    void dropRequest();
    void refuseOversizedRequest();
    void refuseRepeatedKey();
    void armLostTesterDetection(QTcpSocket* socket) const;
    void releaseTester();
    QJsonObject configureSerialAndModel(const QJsonObject& request);
    static QByteArray printable(const QByteArray& bytes);

    Settings m_settings;
    std::unique_ptr<EolCabinet> m_cabinet;

    QUdpSocket* m_udpSocket = nullptr;
    QTcpServer* m_tcpServer = nullptr;
    QTcpSocket* m_tcpClientSocket = nullptr;
    QString m_testerName;
    QByteArray m_requestData;
    // m_requestData parsed, once it holds a complete request.
    std::optional<QJsonObject> m_request;
    bool m_eolTestStarted = false;

    QTimer m_timerUdpBroadcast;
    QTimer m_timerTcpReqTimeout;
    QTimer m_timerNfcTest;
    QTimer m_timerErrorStatus;
    QTimer m_timerListenWindow;
    QTimer m_timerIdleConnection;
};

#endif // EOLTESTING_H
