/*
 * Runs the end-of-line test agent as a state machine. On request it broadcasts the cabinet's
 * address and layout over UDP and opens a TCP server for a limited time; one tester at a time may
 * connect. Socket handlers only emit signals or collect bytes, and the machine's transitions
 * decide which method acts on them in the current state. Incoming bytes gather in m_requestData
 * until they form a JSON object, which waits in m_request until takeRequest() empties both. A
 * Start request enters eolClientConnected, and leaving that state gives the heaters and fans back.
 */
#include "eoltesting.h"

#include "eolcabinet.h"
#include "jsonkeys.h"
#include "tcpconnectionlimiter.h"
#include "z5machinebuilder.h"

#include <QDebug>
#include <QHostAddress>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

// m_cabinet starts as a plain EolCabinet, so the methods can use it without a null test before
// setCabinet() is called.
EolTesting::EolTesting(QObject* parent)
    : Z5StateMachine(parent)
    , m_cabinet(std::make_unique<EolCabinet>())
{
    m_udpSocket = new QUdpSocket(this);
    m_udpSocket->setSocketOption(QAbstractSocket::LowDelayOption, true);
    m_udpSocket->setSocketOption(QAbstractSocket::TypeOfServiceOption, 32);
    connect(m_udpSocket, &QUdpSocket::errorOccurred, this, &EolTesting::networkErrorHandler);

    m_tcpServer = new QTcpServer(this);
    connect(m_tcpServer, &QTcpServer::newConnection, this, &EolTesting::acceptIncomingConnection);
    connect(m_tcpServer, &QTcpServer::acceptError, this, &EolTesting::networkErrorHandler);

    buildMachine();
}

// Defined here because unique_ptr needs the complete EolCabinet type to delete it.
EolTesting::~EolTesting() = default;

