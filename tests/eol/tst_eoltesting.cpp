/*
 * Runs the end-of-line test agent against a recording cabinet and plays the tester over TCP and
 * UDP, checking the exact bytes sent, the calls made on the cabinet and the active state. A
 * typical test builds an EolRig with shortened times, opens it, connects a Tester, sends requests
 * and waits for the replies before comparing. The state names mark the stages: eolDisconnected is
 * a connected tester with no run going, eolClientConnected is a run, and idle follows when the
 * tester has left. Outside the framing tests a request is answered, or seen to be received, before
 * the next is sent, because two requests in one read are refused as one.
 */
#include "eolrig.h"

#include <QJsonDocument>
#include <QMap>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A reply as the tester must see it, written out by hand: keys in ascending order, four
// blanks of indent, a line feed after the closing brace.
QByteArray json(const QMap<QString, QString>& members)
{
    // The map hands out its members sorted by key, so callers may list them in any order. Values
    // go in unescaped, so a member holding a quote, a backslash or a control character would not
    // give valid JSON here.
    QByteArray text("{\n");
    int left = members.size();
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        text += "    \"" + it.key().toUtf8() + "\": \"" + it.value().toUtf8() + "\"";
        // The count drops before it is tested: with two members it goes to 1 and writes a comma,
        // then to 0 and writes a bare line feed, so no comma follows the last member.
        text += --left ? ",\n" : "\n";
    }
    return text + "}\n";
}

// The answer to Start and Stop. The agent also gives it, with "fail", to text it cannot accept as
// a request, to an unknown event, and to a test request that arrives outside a run.
QByteArray eolReply(const char* response)
{
    return json({ { "event", "EndOfLineTestResponse" }, { "response", response } });
}

// An event the agent does not know. It is answered with a plain "fail" and causes no cabinet call,
// so its reply marks the point by which an earlier request has been dealt with.
const QByteArray kSentinel = R"({"event":"Sentinel"})";

// Looks through all states active at this moment, parents included, so it can be true for more
// than one name at a time. State changes follow the event loop, so callers that have just caused
// one poll this through waitFor rather than asking once.
bool inState(const EolTesting& agent, const QString& name)
{
    // The states' object names carry their quotation marks as part of the text, so the name asked
    // for is wrapped in a pair before comparing. Without them nothing would match.
    for (QAbstractState* state : agent.configuration())
        if (state->objectName() == QLatin1Char('"') + name + QLatin1Char('"'))
            return true;
    return false;
}

// An object request of exactly `size` bytes.
QByteArray paddedStart(int size)
{
    // The head is 50 bytes and the closing quote and brace are 2, so a size of 4096 is filled up
    // with 4044 times 'x'. A size below 52 leaves no room for padding and would give a text longer
    // than asked for.
    QByteArray head = R"({"event":"EndOfLineTest","command":"Start","pad":")";
    return head + QByteArray(size - head.size() - 2, 'x') + "\"}";
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data is not a
// test: it fills the table for the slot of the same name without the ending, which then runs once
// for each row.
class TestEolTesting : public QObject
{
    Q_OBJECT

private slots:
    void datagram_data();
    void datagram();
    void broadcastStopsWhenTesterConnects();

    void nothingListensBeforeDetection();
    void unstartedAgentNeverListens();
    void windowClosesWithoutTester();
    void windowHeldOpenByTesterThenCloses();

    void framing_data();
    void framing();
    void incompleteRequestLogIsBoundedAndEscaped();

    void stopOutsideRunFails();
    void secondStartInRunFails();
    void stopEndsRunButKeepsFlag();
    void disconnectEndsRunAndReleasesSocket();
    void stopThenDisconnectEndsRunOnce();
    void secondTesterIsRefused();
    void silentConnectionClosedOutsideRunOnly();

    void dispatch_data();
    void dispatch();
    void statusReport_data();
    void statusReport();
    void tagReports();
};

// Address broadcast ----------------------------------------------------------------------

void TestEolTesting::datagram_data()
{
    QTest::addColumn<QString>("ipAddr");
    QTest::addColumn<bool>("wifiOn");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("zonesPerRow");
    QTest::addColumn<int>("traysPerZone");
    QTest::addColumn<bool>("singleColumn");
    QTest::addColumn<QByteArray>("expected");   // hex; empty: nothing sent

    QTest::newRow("5x4 primary") << "192.168.1.20" << true << 5 << 1 << 2 << false
                                 << QByteArray("c0a801140504");
    QTest::newRow("5x2 primary") << "10.77.1.2" << true << 5 << 1 << 2 << true
                                 << QByteArray("0a4d01020502");
    QTest::newRow("2x4, two zones a row") << "10.0.0.7" << true << 2 << 2 << 2 << false
                                          << QByteArray("0a0000070204");
    // Without exactly four parts the address is left out altogether and the datagram shrinks to
    // its two layout bytes. The two rows after this one hold the same for three and for five
    // parts.
    QTest::newRow("no address") << "" << true << 5 << 1 << 2 << false << QByteArray("0504");
    QTest::newRow("three parts") << "1.2.3" << true << 5 << 1 << 2 << false
                                 << QByteArray("0504");
    QTest::newRow("five parts") << "1.2.3.4.5" << true << 5 << 1 << 2 << false
                                << QByteArray("0504");
    // Four parts are enough for the address to be sent, whatever is in them: a part that is no
    // number, or is empty, becomes a zero byte.
    QTest::newRow("not numbers") << "a.b.c.d" << true << 5 << 1 << 2 << false
                                 << QByteArray("000000000504");
    QTest::newRow("empty part") << "1..3.4" << true << 5 << 1 << 2 << false
                                << QByteArray("010003040504");
    // Just the low eight bits of a part are sent: 300 is 0x12c, which leaves 2c.
    QTest::newRow("octet over 255") << "300.1.1.1" << true << 5 << 1 << 2 << false
                                    << QByteArray("2c0101010504");
    QTest::newRow("wifi off") << "192.168.1.20" << false << 5 << 1 << 2 << false
                              << QByteArray();
}

