// A tester that vanishes in the middle of a test run (its packets no longer arrive) is
// dropped within the injected lost-tester time, and the end of the run gives the heaters
// back. Packets are lost by taking the loopback down, which is only done in a network
// namespace of the test's own (see inprivatenet.sh).
#include "eolrig.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <unistd.h>

namespace {

QByteArray netNamespace(const char* link)
{
    char target[128] = {};
    const ssize_t n = readlink(link, target, sizeof target - 1);
    return n > 0 ? QByteArray(target, int(n)) : QByteArray();
}

// Not the network namespace the wrapper started in: taking the loopback down harms nothing.
bool inPrivateNetwork()
{
    const QByteArray own = netNamespace("/proc/self/ns/net");
    const QByteArray outer = qgetenv("JEX_OUTER_NETNS");
    return !own.isEmpty() && !outer.isEmpty() && own != outer;
}

bool setLoopback(const char* upDown)
{
    return QProcess::execute(QStringLiteral("ip"),
                             { "link", "set", "dev", "lo", QString::fromLatin1(upDown) })
           == 0;
}

} // namespace

class TestEolLostTester : public QObject
{
    Q_OBJECT

private slots:
    void lostTesterGivesHeatersBack();
};

void TestEolLostTester::lostTesterGivesHeatersBack()
{
    if (!inPrivateNetwork())
        QSKIP("needs a network namespace of its own (run through inprivatenet.sh as root)");

    auto settings = EolRig::shortSettings();
    settings.lostTesterMs = 2000;
    settings.statusReportMs = 200;
    EolRig rig(settings);
    QVERIFY(rig.open());
    Tester tester;
    QVERIFY(tester.connectTo(rig.agent.listeningPort()));
    tester.send(kStart);
    QVERIFY(tester.waitReplies(2));   // the pass and a first status report
    QVERIFY(rig.agent.getEolTestStarted());
    rig.cabinet->calls.clear();

    QVERIFY(setLoopback("down"));
    QElapsedTimer lost;
    lost.start();
    const bool dropped = EolRig::waitFor([&] { return !rig.agent.getEolTestStarted(); }, 20000);
    const qint64 ms = lost.elapsed();
    QVERIFY(setLoopback("up"));
    QVERIFY(dropped);
    QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
    QCOMPARE(rig.cabinet->calls,
             (QStringList{ "resendSetPoints", "fanTargets", "reStateHoldTemps" }));
    QVERIFY(EolRig::waitFor([&] { return rig.agent.findChildren<QTcpSocket*>().isEmpty(); }));

    // The slot is free again.
    Tester next;
    QVERIFY(next.connectTo(rig.agent.listeningPort()));
    next.send(kStart);
    QVERIFY(next.waitReplies(1));
}

QTEST_MAIN(TestEolLostTester)
#include "tst_eollosttester.moc"
