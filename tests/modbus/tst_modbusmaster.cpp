// The master in fake mode: frames, reply checks, retries, link watch, queues.
#include "modbusrtuframe.h"
#include "qmodbusmaster.h"
#include "qmodbuspollinfo.h"
#include "qrxcrc.h"

#include <QAbstractTransition>
#include <QSignalSpy>
#include <QState>
#include <QTimer>
#include <QtTest>

namespace {

// Lets frames be written with spaces between the bytes; they are taken out before decoding.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The low CRC byte goes first, so a CRC of 0xC809 ends the frame with 09 C8.
QByteArray withCrc(QByteArray frame)
{
    const int crc = qrxCrc(frame.constData(), frame.size());
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
    return frame;
}

// A read reply of node 1 carrying `values`.
QByteArray readReply(quint8 node, const QList<quint16>& values)
{
    // The byte count is two per register, and values go high byte first. Three values give a count
    // of 6 and a frame of 3 + 6 + 2 = 11 bytes.
    QByteArray f;
    f.append(static_cast<char>(node)).append(char(3)).append(static_cast<char>(2 * values.size()));
    for (quint16 v : values)
        f.append(static_cast<char>(v >> 8)).append(static_cast<char>(v & 0xFF));
    return withCrc(f);
}

QList<quint16> zeros(int n)
{
    QList<quint16> list;
    for (int i = 0; i < n; ++i)
        list << 0;
    return list;
}

// A running master with no serial port: in fake mode its frames are seen through the signal the
// spy listens to, and replies are handed in with fakeResponseReceive(). Each test makes its own,
// so queues, error counts and link state do not carry over.
struct Bus {
    QModbusMaster master { nullptr, nullptr };
    QSignalSpy sent { &master, &QModbusMaster::pollRequestMessage };

    Bus()
    {
        master.set_fakeModeOn(true);
        // Node 1 is the one whose time-outs can break the link. Nodes 2 and 3 are in the table
        // with the flag off, and the tests rely on that difference.
        master.slaveStatusDataInit(1, true);
        master.slaveStatusDataInit(2, false);
        master.slaveStatusDataInit(3, false);
        master.start();
        // Requests are refused until the state machine runs, and it starts from the event loop, so
        // the wait belongs here and not in each test.
        QTRY_VERIFY(master.isRunning());
    }
    QByteArray lastFrame() const { return sent.isEmpty() ? QByteArray() : sent.last().at(0).toByteArray(); }
};

} // namespace

class TestModbusMaster : public QObject
{
    Q_OBJECT

private slots:
    void requestFrames_data();
    void requestFrames();
    void refusedRequests_data();
    void refusedRequests();
    void refusedWhileNotRunning();
    void readCompletesAtExactLength();
    void rejectedReplies_data();
    void rejectedReplies();
    void lateReplyIsDroppedAndTheWaitGoesOn_data();
    void lateReplyIsDroppedAndTheWaitGoesOn();
    void lateReadReplyNeverReportsWriteAsGood();
    void exceptionReplyKeepsLinkAlive();
    void retriesThenTimeout();
    void brokenLinkAfterThirtyRequests();
    void otherNodesNeverBreakTheLink();
    void highPriorityGivesWayAfter1100ms();
    void cancelledAndVanishedRequestsAreDropped();
    void samePollInfoQueuedTwice();
    void oversizedFakeReplyDropped();
    void readReplyLongerThanListKeepsLength();
    void logLines();
    void timeoutClamp_data();
    void timeoutClamp();
    void machineNames();
    void endedExchangeLeavesNoReplyTimer_data();
    void endedExchangeLeavesNoReplyTimer();
};

// The function follows from the quantity: a write of one register goes out as function 6, a write
// of two as function 16 with a byte count of 4. Addresses and values are high byte first, so 13 is
// 00 0D and 300 is 01 2C.
void TestModbusMaster::requestFrames_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<quint16>>("values");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("read 21 from 13") << false << 13 << zeros(21) << 21
                                     << hex("01 03 00 0D 00 15 15 C6");
    QTest::newRow("write 3 to 12") << true << 12 << QList<quint16>{ 3 } << 1
                                   << hex("01 06 00 0C 00 03 09 C8");
    QTest::newRow("write 300, 0 to 2") << true << 2 << QList<quint16>{ 300, 0 } << 2
                                       << hex("01 10 00 02 00 02 04 01 2C 00 00 B2 43");
}