void TestEolTesting::datagram()
{
    QFETCH(QString, ipAddr);
    QFETCH(bool, wifiOn);
    QFETCH(int, rows);
    QFETCH(int, zonesPerRow);
    QFETCH(int, traysPerZone);
    QFETCH(bool, singleColumn);
    QFETCH(QByteArray, expected);

    // The rig is not opened here. The datagram is asked for directly, so no timed broadcast can
    // mix with the two this test sends.
    EolRig rig;
    RecordingCabinet& c = *rig.cabinet;
    c.ipAddr = ipAddr;
    c.wifiOn = wifiOn;
    c.rows = rows;
    c.zonesPerRowValue = zonesPerRow;
    c.traysPerZoneValue = traysPerZone;
    c.singleColumn = singleColumn;
    rig.agent.sendUdpbroadcast();
    // A marker datagram after it shows whether the first went out.
    c.wifiOn = true;
    // With no address the marker consists of its layout bytes alone, so it begins with the row
    // count 0x77. None of the expected datagrams begins with that byte, so the two cannot be
    // confused.
    c.ipAddr.clear();
    c.rows = 0x77;
    rig.agent.sendUdpbroadcast();

    QList<QByteArray> received;
    QVERIFY(EolRig::waitFor([&] {
        while (rig.listener.hasPendingDatagrams())
            received << rig.listener.receiveDatagram().data();
        return !received.isEmpty() && received.last().startsWith('\x77');
    }));
    // The wait ends when the marker is the last datagram in. If it is also the sole one, the first
    // call sent nothing; otherwise the first datagram received is the one under test.
    if (expected.isEmpty())
        QCOMPARE(received.size(), 1);
    else
        QCOMPARE(received.first().toHex(), expected);
}

void TestEolTesting::broadcastStopsWhenTesterConnects()
{
    EolRig rig;
    QSignalSpy started(&rig.agent, &EolTesting::udpBroadcastStarted);
    QVERIFY(rig.open());
    QCOMPARE(started.count(), 1);
    // A set keeps one copy of equal datagrams while count goes up for each arrival. Three or more
    // arrivals with one member in the set mean that the broadcast repeats and its content stays
    // the same.
    QSet<QByteArray> datagrams;
    int count = 0;
    QVERIFY(EolRig::waitFor([&] {
        for (; rig.listener.hasPendingDatagrams(); ++count)
            datagrams << rig.listener.receiveDatagram().data().toHex();
        return count >= 3;
    }));
    QCOMPARE(datagrams, QSet<QByteArray>{ "c0a801140504" });

    Tester tester;
    QVERIFY(tester.connectTo(rig.agent.listeningPort()));
    // This state is reached when the tester's connection has been taken on. From here on no new
    // datagram should go out.
    QVERIFY(EolRig::waitFor([&] { return inState(rig.agent, "eolDisconnected"); }));
    // Datagrams sent just before the connection may still be on their way. They get 150 ms to
    // arrive and are thrown away, so that anything found after the next pause was sent with the
    // tester already connected.
    EolRig::pause(150);
    while (rig.listener.hasPendingDatagrams())
        rig.listener.receiveDatagram();
    EolRig::pause(500);
    QVERIFY(!rig.listener.hasPendingDatagrams());

    // Asking again while a tester is connected changes nothing.
    rig.agent.startUdpbroadcast();
    // The second request must neither send datagrams nor raise the started signal again, so the
    // count stays at the 1 from opening.
    EolRig::pause(300);
    QVERIFY(!rig.listener.hasPendingDatagrams());
    QCOMPARE(started.count(), 1);
}

// The listening window ---------------------------------------------------------------------

void TestEolTesting::nothingListensBeforeDetection()
{
    EolRig rig;
    // The machine is started by hand instead of through rig.open(), to hold it at the point where
    // it runs but has not been asked to broadcast. Running alone must not open the port, and the
    // port reads as 0 until it does.
    rig.agent.start();
    QVERIFY(EolRig::waitFor([&] { return rig.agent.isRunning(); }));
    EolRig::pause(100);
    QVERIFY(!rig.agent.isListening());
    QCOMPARE(rig.agent.listeningPort(), quint16(0));
}

void TestEolTesting::unstartedAgentNeverListens()
{
    EolRig rig;   // a secondary or mirror: the machine is never started
    QSignalSpy started(&rig.agent, &EolTesting::udpBroadcastStarted);
    // The request reaches an agent whose machine does not run. It must be without effect: no port,
    // no signal and no datagram.
    rig.agent.startUdpbroadcast();
    EolRig::pause(300);
    QVERIFY(!rig.agent.isListening());
    QCOMPARE(started.count(), 0);
    QVERIFY(!rig.listener.hasPendingDatagrams());
}

void TestEolTesting::windowClosesWithoutTester()
{
    auto settings = EolRig::shortSettings();
    settings.listenWindowMs = 400;
    EolRig rig(settings);
    QVERIFY(rig.open());
    // The port number is kept while the server still listens, because a closed server has none to
    // report. It is needed below to show that a late tester is turned away on the very port that
    // was open.
    const quint16 port = rig.agent.listeningPort();
    QVERIFY(EolRig::waitFor([&] { return !rig.agent.isListening(); }));
    QVERIFY(inState(rig.agent, "idle"));
    // The same drain as when a tester connects: leftovers of the broadcast are removed first, then
    // 400 ms of silence show that it ended together with the window.
    EolRig::pause(150);
    while (rig.listener.hasPendingDatagrams())
        rig.listener.receiveDatagram();
    EolRig::pause(400);
    QVERIFY(!rig.listener.hasPendingDatagrams());
    Tester late;
    QVERIFY(!late.connectTo(port));

    // Asked for again, it opens again.
    rig.agent.startUdpbroadcast();
    QVERIFY(EolRig::waitFor([&] { return rig.agent.isListening(); }));
}

