// The agent's commands carried out by the real program: a 5x2 primary with pan tags
// (UI id 32) in simulation mode, flat event layout, on a private system bus. It starts
// with a tagged pan restored in its bin, halfway through its hold. Commands come as
// kivoCmd signals from a connection that stays open, as the agent's does: the test's
// own, as the test's user, and one from nobody (through runuser) when the test runs as
// root.
#include "programrun.h"
#include "common/otheruser.h"
#include "common/tiedprocess.h"
#include "nfcreadersimulator.h"
#include "nfctagitem2.h"
#include "pantable.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

namespace {

const int kBins = 10;
// The restored pan: its bin, product and hold, halfway through.
const int kPanBin = 3;
const int kPanProduct = 2;
const int kHoldSeconds = 1200;
const int kSecondsLeft = 600;
const quint64 kPanUid = NfcReaderSimulator::tagId(kPanProduct, 0x4d2);

const char* const kProducts =
    "p,0,,0,0,185,175,None,Normal,1,0\n"
    "p,1,Fries,420,120,80,75,Vented,Normal,1,0\n"
    "p,2,Nuggets,1200,300,80,75,Vented,Normal,1,30\n";
const char* const kDayPart = "1,1,1,2,2,1,1,2,2,1\n";

const char* const kSerialFile = "/root/serialModelNums.txt";
const char* const kPanTableFile = "/root/SavedHash2.dat";
const char* const kConfigFile = "/root/config.txt";

QString panText(quint64 uid)
{
    return QString::number(uid, 16);
}

QByteArray commandText(const QString& command, const QString& value)
{
    const QJsonObject message{ { "event", "command" },
                               { "command", command },
                               { "commandValue", value },
                               { "timestamp", QDateTime::currentSecsSinceEpoch() } };
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

} // namespace

class tst_CloudCmdRun : public QObject
{
    Q_OBJECT

private:
    ProgramRun m_run{ QStringLiteral("commands") };
    // The hold cycle restored at start: the pan id and its start second.
    QString m_restoredCycle;

    void fillTree();
    bool answering();
    int remaining() { return m_run.property(QStringLiteral("tbsc%1").arg(kPanBin),
                                            QStringLiteral("remainingTime")).toInt(); }
    // Every command sent so far has been handled once a later ping is answered.
    void settle();
    QList<QJsonObject> statusesOf(const QString& command) const;

private slots:
    void initTestCase();
    void cleanupTestCase() { m_run.stop(); }
    void restoredPanHoldsInItsBin();
    void otherUsersRestartDoesNothing();
    void malformedCommandsChangeNothing();
    void restartCycleStartsANewHold();
    void newIdentityAppliesAtTheNextStart();
};

void tst_CloudCmdRun::fillTree()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 expiry = now + kSecondsLeft * 1000LL;
    const qint64 started = expiry - kHoldSeconds * 1000LL;
    m_restoredCycle = panText(kPanUid) + QLatin1Char('-') + QString::number(started / 1000);

    NfcTagItem2 pan;
    pan.setUid(kPanUid);
    pan.setProductId(kPanProduct);
    pan.setPosition(kPanBin);
    pan.setHoldStatus(NfcTagItem2::kHoldRunning);
    pan.setExpTime(expiry);
    pan.setActivationTimeStamp(started);
    pan.setBatchId(m_restoredCycle);
    quint64 uidInBin[PanTable::binCount] = {};
    uidInBin[kPanBin] = kPanUid;

    m_run.uiId = 32;
    m_run.files.insert("/root/productsList.txt", kProducts);
    m_run.files.insert("/root/morningDayPart.txt", kDayPart);
    m_run.files.insert("/root/eveningDayPart.txt", kDayPart);
    m_run.files.insert(kConfigFile, "iotType=KWO_KIVO\nimportedMenu=Spring.Menu.JEX\n");
    m_run.files.insert("/root/trayBarInfo.txt",
                       ProgramRun::restoredHoldRecords(now, kBins, kPanBin, kPanProduct,
                                                       kSecondsLeft));
    m_run.files.insert(kPanTableFile, PanTable::encode({ &pan }, uidInBin));
}

bool tst_CloudCmdRun::answering()
{
    return QTest::qWaitFor([this] { return remaining() > 0; }, 40000);
}

void tst_CloudCmdRun::settle()
{
    const int before = m_run.count("pingResponse");
    QVERIFY(m_run.sendCommand(QStringLiteral("{\"event\":\"ping\"}")));
    QTRY_VERIFY_WITH_TIMEOUT(m_run.count("pingResponse") > before, 10000);
}

QList<QJsonObject> tst_CloudCmdRun::statusesOf(const QString& command) const
{
    QList<QJsonObject> found;
    for (const QJsonObject& status : m_run.events("commandStatus")) {
        if (status.value("command").toString() == command)
            found << status;
    }
    return found;
}

