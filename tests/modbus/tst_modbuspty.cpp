// The master and the simulated slave on the two ends of a real pty pair.
#include "modbusfakeslave.h"
#include "ptyline.h"
#include "qmodbusmaster.h"
#include "qmodbuspollinfo.h"
#include "rs485serialport.h"
#include "slavebridge.h"
#include "common/warningcollector.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// The bridge holds a raw pointer to the slave, so it is declared last: members are destroyed in
// reverse order, which ends the bridge first, then the slave, and the PtyLine base with the pty
// and the master after both.
struct Line : PtyLine {
    std::unique_ptr<ModbusFakeSlave> slave;
    std::unique_ptr<SlaveBridge> bridge;

    // Returns false as soon as one step fails, so every test must check it before using the master
    // or the bridge. The slave has to exist before the bridge that serves it. The final wait spins
    // the event loop until both report isRunning; a bridge that did not open skips that wait.
    bool open()
    {
        if (!openMaster())
            return false;
        slave = std::make_unique<ModbusFakeSlave>(1, 118, nullptr);
        bridge = std::make_unique<SlaveBridge>(pty.slaveEnd(), slave.get());
        slave->start();
        master->start();
        return bridge->isOpen()
            && QTest::qWaitFor([this] { return master->isRunning() && slave->isRunning(); });
    }
};

// Register values that tell rounds apart: seed 1 gives 1000, 1007 and so on up to 1140 for 21
// registers, seed 2 starts at 2000. The highest value used, 25 * 1000 + 20 * 7 = 25140, still fits
// in 16 bits.
QList<quint16> pattern(int n, int seed)
{
    QList<quint16> values;
    for (int i = 0; i < n; ++i)
        values << static_cast<quint16>(seed * 1000 + i * 7);
    return values;
}

} // namespace

// Each test builds its own pty, master and slave, so no register, error count or delay carries
// over from one test to the next.
class TestModbusPty : public QObject
{
    Q_OBJECT

private slots:
    void rs485SwitchFailureKeepsPortOpen();
    void exchangesWithRepliesSplitAnywhere();
    void silentSlave();
    void slowSlave_data();
    void slowSlave();
    void lateReplyNeverPassesForTheNextRequest();
    void wrongNodeAndException();
    void strayBytesDiscardedBeforeSend();
    void fakeModeOverrideUsesThePort();
    void closedPortTimesOut();
    void hungUpLineClosedAndReopened();
};

void TestModbusPty::rs485SwitchFailureKeepsPortOpen()
{
    PtyPair pty;
    QVERIFY(pty.start());
    Rs485SerialPort port;
    port.setPortName(pty.masterEnd());
    // A pty has no RS-485 mode: the switch fails, the port stays usable.
    QVERIFY(port.open(QIODevice::ReadWrite));
    QVERIFY(port.isOpen());
    QVERIFY(!Rs485SerialPort::enableRs485(static_cast<int>(port.handle())));
}

void TestModbusPty::exchangesWithRepliesSplitAnywhere()
{
    Line line;
    QVERIFY(line.open());
    QModbusPollInfo write(21, nullptr);
    QModbusPollInfo read(21, nullptr);
    // The round number feeds both setSplitReplies and the pattern, so a read answered with data of
    // an earlier round fails the comparison of values.
    for (int round = 1; round <= 25; ++round) {
        line.bridge->setSplitReplies(true, static_cast<quint32>(round));
        write.values = pattern(21, round);
        // A return of 0 only means the request was accepted. The outcome arrives later in the poll
        // info, which must therefore stay alive until its state is final.
        QCOMPARE(line.master->holdingRegistersWrite(1, 13, 21, 0, &write), qint8(0));
        QTRY_COMPARE(write.get_state(), int(QMBS_GOOD_REPLY_FOUND));
        QCOMPARE(line.master->holdingRegistersRead(1, 13, 21, 0, &read), qint8(0));
        QTRY_COMPARE(read.get_state(), int(QMBS_GOOD_REPLY_FOUND));
        QCOMPARE(read.values, write.values);
    }
    QModbusPollInfo single(1, nullptr);
    single.values = { 4321 };
    line.master->holdingRegistersWrite(1, 100, 1, 0, &single);
    QTRY_COMPARE(single.get_state(), int(QMBS_GOOD_REPLY_FOUND));
    // Read straight from the slave rather than over the line, so a write that was merely echoed
    // would not pass.
    QCOMPARE(line.slave->getHoldingRegister(100), uint16_t(4321));
    // Covers all 51 exchanges, 25 rounds of two and the single write: a reply arriving in pieces
    // must not be counted as an error.
    QCOMPARE(line.master->get_errorsCount(), 0);
}