void TestEolTesting::windowHeldOpenByTesterThenCloses()
{
    auto settings = EolRig::shortSettings();
    settings.listenWindowMs = 1500;
    EolRig rig(settings);
    QVERIFY(rig.open());
    const quint16 port = rig.agent.listeningPort();
    {
        Tester tester;
        QVERIFY(tester.connectTo(port));
        // Longer than the 1500 ms window by a full second, so a window that ran on regardless of
        // the tester would have closed by now. The tester has sent nothing yet: being connected is
        // enough to keep it open.
        EolRig::pause(2500);
        QVERIFY(rig.agent.isListening());
        tester.send(kStart);
        QVERIFY(tester.waitReplies(1));
        QCOMPARE(tester.received, eolReply("pass"));
        // The run is still going when the tester leaves. The machine must come back to idle from
        // there with the port still open, or the next tester could not connect.
        tester.socket.disconnectFromHost();
        QVERIFY(EolRig::waitFor([&] { return inState(rig.agent, "idle"); }));
    }
    // Open for a while after the last tester left: another one may come.
    {
        Tester next;
        QVERIFY(next.connectTo(port));
        next.send(kStart);
        QVERIFY(next.waitReplies(1));
        next.socket.disconnectFromHost();
        QVERIFY(EolRig::waitFor([&] { return inState(rig.agent, "idle"); }));
    }
    // Checked at once after the second tester has gone, so the window must start anew on that
    // departure. Closing straight away would fail here, and staying open for good would fail on
    // the next line.
    QVERIFY(rig.agent.isListening());
    QVERIFY(EolRig::waitFor([&] { return !rig.agent.isListening(); }));
}

// Request framing ----------------------------------------------------------------------------

void TestEolTesting::framing_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QByteArrayList>("responses");
    QTest::addColumn<bool>("closed");

    // Gaps far from the time-out either way, so a loaded machine cannot turn one into the
    // other.
    const QByteArray head = kStart.left(20);
    const QByteArray tail = kStart.mid(20);
    // Each row gives the pieces to send, the gap between them, the agent's request time-out, the
    // replies expected in order, and whether the agent then closes the connection.
    QTest::newRow("whole") << QByteArrayList{ kStart } << 0 << 400 << QByteArrayList{ "pass" }
                           << false;
    QTest::newRow("split within time-out")
        << QByteArrayList{ head, tail } << 100 << 1500 << QByteArrayList{ "pass" } << false;
    // The gap of 1200 ms is four times the time-out. The first piece is given up and answered
    // "fail" on its own, and the second, which no longer has its beginning, earns another "fail".
    QTest::newRow("split beyond time-out")
        << QByteArrayList{ head, tail } << 1200 << 300 << QByteArrayList{ "fail", "fail" }
        << false;
    // What is read together counts as one request. Two objects in a row are not one valid object,
    // so the tester gets a single "fail" and neither Start is carried out.
    QTest::newRow("two requests in one read")
        << QByteArrayList{ kStart + kStart } << 0 << 400 << QByteArrayList{ "fail" } << false;
    QTest::newRow("array") << QByteArrayList{ "[" + kStart + "]" } << 0 << 400
                           << QByteArrayList{ "fail" } << false;
    // Refused unparsed (the parser would keep the last value, and lose memory doing so).
    QTest::newRow("a key given twice")
        << QByteArrayList{ R"({"event":"EndOfLineTest","command":"Stop","command":"Start"})" } << 0
        << 400 << QByteArrayList{ "fail" } << false;
    QTest::newRow("a key given twice in an inner object")
        << QByteArrayList{ R"({"event":"EndOfLineTest","command":"Start","x":{"a":[],"a":{}}})" }
        << 0 << 400 << QByteArrayList{ "fail" } << false;
    // The limit lies between this row and the next: 4096 bytes are a valid request, one byte more
    // is refused and also costs the tester its connection. The other bad requests in this table
    // leave the connection open.
    QTest::newRow("4096 bytes") << QByteArrayList{ paddedStart(4096) } << 0 << 400
                                << QByteArrayList{ "pass" } << false;
    QTest::newRow("4097 bytes") << QByteArrayList{ paddedStart(4097) } << 0 << 400
                                << QByteArrayList{ "fail" } << true;
    // The limit applies to the bytes gathered so far, not to one read: 3000 bytes wait as
    // incomplete, and the 1097 that follow within the time-out push the total over.
    QTest::newRow("4097 bytes in two chunks")
        << QByteArrayList{ paddedStart(4097).left(3000), paddedStart(4097).mid(3000) } << 50
        << 1500 << QByteArrayList{ "fail" } << true;
    // The whole request takes longer than the time-out; each byte starts the count again.
    QByteArrayList bytes;
    // One chunk for each byte of the request. At 50 ms a gap, the whole takes longer than the 1500
    // ms time-out once there are more than 31 bytes, which the test checks with its own clock.
    for (char c : kStart)
        bytes << QByteArray(1, c);
    QTest::newRow("a byte at a time, longer than the time-out in all")
        << bytes << 50 << 1500 << QByteArrayList{ "pass" } << false;
}

void TestEolTesting::framing()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(int, gapMs);
    QFETCH(int, timeoutMs);
    QFETCH(QByteArrayList, responses);
    QFETCH(bool, closed);

    auto settings = EolRig::shortSettings();
    settings.requestTimeoutMs = timeoutMs;
    EolRig rig(settings);
    QVERIFY(rig.open());
    Tester tester;
    QVERIFY(tester.connectTo(rig.agent.listeningPort()));
    QElapsedTimer sending;
    sending.start();
    for (int i = 0; i < chunks.size(); ++i) {
        if (i)
            EolRig::pause(gapMs);
        tester.send(chunks.at(i));
    }
    // The row that sends single bytes is the one with this many chunks. If sending were quicker
    // than the time-out, the row would pass without showing that each byte restarts the count.
    if (chunks.size() > 20)
        QVERIFY(sending.elapsed() > timeoutMs);
    QVERIFY(tester.waitReplies(responses.size()));
    // Stays for two more time-outs after the last expected reply. A remainder left in the agent's
    // buffer would time out in that span and add a "fail", which the comparison of the whole text
    // would catch.
    EolRig::pause(2 * timeoutMs);
    QByteArray expected;
    for (const QByteArray& response : responses)
        expected += eolReply(response.constData());
    QCOMPARE(tester.received, expected);
    // Where the connection should close it has 10 s to do so and the wait ends as soon as it does.
    // Where it should stay open the wait runs its full time, so it is kept to 100 ms.
    QCOMPARE(tester.waitClosed(closed ? 10000 : 100), closed);
    if (closed) {
        QVERIFY(EolRig::waitFor([&] { return inState(rig.agent, "idle"); }));
        // An oversized request must not remain in the buffer, or the next tester's first bytes
        // would be added to it.
        QVERIFY(rig.agent.pendingRequest().isEmpty());
    }
}

