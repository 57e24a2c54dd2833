// Our master and our simulated slave against an independent Modbus RTU implementation
// (libmodbus), each over a pty pair.
#include "modbusfakeslave.h"
#include "ptypair.h"
#include "qmodbusmaster.h"
#include "qmodbuspollinfo.h"
#include "slavebridge.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QtTest>

#include <modbus.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A libmodbus slave (node 1, 200 holding registers) served from the event loop.
class LibmodbusSlave
{
public:
    // Opens the device at 115200 8N1. The notifier is created last and only when each step worked,
    // which is why ok() can go by it alone.
    explicit LibmodbusSlave(const QString& device)
        : m_ctx(modbus_new_rtu(device.toLocal8Bit().constData(), 115200, 'N', 8, 1))
        , m_map(modbus_mapping_new(0, 0, 200, 0))
    {
        if (!m_ctx || modbus_set_slave(m_ctx, 1) != 0 || modbus_connect(m_ctx) != 0)
            return;
        m_notifier = new QSocketNotifier(modbus_get_socket(m_ctx), QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { serve(); });
    }
    ~LibmodbusSlave()
    {
        // Deleted before the port is closed: it watches the port's descriptor, and its connection
        // calls serve() on this object.
        delete m_notifier;
        if (m_ctx) {
            modbus_close(m_ctx);
            modbus_free(m_ctx);
        }
        modbus_mapping_free(m_map);
    }
    bool ok() const { return m_notifier != nullptr; }
    uint16_t* registers() { return m_map->tab_registers; }

private:
    void serve()
    {
        // Sized for the longest RTU frame, as modbus_receive() is not told how large the buffer
        // is.
        uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        const int rc = modbus_receive(m_ctx, query);
        // A result of 0 is a request for another slave and -1 an error; neither gets a reply.
        if (rc > 0)
            modbus_reply(m_ctx, query, rc, m_map);
    }

    modbus_t* m_ctx;
    modbus_mapping_t* m_map;
    QSocketNotifier* m_notifier = nullptr;
};

// What the libmodbus master saw; filled on its own thread, read after it ended.
struct ClientRun {
    int readRc = 0;
    std::vector<uint16_t> read = std::vector<uint16_t>(21);
    int writeOneRc = 0;
    int writeManyRc = 0;
    int readBackRc = 0;
    std::vector<uint16_t> readBack = std::vector<uint16_t>(2);
    int otherNodeRc = 0;
    // The one member both threads touch while the client runs. The others are read after join(),
    // so they need no lock.
    std::atomic<bool> done { false };
};

// The libmodbus calls block until a reply or a time-out, so they need a thread of their own while
// the test's event loop serves the slave.
void runClient(const std::string& device, ClientRun* run)
{
    modbus_t* ctx = modbus_new_rtu(device.c_str(), 115200, 'N', 8, 1);
    if (ctx && modbus_connect(ctx) == 0) {
        modbus_set_response_timeout(ctx, 1, 0);
        modbus_set_slave(ctx, 1);
        run->readRc = modbus_read_registers(ctx, 13, 21, run->read.data());
        run->writeOneRc = modbus_write_register(ctx, 12, 3);
        const uint16_t values[2] = { 300, 0 };
        run->writeManyRc = modbus_write_registers(ctx, 2, 2, values);
        run->readBackRc = modbus_read_registers(ctx, 2, 2, run->readBack.data());
        // Node 5 is not on the line, so this read has to time out: 100 ms instead of 1 s keeps the
        // test short.
        modbus_set_response_timeout(ctx, 0, 100000);
        modbus_set_slave(ctx, 5);
        uint16_t none = 0;
        run->otherNodeRc = modbus_read_registers(ctx, 0, 1, &none);
        modbus_close(ctx);
    }
    if (ctx)
        modbus_free(ctx);
    // Set on the path where the connection failed too, so that the test does not wait out its
    // whole limit.
    run->done = true;
}

} // namespace

class TestModbusInterop : public QObject
{
    Q_OBJECT

private slots:
    void masterAgainstLibmodbusSlave();
    void libmodbusMasterAgainstSimulatedSlave();
};