void TestModbusMaster::requestFrames()
{
    QFETCH(bool, write);
    QFETCH(int, start);
    QFETCH(QList<quint16>, values);
    QFETCH(int, quantity);
    QFETCH(QByteArray, frame);
    Bus bus;
    QModbusPollInfo info(values.size(), nullptr);
    info.values = values;
    const qint8 rc = write ? bus.master.holdingRegistersWrite(1, start, quantity, 0, &info)
                           : bus.master.holdingRegistersRead(1, start, quantity, 0, &info);
    QCOMPARE(rc, qint8(0));
    // Sent before the request operation returned.
    QCOMPARE(info.get_state(), int(QMBS_REQUEST_ISSUED));
    QCOMPARE(bus.sent.count(), 1);
    QCOMPARE(bus.lastFrame().toHex(' '), frame.toHex(' '));
}

// Modbus allows at most 125 registers in one read and 123 in one write, so 126 and 124 are the
// first quantities past the limit. A write must also find a value in the list for each register;
// for a read a short list is no reason to refuse.
void TestModbusMaster::refusedRequests_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("listLength");
    QTest::addColumn<bool>("withInfo");
    QTest::newRow("read of 0") << false << 0 << 10 << true;
    QTest::newRow("write of 0") << true << 0 << 10 << true;
    QTest::newRow("no poll info") << false << 1 << 1 << false;
    QTest::newRow("read of 126") << false << 126 << 126 << true;
    QTest::newRow("write of 124") << true << 124 << 124 << true;
    QTest::newRow("write longer than list") << true << 5 << 4 << true;
}

void TestModbusMaster::refusedRequests()
{
    QFETCH(bool, write);
    QFETCH(int, quantity);
    QFETCH(int, listLength);
    QFETCH(bool, withInfo);
    Bus bus;
    QModbusPollInfo info(listLength, nullptr);
    QModbusPollInfo* p = withInfo ? &info : nullptr;
    // The largest quantity in the table is 126, so nothing is lost in the narrower type.
    const quint8 q = static_cast<quint8>(quantity);
    const qint8 rc = write ? bus.master.holdingRegistersWrite(1, 0, q, 0, p)
                           : bus.master.holdingRegistersRead(1, 0, q, 0, p);
    QCOMPARE(rc, qint8(-1));
    // A refused request leaves the poll info as it was: it never enters the queue and reports no
    // error through it.
    QCOMPARE(info.get_state(), int(QMBS_INITIAL_STATE));
    // A good request after it is the first and only frame to go out.
    QModbusPollInfo next(21, nullptr);
    QCOMPARE(bus.master.holdingRegistersRead(1, 13, 21, 0, &next), qint8(0));
    QTRY_COMPARE(next.get_state(), int(QMBS_REQUEST_ISSUED));
    QCOMPARE(bus.sent.count(), 1);
    QCOMPARE(bus.lastFrame().toHex(' '), hex("01 03 00 0D 00 15 15 C6").toHex(' '));
}

void TestModbusMaster::refusedWhileNotRunning()
{
    QModbusMaster master(nullptr, nullptr);
    master.set_fakeModeOn(true);
    QSignalSpy sent(&master, &QModbusMaster::pollRequestMessage);
    QModbusPollInfo info(4, nullptr);
    QCOMPARE(master.holdingRegistersRead(1, 0, 4, 0, &info), qint8(-1));
    QCOMPARE(info.get_state(), int(QMBS_INITIAL_STATE));
    master.start();
    QTRY_VERIFY(master.isRunning());
    // The request was refused, not kept for later, so nothing goes out once the machine runs.
    QCOMPARE(sent.count(), 0);
}

// A reply is complete when its length fits the request, here 3 + 42 + 2 = 47 bytes. Each shorter
// start of it must leave the master waiting, without an error.
void TestModbusMaster::readCompletesAtExactLength()
{
    Bus bus;
    QModbusPollInfo info(21, nullptr);
    info.set_timeoutMs(1000);
    QList<quint16> regs;
    for (int i = 0; i < 21; ++i)
        regs << quint16(0x1000 + i);
    const QByteArray reply = readReply(1, regs);
    QCOMPARE(reply.size(), 47);
    QSignalSpy good(&info, &QModbusPollInfo::pollReplyGood);
    QCOMPARE(bus.master.holdingRegistersRead(1, 13, 21, 0, &info), qint8(0));
    for (int n = 1; n < reply.size(); ++n) {
        // Hands over everything received so far, not just the new byte, so n counts the whole
        // reply up to here.
        bus.master.fakeResponseReceive(reply.left(n));
        QCOMPARE(info.get_state(), int(QMBS_REQUEST_ISSUED));
    }
    bus.master.fakeResponseReceive(reply);
    QCOMPARE(good.count(), 1);
    QCOMPARE(info.values, regs);
    QCOMPARE(bus.master.get_errorsCount(), 0);
}