void TestEolTesting::incompleteRequestLogIsBoundedAndEscaped()
{
    EolRig rig;
    QVERIFY(rig.open());
    Tester tester;
    QVERIFY(tester.connectTo(rig.agent.listeningPort()));
    // The quoted string is not closed, so the text can never become a complete request. The log
    // limit is put to the test by 411 bytes: 11 mixed ones and 400 times 'y'.
    const QByteArray sent = "{\"a\":\"\x01\n%1\\" + QByteArray(400, 'y');
    // The 256 bytes shown are counted before escaping: the 11 leading bytes plus 245 'y', then
    // three dots for the cut. Quotes and backslashes get a backslash, control bytes become \x and
    // two hex digits, and "%1" must come through untouched, not be taken as a place to fill in.
    const QByteArray shown = "{\\\"a\\\":\\\"\\x01\\x0a%1\\\\" + QByteArray(256 - 11, 'y') + "...";
    // Set before sending, since it catches only messages still to come. Qt Test compares the whole
    // text and fails the test if the warning does not appear, so this line is a check and not just
    // a way to quiet the output.
    QTest::ignoreMessage(QtWarningMsg, "Request is incomplete. Data received = \"" + shown + "\"");
    tester.send(sent);
    QVERIFY(tester.waitReplies(1));
    QCOMPARE(tester.received, eolReply("fail"));
}

// Test runs ---------------------------------------------------------------------------------

void TestEolTesting::stopOutsideRunFails()
{
    EolRig rig;
    QVERIFY(rig.open());
    Tester tester;
    QVERIFY(tester.connectTo(rig.agent.listeningPort()));
    tester.send(kStop);
    QVERIFY(tester.waitReplies(1));
    // Outside a run the answer is the general EndOfLineTestResponse and not a HeaterTestResponse:
    // the request is turned down before its event is looked at as a test, and the cabinet hears
    // nothing of it.
    tester.send(R"({"event":"HeaterTest","command":"Start","zone":"1","heaterIndex":"0"})");
    QVERIFY(tester.waitReplies(2));
    QCOMPARE(tester.received, eolReply("fail") + eolReply("fail"));
    QVERIFY(!rig.agent.getEolTestStarted());
    QVERIFY(rig.cabinet->calls.isEmpty());
}

void TestEolTesting::secondStartInRunFails()
{
    EolRig rig;
    QVERIFY(rig.open());
    Tester tester;
    QVERIFY(tester.connectTo(rig.agent.listeningPort()));
    QSignalSpy flag(&rig.agent, &EolTesting::eolTestStartedChanged);
    tester.send(kStart);
    QVERIFY(tester.waitReplies(1));
    QVERIFY(EolRig::waitFor([&] { return rig.agent.getEolTestStarted(); }));
    tester.send(kStart);
    QVERIFY(tester.waitReplies(2));
    QCOMPARE(tester.received, eolReply("pass") + eolReply("fail"));
    QVERIFY(inState(rig.agent, "eolClientConnected"));
    // Start switches the heaters off, once. A second entry would mean that the refused Start had
    // begun the run over again.
    QCOMPARE(rig.cabinet->calls, QStringList{ "allHeaters(false)" });
    QCOMPARE(flag.count(), 1);
}

void TestEolTesting::stopEndsRunButKeepsFlag()
{
    EolRig rig;
    QVERIFY(rig.open());
    Tester tester;
    QVERIFY(tester.connectTo(rig.agent.listeningPort()));
    tester.send(kStart);
    QVERIFY(tester.waitReplies(1));
    tester.send(kStop);
    QVERIFY(tester.waitReplies(2));
    QVERIFY(EolRig::waitFor([&] { return inState(rig.agent, "eolDisconnected"); }));
    // The end of a run hands the heaters back in this order: set points, fan targets, hold
    // temperatures. The list is compared as a whole, so a change of order in the agent fails here.
    QCOMPARE(rig.cabinet->calls, (QStringList{ "allHeaters(false)", "resendSetPoints",
                                               "fanTargets", "reStateHoldTemps" }));
    // The flag outlives Stop and falls when the connection ends, as the two disconnect tests below
    // show. Code that needs to know whether a run is going must therefore look at the state and
    // not at this flag.
    QVERIFY(rig.agent.getEolTestStarted());

    // Outside the run again: test requests fail; a new Start begins a new run.
    tester.send(R"({"event":"TurnOnAllZones","command":"Start"})");
    QVERIFY(tester.waitReplies(3));
    tester.send(kStart);
    QVERIFY(tester.waitReplies(4));
    QCOMPARE(tester.received,
             eolReply("pass") + eolReply("pass") + eolReply("fail") + eolReply("pass"));
    QVERIFY(EolRig::waitFor([&] { return inState(rig.agent, "eolClientConnected"); }));
    // The second Start switches the heaters off again, undoing what the end of the first run gave
    // back.
    QCOMPARE(rig.cabinet->calls.last(), QString("allHeaters(false)"));
}

void TestEolTesting::disconnectEndsRunAndReleasesSocket()
{
    EolRig rig;
    // With no fan the hand-back must leave out "fanTargets", while the other two steps stay in
    // their order.
    rig.cabinet->fan = false;
    QVERIFY(rig.open());
    QSignalSpy flag(&rig.agent, &EolTesting::eolTestStartedChanged);
    {
        Tester tester;
        QVERIFY(tester.connectTo(rig.agent.listeningPort()));
        tester.send(kStart);
        QVERIFY(tester.waitReplies(1));
        QVERIFY(EolRig::waitFor([&] { return rig.agent.getEolTestStarted(); }));
    }
    QVERIFY(EolRig::waitFor([&] { return inState(rig.agent, "idle"); }));
    QCOMPARE(rig.cabinet->calls,
             (QStringList{ "allHeaters(false)", "resendSetPoints", "reStateHoldTemps" }));
    // One change to true at Start and one to false at the disconnect. The check on the second
    // entry below tells which way it went.
    QCOMPARE(flag.count(), 2);
    QCOMPARE(flag.at(1).at(0).toBool(), false);
    // The agent's sockets are its children. If a finished connection's socket stayed, each tester
    // would leave one behind for as long as the agent lives.
    QVERIFY(EolRig::waitFor([&] { return rig.agent.findChildren<QTcpSocket*>().isEmpty(); }));
    QVERIFY(rig.agent.isListening());
}