void tst_CloudCmdRun::initTestCase()
{
    const QString missing = ProgramRun::missingTool();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
    fillTree();
    const QString failed = m_run.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY2(answering(), m_run.log.right(3000).constData());
    // The start saves the settings once the menu is read (its hash and time); the tests
    // compare the file with what it held before a command, so that save must be behind.
    QTRY_VERIFY_WITH_TIMEOUT(m_run.readBoardFile(kConfigFile).contains("productsHashCodeTs="),
                             40000);
}

void tst_CloudCmdRun::restoredPanHoldsInItsBin()
{
    const QString tray = QStringLiteral("tbsc%1").arg(kPanBin);
    QCOMPARE(m_run.property(tray, "panId").toULongLong(), kPanUid);
    const int left = remaining();
    QVERIFY2(left > kSecondsLeft - 30 && left <= kSecondsLeft, qPrintable(QString::number(left)));
}

// The same restart nobody sends is refused for its sender: the hold goes on as it was.
void tst_CloudCmdRun::otherUsersRestartDoesNothing()
{
    const QString reason = otheruser::skipReasonForOtherUser();
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));
    if (!otheruser::programReachableForNobody())
        QSKIP("the test program is not reachable for nobody");
    const QByteArray table = m_run.readBoardFile(kPanTableFile);

    TiedProcess sender;
    otheruser::startSenderAsNobody(sender, m_run.busAddress(),
                                   commandText("restartCycle", m_restoredCycle));
    QVERIFY(sender.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(sender.canReadLine() || sender.state() == QProcess::NotRunning,
                             15000);
    QCOMPARE(sender.readLine(), QByteArray("sent\n"));
    QTRY_VERIFY_WITH_TIMEOUT(m_run.log.contains("signal kivoCmd refused: sender"), 10000);
    settle();
    sender.closeWriteChannel();
    QVERIFY(sender.waitForFinished(10000));

    QVERIFY(m_run.log.contains("uid 65534"));
    QCOMPARE(m_run.count("holdStop"), 0);
    QCOMPARE(m_run.count("commandStatus"), 0);
    QCOMPARE(m_run.readBoardFile(kPanTableFile), table);
    QVERIFY(remaining() <= kSecondsLeft);
}

// Texts that are no command, a cycle that is not the pan's and numbers that must not
// reach the identity: answered as failures where a command was named, nothing stored.
void tst_CloudCmdRun::malformedCommandsChangeNothing()
{
    const QByteArray table = m_run.readBoardFile(kPanTableFile);
    const QByteArray config = m_run.readBoardFile(kConfigFile);
    const QByteArray identity = m_run.readBoardFile(kSerialFile);
    const QStringList texts{
        QStringLiteral("{not json"),
        QStringLiteral("[\"restartCycle\"]"),
        QString::fromUtf8(commandText("restartCycle", panText(kPanUid) + "-1")),
        QString::fromUtf8(commandText("restartCycle", m_restoredCycle + ":1")),
        QString::fromUtf8(commandText("resetCycle", QString())),
        QString::fromUtf8(commandText("updateSerialNumber", "AB=1")),
        QString::fromUtf8(commandText("updateSerialNumber", QString(65, QLatin1Char('7')))),
        QString::fromUtf8(commandText("updateModelNumber", "qpd35rwg7b")),
        QStringLiteral("{\"event\":\"command\",\"command\":\"restartCycle\",\"commandValue\":")
            + QString(300 * 1024, QLatin1Char(' ')) + QStringLiteral("\"x\"}"),
    };
    for (const QString& text : texts)
        QVERIFY(m_run.sendCommand(text));
    settle();

    QCOMPARE(m_run.count("holdStop"), 0);
    QCOMPARE(m_run.count("holdStart"), 0);
    const QList<QJsonObject> cycles = statusesOf("restartCycle") + statusesOf("resetCycle");
    QCOMPARE(cycles.size(), 3);
    for (const QJsonObject& status : cycles) {
        QCOMPARE(status.value("commandStatus").toString(), QStringLiteral("failure"));
        QCOMPARE(status.value("commandStatusDetails").toString(),
                 QStringLiteral("Cycle eventUuid not found"));
    }
    const QList<QJsonObject> serials = statusesOf("updateSerialNumber");
    QCOMPARE(serials.size(), 2);
    for (const QJsonObject& status : serials) {
        QCOMPARE(status.value("commandStatus").toString(), QStringLiteral("failure"));
        QCOMPARE(status.value("commandStatusDetails").toString(),
                 QStringLiteral("Serial number not accepted"));
    }
    QCOMPARE(statusesOf("updateModelNumber").value(0).value("commandStatus").toString(),
             QStringLiteral("failure"));

    QCOMPARE(m_run.readBoardFile(kPanTableFile), table);
    QCOMPARE(m_run.readBoardFile(kConfigFile), config);
    QCOMPARE(m_run.readBoardFile(kSerialFile), identity);
    for (const char* handOver : { "/root/newSerialInfo.txt", "/root/newModelInfo.txt", "/creds.cfg" })
        QVERIFY2(!QFile::exists(m_run.boardPath(handOver)), handOver);
    QVERIFY(remaining() <= kSecondsLeft);
    // The texts themselves never reach the log (a command may carry a pass phrase).
    for (const char* value : { "not json", "AB=1", "qpd35rwg7b", "7777777777" })
        QVERIFY2(!m_run.log.contains(value), value);
    QVERIFY(m_run.log.contains("kivoCmd"));
}

