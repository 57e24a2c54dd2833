// A 4096-byte end-of-line request, the largest the agent takes, arriving a byte at a time:
// every byte makes the agent try the whole buffer as JSON again. Reports the time per
// request through a loopback tester (one read per byte) and through the framing step
// alone.
//
//     bench_eolframing [requests]
#include "eol/eolrig.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

QByteArray largestRequest()
{
    const QByteArray head = R"({"event":"EndOfLineTest","command":"Start","pad":")";
    return head + QByteArray(EolTesting::kMaxRequestBytes - head.size() - 2, 'x') + "\"}";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const int requests = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    const QByteArray request = largestRequest();

    auto settings = EolRig::shortSettings();
    settings.requestTimeoutMs = 60000;
    EolRig rig(settings);
    if (!rig.open())
        return 1;
    Tester tester;
    if (!tester.connectTo(rig.agent.listeningPort()))
        return 1;

    QElapsedTimer clock;
    clock.start();
    for (int r = 0; r < requests; ++r) {
        for (int i = 0; i < request.size(); ++i) {
            tester.send(request.mid(i, 1));
            // One byte per read: wait until the agent has taken it.
            EolRig::waitFor([&] { return rig.agent.pendingRequest().size() == i + 1
                                         || i + 1 == request.size(); });
        }
        tester.waitReplies(2 * r + 1);
        // Stop again, so that the next Start passes.
        tester.send(R"({"event":"EndOfLineTest","command":"Stop"})");
        tester.waitReplies(2 * r + 2);
    }
    const double socketMs = double(clock.nsecsElapsed()) / 1e6 / requests;

    EolTesting agent(nullptr);
    clock.restart();
    for (int r = 0; r < requests; ++r) {
        for (int i = 0; i < request.size(); ++i)
            agent.receiveRequestBytes(request.mid(i, 1));
        agent.tcpRequestIsIncomplete();   // clears the complete one left pending
    }
    const double framingMs = double(clock.nsecsElapsed()) / 1e6 / requests;

    std::printf("4096-byte request a byte at a time: %.1f ms through loopback, "
                "%.1f ms in the framing step (%d requests)\n",
                socketMs, framingMs, requests);
    return tester.replyCount() == 2 * requests ? 0 : 1;
}