// The error text starts with what is wrong. For a mismatch it goes on with the request's node,
// function and start, here 1, 3, 13, and then what came instead: the CRC worked out, the function
// or the byte count.
void TestModbusMaster::rejectedReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("errorInfo");
    // Request: read 3 registers from 13 on node 1.
    QByteArray badCrc = readReply(1, { 1, 2, 3 });
    badCrc[badCrc.size() - 1] = static_cast<char>(badCrc.at(badCrc.size() - 1) ^ 0xFF);
    // Taken over the unchanged part of the frame, since the message names the calculated CRC and
    // not the received one.
    const int crc = qrxCrc(badCrc.constData(), badCrc.size() - 2);
    QTest::newRow("other node") << readReply(2, { 1, 2, 3 }) << QStringLiteral("IC: 2");
    QTest::newRow("bad crc") << badCrc
                             << QStringLiteral("Bad CRC: 1, 3, 13,") + QString::number(crc, 16);
    // The broken checksum makes the difference: with a good one, a write echo that comes while a
    // read waits is dropped as late and the wait goes on.
    QTest::newRow("write echo for a read, its checksum broken")
        << hex("01 06 00 0D 00 01 00 00") << QStringLiteral("Bad function: 1, 3, 13,6");
    // Three registers were asked for, so the byte count must be 6: both 4 and 8 are refused,
    // although their frames are whole and have a good CRC.
    QTest::newRow("fewer registers than asked") << readReply(1, { 1, 2 })
                                                << QStringLiteral("Bad byte count: 1, 3, 13,4");
    QTest::newRow("more registers than asked") << readReply(1, { 1, 2, 3, 4 })
                                               << QStringLiteral("Bad byte count: 1, 3, 13,8");
}

void TestModbusMaster::rejectedReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, errorInfo);
    Bus bus;
    QModbusPollInfo info(3, nullptr);
    info.values = { 7, 7, 7 };
    QSignalSpy error(&info, &QModbusPollInfo::pollReplyError);
    // Two retries are allowed, so a rejected reply that led to a resend would show as an extra
    // frame below.
    QCOMPARE(bus.master.holdingRegistersRead(1, 13, 3, 2, &info), qint8(0));
    bus.master.fakeResponseReceive(reply);
    // At once: no time-out, no retry, and nothing of the reply stored.
    QCOMPARE(error.count(), 1);
    QCOMPARE(info.get_state(), int(QMBS_ERROR_RETURNED));
    QCOMPARE(info.values, (QList<quint16>{ 7, 7, 7 }));
    QCOMPARE(bus.master.get_lastErrorInfo(), errorInfo);
    QCOMPARE(bus.master.get_errorsCount(), 1);
    // The next request goes out right after the rejected one: it was not sent again.
    QModbusPollInfo next(21, nullptr);
    QCOMPARE(bus.master.holdingRegistersRead(1, 13, 21, 0, &next), qint8(0));
    QTRY_COMPARE(next.get_state(), int(QMBS_REQUEST_ISSUED));
    QCOMPARE(bus.sent.count(), 2);
    QCOMPARE(bus.lastFrame().toHex(' '), hex("01 03 00 0D 00 15 15 C6").toHex(' '));
}

// A write that timed out is answered late, while a read waits: the late echo is dropped and
// the read still gets its own reply (else the requester of the read, the start-up
// configuration among them, would hear of an error that was none).
void TestModbusMaster::lateReplyIsDroppedAndTheWaitGoesOn_data()
{
    // Each of these is a whole frame from the right node with a good CRC, but its function belongs
    // to a write: 06, 10, or 86, which is 06 with the exception bit set.
    QTest::addColumn<QByteArray>("late");
    QTest::newRow("write echo") << withCrc(hex("01 06 00 01 00 05"));
    QTest::newRow("multiple write echo") << withCrc(hex("01 10 00 04 00 02"));
    QTest::newRow("exception to a write") << withCrc(hex("01 86 02"));
}