void TestEolTesting::stopThenDisconnectEndsRunOnce()
{
    EolRig rig;
    QVERIFY(rig.open());
    {
        Tester tester;
        QVERIFY(tester.connectTo(rig.agent.listeningPort()));
        tester.send(kStart);
        QVERIFY(tester.waitReplies(1));
        tester.send(kStop);
        // The braces end the tester's life here, which drops the connection after the run is
        // already over.
        QVERIFY(tester.waitReplies(2));
    }
    QVERIFY(EolRig::waitFor([&] { return inState(rig.agent, "idle"); }));
    // Stop has handed the heaters back, so the disconnect must not do it again. What the
    // disconnect still has to do is clear the flag.
    QCOMPARE(rig.cabinet->calls.count("resendSetPoints"), 1);
    QCOMPARE(rig.cabinet->calls.count("reStateHoldTemps"), 1);
    QVERIFY(!rig.agent.getEolTestStarted());
}

void TestEolTesting::secondTesterIsRefused()
{
    EolRig rig;
    QVERIFY(rig.open());
    const quint16 port = rig.agent.listeningPort();
    // Held by pointer so that this tester can be destroyed in the middle of the test, freeing the
    // slot for the third.
    auto first = std::make_unique<Tester>();
    QVERIFY(first->connectTo(port));
    // Makes sure that the agent has taken the first tester on before others come, so that it is
    // clear which connection holds the slot.
    QVERIFY(EolRig::waitFor([&] { return inState(rig.agent, "eolDisconnected"); }));
    for (int i = 0; i < 3; ++i) {
        Tester second;
        second.socket.connectToHost(QHostAddress::LocalHost, port);
        // The refused tester gets no reply, just a closed connection. Doing this three times makes
        // sockets pile up if refusing does not release them; the wait for exactly one remaining
        // child below would then run out.
        QVERIFY(second.waitClosed());
        QVERIFY(second.received.isEmpty());
    }
    first->send(kStart);
    QVERIFY(first->waitReplies(1));
    QCOMPARE(first->received, eolReply("pass"));
    QVERIFY(EolRig::waitFor([&] { return rig.agent.findChildren<QTcpSocket*>().size() == 1; }));

    first.reset();
    QVERIFY(EolRig::waitFor([&] { return inState(rig.agent, "idle"); }));
    Tester third;
    QVERIFY(third.connectTo(port));
    third.send(kStart);
    QVERIFY(third.waitReplies(1));
    QCOMPARE(third.received, eolReply("pass"));
}

void TestEolTesting::silentConnectionClosedOutsideRunOnly()
{
    auto settings = EolRig::shortSettings();
    // Half a second of silence is allowed outside a run. Within one, the tester below stays silent
    // for three times as long and must keep its connection.
    settings.idleConnectionMs = 500;
    EolRig rig(settings);
    QVERIFY(rig.open());
    {
        Tester silent;
        QVERIFY(silent.connectTo(rig.agent.listeningPort()));
        QVERIFY(silent.waitClosed());
        QVERIFY(EolRig::waitFor([&] { return inState(rig.agent, "idle"); }));
    }
    Tester tester;
    QVERIFY(tester.connectTo(rig.agent.listeningPort()));
    tester.send(kStart);
    QVERIFY(tester.waitReplies(1));
    QVERIFY(!tester.waitClosed(1500));
    // Back outside the run, the count starts again.
    tester.send(kStop);
    QVERIFY(tester.waitReplies(2));
    QVERIFY(tester.waitClosed());
}

// Requests in a test run ----------------------------------------------------------------------