void TestModbusPty::silentSlave()
{
    Line line;
    QVERIFY(line.open());
    line.bridge->setSilent(true);
    QModbusPollInfo info(2, nullptr);
    info.set_timeoutMs(30);
    line.master->holdingRegistersRead(1, 0, 2, 1, &info);
    QTRY_COMPARE(info.get_state(), int(QMBS_REPLY_TIMEDOUT));
    // One retry was allowed, so the bridge sees the first request and its repeat. The count is
    // taken after the time-out state, when no further attempt is due.
    QCOMPARE(line.bridge->framesSeen(), 2);
}

void TestModbusPty::slowSlave_data()
{
    // The column "unanswered" is how many requests the bridge leaves without a reply. With one
    // retry there are two attempts: dropping 1 lets the second succeed, dropping 2 loses both. In
    // the "too slow" row the reply does come, but at 80 ms against a 30 ms time-out.
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("retries");
    QTest::addColumn<int>("unanswered");
    QTest::addColumn<int>("outcome");
    QTest::newRow("in time") << 20 << 200 << 0 << 0 << int(QMBS_GOOD_REPLY_FOUND);
    QTest::newRow("too slow") << 80 << 30 << 0 << 0 << int(QMBS_REPLY_TIMEDOUT);
    // The retry's time-out only has to outlast a round trip on a busy machine.
    QTest::newRow("answered on retry") << 0 << 500 << 1 << 1 << int(QMBS_GOOD_REPLY_FOUND);
    QTest::newRow("every attempt lost") << 0 << 50 << 1 << 2 << int(QMBS_REPLY_TIMEDOUT);
}

void TestModbusPty::slowSlave()
{
    QFETCH(int, delayMs);
    QFETCH(int, timeoutMs);
    QFETCH(int, retries);
    QFETCH(int, unanswered);
    QFETCH(int, outcome);
    Line line;
    QVERIFY(line.open());
    line.slave->userSetHoldingRegister(5, 55);
    line.bridge->setReplyDelayMs(delayMs);
    line.bridge->dropRepliesTo(unanswered);
    QModbusPollInfo info(1, nullptr);
    info.set_timeoutMs(timeoutMs);
    QSignalSpy states(&info, &QModbusPollInfo::stateChanged);
    line.master->holdingRegistersRead(1, 5, 1, static_cast<quint8>(retries), &info);
    // Waits for either final state, so a wrong outcome shows up in the next comparison with both
    // values instead of as an expired wait.
    QTRY_VERIFY(info.get_state() == QMBS_GOOD_REPLY_FOUND || info.get_state() == QMBS_REPLY_TIMEDOUT);
    QCOMPARE(info.get_state(), outcome);
    if (outcome == QMBS_GOOD_REPLY_FOUND)
        QCOMPARE(info.values.first(), quint16(55));
}

void TestModbusPty::lateReplyNeverPassesForTheNextRequest()
{
    Line line;
    QVERIFY(line.open());
    // The read gives up at 30 ms while its reply is held for 80 ms, so that reply arrives once the
    // write is under way. The write's 200 ms leaves room for its own delayed echo.
    line.bridge->setReplyDelayMs(80);
    QModbusPollInfo read(1, nullptr);
    read.set_timeoutMs(30);
    QModbusPollInfo write(1, nullptr);
    write.values = { 9 };
    write.set_timeoutMs(200);
    line.master->holdingRegistersRead(1, 5, 1, 0, &read);
    line.master->holdingRegistersWrite(1, 6, 1, 0, &write);
    QTRY_COMPARE(read.get_state(), int(QMBS_REPLY_TIMEDOUT));
    // The read's reply comes while the write waits: it must not count as the echo, nor
    // spoil the write, whose own echo follows.
    QTRY_COMPARE(write.get_state(), int(QMBS_GOOD_REPLY_FOUND));
    // Neither the timed-out read nor its late reply may raise the error count.
    QCOMPARE(line.master->get_errorsCount(), 0);
}

