// Two controllers' message layers in one process, each on its own CanThread, joined by
// a loopback datagram group of this run. Reports the frames per second that the send
// machine and the transport carry (single-frame requests, and the packets of one long
// multi-packet message), and the time a 4 KiB file message (kind 11) takes from
// enqueue on one side to receivedFileMpm on the other.
//
//     bench_canlink [single-requests] [file-repeats]
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "canthread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace {

CanSendRequest* request(int sender, int kind, const QByteArray& payload, bool multi)
{
    auto* r = new CanSendRequest;
    r->set_frameId(sender);
    r->set_multiId(kind);
    r->set_multi(multi);
    r->set_data(payload);
    return r;
}

// Runs the loop until `done` holds or `ms` have passed; false on time-out.
template <typename Done>
bool spin(Done done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int singles = argc > 1 ? std::clamp(atoi(argv[1]), 1, CanbusManager::maxQueuedRequests) : 1000;
    const int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    const int pid = int(getpid());
    const QByteArray linkSetting = "udp:239.255." + QByteArray::number(pid / 250 % 250 + 1) + "."
        + QByteArray::number(pid % 250 + 1) + ":" + QByteArray::number(20000 + pid % 30000);
    qputenv("JEX_CAN", linkSetting);
    QCoreApplication app(argc, argv);

    CanThread threadA;
    CanThread threadB;
    CanbusManager a(&threadA, 33);
    CanbusManager b(&threadB, 34);
    long framesAtB = 0;
    QObject::connect(&b, &CanbusManager::receivedFrameMsgIdChanged, [&] { ++framesAtB; });
    QObject::connect(&b, &CanbusManager::receivedSinglePacket, [](QByteArray* m) { delete m; });
    QObject::connect(&b, &CanbusManager::receivedMpm, [](int, QByteArray* m) { delete m; });
    int filesAtB = 0;
    QObject::connect(&b, &CanbusManager::receivedFileMpm, [&] { ++filesAtB; });
    a.start();
    b.start();
    QCoreApplication::processEvents();

    // Single frames: one request each, the queue filled at once.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < singles; ++i)
        a.enqueueSendRequest(request(1, 0, QByteArray(8, char(i)), false));
    if (!spin([&] { return framesAtB >= singles; }, 30000)) {
        fprintf(stderr, "only %ld of %d single frames arrived\n", framesAtB, singles);
        return 1;
    }
    const double singleRate = singles / (clock.nsecsElapsed() / 1e9);

    // One application message of 8192 packets: START, packets, END.
    const int packets = 8192;
    framesAtB = 0;
    clock.restart();
    a.enqueueSendRequest(request(1, 0, QByteArray(packets * 8, 'p'), true));
    if (!spin([&] { return framesAtB >= packets + 2; }, 60000)) {
        fprintf(stderr, "only %ld of %d frames of the long message arrived\n", framesAtB,
                packets + 2);
        return 1;
    }
    const double multiRate = (packets + 2) / (clock.nsecsElapsed() / 1e9);

    // The 4 KiB file, each time after the link has gone quiet.
    QByteArray file = "/root/productsList.txt";
    file.append('\0');
    while (file.size() < 4096)
        file.append(char(file.size() * 31));
    std::vector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        const int before = filesAtB;
        clock.restart();
        a.enqueueSendRequest(request(1, CanbusManager::JEX_MULTI_FILE_TRANSFER_PRODS, file, true));
        if (!spin([&] { return filesAtB > before; }, 10000) || b.getMpm(11) != file) {
            fprintf(stderr, "file %d did not arrive whole\n", i);
            return 1;
        }
        ms.push_back(clock.nsecsElapsed() / 1e6);
        spin([&] { return a.get_sendQDepth() == 0; }, 1000);
    }
    std::sort(ms.begin(), ms.end());

    printf("frames per second, single-frame requests (%d): %.0f\n", singles, singleRate);
    printf("frames per second, one message of %d packets:  %.0f\n", packets, multiRate);
    printf("4 KiB file (kind 11, %d frames), enqueue to receivedFileMpm over %d runs: "
           "median %.2f ms, min %.2f ms, max %.2f ms\n",
           (4096 + 7) / 8 + 2, repeats, ms[ms.size() / 2], ms.front(), ms.back());
    printf("missed packets %u, CRC errors %u, datagram link %s\n", b.get_totalMissedPackets(),
           b.get_totalCrcErrors(), linkSetting.constData());
    return 0;
}
