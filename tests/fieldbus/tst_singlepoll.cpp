// One request per poll: however often a poll is asked for while its request is still
// queued or on the line, the master holds one request for it.
#include "qmodbusmaster.h"
#include "qmodbuspollinfo.h"
#include "singlepoll.h"

#include <QSignalSpy>
#include <QtTest>

class tst_SinglePoll : public QObject
{
    Q_OBJECT

private slots:
    void readsDoNotPileUp();
    void writeInQueueTakesTheNewValues();
    void writeOnTheLineIsFollowedByOneMore();
    void refusedRequestEndsAsTimeOutOnce();
};

namespace {
// A master with nobody on the line: every request waits out its time-out.
bool startSilentMaster(QModbusMaster& master)
{
    master.start();
    return QTest::qWaitFor([&] { return master.isRunning(); });
}

// Another poll's read asked for now and waited out: whatever the poll under test still
// had queued or timed has come before it.
bool markerReadDone(QModbusMaster& master, int timeoutMs)
{
    SinglePoll marker(&master, QStringLiteral("marker"), 1, 1, 0, false, nullptr);
    marker.info()->set_timeoutMs(timeoutMs);
    QSignalSpy timedOut(marker.info(), &QModbusPollInfo::pollReplyTimedOut);
    marker.read(0);
    return QTest::qWaitFor([&] { return timedOut.count() == 1; }, kEventWaitMs);
}
} // namespace

void tst_SinglePoll::readsDoNotPileUp()
{
    QModbusMaster master(nullptr, nullptr);
    QVERIFY(startSilentMaster(master));
    SinglePoll poll(&master, QStringLiteral("monitor"), 21, 1, 13, false, nullptr);
    poll.info()->set_timeoutMs(30);
    QSignalSpy issued(poll.info(), &QModbusPollInfo::pollRequestIssued);
    QSignalSpy timedOut(poll.info(), &QModbusPollInfo::pollReplyTimedOut);
    for (int i = 0; i < 50; ++i)
        poll.read(0);
    QVERIFY(poll.pending());
    QTRY_COMPARE(timedOut.count(), 1);
    QVERIFY(markerReadDone(master, 30));
    QCOMPARE(issued.count(), 1);
    QVERIFY(!poll.pending());
}

void tst_SinglePoll::writeInQueueTakesTheNewValues()
{
    QModbusMaster master(nullptr, nullptr);
    QVERIFY(startSilentMaster(master));
    // Another poll holds the line, so the write waits in the queue.
    SinglePoll other(&master, QStringLiteral("other"), 1, 1, 0, false, nullptr);
    other.info()->set_timeoutMs(100);
    other.read(0);
    SinglePoll block(&master, QStringLiteral("block"), 10, 1, 2, false, nullptr);
    block.info()->set_timeoutMs(30);
    QSignalSpy issued(block.info(), &QModbusPollInfo::pollRequestIssued);
    // In fake mode the frames come out as a signal, where they can be read.
    master.set_fakeModeOn(true);
    QSignalSpy frames(&master, &QModbusMaster::pollRequestMessage);
    block.values()[0] = 100;
    block.write(2);
    block.values()[0] = 150;
    block.write(2);
    QCOMPARE(block.info()->get_state(), int(QMBS_WAITING_IN_QUEUE));
    QTRY_COMPARE(block.info()->get_state(), int(QMBS_REPLY_TIMEDOUT));
    QCOMPARE(issued.count(), 3); // one request: its three attempts
    for (const QList<QVariant>& frame : frames) {
        const QByteArray bytes = frame.at(0).toByteArray();
        if (bytes.size() > 8 && bytes.at(1) == 16)
            QCOMPARE((quint8(bytes.at(7)) << 8) | quint8(bytes.at(8)), 150);
    }
}

void tst_SinglePoll::writeOnTheLineIsFollowedByOneMore()
{
    QModbusMaster master(nullptr, nullptr);
    QVERIFY(startSilentMaster(master));
    SinglePoll block(&master, QStringLiteral("block"), 10, 1, 2, false, nullptr);
    block.info()->set_timeoutMs(30);
    QSignalSpy issued(block.info(), &QModbusPollInfo::pollRequestIssued);
    QSignalSpy timedOut(block.info(), &QModbusPollInfo::pollReplyTimedOut);
    block.write(0);
    QTRY_COMPARE(block.info()->get_state(), int(QMBS_REQUEST_ISSUED));
    block.write(0);
    block.write(0);
    QTRY_COMPARE(timedOut.count(), 2);
    QVERIFY(markerReadDone(master, 30));
    QCOMPARE(issued.count(), 2);
}

void tst_SinglePoll::refusedRequestEndsAsTimeOutOnce()
{
    QModbusMaster master(nullptr, nullptr); // never started: refuses every request
    SinglePoll poll(&master, QStringLiteral("status"), 5, 1, 75, false, nullptr);
    poll.info()->set_timeoutMs(40);
    QSignalSpy timedOut(poll.info(), &QModbusPollInfo::pollReplyTimedOut);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 10; ++i)
        poll.read(0);
    QVERIFY(poll.pending());
    QTRY_COMPARE(timedOut.count(), 1);
    QVERIFY(clock.elapsed() >= 35);
    // A refusal asked for now ends a whole time-out after any second one of the first.
    QVERIFY(markerReadDone(master, 40));
    QCOMPARE(timedOut.count(), 1);
}

QTEST_GUILESS_MAIN(tst_SinglePoll)
#include "tst_singlepoll.moc"