void TestModbusMaster::lateReplyIsDroppedAndTheWaitGoesOn()
{
    QFETCH(QByteArray, late);
    Bus bus;
    QModbusPollInfo info(1, nullptr);
    QSignalSpy good(&info, &QModbusPollInfo::pollReplyGood);
    QSignalSpy error(&info, &QModbusPollInfo::pollReplyError);
    QCOMPARE(bus.master.holdingRegistersRead(1, 0, 1, 0, &info), qint8(0));
    // In pieces, as a line delivers it, then the awaited reply in the same chunk as its end.
    bus.master.fakeResponseReceive(late.left(2));
    QCOMPARE(info.get_state(), int(QMBS_REQUEST_ISSUED));
    // The late frame and the awaited one arrive in one buffer. The master has to cut off the first
    // and go on reading behind it: clearing the whole buffer would lose the 42.
    bus.master.fakeResponseReceive(late + readReply(1, { 42 }));
    QCOMPARE(error.count(), 0);
    QCOMPARE(good.count(), 1);
    QCOMPARE(info.values, QList<quint16>({ 42 }));
    QCOMPARE(bus.master.get_errorsCount(), 0);
}

// A write is good only when its own echo comes back. Four writes go through the cases in turn: an
// echo with another address, a read reply, an echo with another value, and the exact echo.
void TestModbusMaster::lateReadReplyNeverReportsWriteAsGood()
{
    Bus bus;
    QModbusPollInfo write(2, nullptr);
    write.values = { 300, 0 };
    QCOMPARE(bus.master.holdingRegistersWrite(1, 2, 2, 0, &write), qint8(0));
    // The echo of another write does not match this one either.
    bus.master.fakeResponseReceive(withCrc(hex("01 10 00 04 00 02")));
    // Function 16 is the one awaited, so this frame is not taken as late but compared: it names
    // start 4 where 2 was written, and that ends the request at once.
    QCOMPARE(write.get_state(), int(QMBS_ERROR_RETURNED));
    QCOMPARE(bus.master.get_lastErrorInfo(), QStringLiteral("Bad echo: 1, 16, 2"));

    QModbusPollInfo single(1, nullptr);
    single.values = { 3 };
    QCOMPARE(bus.master.holdingRegistersWrite(1, 12, 1, 0, &single), qint8(0));
    // The machine first waits out the gap after the last exchange, so the request goes out from
    // the event loop and not within the call.
    QTRY_COMPARE(single.get_state(), int(QMBS_REQUEST_ISSUED));
    // No retry of a hopeless reply: the next write is the second frame.
    QCOMPARE(bus.sent.count(), 2);
    QCOMPARE(bus.lastFrame().toHex(' '), hex("01 06 00 0C 00 03 09 C8").toHex(' '));
    // A read reply is no echo of this write: dropped as late, and the write times out.
    bus.master.fakeResponseReceive(readReply(1, { 3 }));
    QCOMPARE(single.get_state(), int(QMBS_REQUEST_ISSUED));
    QTRY_COMPARE(single.get_state(), int(QMBS_REPLY_TIMEDOUT));

    QModbusPollInfo again(1, nullptr);
    again.values = { 3 };
    bus.master.holdingRegistersWrite(1, 12, 1, 0, &again);
    QTRY_COMPARE(again.get_state(), int(QMBS_REQUEST_ISSUED));
    // Right function and address, but the value echoed is 4 and not 3.
    bus.master.fakeResponseReceive(withCrc(hex("01 06 00 0C 00 04")));
    QCOMPARE(again.get_state(), int(QMBS_ERROR_RETURNED));

    QModbusPollInfo good(1, nullptr);
    good.values = { 3 };
    bus.master.holdingRegistersWrite(1, 12, 1, 0, &good);
    QTRY_COMPARE(good.get_state(), int(QMBS_REQUEST_ISSUED));
    bus.master.fakeResponseReceive(hex("01 06 00 0C 00 03 09 C8"));
    QCOMPARE(good.get_state(), int(QMBS_GOOD_REPLY_FOUND));
}