void TestEolTesting::dispatch_data()
{
    QTest::addColumn<int>("uiId");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("signalsSeen");

    const auto versions = [](const char* list) {
        return json({ { "event", "SoftwareVersionTestResponse" }, { "response", list } });
    };
    const QByteArray versionTest = R"({"event":"SoftwareVersionTest"})";
    const QStringList infoCalls{ "peerSystemInfoTestStart" };
    const QStringList infoSignal{ "systemInfoTestStart" };
    // The version request carries no command and is answered all the same. The UI id decides how
    // many IO boards are listed: 5 for id 1, 2 for id 9, 3 for id 32 and 1 for id 2. UI2 and NFC2
    // appear in the row with a second display.
    QTest::newRow("versions, UI id 1 with a second display")
        << 1 << "secondary" << versionTest
        << versions("UI1-KIVO-2625,UI2-KIVO-2600,IoT-?.?.?,IO1-1.0.1,IO2-1.0.2,IO3-1.0.3,"
                    "IO4-1.0.4,IO5-1.0.5,NFC1-2.0.1,NFC2-2.0.2")
        << infoCalls << infoSignal;
    QTest::newRow("versions, UI id 9") << 9 << "" << versionTest
        << versions("UI1-KIVO-2625,IoT-?.?.?,IO1-1.0.1,IO2-1.0.2,NFC1-2.0.1") << infoCalls
        << infoSignal;
    QTest::newRow("versions, UI id 32") << 32 << "" << versionTest
        << versions("UI1-KIVO-2625,IoT-?.?.?,IO1-1.0.1,IO2-1.0.2,IO3-1.0.3,NFC1-2.0.1")
        << infoCalls << infoSignal;
    QTest::newRow("versions, UI id without boards") << 2 << "" << versionTest
        << versions("UI1-KIVO-2625,IoT-?.?.?,IO1-1.0.1,NFC1-2.0.1") << infoCalls << infoSignal;
    QTest::newRow("versions, no NFC") << 1 << "noNfc" << versionTest
        << versions("UI1-KIVO-2625,IoT-?.?.?,IO1-1.0.1,IO2-1.0.2,IO3-1.0.3,IO4-1.0.4,IO5-1.0.5")
        << infoCalls << infoSignal;

    const auto heater = [](QMap<QString, QString> members) {
        members.insert("event", "HeaterTestResponse");
        return json(members);
    };
    const QStringList heating{ "heatingTestCommand" };
    // Zones "0" and "1" both mean the cabinet's zone 0, and from there on the number sent is one
    // higher than the index: "5" becomes 4. The reply repeats the number as it was sent. The
    // thermocouple is read before the heater is switched.
    QTest::newRow("heater, zone 0 is the first zone") << 32 << ""
        << QByteArray(R"({"event":"HeaterTest","command":"Start","zone":"0","heaterIndex":"0"})")
        << heater({ { "zone", "0" }, { "heaterIndex", "0" }, { "error", "NO ERROR" },
                    { "response", "pass" } })
        << QStringList{ "tcState(0,0)", "singleHeater(0,0)" } << heating;
    QTest::newRow("heater, zone 1 is the first zone") << 32 << ""
        << QByteArray(R"({"event":"HeaterTest","command":"Start","zone":"1","heaterIndex":"1"})")
        << heater({ { "zone", "1" }, { "heaterIndex", "1" }, { "error", "NO ERROR" },
                    { "response", "pass" } })
        << QStringList{ "tcState(0,1)", "singleHeater(0,1)" } << heating;
    // An open thermocouple is reported in "error" but does not turn the response into "fail": that
    // tells whether the heater command was accepted.
    QTest::newRow("heater, last zone, thermocouple open") << 32 << "tcOpen"
        << QByteArray(R"({"event":"HeaterTest","command":"Start","zone":"5","heaterIndex":"1"})")
        << heater({ { "zone", "5" }, { "heaterIndex", "1" }, { "error", "TC OPEN" },
                    { "response", "pass" } })
        << QStringList{ "tcState(4,1)", "singleHeater(4,1)" } << heating;
    // The reply shows how far the checks came. Past the last zone it holds just the zone, while a
    // bad heater index or a negative zone also brings back the index and "NO ERROR". In none of
    // these cases is the cabinet called.
    QTest::newRow("heater, one zone too many") << 32 << ""
        << QByteArray(R"({"event":"HeaterTest","command":"Start","zone":"6","heaterIndex":"0"})")
        << heater({ { "zone", "6" }, { "response", "fail" } }) << QStringList() << QStringList();
    QTest::newRow("heater, heater index 2") << 32 << ""
        << QByteArray(R"({"event":"HeaterTest","command":"Start","zone":"3","heaterIndex":"2"})")
        << heater({ { "zone", "3" }, { "heaterIndex", "2" }, { "error", "NO ERROR" },
                    { "response", "fail" } })
        << QStringList() << QStringList();
    QTest::newRow("heater, heater index -1") << 32 << ""
        << QByteArray(R"({"event":"HeaterTest","command":"Start","zone":"3","heaterIndex":"-1"})")
        << heater({ { "zone", "3" }, { "heaterIndex", "-1" }, { "error", "NO ERROR" },
                    { "response", "fail" } })
        << QStringList() << QStringList();
    QTest::newRow("heater, negative zone") << 32 << ""
        << QByteArray(R"({"event":"HeaterTest","command":"Start","zone":"-1","heaterIndex":"0"})")
        << heater({ { "zone", "-1" }, { "heaterIndex", "0" }, { "error", "NO ERROR" },
                    { "response", "fail" } })
        << QStringList() << QStringList();
    // The numbers have to be sent as JSON strings. A bare number is refused and is not repeated in
    // the reply, but a zone that was read before a bad heater index still is.
    QTest::newRow("heater, zone as a number") << 32 << ""
        << QByteArray(R"({"event":"HeaterTest","command":"Start","zone":1,"heaterIndex":"0"})")
        << heater({ { "response", "fail" } }) << QStringList() << QStringList();
    QTest::newRow("heater, heater index as a number") << 32 << ""
        << QByteArray(R"({"event":"HeaterTest","command":"Start","zone":"2","heaterIndex":0})")
        << heater({ { "zone", "2" }, { "response", "fail" } }) << QStringList() << QStringList();
    QTest::newRow("heater, zone not a number") << 32 << ""
        << QByteArray(R"({"event":"HeaterTest","command":"Start","zone":"%1","heaterIndex":"0"})")
        << heater({ { "response", "fail" } }) << QStringList() << QStringList();
    // Here the cabinet is asked and says no. Both calls are on record, yet heatingTestCommand is
    // not raised, since no heater was switched.
    QTest::newRow("heater, refused by the board") << 32 << "refuse"
        << QByteArray(R"({"event":"HeaterTest","command":"Start","zone":"2","heaterIndex":"0"})")
        << heater({ { "zone", "2" }, { "heaterIndex", "0" }, { "error", "NO ERROR" },
                    { "response", "fail" } })
        << QStringList{ "tcState(1,0)", "singleHeater(1,0)" } << QStringList();
    QTest::newRow("heater, command Stop") << 32 << ""
        << QByteArray(R"({"event":"HeaterTest","command":"Stop","zone":"2","heaterIndex":"0"})")
        << heater({ { "response", "fail" } }) << QStringList() << QStringList();
    QTest::newRow("all zones off") << 32 << ""
        << QByteArray(R"({"event":"TurnOffAllZones","command":"Start"})")
        << json({ { "event", "TurnOffAllZonesResponse" }, { "response", "pass" } })
        << QStringList{ "allHeaters(false)" } << heating;
    QTest::newRow("all zones on") << 32 << ""
        << QByteArray(R"({"event":"TurnOnAllZones","command":"Start"})")
        << json({ { "event", "TurnOnAllZonesResponse" }, { "response", "pass" } })
        << QStringList{ "allHeaters(true)" } << heating;
    QTest::newRow("all zones on, command Stop") << 32 << ""
        << QByteArray(R"({"event":"TurnOnAllZones","command":"Stop"})")
        << json({ { "event", "TurnOnAllZonesResponse" }, { "response", "fail" } })
        << QStringList() << QStringList();

    // The arguments are pieces of JSON, quotes included, so a row can also pass a bare number. A
    // null argument leaves the key out, while a pair of quotes sends the key with an empty value.
    const auto numbers = [](const QByteArray& serial, const QByteArray& model) {
        QByteArray request = R"({"event":"ConfigureSerialAndModel","command":"Start")";
        if (!serial.isNull())
            request += ",\"serial number\":" + serial;
        if (!model.isNull())
            request += ",\"model number\":" + model;
        return request + "}";
    };
    const auto numbersReply = [](const char* response) {
        return json({ { "event", "ConfigureSerialAndModelResponse" }, { "response", response } });
    };
    const QByteArray s64 = '"' + QByteArray(64, 'S') + '"';
    const QByteArray m64 = '"' + QByteArray(64, 'M') + '"';
    const QByteArray s65 = '"' + QByteArray(65, 'S') + '"';
    const QByteArray m65 = '"' + QByteArray(65, 'M') + '"';
    // Follows the number calls in every row whose command is Start, even where one number was
    // refused: the good one is still stored and saved, and the reply is "fail". With 65 characters
    // the refused number does not reach the cabinet.
    const QStringList saved{ "saveNumbers", "peerSystemInfoTestStart" };
    QTest::newRow("numbers, 64 characters each") << 32 << "" << numbers(s64, m64)
        << numbersReply("pass") << QStringList{ "serial(64)", "model(64)" } + saved << infoSignal;
    QTest::newRow("numbers, serial of 65") << 32 << "" << numbers(s65, m64)
        << numbersReply("fail") << QStringList{ "model(64)" } + saved << infoSignal;
    QTest::newRow("numbers, model of 65") << 32 << "" << numbers(s64, m65)
        << numbersReply("fail") << QStringList{ "serial(64)" } + saved << infoSignal;
    // In a raw string the backslash and the n stay two characters, so the line feed is a valid
    // JSON escape and appears only when the request is parsed. A real one inside the quotes would
    // make the text bad JSON and test something else.
    QTest::newRow("numbers, serial with a line feed") << 32 << ""
        << numbers(R"("AB\nC")", R"("M1")") << numbersReply("fail")
        << QStringList{ "model(2)" } + saved << infoSignal;
    QTest::newRow("numbers, model with a tab") << 32 << ""
        << numbers(R"("S1")", R"("M\t1")") << numbersReply("fail")
        << QStringList{ "serial(2)" } + saved << infoSignal;
    QTest::newRow("numbers, serial only") << 32 << "" << numbers(R"("S1")", QByteArray())
        << numbersReply("fail") << QStringList{ "serial(2)" } + saved << infoSignal;
    // An empty model is passed over: the cabinet is not called for it and the "pass" from the
    // serial stands. A model key that is missing altogether, as two rows up, gives "fail".
    QTest::newRow("numbers, empty model keeps the serial's answer") << 32 << ""
        << numbers(R"("S1")", R"("")") << numbersReply("pass") << QStringList{ "serial(2)" } + saved
        << infoSignal;
    QTest::newRow("numbers, serial as a number") << 32 << "" << numbers("12", R"("M1")")
        << numbersReply("fail") << QStringList{ "model(2)" } + saved << infoSignal;
    // The 40 characters are within the agent's own limit, so the model does reach the cabinet and
    // its call is recorded. The refusal comes from the store, which takes 32 in this variant.
    QTest::newRow("numbers, refused by the store") << 32 << "limit32"
        << numbers(R"("S1")", '"' + QByteArray(40, 'M') + '"') << numbersReply("fail")
        << QStringList{ "serial(2)", "model(40)" } + saved << infoSignal;
    QTest::newRow("numbers, command Stop") << 32 << ""
        << QByteArray(R"({"event":"ConfigureSerialAndModel","command":"Stop","serial number":"S"})")
        << numbersReply("fail") << QStringList() << QStringList();

    // An empty reply means that the agent must send nothing. The speaker, screen and tag tests
    // show their effect through calls and signals, and a Stop for the speaker does nothing at all.
    QTest::newRow("speaker") << 32 << ""
        << QByteArray(R"({"event":"SpeakerTest","command":"Start"})")
        << QByteArray() << QStringList{ "warningAlarm", "peerScreenTestStop" }
        << QStringList{ "soundTestStart" };
    QTest::newRow("speaker, command Stop") << 32 << ""
        << QByteArray(R"({"event":"SpeakerTest","command":"Stop"})") << QByteArray()
        << QStringList() << QStringList();
    QTest::newRow("screen") << 32 << "" << QByteArray(R"({"event":"ScreenTest","command":"Start"})")
        << QByteArray() << QStringList{ "peerScreenTestStart" }
        << QStringList{ "displayTestStart" };
    QTest::newRow("tag test") << 32 << ""
        << QByteArray(R"({"event":"TagReadTest","command":"Start"})")
        << QByteArray() << QStringList{ "peerRfIdTestStart" } << QStringList{ "nfcTestStart" };
    QTest::newRow("stop tag test without one") << 32 << ""
        << QByteArray(R"({"event":"StopTagTest","command":"Start"})")
        << json({ { "event", "StopTagTestResponse" }, { "response", "fail" } }) << QStringList()
        << QStringList();
    // Unlike a Stop for the heater or for all zones, this one is met with silence rather than
    // "fail".
    QTest::newRow("stop tag test, command Stop") << 32 << ""
        << QByteArray(R"({"event":"StopTagTest","command":"Stop"})") << QByteArray()
        << QStringList() << QStringList();
    QTest::newRow("start inside a run") << 32 << "" << kStart << eolReply("fail") << QStringList()
                                        << QStringList();
    QTest::newRow("unknown event") << 32 << ""
        << QByteArray(R"({"event":"Ping","command":"Start"})")
        << eolReply("fail") << QStringList() << QStringList();
    QTest::newRow("event as a number") << 32 << "" << QByteArray(R"({"event":7})")
        << eolReply("fail") << QStringList() << QStringList();
}

