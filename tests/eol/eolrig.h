#ifndef EOLRIG_H
#define EOLRIG_H

#include "eoltesting.h"
#include "recordingcabinet.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include <memory>

// The tester's commands that start and stop the end-of-line test.
const QByteArray kStart = R"({"event":"EndOfLineTest","command":"Start"})";
const QByteArray kStop = R"({"event":"EndOfLineTest","command":"Stop"})";

// The agent on a recording cabinet, with its server on a free loopback port, short
// intervals and a UDP listener for its broadcast (sent to 127.255.255.255).
struct EolRig {
    EolTesting agent{ nullptr };
    RecordingCabinet* cabinet = nullptr;
    QUdpSocket listener;

    static EolTesting::Settings shortSettings()
    {
        EolTesting::Settings s;
        s.tcpPort = 0;
        s.broadcastMs = 100;
        s.requestTimeoutMs = 400;
        s.tagReportMs = 60000;
        s.statusReportMs = 60000;
        s.listenWindowMs = 60000;
        s.idleConnectionMs = 60000;
        s.lostTesterMs = 2000;
        return s;
    }

    explicit EolRig(EolTesting::Settings settings = shortSettings())
    {
        auto fake = std::make_unique<RecordingCabinet>();
        cabinet = fake.get();
        agent.setCabinet(std::move(fake));
        listener.bind(QHostAddress::AnyIPv4, 0,
                      QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        settings.udpPort = listener.localPort();
        agent.setSettings(settings);
    }

    // Lets the event loop run until `done` holds or `ms` pass.
    template <typename Done>
    static bool waitFor(Done done, int ms = 10000)
    {
        return QTest::qWaitFor(done, ms);
    }
    static void pause(int ms) { QTest::qWait(ms); }

    // Machine running, address detection asked for, server open.
    bool open()
    {
        agent.start();
        if (!waitFor([this] { return agent.isRunning(); }))
            return false;
        agent.startUdpbroadcast();
        return waitFor([this] { return agent.isListening(); });
    }
};

// A tester on loopback that collects the agent's replies; each reply ends in "}\n".
struct Tester {
    QTcpSocket socket;
    QByteArray received;

    Tester()
    {
        QObject::connect(&socket, &QTcpSocket::readyRead,
                         [this] { received.append(socket.readAll()); });
    }
    bool connectTo(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(5000);
    }
    void send(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    int replyCount() const { return received.count("}\n"); }
    bool waitReplies(int count, int ms = 10000)
    {
        return EolRig::waitFor([&] { return replyCount() >= count; }, ms);
    }
    bool waitClosed(int ms = 10000)
    {
        return EolRig::waitFor(
            [&] { return socket.state() == QAbstractSocket::UnconnectedState; }, ms);
    }
};

#endif // EOLRIG_H