// An exception is still an answer: the request ends in an error, but the count of unanswered
// requests starts again. Without that, the time-out at the end would be the 30th and break the
// link.
void TestModbusMaster::exceptionReplyKeepsLinkAlive()
{
    Bus bus;
    QSignalSpy broken(&bus.master, &QModbusMaster::brokenLinkChanged);
    QModbusPollInfo info(21, nullptr);
    info.set_timeoutMs(3);
    // 29 time-outs: one short of the threshold.
    for (int i = 0; i < 29; ++i) {
        QCOMPARE(bus.master.holdingRegistersRead(1, 13, 21, 0, &info), qint8(0));
        QTRY_COMPARE(info.get_state(), int(QMBS_REPLY_TIMEDOUT));
    }
    // Long enough that the reply can be handed in before the reply timer runs out; 3 ms might pass
    // while waiting for the frame.
    info.set_timeoutMs(1000);
    bus.master.holdingRegistersRead(1, 13, 21, 0, &info);
    QTRY_COMPARE(info.get_state(), int(QMBS_REQUEST_ISSUED));
    // 0x83 is function 3 with the exception bit set, followed by the exception code. With its CRC
    // the frame is 5 bytes, shorter than the 47 of the read reply, and must still be seen as
    // complete.
    bus.master.fakeResponseReceive(withCrc(hex("01 83 02")));
    QCOMPARE(info.get_state(), int(QMBS_ERROR_RETURNED));
    QCOMPARE(bus.master.get_lastErrorInfo(), QStringLiteral("NACK; Func: 3, StartReg#: 13"));
    // The exception cleared the count: one more time-out does not break the link.
    info.set_timeoutMs(3);
    bus.master.holdingRegistersRead(1, 13, 21, 0, &info);
    QTRY_COMPARE(info.get_state(), int(QMBS_REPLY_TIMEDOUT));
    QCOMPARE(broken.count(), 0);
    QCOMPARE(bus.master.get_brokenLink(), false);
}

// Two retries make three attempts, each with its own 20 ms. The time-out is reported once, after
// the last, while the issued signal comes for each attempt.
void TestModbusMaster::retriesThenTimeout()
{
    Bus bus;
    QModbusPollInfo info(1, nullptr);
    info.set_timeoutMs(20);
    QSignalSpy issued(&info, &QModbusPollInfo::pollRequestIssued);
    QSignalSpy timedOut(&info, &QModbusPollInfo::pollReplyTimedOut);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(bus.master.holdingRegistersRead(1, 0, 1, 2, &info), qint8(0));
    QTRY_COMPARE(timedOut.count(), 1);
    // Three waits of 20 ms, less 2 ms because timers may fire slightly early.
    QVERIFY(clock.elapsed() >= 3 * 20 - 2);
    QCOMPARE(issued.count(), 3);
    QCOMPARE(bus.sent.count(), 3);
    // A retry sends the same bytes again.
    for (const auto& args : bus.sent)
        QCOMPARE(args.at(0).toByteArray(), bus.sent.first().at(0).toByteArray());
}

// The link watch counts requests, not frames: the 29 requests below put 87 frames on the line and
// still leave the link whole.
void TestModbusMaster::brokenLinkAfterThirtyRequests()
{
    Bus bus;
    QSignalSpy broken(&bus.master, &QModbusMaster::brokenLinkChanged);
    QSignalSpy linkIsBroken(&bus.master, &QModbusMaster::linkIsBroken);
    QModbusPollInfo info(1, nullptr);
    info.set_timeoutMs(3);
    // Three attempts per request still count once per request.
    for (int i = 0; i < 29; ++i) {
        QCOMPARE(bus.master.holdingRegistersRead(1, 0, 1, 2, &info), qint8(0));
        QTRY_COMPARE(info.get_state(), int(QMBS_REPLY_TIMEDOUT));
    }
    QCOMPARE(broken.count(), 0);
    // One request more than the threshold needs, to show that the signals come on the change and
    // are not repeated by the next time-out.
    for (int i = 0; i < 2; ++i) {
        bus.master.holdingRegistersRead(1, 0, 1, 0, &info);
        QTRY_COMPARE(info.get_state(), int(QMBS_REPLY_TIMEDOUT));
    }
    QCOMPARE(broken.count(), 1);
    QCOMPARE(broken.first().at(0).toBool(), true);
    QCOMPARE(linkIsBroken.count(), 1);
    QCOMPARE(linkIsBroken.first().at(0).toInt(), 1);

    // Back to a long time-out, so that the simulated reply comes while the request still waits.
    info.set_timeoutMs(1000);
    bus.master.holdingRegistersRead(1, 0, 1, 0, &info);
    QTRY_COMPARE(info.get_state(), int(QMBS_REQUEST_ISSUED));
    bus.master.fakeResponseReceive(readReply(1, { 5 }));
    QCOMPARE(info.get_state(), int(QMBS_GOOD_REPLY_FOUND));
    // A single good reply mends the link, and this is reported as a second change.
    QCOMPARE(broken.count(), 2);
    QCOMPARE(broken.last().at(0).toBool(), false);
}