void EolTesting::buildMachine()
{
    // This object is both machine and owner, so each state named here needs its _onEntry and
    // _onExit slots in this class.
    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    auto idle = m.state("idle");
    auto udpBroadCast = m.state("udpBroadCast");
    auto tcpClientConnected = m.state("tcpClientConnected");
    // Both are children of tcpClientConnected, so the transitions of that state hold before and
    // during a test run alike.
    auto eolDisconnected = m.state("eolDisconnected", tcpClientConnected);
    auto eolClientConnected = m.state("eolClientConnected", tcpClientConnected);
    m.initial(idle);
    m.initial(eolDisconnected);

    m.transition("t_udpBroadCastStart", idle, udpBroadCast)
        .on(this, &EolTesting::udpBroadCastStartReq, "this::udpBroadCastStartReq()");
    m.transition("t_tcpClientConnected", idle, tcpClientConnected)
        .on(this, &EolTesting::tcpClientConnected, "this::tcpClientConnected()");
    m.transition("t_listenWindowTimeOut", idle, nullptr)
        .on(&m_timerListenWindow, &QTimer::timeout, "&m_timerListenWindow::timeout()")
        .calls(this, &EolTesting::closeListeningWindow, "this->closeListeningWindow()");

    m.transition("t_udpBroadCastTimeOut", udpBroadCast, nullptr)
        .on(&m_timerUdpBroadcast, &QTimer::timeout, "&m_timerUdpBroadcast::timeout()")
        .calls(this, &EolTesting::sendUdpbroadcast, "this->sendUdpbroadcast()");
    m.transition("t_tcpClientConnected2", udpBroadCast, tcpClientConnected)
        .on(this, &EolTesting::tcpClientConnected, "this::tcpClientConnected()");
    // The action runs after udpBroadCast is left and before idle is entered. So idle_onEntry()
    // finds the server closed and does not start another window.
    m.transition("t_listenWindowTimeOut2", udpBroadCast, idle)
        .on(&m_timerListenWindow, &QTimer::timeout, "&m_timerListenWindow::timeout()")
        .calls(this, &EolTesting::closeListeningWindow, "this->closeListeningWindow()");

    // Leaving the parent leaves the active child too: a tester lost in the middle of a run still
    // passes through eolClientConnected_onExit().
    m.transition("t_tcpClientDisconnected", tcpClientConnected, idle)
        .on(this, &EolTesting::tcpClientDisconnected, "this::tcpClientDisconnected()");
    m.transition("t_eolClientConnected", tcpClientConnected, eolClientConnected)
        .on(this, &EolTesting::eolClientConnected, "this::eolClientConnected()");
    m.transition("t_tcpDataReceived", tcpClientConnected, nullptr)
        .on(this, &EolTesting::tcpClientDataReceived, "this::tcpClientDataReceived()")
        .calls(this, &EolTesting::getRceivedData, "this->getRceivedData()");
    m.transition("t_tcpRequestTimeOut", tcpClientConnected, nullptr)
        .on(&m_timerTcpReqTimeout, &QTimer::timeout, "&m_timerTcpReqTimeout::timeout()")
        .calls(this, &EolTesting::tcpRequestIsIncomplete, "this->tcpRequestIsIncomplete()");
    // Takes effect only in eolDisconnected. During a run the child state has its own transition
    // for the same signal, and the inner one wins.
    m.transition("t_tcpClientRequestReceived", tcpClientConnected, nullptr)
        .on(this, &EolTesting::eolClientRequestReceived, "this::eolClientRequestReceived()")
        .calls(this, &EolTesting::tcpClientProcessRequest, "this->tcpClientProcessRequest()");

    m.transition("t_idleConnectionTimeOut", eolDisconnected, nullptr)
        .on(&m_timerIdleConnection, &QTimer::timeout, "&m_timerIdleConnection::timeout()")
        .calls(this, &EolTesting::closeIdleConnection, "this->closeIdleConnection()");

    m.transition("t_nfcTestTimeOut", eolClientConnected, nullptr)
        .on(&m_timerNfcTest, &QTimer::timeout, "&m_timerNfcTest::timeout()")
        .calls(this, &EolTesting::nfcTestResponse, "this->nfcTestResponse()");
    m.transition("t_eolClientRequestReceived", eolClientConnected, nullptr)
        .on(this, &EolTesting::eolClientRequestReceived, "this::eolClientRequestReceived()")
        .calls(this, &EolTesting::eolClientProcessRequest, "this->eolClientProcessRequest()");
    // Going to the parent state ends in its initial child, eolDisconnected, so the tester stays
    // connected and may send Start again.
    m.transition("t_eolClientDisconnected", eolClientConnected, tcpClientConnected)
        .on(this, &EolTesting::eolClientDisconnected, "this::eolClientDisconnected()");
    m.transition("t_commErrorsStatus", eolClientConnected, nullptr)
        .on(&m_timerErrorStatus, &QTimer::timeout, "&m_timerErrorStatus::timeout()")
        .calls(this, &EolTesting::sendStatusResponse, "this->sendStatusResponse()");
}

void EolTesting::setCabinet(std::unique_ptr<EolCabinet> cabinet)
{
    // A null argument puts the do-nothing cabinet back, which keeps m_cabinet non-null.
    m_cabinet = cabinet ? std::move(cabinet) : std::make_unique<EolCabinet>();
}

void EolTesting::setSettings(const Settings& settings)
{
    // Timer intervals are read when a state is entered, so a running timer keeps its old one. The
    // UDP port is read at each send, the TCP port when the server next opens.
    m_settings = settings;
}

quint16 EolTesting::listeningPort() const
{
    // Asks the server and not the settings: with a configured port of 0 the system picks the real
    // one.
    return m_tcpServer->isListening() ? m_tcpServer->serverPort() : 0;
}

bool EolTesting::isListening() const
{
    return m_tcpServer->isListening();
}

void EolTesting::setEolTestStarted(bool value)
{
    // idle_onEntry() sets false each time, so unchanged values must not be announced.
    if (value == m_eolTestStarted)
        return;
    m_eolTestStarted = value;
    emit eolTestStartedChanged(m_eolTestStarted);
}

void EolTesting::startUdpbroadcast()
{
    // Only idle has a transition for this signal; in the other states the request has no effect.
    emit udpBroadCastStartReq();
}

// Address broadcast --------------------------------------------------------------------