void TestEolTesting::dispatch()
{
    QFETCH(int, uiId);
    QFETCH(QString, variant);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, signalsSeen);

    EolRig rig;
    RecordingCabinet& c = *rig.cabinet;
    c.uiId = uiId;
    c.secondaryDisplay = variant == "secondary";
    c.nfc = variant != "noNfc";
    c.singleHeaterResult = variant != "refuse";
    if (variant == "tcOpen")
        c.tcErrors.insert({ 4, 1 }, "TC OPEN");
    if (variant == "limit32")
        c.identityLimit = 32;

    QStringList seen;
    // Joins the named signals into one list in the order they are raised. The list is not cleared
    // after the opening Start, so a Start that raised one of them would fail the comparison.
    const auto record = [&](void (EolTesting::*signal)(), const char* name) {
        connect(&rig.agent, signal, this, [&seen, name] { seen << name; });
    };
    record(&EolTesting::systemInfoTestStart, "systemInfoTestStart");
    record(&EolTesting::displayTestStart, "displayTestStart");
    record(&EolTesting::soundTestStart, "soundTestStart");
    record(&EolTesting::heatingTestCommand, "heatingTestCommand");
    record(&EolTesting::nfcTestStart, "nfcTestStart");
    // Connected before the tester is, so that the opening Start is counted: it is request 1, the
    // row's request is 2 and the sentinel is 3.
    QSignalSpy requests(&rig.agent, &EolTesting::eolClientRequestReceived);

    QVERIFY(rig.open());
    Tester tester;
    QVERIFY(tester.connectTo(rig.agent.listeningPort()));
    tester.send(kStart);
    QVERIFY(tester.waitReplies(1));
    QVERIFY(EolRig::waitFor([&] { return inState(rig.agent, "eolClientConnected"); }));
    // Clears away the Start's reply and its heater call, so the comparisons below see the row's
    // request alone. The waits above must come first, or late traces of the Start would be taken
    // for the request's.
    tester.received.clear();
    c.calls.clear();

    tester.send(request);
    // The sentinel may be sent only when the agent has taken in the row's request. If both came in
    // one read they would be refused together with a single "fail".
    QVERIFY(EolRig::waitFor([&] { return requests.count() == 2; }));
    // A request with no reply shows as the sentinel's reply coming first.
    tester.send(kSentinel);
    QVERIFY(EolRig::waitFor([&] { return tester.received.endsWith(eolReply("fail")); }));
    QVERIFY(EolRig::waitFor([&] { return requests.count() == 3; }));
    // A "fail" reply to the request itself also ends the text: give the sentinel's reply
    // its time to arrive, and let the comparison tell what came.
    EolRig::waitFor([&] { return tester.replyCount() >= reply.count("}\n") + 1; }, kEventWaitMs);
    // The whole text is compared, so a status or tag report in between would fail the row. For the
    // unknown event two equal "fail" replies are expected, the first for the request and the
    // second for the sentinel.
    QCOMPARE(tester.received, reply + eolReply("fail"));
    QCOMPARE(c.calls, calls);
    QCOMPARE(seen, signalsSeen);
    QVERIFY(inState(rig.agent, "eolClientConnected"));
}

