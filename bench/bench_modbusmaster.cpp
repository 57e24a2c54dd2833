// Runs the master back to back against a pty slave that behaves like a device at
// 115200 baud: it takes the wire time of the request and of its reply (86.8 us per byte)
// plus a fixed turnaround before its reply is complete. Reports exchanges per second and
// the master's own overhead per exchange beyond wire time, turnaround and the 20 ms
// final delay.
//
//     bench_modbusmaster [exchanges] [turnaround-us]
#include "ptypair.h"
#include "qmodbusmaster.h"
#include "qmodbuspollinfo.h"
#include "qrxcrc.h"
#include "rs485serialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double wireUsPerByte = 86.8;
constexpr int registers = 21;
constexpr int requestBytes = 8;
constexpr int replyBytes = 5 + 2 * registers;
constexpr double finalDelayUs = 20000.0;

// The device: answers function 3 requests of node 1 after the time a real line takes.
class PacedSlave
{
public:
    PacedSlave(const QString& device, int turnaroundUs)
        : m_fd(::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY))
        , m_turnaroundUs(turnaroundUs)
    {
    }
    ~PacedSlave()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }
    void start() { m_thread = std::thread([this] { run(); }); }
    // Microseconds the device itself took, from a request's first byte to its reply.
    double deviceUs() const { return m_deviceUs.load(); }
    void resetDeviceUs() { m_deviceUs = 0; }

private:
    void run()
    {
        unsigned char frame[256];
        int have = 0;
        while (!m_stop) {
            pollfd p { m_fd, POLLIN, 0 };
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const Clock::time_point arrived = Clock::now();
            const ssize_t n = ::read(m_fd, frame + have, sizeof(frame) - static_cast<size_t>(have));
            if (n <= 0)
                continue;
            have += static_cast<int>(n);
            if (have < requestBytes)
                continue;
            answer(frame, arrived);
            have = 0;
        }
    }

    void answer(const unsigned char* request, Clock::time_point arrived)
    {
        const int quantity = (request[4] << 8) | request[5];
        unsigned char reply[256];
        int len = 0;
        reply[len++] = request[0];
        reply[len++] = 3;
        reply[len++] = static_cast<unsigned char>(2 * quantity);
        for (int i = 0; i < quantity; ++i) {
            reply[len++] = static_cast<unsigned char>(i >> 8);
            reply[len++] = static_cast<unsigned char>(i);
        }
        const int crc = qrxCrc(reinterpret_cast<const char*>(reply), len);
        reply[len++] = static_cast<unsigned char>(crc & 0xFF);
        reply[len++] = static_cast<unsigned char>(crc >> 8);
        const double waitUs = (requestBytes + len) * wireUsPerByte + m_turnaroundUs;
        const auto due = arrived + std::chrono::microseconds(static_cast<long>(waitUs));
        // Sleep most of the way, then spin: the device must not be late by the scheduler.
        std::this_thread::sleep_until(due - std::chrono::microseconds(200));
        while (Clock::now() < due) {
        }
        if (::write(m_fd, reply, static_cast<size_t>(len)) != len)
            return;
        const double took =
            std::chrono::duration<double, std::micro>(Clock::now() - arrived).count();
        m_deviceUs = m_deviceUs.load() + took;
    }

    int m_fd;
    int m_turnaroundUs;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<double> m_deviceUs { 0 };
};

// The same exchange without the master: raw writes and reads on the pty, so that what
// the pty relay costs is not charged to the master.
double rawRoundTripUs(const QString& device, int exchanges)
{
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return 0;
    const unsigned char request[requestBytes] = { 1, 3, 0, 0, 0, registers, 0x85, 0xC5 };
    double totalUs = 0;
    for (int i = 0; i < exchanges; ++i) {
        const Clock::time_point sent = Clock::now();
        if (::write(fd, request, sizeof(request)) != static_cast<ssize_t>(sizeof(request)))
            break;
        unsigned char reply[256];
        int have = 0;
        while (have < replyBytes) {
            pollfd p { fd, POLLIN, 0 };
            if (::poll(&p, 1, 1000) <= 0)
                break;
            const ssize_t n = ::read(fd, reply + have, sizeof(reply) - static_cast<size_t>(have));
            if (n <= 0)
                break;
            have += static_cast<int>(n);
        }
        totalUs += std::chrono::duration<double, std::micro>(Clock::now() - sent).count();
    }
    ::close(fd);
    return totalUs / exchanges;
}