QByteArray EolTesting::addressDatagram(const QString& wifiIpAddr, int rows, int traysPerRow)
{
    // The result is four address bytes plus two layout bytes, or the two layout bytes alone when
    // the text does not have exactly four parts.
    QByteArray datagram;
    const QStringList parts = wifiIpAddr.split(QLatin1Char('.'));
    if (!wifiIpAddr.isEmpty() && parts.size() == 4) {
        for (const QString& part : parts) {
            bool ok = false;
            const qlonglong value = part.toLongLong(&ok, 10);
            // Each part is cut to its low byte, so "300" becomes 300 & 0xff = 44, and a part that
            // is no number becomes 0. The byte count stays at four either way.
            datagram.append(char(ok ? value & 0xff : 0));
        }
    }
    datagram.append(char(rows & 0xff));
    datagram.append(char(traysPerRow & 0xff));
    return datagram;
}

void EolTesting::sendUdpbroadcast()
{
    // The timer keeps running, so broadcasts begin by themselves if Wi-Fi is enabled while the
    // state lasts.
    if (!m_cabinet->wifiEnabled())
        return;
    const int zonesPerRow = m_cabinet->zonesPerRow();
    const int traysPerZone = m_cabinet->traysPerZone();
    // One zone per row counts double unless the unit has a single column. With 2 trays per zone, 3
    // zones per row give 6, one zone gives 4, and one zone in a single column gives 2.
    int traysPerRow = 2 * traysPerZone;
    if (zonesPerRow != 1)
        traysPerRow = zonesPerRow * traysPerZone;
    else if (m_cabinet->singleColumnUnit())
        traysPerRow = traysPerZone;
    const QByteArray datagram =
        addressDatagram(m_cabinet->wifiIpAddr(), m_cabinet->numberOfRows(), traysPerRow);
    m_udpSocket->writeDatagram(datagram, QHostAddress(m_cabinet->wifiBroadcast()),
                               m_settings.udpPort);
}

// The listening window -----------------------------------------------------------------

bool EolTesting::openServer()
{
    // The server may still be open from an earlier window, and a second listen() on it would fail.
    if (m_tcpServer->isListening())
        return true;
    if (!m_tcpServer->listen(QHostAddress::Any, m_settings.tcpPort)) {
        qWarning() << "EOL test server cannot listen on port" << m_settings.tcpPort
                   << m_tcpServer->errorString();
        return false;
    }
    qInfo() << "EOL test server listening on port" << m_tcpServer->serverPort();
    return true;
}

void EolTesting::closeListeningWindow()
{
    if (!m_tcpServer->isListening())
        return;
    m_tcpServer->close();
    qInfo() << "EOL test server closed";
}

// Testers ------------------------------------------------------------------------------

void EolTesting::acceptIncomingConnection()
{
    // One newConnection signal may stand for several waiting connections, so take them until none
    // is left.
    while (QTcpSocket* socket = m_tcpServer->nextPendingConnection()) {
        if (m_tcpClientSocket) {
            qInfo() << "EOL tester refused, one is connected:"
                    << TcpConnectionLimiter::peerText(socket);
            // Sockets from the server are its children and would pile up until it is destroyed,
            // hence the explicit deleteLater().
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_tcpClientSocket = socket;
        // The name is kept as text because the log still needs it after the socket has been
        // released.
        m_testerName = TcpConnectionLimiter::peerText(socket);
        // Bytes left over from the previous tester must not become the start of this one's first
        // request.
        dropRequest();
        armLostTesterDetection(socket);
        connect(socket, &QTcpSocket::readyRead, this, &EolTesting::tcpClientConnectionHandler);
        connect(socket, &QTcpSocket::disconnected, this, &EolTesting::tcpSocketDisconnected);
        connect(socket, &QTcpSocket::errorOccurred, this, &EolTesting::networkErrorHandler);
        qInfo() << "EOL tester connected:" << m_testerName;
        emit tcpClientConnected();
    }
}

// A tester that vanishes (cable pulled, Wi-Fi lost) would otherwise hold the heaters
// for as long as the kernel retransmits: give up once data or keep-alive probes go
// unanswered for about lostTesterMs.
void EolTesting::armLostTesterDetection(QTcpSocket* socket) const
{
    const int fd = int(socket->socketDescriptor());
    if (fd < 0)
        return;
    const int ms = qMax(1000, m_settings.lostTesterMs);
    const int on = 1;
    // The keep-alive times are whole seconds and add up to about lostTesterMs. For 12000 ms the
    // first probe comes after 4 s, then 4 probes 2 s apart: 4 + 4 * 2 = 12 s. The qMax calls keep
    // short settings from giving 0.
    const int idle = qMax(1, ms / 3000);
    const int interval = qMax(1, ms / 6000);
    const int count = 4;
    const unsigned int userTimeout = unsigned(ms);
    // Keep-alive covers a quiet connection, TCP_USER_TIMEOUT covers sent data that is never
    // acknowledged. The first option that fails skips the rest, and the tester is still served.
    if (setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0
        || setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) != 0
        || setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) != 0
        || setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count) != 0
        || setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout) != 0)
        qWarning() << "EOL tester socket: no lost-peer detection";
}