void TestEolTesting::statusReport_data()
{
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QString>("communication");

    // The first word stands for the IO boards and the NFC reader together, and a fault in any one
    // of the three makes it "fail". The second stands for the controller link alone.
    QTest::newRow("all well") << "" << "pass,pass";
    QTest::newRow("IO-board link") << "sib" << "fail,pass";
    QTest::newRow("IO-board status") << "io" << "fail,pass";
    QTest::newRow("NFC reader") << "nfc" << "fail,pass";
    QTest::newRow("controller link") << "can" << "pass,fail";
    QTest::newRow("both") << "sib,can" << "fail,fail";
}

void TestEolTesting::statusReport()
{
    QFETCH(QString, broken);
    QFETCH(QString, communication);

    auto settings = EolRig::shortSettings();
    settings.statusReportMs = 150;
    EolRig rig(settings);
    RecordingCabinet& c = *rig.cabinet;
    c.zones = 2;
    // True here means a fault, and the name is looked for within the text, so "sib,can" sets two
    // faults at once and an empty text sets none.
    c.sib = broken.contains("sib");
    c.ioComm = broken.contains("io");
    c.nfcError = broken.contains("nfc");
    c.can = broken.contains("can");
    QVERIFY(rig.open());
    Tester tester;
    QVERIFY(tester.connectTo(rig.agent.listeningPort()));
    tester.send(kStart);
    QVERIFY(tester.waitReplies(3));
    // Zones are written from 01 and the two sensors of a zone as I0 and I1. The last value is -7,
    // so its minus sign follows the dash that separates the fields and two dashes stand together.
    const QByteArray report = json({ { "event", "StatusResponse" },
                                     { "communicationResponse", communication },
                                     { "temperature",
                                       "Z01-I0-150,Z01-I1-151,Z02-I0-160,Z02-I1--7" } });
    // Cut to the pass and two reports, because a third report may already have arrived by the time
    // of the comparison.
    QCOMPARE(tester.received.left(eolReply("pass").size() + 2 * report.size()),
             eolReply("pass") + report + report);

    // The reports end with the run.
    tester.send(kStop);
    QVERIFY(EolRig::waitFor([&] { return inState(rig.agent, "eolDisconnected"); }));
    // Lets the reply to Stop and any report already under way arrive before the count is taken.
    // The 500 ms after it would hold three more reports at 150 ms each if the timer still ran.
    EolRig::pause(100);
    const int count = tester.replyCount();
    EolRig::pause(500);
    QCOMPARE(tester.replyCount(), count);
}

void TestEolTesting::tagReports()
{
    auto settings = EolRig::shortSettings();
    settings.tagReportMs = 150;
    EolRig rig(settings);
    RecordingCabinet& c = *rig.cabinet;
    c.trays = 4;
    // Bins count from 0, so bin 2 is the third place in "0,0,1,0". The list has one place for each
    // of the four trays.
    c.taggedBins = { 2 };
    QVERIFY(rig.open());
    Tester tester;
    QVERIFY(tester.connectTo(rig.agent.listeningPort()));
    tester.send(kStart);
    QVERIFY(tester.waitReplies(1));
    tester.send(R"({"event":"TagReadTest","command":"Start"})");
    // The pass and two reports. The TagReadTest request has no answer of its own: its first reply
    // is already a report.
    QVERIFY(tester.waitReplies(3));
    const QByteArray report =
        json({ { "event", "TagReadTestResponse" }, { "response", "0,0,1,0" } });
    QCOMPARE(tester.received, eolReply("pass") + report + report);

    EolRig::pause(50);
    tester.received.clear();
    tester.send(R"({"event":"StopTagTest","command":"Start"})");
    const QByteArray stopped = json({ { "event", "StopTagTestResponse" }, { "response", "pass" } });
    // A tag report can still come in ahead of the answer to the stop request, so the end of the
    // text is checked and not the whole.
    QVERIFY(EolRig::waitFor([&] { return tester.received.endsWith(stopped); }));
    const int count = tester.replyCount();
    EolRig::pause(500);
    QCOMPARE(tester.replyCount(), count);

    // More bins than the readers cover are never asked about.
    c.trays = 25;
    // Called directly, as the timed reports have been stopped. Of the 25 bins 0 to 24, those up to
    // 19 may be asked about, so the readers cover 20.
    rig.agent.nfcTestResponse();
    QCOMPARE(*std::max_element(c.checkedBins.cbegin(), c.checkedBins.cend()), 19);
}

// Supplies main() with an application object, whose event loop the sockets, timers and state
// machine need. The moc output is included after it because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(TestEolTesting)
#include "tst_eoltesting.moc"