// Nodes 2 and 3 are in the status table with the flag off and 9 is not in it. Each gets 31
// unanswered requests in a row, more than would break the link for node 1.
void TestModbusMaster::otherNodesNeverBreakTheLink()
{
    Bus bus;
    QSignalSpy broken(&bus.master, &QModbusMaster::brokenLinkChanged);
    QModbusPollInfo info(1, nullptr);
    info.set_timeoutMs(3);
    for (int node : { 2, 3, 9 }) {
        for (int i = 0; i < 31; ++i) {
            QCOMPARE(bus.master.holdingRegistersRead(node, 0, 1, 0, &info), qint8(0));
            QTRY_COMPARE(info.get_state(), int(QMBS_REPLY_TIMEDOUT));
        }
    }
    QCOMPARE(broken.count(), 0);
}

void TestModbusMaster::highPriorityGivesWayAfter1100ms()
{
    Bus bus;
    qint64 now = 0;
    // Time moves just where the test moves it, so the 1100 ms limit can be met to the millisecond,
    // however slow the machine is.
    bus.master.setPriorityClock([&now] { return now; });
    QModbusPollInfo nfc(1, nullptr);
    nfc.setHighPriority(true);
    QModbusPollInfo board(1, nullptr);
    auto answer = [&bus](quint8 node) { bus.master.fakeResponseReceive(readReply(node, { 0 })); };
    // High requests go to node 2 and normal ones to node 1, so the first byte of a frame tells
    // which queue it came from.
    auto nodeSent = [&bus] { return static_cast<int>(bus.lastFrame().at(0)); };

    // The first high request goes at once; meanwhile both queues fill up.
    bus.master.holdingRegistersRead(2, 0, 1, 0, &nfc);
    for (int i = 0; i < 3; ++i)
        bus.master.holdingRegistersRead(1, 0, 1, 0, &board);
    for (int i = 0; i < 6; ++i)
        bus.master.holdingRegistersRead(2, 0, 1, 0, &nfc);

    QList<int> order { nodeSent() };
    // Ends the exchange in progress and moves the clock before the event loop runs again. The next
    // request is picked after that, so it is judged by the new time.
    auto step = [&](qint64 advance) {
        const int before = bus.sent.count();
        answer(static_cast<quint8>(order.last()));
        now += advance;
        QTRY_COMPARE(bus.sent.count(), before + 1);
        order << nodeSent();
    };
    step(500);  // 500 ms since the clock started: high again
    step(599);  // 1099 ms: still high
    step(1);    // 1100 ms: a normal one
    step(100);
    step(999);  // 1099 ms since the normal one: still high
    step(1);    // 1100 ms: normal again
    step(0);
    // The first 2 went out at once and each step added one. The 1s stand where 1100 ms had passed,
    // first since the clock started and then since the last normal request.
    QCOMPARE(order, (QList<int>{ 2, 2, 2, 1, 2, 2, 1, 2 }));
    // Ten requests were made and eight sent: one high and one normal request are left.
    QCOMPARE(bus.master.get_queueDepth(), 2);
}

// The first request keeps the line busy while three more queue up behind it. One is then cancelled
// and one has its poll info deleted, so the queue may not touch the deleted object when its turn
// comes.
void TestModbusMaster::cancelledAndVanishedRequestsAreDropped()
{
    Bus bus;
    QModbusPollInfo busy(1, nullptr);
    QModbusPollInfo cancelled(1, nullptr);
    auto* vanished = new QModbusPollInfo(1, nullptr);
    QModbusPollInfo last(1, nullptr);
    bus.master.holdingRegistersRead(1, 0, 1, 0, &busy);
    bus.master.holdingRegistersRead(1, 1, 1, 0, &cancelled);
    bus.master.holdingRegistersRead(1, 2, 1, 0, vanished);
    bus.master.holdingRegistersRead(1, 3, 1, 0, &last);
    cancelled.pollResolved(QMBS_REQUEST_CANCELED);
    delete vanished;
    bus.master.fakeResponseReceive(readReply(1, { 1 }));
    QTRY_COMPARE(last.get_state(), int(QMBS_REQUEST_ISSUED));
    // The first request and the last: the two between them were skipped without a frame.
    QCOMPARE(bus.sent.count(), 2);
    QCOMPARE(cancelled.get_state(), int(QMBS_REQUEST_CANCELED));
}