void EolTesting::releaseTester()
{
    if (!m_tcpClientSocket)
        return;
    // Disconnecting first keeps late signals of this socket from reaching the agent. Deletion is
    // deferred because this can run inside one of the socket's own signals.
    m_tcpClientSocket->disconnect(this);
    m_tcpClientSocket->deleteLater();
    m_tcpClientSocket = nullptr;
}

void EolTesting::tcpSocketDisconnected()
{
    // Only the current tester's socket may end the session. The call from networkErrorHandler()
    // passes too, since sender() is still that socket there.
    if (!m_tcpClientSocket || sender() != m_tcpClientSocket)
        return;
    qInfo() << "EOL tester closed:" << m_testerName;
    releaseTester();
    emit tcpClientDisconnected();
}

void EolTesting::networkErrorHandler(QAbstractSocket::SocketError socketError)
{
    // valueToKey() returns null for a value the enum does not name.
    const char* key = QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(socketError);
    const QString name = QString::fromLatin1(key ? key : "UnknownSocketError");
    // The UDP socket, the server and the tester's socket all report here; errors of the first two
    // are only logged.
    QObject* from = sender();
    if (m_tcpClientSocket && from == m_tcpClientSocket) {
        // abort() can emit disconnected at once, which runs tcpSocketDisconnected() and clears
        // m_tcpClientSocket. That is why the pointer is tested again afterwards.
        if (socketError == QAbstractSocket::SocketTimeoutError
            || socketError == QAbstractSocket::NetworkError)
            m_tcpClientSocket->abort();
        // A socket that the error left closed without a disconnection still ends the tester.
        if (m_tcpClientSocket && m_tcpClientSocket->state() == QAbstractSocket::UnconnectedState)
            tcpSocketDisconnected();
    }
    qWarning() << "EOL socket error" << name;
}

void EolTesting::closeIdleConnection()
{
    if (!m_tcpClientSocket)
        return;
    qInfo() << "EOL tester sent no request for" << m_settings.idleConnectionMs
            << "ms, closing:" << m_testerName;
    // The disconnected signal that follows releases the socket and takes the machine back to idle.
    m_tcpClientSocket->abort();
}

// Request framing ----------------------------------------------------------------------

namespace {

// A JSON object can only end in '}', and the parser takes nothing after it but these
// blanks: any other buffer need not be parsed.
bool endsInBrace(const QByteArray& bytes)
{
    // A cheap test before the full parse. An unfinished {"a":{} also passes, and the parser then
    // turns it down; an empty or all-blank buffer gives false.
    for (int i = bytes.size() - 1; i >= 0; --i) {
        const char c = bytes.at(i);
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return c == '}';
    }
    return false;
}

} // namespace

void EolTesting::tcpClientConnectionHandler()
{
    // Reading is left to the transition in tcpClientConnected, so bytes are consumed only while
    // that state is active.
    if (m_tcpClientSocket && m_tcpClientSocket->bytesAvailable() > 0)
        emit tcpClientDataReceived();
}

void EolTesting::getRceivedData()
{
    if (!m_tcpClientSocket || m_tcpClientSocket->bytesAvailable() <= 0)
        return;
    if (m_tcpClientSocket->state() != QAbstractSocket::ConnectedState) {
        m_tcpClientSocket->readAll();  // closing after a refused request
        return;
    }
    m_timerTcpReqTimeout.stop();
    // Never more than one byte past the limit is kept.
    const qint64 room = kMaxRequestBytes + 1 - m_requestData.size();
    // One byte past the limit is enough for receiveRequestBytes() to notice the excess, so
    // whatever stays unread in the socket belongs to a request that gets refused.
    receiveRequestBytes(m_tcpClientSocket->read(qMax<qint64>(room, 1)));
}