// The peer runs in this thread, so the QTRY macros do two jobs: they wait for the master's state
// and run the event loop in which the peer answers. A plain blocking wait would stop both ends.
void TestModbusInterop::masterAgainstLibmodbusSlave()
{
    PtyPair pty;
    QVERIFY(pty.start());
    LibmodbusSlave peer(pty.slaveEnd());
    QVERIFY(peer.ok());
    // Register i holds 0x0100 + i, so a read from 13 must begin with 0x010D and a shifted address
    // would show.
    for (int i = 0; i < 200; ++i)
        peer.registers()[i] = static_cast<uint16_t>(0x0100 + i);

    QSerialPort port;
    port.setPortName(pty.masterEnd());
    QVERIFY(port.open(QIODevice::ReadWrite));
    port.setBaudRate(QSerialPort::Baud115200);
    QModbusMaster master(&port, nullptr);
    master.slaveStatusDataInit(1, true);
    master.start();
    QTRY_VERIFY(master.isRunning());

    QModbusPollInfo read(21, nullptr);
    QCOMPARE(master.holdingRegistersRead(1, 13, 21, 0, &read), qint8(0));
    QTRY_COMPARE(read.get_state(), int(QMBS_GOOD_REPLY_FOUND));
    for (int i = 0; i < 21; ++i)
        QCOMPARE(read.values.at(i), quint16(0x0100 + 13 + i));

    QModbusPollInfo one(1, nullptr);
    one.values = { 3 };
    master.holdingRegistersWrite(1, 12, 1, 0, &one);
    QTRY_COMPARE(one.get_state(), int(QMBS_GOOD_REPLY_FOUND));
    QCOMPARE(peer.registers()[12], uint16_t(3));

    QModbusPollInfo many(2, nullptr);
    many.values = { 300, 0 };
    master.holdingRegistersWrite(1, 2, 2, 0, &many);
    QTRY_COMPARE(many.get_state(), int(QMBS_GOOD_REPLY_FOUND));
    QCOMPARE(peer.registers()[2], uint16_t(300));
    QCOMPARE(peer.registers()[3], uint16_t(0));

    // Past libmodbus's 200 registers: an exception reply (illegal data address).
    QModbusPollInfo beyond(20, nullptr);
    // Registers 190 to 209 are asked for and the last one is 199. The exception is an answer, so
    // the link does not count as broken.
    master.holdingRegistersRead(1, 190, 20, 0, &beyond);
    QTRY_COMPARE(beyond.get_state(), int(QMBS_ERROR_RETURNED));
    QCOMPARE(master.get_lastErrorInfo(), QStringLiteral("NACK; Func: 3, StartReg#: 190"));
    QCOMPARE(master.get_brokenLink(), false);
}

void TestModbusInterop::libmodbusMasterAgainstSimulatedSlave()
{
    PtyPair pty;
    QVERIFY(pty.start());
    ModbusFakeSlave slave(1, 118, nullptr);
    for (int i = 0; i < 118; ++i)
        slave.userSetHoldingRegister(i, static_cast<uint16_t>(0x2000 + i));
    SlaveBridge bridge(pty.slaveEnd(), &slave);
    QVERIFY(bridge.isOpen());
    slave.start();
    QTRY_VERIFY(slave.isRunning());

    ClientRun run;
    std::thread client(runClient, pty.masterEnd().toStdString(), &run);
    // Runs the event loop meanwhile, in which the bridge and the slave answer the client. Joining
    // at once would block them and let each request time out.
    const bool finished = QTest::qWaitFor([&run] { return run.done.load(); }, kEventWaitMs);
    // Joined before any check: a failed QVERIFY returns from the function, and destroying a
    // std::thread that was not joined ends the program.
    client.join();
    QVERIFY(finished);

    QCOMPARE(run.readRc, 21);
    for (int i = 0; i < 21; ++i)
        QCOMPARE(run.read[static_cast<size_t>(i)], uint16_t(0x2000 + 13 + i));
    // libmodbus returns the number of registers read or written, and -1 on failure.
    QCOMPARE(run.writeOneRc, 1);
    QCOMPARE(run.writeManyRc, 2);
    QCOMPARE(run.readBackRc, 2);
    QCOMPARE(run.readBack[0], uint16_t(300));
    QCOMPARE(run.readBack[1], uint16_t(0));
    QCOMPARE(slave.getHoldingRegister(12), uint16_t(3));
    // Another node's request gets no answer from it.
    QCOMPARE(run.otherNodeRc, -1);
}

// No widgets here, but the notifier and the state machines need the event loop of a core
// application.
QTEST_GUILESS_MAIN(TestModbusInterop)
#include "tst_modbusinterop.moc"