// Queueing the same poll info again while its first request is on the line sets its state back to
// waiting, yet the reply to the first is still taken and stored.
void TestModbusMaster::samePollInfoQueuedTwice()
{
    Bus bus;
    QModbusPollInfo info(1, nullptr);
    info.set_timeoutMs(10);
    QSignalSpy states(&info, &QModbusPollInfo::stateChanged);
    bus.master.holdingRegistersRead(1, 0, 1, 0, &info);
    bus.master.holdingRegistersRead(1, 0, 1, 0, &info);
    QCOMPARE(info.get_state(), int(QMBS_WAITING_IN_QUEUE));
    bus.master.fakeResponseReceive(readReply(1, { 9 }));
    QTRY_COMPARE(bus.sent.count(), 2);
    QTRY_COMPARE(info.get_state(), int(QMBS_REPLY_TIMEDOUT));
    // The second request timed out, and a time-out leaves the values of the last good reply in
    // place.
    QCOMPARE(info.values.first(), quint16(9));
}

void TestModbusMaster::oversizedFakeReplyDropped()
{
    Bus bus;
    QModbusPollInfo info(1, nullptr);
    info.set_timeoutMs(10);
    bus.master.holdingRegistersRead(1, 0, 1, 0, &info);
    QByteArray huge = readReply(1, { 1 });
    // 7 + 300 = 307 bytes. The first seven alone are a valid answer, so a reply cut to fit would
    // have been accepted; it is dropped whole instead and the wait goes on to its time-out.
    huge.append(QByteArray(300, '\x01'));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("simulated reply of 307 bytes dropped"));
    bus.master.fakeResponseReceive(huge);
    QCOMPARE(info.get_state(), int(QMBS_REQUEST_ISSUED));
    QTRY_COMPARE(info.get_state(), int(QMBS_REPLY_TIMEDOUT));
}

// A read may ask for more registers than the list holds. The reply is checked against the five
// asked for, and the three that fit are stored: the list keeps the length its owner gave it.
void TestModbusMaster::readReplyLongerThanListKeepsLength()
{
    Bus bus;
    QModbusPollInfo info(3, nullptr);
    bus.master.holdingRegistersRead(1, 0, 5, 0, &info);
    bus.master.fakeResponseReceive(readReply(1, { 1, 2, 3, 4, 5 }));
    QCOMPARE(info.get_state(), int(QMBS_GOOD_REPLY_FOUND));
    QCOMPARE(info.values, (QList<quint16>{ 1, 2, 3 }));
}

void TestModbusMaster::logLines()
{
    Bus bus;
    bus.master.logDataEnable();
    QSignalSpy lines(&bus.master, &QModbusMaster::logData);
    QSignalSpy errors(&bus.master, &QModbusMaster::modbusErrorInfoStr);
    QModbusPollInfo info(2, nullptr);
    info.values = { 300, 0 };
    bus.master.holdingRegistersWrite(1, 2, 2, 0, &info);
    QCOMPARE(lines.count(), 1);
    // A sent frame is logged by field, with registers as four digits. A received one is logged
    // byte by byte, as the line below with " < " shows.
    QVERIFY2(lines.last().at(0).toString().endsWith(" > 01 10 0002 0002 04 012C 0000 B243"),
             qPrintable(lines.last().at(0).toString()));
    bus.master.fakeResponseReceive(withCrc(hex("01 10 00 02 00 02")));
    QVERIFY(lines.last().at(0).toString().startsWith("GOOD! "));
    QVERIFY(lines.last().at(0).toString().endsWith(" < 01 10 00 02 00 02 E0 08"));

    QModbusPollInfo read(1, nullptr);
    bus.master.holdingRegistersRead(1, 7, 1, 0, &read);
    QTRY_COMPARE(read.get_state(), int(QMBS_REQUEST_ISSUED));
    // A reply from node 4 to a request for node 1, which brings up the error text with the details
    // of the request.
    bus.master.fakeResponseReceive(readReply(4, { 1 }));
    QCOMPARE(errors.count(), 1);
    const QString text = errors.last().at(0).toString();
    QVERIFY2(text.startsWith("Modbus Error:\nIC: 4;  "), qPrintable(text));
    QVERIFY(text.endsWith("\nPoll Request Info:\nFunction: 3\nAddress: 7\nQuantity Regs: 1\nData : 0"));
}