void EolTesting::receiveRequestBytes(const QByteArray& bytes)
{
    // Stopped here and started again at the end, so the timeout counts from the latest bytes and
    // not from the first.
    m_timerTcpReqTimeout.stop();
    // The buffer is about to grow, so an object parsed from its earlier content no longer stands
    // for it.
    m_request.reset();
    m_requestData.append(bytes);
    if (m_requestData.size() > kMaxRequestBytes) {
        refuseOversizedRequest();
        return;
    }
    if (endsInBrace(m_requestData)) {
        // Must come before the parse: QJsonDocument keeps one value of a repeated key and would
        // hide the repetition.
        if (JsonKeys::hasRepeatedKey(m_requestData)) {
            refuseRepeatedKey();
            return;
        }
        const QJsonDocument document = QJsonDocument::fromJson(m_requestData);
        if (document.isObject()) {
            m_request = document.object();
            // The bytes stay in the buffer until the handler calls takeRequest().
            emit eolClientRequestReceived();
            return;
        }
    }
    m_timerTcpReqTimeout.start();
}

std::optional<QJsonObject> EolTesting::takeRequest()
{
    // A moved-from optional still counts as holding a value, so the reset in dropRequest() is
    // needed to mark the request as taken.
    std::optional<QJsonObject> request = std::move(m_request);
    dropRequest();
    return request;
}

void EolTesting::dropRequest()
{
    m_requestData.clear();
    m_request.reset();
}

void EolTesting::refuseOversizedRequest()
{
    // Used for the log only; it says "at least" because the tester may still be sending.
    const qint64 unread = m_tcpClientSocket ? m_tcpClientSocket->bytesAvailable() : 0;
    qWarning() << "EOL request over" << kMaxRequestBytes << "bytes (at least"
               << m_requestData.size() + unread << ") from" << m_testerName
               << "refused, closing";
    dropRequest();
    writeReply(replyFor(QStringLiteral("EndOfLineTest"), false));
    // disconnectFromHost() sends the pending reply before it closes, where abort() would discard
    // it. Bytes that arrive meanwhile are thrown away by getRceivedData().
    if (m_tcpClientSocket)
        m_tcpClientSocket->disconnectFromHost();
}

QByteArray EolTesting::printable(const QByteArray& bytes)
{
    static const char hex[] = "0123456789abcdef";
    QByteArray text;
    for (const char c : bytes) {
        // char may be signed: byte 0xe9 would be -23 and give a negative index into hex. As uchar
        // it yields \xe9.
        const auto byte = uchar(c);
        if (c == '"' || c == '\\') {
            text.append('\\').append(c);
        } else if (byte >= 0x20 && byte < 0x7f) {
            // Line feeds and other control bytes do not get here, so a request cannot break up the
            // log line it is shown in.
            text.append(c);
        } else {
            text.append("\\x").append(hex[byte >> 4]).append(hex[byte & 0xf]);
        }
    }
    return text;
}

// More bytes cannot take the repetition back out, so the request is refused at once.
void EolTesting::refuseRepeatedKey()
{
    qWarning() << "EOL request refused: a key given twice in one object";
    dropRequest();
    // Unlike an oversized request, this one leaves the connection open, and the next bytes start a
    // new request.
    writeReply(replyFor(QStringLiteral("EndOfLineTest"), false));
}

void EolTesting::tcpRequestIsIncomplete()
{
    // Cut before escaping, so the limit counts received bytes; the text shown can be up to four
    // times as long.
    QByteArray shown = printable(m_requestData.left(kLoggedRequestBytes));
    if (m_requestData.size() > kLoggedRequestBytes)
        shown.append("...");
    // The quotes are added by hand and the text is already escaped; noquote() keeps QDebug from
    // escaping it a second time.
    qWarning().noquote() << QStringLiteral("Request is incomplete. Data received = ")
                                + QString::fromLatin1('"' + shown + '"');
    dropRequest();
    writeReply(replyFor(QStringLiteral("EndOfLineTest"), false));
}

// Replies ------------------------------------------------------------------------------

QByteArray EolTesting::replyText(const QJsonObject& reply)
{
    return QJsonDocument(reply).toJson(QJsonDocument::Indented);
}

