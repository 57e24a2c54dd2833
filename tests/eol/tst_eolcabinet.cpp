// The end-of-line agent inside a hub built in-process (a 5x2 primary in simulation, in a
// board tree of its own): a loopback tester reaches the real managers through it, the
// heaters reach the simulated IO board, and the end of a run gives the set points back.
#include "cabinetmanager.h"
#include "configurationmanager.h"
#include "eolrig.h"
#include "modbusfakeslave.h"
#include "common/boardtree.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// The simulated board's heater set points (HR2, one per channel).
QList<int> setPoints(const ModbusFakeSlave* board)
{
    QList<int> values;
    for (int r = 2; r < 12; ++r)
        values << board->getHoldingRegister(r);
    return values;
}

QList<int> filled(int value)
{
    return QVector<int>(10, value).toList();
}

QJsonObject lastReply(const QByteArray& received)
{
    const QList<QByteArray> replies = received.split('}');
    return QJsonDocument::fromJson(replies.value(replies.size() - 2) + "}").object();
}

} // namespace

class TestEolCabinet : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;

private slots:
    void initTestCase() { QVERIFY(m_tree.prepareForHub()); }
    void runAgainstSimulatedBoard();
    void secondaryNeverListens();
};

void TestEolCabinet::runAgainstSimulatedBoard()
{
    CabinetManager hub(1, 32, QStringList{ "jex" });
    auto* agent = hub.findChild<EolTesting*>(QStringLiteral("eolTest"));
    auto* board = hub.findChild<ModbusFakeSlave*>(QStringLiteral("MasterIO_simulator"));
    QVERIFY(agent && board);
    // No datagram leaves this test: the broadcast itself is tested on loopback elsewhere.
    hub.findChild<ConfigurationManager*>(QStringLiteral("configManager"))->set_wifiEnabled(false);
    agent->setSettings(EolRig::shortSettings());
    QVERIFY(EolRig::waitFor([&] { return agent->isRunning(); }));
    QVERIFY(!agent->isListening());

    // The set points of the cabinet's own, for the end of the run to come back to.
    QVERIFY(EolRig::waitFor([&] { return !setPoints(board).contains(0); }, 15000));
    const QList<int> before = setPoints(board);
    QVERIFY(!before.contains(300));

    agent->startUdpbroadcast();
    QVERIFY(EolRig::waitFor([&] { return agent->isListening(); }));
    {
        Tester tester;
        QVERIFY(tester.connectTo(agent->listeningPort()));
        tester.send(kStart);
        QVERIFY(tester.waitReplies(1));
        QCOMPARE(lastReply(tester.received).value("response").toString(), QString("pass"));
        QVERIFY(agent->getEolTestStarted());
        QVERIFY(EolRig::waitFor([&] { return setPoints(board) == filled(0); }));

        tester.send(R"({"event":"TurnOnAllZones","command":"Start"})");
        QVERIFY(tester.waitReplies(2));
        QCOMPARE(lastReply(tester.received).value("response").toString(), QString("pass"));
        QVERIFY(EolRig::waitFor([&] { return setPoints(board) == filled(300); }));

        tester.send(R"({"event":"SoftwareVersionTest"})");
        QVERIFY(tester.waitReplies(3));
        const QString versions = lastReply(tester.received).value("response").toString();
        QVERIFY2(versions.startsWith("UI1-KIVO-2625,IoT-"), qPrintable(versions));
        QCOMPARE(versions.count("IO"), 3);   // IO1 to IO3
        QVERIFY2(versions.contains(",NFC1-") && !versions.contains("NFC2"), qPrintable(versions));

        tester.send(R"({"event":"HeaterTest","command":"Start","zone":"6","heaterIndex":"0"})");
        QVERIFY(tester.waitReplies(4));
        QCOMPARE(lastReply(tester.received).value("response").toString(), QString("fail"));
    }
    // The tester left in the middle of the run: the cabinet's set points come back.
    QVERIFY(EolRig::waitFor([&] { return !agent->getEolTestStarted(); }));
    QVERIFY(EolRig::waitFor([&] { return setPoints(board) == before; }, 15000));
}

void TestEolCabinet::secondaryNeverListens()
{
    CabinetManager hub(0, 2, QStringList{ "jex" });
    auto* agent = hub.findChild<EolTesting*>(QStringLiteral("eolTest"));
    QVERIFY(agent);
    agent->setSettings(EolRig::shortSettings());
    agent->startUdpbroadcast();
    EolRig::pause(300);
    QVERIFY(!agent->isRunning());
    QVERIFY(!agent->isListening());
}

QTEST_MAIN(TestEolCabinet)
#include "tst_eolcabinet.moc"