// CPU time of the calling thread (the event loop that runs the master), microseconds.
double threadCpuUs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int exchanges = argc > 1 ? atoi(argv[1]) : 200;
    const int turnaroundUs = argc > 2 ? atoi(argv[2]) : 500;

    PtyPair pty;
    if (!pty.start()) {
        fprintf(stderr, "socat pty pair not available\n");
        return 1;
    }
    PacedSlave device(pty.slaveEnd(), turnaroundUs);
    device.start();
    const double rawUs = rawRoundTripUs(pty.masterEnd(), 100);
    const double rawDeviceUs = device.deviceUs() / 100;
    device.resetDeviceUs();

    Rs485SerialPort port;
    port.setPortName(pty.masterEnd());
    if (!device.ok() || !port.open(QIODevice::ReadWrite)) {
        fprintf(stderr, "cannot open the pty pair\n");
        return 1;
    }
    port.setBaudRate(QSerialPort::Baud115200);

    QModbusMaster master(&port, nullptr);
    master.slaveStatusDataInit(1, true);
    QModbusPollInfo info(registers, nullptr);
    int done = 0;
    int failed = 0;
    QElapsedTimer clock;
    auto next = [&] {
        if (done == exchanges) {
            app.quit();
            return;
        }
        master.holdingRegistersRead(1, 0, registers, 0, &info);
    };
    QObject::connect(&info, &QModbusPollInfo::pollReplyGood, [&] { ++done; next(); });
    auto bad = [&] { ++failed; ++done; next(); };
    QObject::connect(&info, &QModbusPollInfo::pollReplyError, bad);
    QObject::connect(&info, &QModbusPollInfo::pollReplyTimedOut, bad);
    // Where the time goes: from a good reply to the next send (final delay and dispatch),
    // and from a send to its good reply (the device and the pty relay both ways).
    qint64 lastSentNs = 0;
    qint64 lastGoodNs = 0;
    double gapUs = 0;
    double roundTripUs = 0;
    QObject::connect(&master, &QModbusMaster::pollRequestSent, [&] {
        lastSentNs = clock.nsecsElapsed();
        if (lastGoodNs > 0)
            gapUs += (lastSentNs - lastGoodNs) / 1000.0;
    });
    QObject::connect(&info, &QModbusPollInfo::pollReplyGood, [&] {
        lastGoodNs = clock.nsecsElapsed();
        roundTripUs += (lastGoodNs - lastSentNs) / 1000.0;
    });
    double delayFiredUs = 0;
    if (auto* delay = master.findChild<QTimer*>(QStringLiteral("final delay timer"))) {
        QObject::connect(delay, &QTimer::timeout, [&] {
            delayFiredUs += (clock.nsecsElapsed() - lastGoodNs) / 1000.0;
        });
    }
    QObject::connect(&master, &QStateMachine::started, [&] { clock.start(); next(); });
    master.start();
    const double cpuBeforeUs = threadCpuUs();
    app.exec();
    const double cpuPerExchangeUs = (threadCpuUs() - cpuBeforeUs) / exchanges;

    const double totalUs = clock.nsecsElapsed() / 1000.0;
    const double perExchangeUs = totalUs / exchanges;
    const double deviceUs = device.deviceUs() / exchanges;
    const double nominalDeviceUs = (requestBytes + replyBytes) * wireUsPerByte + turnaroundUs;
    printf("exchanges: %d (%d failed), turnaround %d us\n", exchanges, failed, turnaroundUs);
    printf("exchanges per second: %.1f\n", 1e6 / perExchangeUs);
    printf("per exchange: %.1f us; device (wire + turnaround): %.1f us (nominal %.1f); "
           "final delay: %.0f us\n", perExchangeUs, deviceUs, nominalDeviceUs, finalDelayUs);
    printf("send to good reply: %.1f us; good reply to next send: %.1f us "
           "(final delay timer fired after %.1f us)\n",
           roundTripUs / exchanges, gapUs / (exchanges - 1), delayFiredUs / exchanges);
    const double relayUs = rawUs - rawDeviceUs;
    printf("raw pty round trip without the master: %.1f us, of which the pty relay %.1f us\n",
           rawUs, relayUs);
    printf("master overhead per exchange: %.1f us (%.1f us with the pty relay)\n",
           perExchangeUs - deviceUs - finalDelayUs - relayUs,
           perExchangeUs - deviceUs - finalDelayUs);
    printf("CPU time of the master's thread per exchange: %.1f us\n", cpuPerExchangeUs);
    return failed == 0 ? 0 : 2;
}