void EolTesting::writeReply(const QJsonObject& reply)
{
    // A reply to a tester that has gone or is closing is dropped without a message.
    if (m_tcpClientSocket && m_tcpClientSocket->state() == QAbstractSocket::ConnectedState)
        m_tcpClientSocket->write(replyText(reply));
}

void EolTesting::tcpClientProcessRequest()
{
    // If no parsed request is left, the empty object fails the test below and is answered as
    // refused.
    const QJsonObject request = takeRequest().value_or(QJsonObject());
    // A refused request also counts as activity and gives the tester the full idle time again.
    m_timerIdleConnection.start();
    const bool start = request.value(QStringLiteral("event")).toString()
                           == QLatin1String("EndOfLineTest")
                       && request.value(QStringLiteral("command")).toString()
                              == QLatin1String("Start");
    // The answer is written before the run starts, so it precedes the reports the run sends.
    writeReply(replyFor(QStringLiteral("EndOfLineTest"), start));
    if (start)
        emit eolClientConnected();
}

// States -------------------------------------------------------------------------------

void EolTesting::idle_onEntry()
{
    setEolTestStarted(false);
    // The server stays open for a while after the last tester left.
    if (m_tcpServer->isListening()) {
        // Entered after a tester leaves, this gives the next one a full window. When the machine
        // first starts the server is closed and no timer is needed.
        m_timerListenWindow.setSingleShot(true);
        m_timerListenWindow.start(m_settings.listenWindowMs);
    }
}

// Empty, but needed: the machine builder looks the slot up by name and warns when it is missing.
void EolTesting::idle_onExit()
{
}

void EolTesting::udpBroadCast_onEntry()
{
    openServer();
    m_timerListenWindow.setSingleShot(true);
    // Restarts the timer if idle had left it running, so the window counts from the start of this
    // broadcast.
    m_timerListenWindow.start(m_settings.listenWindowMs);
    m_timerUdpBroadcast.setSingleShot(false);
    // The first datagram goes out after one full interval, not on entry.
    m_timerUdpBroadcast.start(m_settings.broadcastMs);
    emit udpBroadcastStarted();
}

void EolTesting::udpBroadCast_onExit()
{
    m_timerUdpBroadcast.stop();
}

void EolTesting::tcpClientConnected_onEntry()
{
    // The server stays open during a session, so that further testers are accepted and refused at
    // once. idle_onEntry() starts the window again afterwards.
    m_timerListenWindow.stop();
    m_timerTcpReqTimeout.setSingleShot(true);
    // Only the interval is set; receiveRequestBytes() starts the timer once part of a request has
    // arrived.
    m_timerTcpReqTimeout.setInterval(m_settings.requestTimeoutMs);
}

void EolTesting::tcpClientConnected_onExit()
{
    // Otherwise half a request could time out after its tester has gone.
    m_timerTcpReqTimeout.stop();
}

void EolTesting::eolDisconnected_onEntry()
{
    m_timerIdleConnection.setSingleShot(true);
    // Also entered when a run ends with the tester still connected, who then has this long to send
    // another request.
    m_timerIdleConnection.start(m_settings.idleConnectionMs);
}

void EolTesting::eolDisconnected_onExit()
{
    m_timerIdleConnection.stop();
}

void EolTesting::eolClientConnected_onEntry()
{
    qInfo() << "EOL test run started by" << m_testerName;
    // The run begins with all test heating off, before anyone is told that it has started.
    m_cabinet->eolTempTestAllHeaters(false);
    m_timerNfcTest.setSingleShot(false);
    // The tag report timer gets its interval but is not started here, whereas the status reports
    // begin right away.
    m_timerNfcTest.setInterval(m_settings.tagReportMs);
    m_timerErrorStatus.setSingleShot(false);
    m_timerErrorStatus.start(m_settings.statusReportMs);
    setEolTestStarted(true);
}

void EolTesting::eolClientConnected_onExit()
{
    m_timerNfcTest.stop();
    m_timerErrorStatus.stop();
    // Undoes what the run did to heaters and fans, on each way out of this state, whether the test
    // was ended or the tester was lost.
    m_cabinet->resendSetPoints();
    if (m_cabinet->hasFan())
        m_cabinet->sendAllFanTargetsRequest();
    m_cabinet->reStateTraysHoldTemps();
    qInfo() << "EOL test run ended, set points given back; tester" << m_testerName;
}