void TestModbusPty::wrongNodeAndException()
{
    Line line;
    QVERIFY(line.open());
    QModbusPollInfo info(1, nullptr);
    line.slave->fakeWrongNodeErrorSetTrue();
    line.master->holdingRegistersRead(1, 13, 1, 2, &info);
    QTRY_COMPARE(info.get_state(), int(QMBS_ERROR_RETURNED));
    QCOMPARE(line.master->get_lastErrorInfo(), QStringLiteral("IC: 126"));
    // Two retries were allowed, yet one frame was sent: a reply from the wrong node ends the
    // request at once.
    QCOMPARE(line.bridge->framesSeen(), 1);

    line.slave->fakeNackErrorSetTrue();
    line.master->holdingRegistersRead(1, 13, 1, 0, &info);
    QTRY_COMPARE(info.get_state(), int(QMBS_ERROR_RETURNED));
    // Both exchanges end in the same state, so only the text tells them apart. It is waited for
    // because the text of the first error stands until the second is recorded.
    QTRY_COMPARE(line.master->get_lastErrorInfo(), QStringLiteral("NACK; Func: 3, StartReg#: 13"));
}

void TestModbusPty::strayBytesDiscardedBeforeSend()
{
    Line line;
    QVERIFY(line.open());
    line.slave->userSetHoldingRegister(1, 11);
    // These four bytes look like the start of a genuine reply: node 1, function 3, two data bytes,
    // the first of them 0. Left in the buffer, they would be joined to the real reply and shift
    // its value.
    line.bridge->port()->write(QByteArray::fromHex("01030200"));
    line.bridge->port()->flush();
    // The stray bytes wait on the master's side when the request is sent.
    QTRY_COMPARE(line.port->bytesAvailable(), qint64(4));
    QModbusPollInfo info(1, nullptr);
    line.master->holdingRegistersRead(1, 1, 1, 0, &info);
    QTRY_COMPARE(info.get_state(), int(QMBS_GOOD_REPLY_FOUND));
    QCOMPARE(info.values.first(), quint16(11));
}

void TestModbusPty::fakeModeOverrideUsesThePort()
{
    Line line;
    QVERIFY(line.open());
    line.master->set_fakeModeOn(true);
    QSignalSpy toSimulators(line.master.get(), &QModbusMaster::pollRequestMessage);
    QModbusPollInfo real(1, nullptr);
    line.slave->userSetHoldingRegister(3, 33);
    line.bridge->setReplyDelayMs(30);
    // The last argument sends this one request over the port although fake mode is on. The 30 ms
    // delay leaves time to inject a simulator's frame before the slave answers.
    line.master->holdingRegistersRead(1, 3, 1, 0, &real, true);
    // A simulator's reply meanwhile is not taken for the line's.
    line.master->fakeResponseReceive(QByteArray::fromHex("0103020063F86D"));
    QTRY_COMPARE(real.get_state(), int(QMBS_GOOD_REPLY_FOUND));
    // The injected frame carried 0x0063, which is 99, so 33 can only have come from the slave.
    QCOMPARE(real.values.first(), quint16(33));
    QCOMPARE(toSimulators.count(), 0);
    QCOMPARE(line.bridge->framesSeen(), 1);

    line.bridge->setReplyDelayMs(0);
    QModbusPollInfo simulated(1, nullptr);
    simulated.set_timeoutMs(30);
    // Without the override the request goes out through pollRequestMessage. Nothing answers that
    // signal here, so it times out, and the bridge's count stays at 1.
    QCOMPARE(line.master->holdingRegistersRead(1, 3, 1, 0, &simulated), qint8(0));
    QTRY_COMPARE(toSimulators.count(), 1);
    QTRY_COMPARE(simulated.get_state(), int(QMBS_REPLY_TIMEDOUT));
    QCOMPARE(line.bridge->framesSeen(), 1);
}