// The time-out is kept between 3 and 1000 ms: 0 becomes 3 and 5000 becomes 1000. The other tests
// use the lower end, 3, to get through many time-outs quickly.
void TestModbusMaster::timeoutClamp_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    QTest::newRow("0") << 0 << 3;
    QTest::newRow("3") << 3 << 3;
    QTest::newRow("250") << 250 << 250;
    QTest::newRow("5000") << 5000 << 1000;
}

void TestModbusMaster::timeoutClamp()
{
    QFETCH(int, given);
    QFETCH(int, stored);
    QModbusPollInfo info(1, nullptr);
    info.set_timeoutMs(given);
    QCOMPARE(info.get_timeoutMs(), stored);
}

// Pins the object names of the machine's parts. The quotation marks belong to the state names, and
// the list is sorted so that the order of creation does not matter.
void TestModbusMaster::machineNames()
{
    QModbusMaster master(nullptr, nullptr);
    QStringList states;
    // Direct children only, so states nested inside these are left out.
    for (QState* s : master.findChildren<QState*>(QString(), Qt::FindDirectChildrenOnly))
        states << s->objectName();
    states.sort();
    QCOMPARE(states, (QStringList{ "\"finalDelayState\"", "\"idleState\"", "\"initialState\"",
                                   "\"pollRequestProcess\"" }));
    auto* retries = master.findChild<QAbstractTransition*>("tTO_retries");
    QVERIFY(retries);
    QCOMPARE(retries->property("trigSignal").toString(), QStringLiteral("replyTimer::timeout()"));
    QCOMPARE(retries->property("action").toString(),
             QStringLiteral("this->pollRequestSend()\nthis->incBrokenPolls()\n"));
    // A transition without a target does its work and stays in the current state, so a retry does
    // not leave and enter it again.
    QVERIFY(!retries->targetState());
    QVERIFY(master.findChild<QAbstractTransition*>("tPollNoHope"));
}

// Three ways for an exchange to end on a received frame: the reply asked for, an exception, and a
// frame from the wrong node.
void TestModbusMaster::endedExchangeLeavesNoReplyTimer_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("state");
    QTest::newRow("good reply") << readReply(1, { 5 }) << int(QMBS_GOOD_REPLY_FOUND);
    QTest::newRow("exception") << withCrc(hex("01 83 02")) << int(QMBS_ERROR_RETURNED);
    QTest::newRow("other node") << readReply(2, { 5 }) << int(QMBS_ERROR_RETURNED);
}

// Once the reply is in, only the gap before the next request is timed: a reply timer left
// running would wake the event loop for nothing after every exchange.
void TestModbusMaster::endedExchangeLeavesNoReplyTimer()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, state);
    Bus bus;
    // Both timers are found by their object names, so renaming one makes the check below fail.
    auto* replyTimer = bus.master.findChild<QTimer*>(QStringLiteral("reply timer"));
    auto* finalDelay = bus.master.findChild<QTimer*>(QStringLiteral("final delay timer"));
    QVERIFY(replyTimer && finalDelay);
    QModbusPollInfo info(1, nullptr);
    QCOMPARE(bus.master.holdingRegistersRead(1, 13, 1, 0, &info), qint8(0));
    // The frame goes out within the call when the master is idle, so the reply timer runs already.
    QVERIFY(replyTimer->isActive());
    bus.master.fakeResponseReceive(reply);
    QCOMPARE(info.get_state(), state);
    QVERIFY(finalDelay->isActive());
    QVERIFY(!replyTimer->isActive());
    QTRY_VERIFY(!finalDelay->isActive());
    // Checked again once the gap is over, since going idle must not start the timer either.
    QVERIFY(!replyTimer->isActive());
    QCOMPARE(bus.sent.count(), 1);
}

// The timers and the state machine need an event loop but no widgets, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestModbusMaster)
#include "tst_modbusmaster.moc"