// The cloud ends the pan's cycle and starts a new one: holdStop of the old cycle, then
// holdStart of a new one, and the bin counts the product's full time down again.
void tst_CloudCmdRun::restartCycleStartsANewHold()
{
    QVERIFY(m_run.sendCommand(commandText("restartCycle", m_restoredCycle)));
    QTRY_COMPARE_WITH_TIMEOUT(m_run.count("holdStart"), 1, 10000);

    const QList<QJsonObject> statuses = statusesOf("restartCycle");
    QCOMPARE(statuses.last().value("commandStatus").toString(), QStringLiteral("success"));
    QCOMPARE(statuses.last().value("commandStatusDetails").toString(),
             QStringLiteral("Command executed"));

    const QStringList names = m_run.names();
    QVERIFY2(names.indexOf("holdStop") >= 0 && names.indexOf("holdStop") < names.indexOf("holdStart"),
             qPrintable(names.join(' ')));
    const QJsonObject stop = m_run.events("holdStop").first();
    const QJsonObject start = m_run.events("holdStart").first();
    QCOMPARE(stop.value("eventUuid").toString(), m_restoredCycle);
    QCOMPARE(stop.value("panId").toString(), panText(kPanUid));
    QCOMPARE(start.value("panId").toString(), panText(kPanUid));
    const QString newCycle = start.value("eventUuid").toString();
    QVERIFY2(newCycle.startsWith(panText(kPanUid) + '-') && newCycle != m_restoredCycle,
             qPrintable(newCycle));
    QCOMPARE(start.value("zoneNumber").toInt(), kPanBin + 1);
    QCOMPARE(start.value("holdSecondsRemaining").toInt(), kHoldSeconds);
    QCOMPARE(stop.value("zoneNumber").toInt(), kPanBin + 1);

    const int first = remaining();
    QVERIFY2(first > kHoldSeconds - 5 && first <= kHoldSeconds, qPrintable(QString::number(first)));
    QTRY_VERIFY(remaining() < first);

    // The new cycle is the pan's now: the old id is gone, the new one restarts.
    PanTable table;
    QVERIFY(PanTable::decode(m_run.readBoardFile(kPanTableFile), table));
    QCOMPARE(table.records.size(), 1);
    QCOMPARE(table.records.first().getBatchId(), newCycle);
    QCOMPARE(table.uidInBin[kPanBin], kPanUid);
    QVERIFY(m_run.sendCommand(commandText("resetCycle", m_restoredCycle)));
    settle();
    QCOMPARE(statusesOf("resetCycle").last().value("commandStatus").toString(),
             QStringLiteral("failure"));
    QCOMPARE(m_run.count("holdStop"), 1);
}

// Serial and model number are handed over to the next start, which applies them once.
void tst_CloudCmdRun::newIdentityAppliesAtTheNextStart()
{
    const QString serial = QStringLiteral("QA-2419-000771");
    const QString model = QStringLiteral("QPD35RWG7B");
    QVERIFY(m_run.sendCommand(commandText("updateSerialNumber", serial)));
    QVERIFY(m_run.sendCommand(commandText("updateModelNumber", model)));
    settle();
    for (const char* command : { "updateSerialNumber", "updateModelNumber" }) {
        const QJsonObject status = statusesOf(command).last();
        QCOMPARE(status.value("commandStatus").toString(), QStringLiteral("success"));
        QCOMPARE(status.value("commandValue").toString(),
                 QString::fromLatin1(command) == "updateModelNumber" ? model : serial);
    }
    QVERIFY(QFile::exists(m_run.boardPath("/root/newSerialInfo.txt")));
    QVERIFY(QFile::exists(m_run.boardPath("/root/newModelInfo.txt")));
    // Not yet: the running cabinet keeps its numbers until the next start.
    QCOMPARE(m_run.property("configManager", "serialNumber").toString(),
             QStringLiteral("2417000123"));

    const QString failed = m_run.restart();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY2(answering(), m_run.log.right(3000).constData());
    QTRY_COMPARE_WITH_TIMEOUT(m_run.property("configManager", "serialNumber").toString(), serial,
                              10000);
    QCOMPARE(m_run.property("configManager", "modelNumber").toString(), model);
    const QByteArray identity = m_run.readBoardFile(kSerialFile);
    QVERIFY2(identity.contains("serialNumber=" + serial.toLatin1()), identity.constData());
    QVERIFY2(identity.contains("modelNumber=" + model.toLatin1()), identity.constData());
    for (const char* handOver : { "/root/newSerialInfo.txt", "/root/newModelInfo.txt", "/creds.cfg" })
        QVERIFY2(!QFile::exists(m_run.boardPath(handOver)), handOver);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(otheruser::kSenderVariable))
        return otheruser::sendKivoCommandAndWait(argc, argv);
    QApplication app(argc, argv);
    tst_CloudCmdRun test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cloudcmdrun.moc"