void TestModbusPty::closedPortTimesOut()
{
    // The port is never opened. It is declared before the master that points to it, so it is also
    // destroyed after it.
    QSerialPort port;
    port.setPortName(QStringLiteral("/nonexistent/ttyO4"));
    QModbusMaster master(&port, nullptr);
    master.start();
    QTRY_VERIFY(master.isRunning());
    QModbusPollInfo info(1, nullptr);
    info.set_timeoutMs(5);
    QCOMPARE(master.holdingRegistersRead(1, 0, 1, 1, &info), qint8(0));
    QTRY_COMPARE(info.get_state(), int(QMBS_REPLY_TIMEDOUT));
}

namespace {

// Picks the errors that mean an open line broke. DeviceNotFoundError is left out on purpose, so
// failed attempts to reopen can be counted separately.
bool lineFailure(const QList<QVariant>& error)
{
    const auto e = error.at(0).value<QSerialPort::SerialPortError>();
    return e == QSerialPort::ReadError || e == QSerialPort::ResourceError
        || e == QSerialPort::WriteError;
}

} // namespace

// The far end hangs up: the line is closed (not polled on every turn of the event loop),
// said once in the log, tried again slowly, and carries the bus again once it is back.
void TestModbusPty::hungUpLineClosedAndReopened()
{
    qRegisterMetaType<QSerialPort::SerialPortError>();
    Line line;
    QVERIFY(line.open());
    line.port->setReopenIntervalMs(20);
    QModbusPollInfo read(2, nullptr);
    QCOMPARE(line.master->holdingRegistersRead(1, 0, 2, 0, &read), qint8(0));
    QTRY_COMPARE(read.get_state(), int(QMBS_GOOD_REPLY_FOUND));

    QSignalSpy errors(line.port.get(), &QSerialPort::errorOccurred);
    auto collector = std::make_unique<WarningCollector>(true);
    line.bridge.reset();
    line.pty.stop();
    QTRY_VERIFY(!line.port->isOpen());
    // Taken once the port has closed. The same count after three failed reopen attempts shows that
    // the dead line is no longer being read.
    const int failuresAtClose = int(std::count_if(errors.cbegin(), errors.cend(), lineFailure));
    QVERIFY(failuresAtClose >= 1);
    // Three attempts to open it again, each failing while the far end is gone.
    QTRY_VERIFY(std::count_if(errors.cbegin(), errors.cend(), [](const QList<QVariant>& e) {
                    return e.at(0).value<QSerialPort::SerialPortError>()
                        == QSerialPort::DeviceNotFoundError;
                }) >= 3);
    QCOMPARE(int(std::count_if(errors.cbegin(), errors.cend(), lineFailure)), failuresAtClose);
    QVERIFY(!line.port->isOpen());

    // The port is given no new name, so it can only reopen if the restarted pair appears under the
    // old one.
    QVERIFY(line.pty.start());
    QTRY_VERIFY(line.port->isOpen());
    const QStringList warnings = collector->warnings();
    collector.reset();
    QCOMPARE(warnings.filter(QStringLiteral("RS-485 line")).size(), 1);

    // The slave survived the hang-up; only its bridge is rebuilt, on the slave end asked for
    // afresh.
    line.bridge = std::make_unique<SlaveBridge>(line.pty.slaveEnd(), line.slave.get());
    QVERIFY(line.bridge->isOpen());
    line.slave->setHoldingRegister(1, 4242);
    QCOMPARE(line.master->holdingRegistersRead(1, 0, 2, 0, &read), qint8(0));
    QTRY_COMPARE(read.get_state(), int(QMBS_GOOD_REPLY_FOUND));
    QCOMPARE(read.values.at(1), quint16(4242));
    QCOMPARE(line.port->baudRate(), qint32(QSerialPort::Baud115200));
}

QTEST_GUILESS_MAIN(TestModbusPty)
#include "tst_modbuspty.moc"
