// The agent's messages as the cabinet receives them: which action each kind of message
// reaches in either layout, the commandStatus and pingResponse replies, the values that
// are refused before they reach the settings or a hand-over file, the size limit, and a
// log that never shows what a message carried.
#include "kivorig.h"
#include "common/logcapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <climits>
#include <memory>

using kivorig::objectOf;
using kivorig::Rig;

namespace {

// Values for store.setIotType(). In the rows below the flat layout gives a reply's timestamp as a
// number and answers a ping, while the nested one gives the timestamp as text and leaves a ping
// unanswered. A test that never sets the type runs with the one the rig starts with.
const char* const kFlat = "KWO_KIVO";
const char* const kNested = "KWO_BRVAWS";
// Compared word for word, and expected for an accepted serial number and an accepted model number
// alike.
const char* const kRestartToApply =
    "New serial/model number received successfully. Please restart the unit to apply the changes";
// Counted in UTF-8 bytes of the whole message, not in characters. A message of exactly 262144
// bytes is still read.
constexpr int kMessageLimit = 256 * 1024;

// A JSON value written as text ("45", "\"45\"", "null"); an empty text is no value.
QJsonValue valueOf(const QByteArray& json)
{
    if (json.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // QJsonDocument takes an object or an array at its top level, so a bare value is wrapped in a
    // list and taken out again: 45 becomes [45], and its entry 0 is the number 45.
    return QJsonDocument::fromJson("[" + json + "]").array().at(0);
}

QByteArray command(const QByteArray& name, const QByteArray& valueJson)
{
    // The value is put in as raw JSON, so the row decides its type: "\"45\"" sends a text, "45" a
    // number, and an empty value leaves the key commandValue out altogether. Nothing is escaped
    // here, so callers write the JSON escapes themselves.
    QByteArray message = "{\"event\": \"command\", \"command\": \"" + name + "\"";
    if (!valueJson.isEmpty())
        message += ", \"commandValue\": " + valueJson;
    return message + "}";
}

QString configFile(const BoardTree& tree)
{
    return QString::fromUtf8(tree.read("/root/config.txt"));
}

} // namespace

// Each test hands one message to receive() and then looks at what it can have touched: the replies
// recorded in m_sent, the values in the rig's store, the files in m_tree and, in some tests, the
// log.
class KivoCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a function with the one of the same name ending in _data and runs it once for
    // each row, with init() before and cleanup() after every row. A renamed test has to keep its
    // pair in step.
    void unreadableTextsOnlyLog_data();
    void unreadableTextsOnlyLog();
    void oversizedTextsAreRefused_data();
    void oversizedTextsAreRefused();

    void commandTable_data();
    void commandTable();
    void commandReplyIsWholeAndImmediate_data();
    void commandReplyIsWholeAndImmediate();
    void refusedIdentityLeavesNoHandOverFile_data();
    void refusedIdentityLeavesNoHandOverFile();

    void connectionStatus_data();
    void connectionStatus();
    void iotSoftwareVersionIsKeptUnsaved();
    void performanceDataIntervalCmd_data();
    void performanceDataIntervalCmd();
    void locationUpdate_data();
    void locationUpdate();
    void wifiSettings_data();
    void wifiSettings();
    void wifiSettingsForTheKindOfNetwork_data();
    void wifiSettingsForTheKindOfNetwork();
    void networkResetRestartsWifi();
    void updateNoticesNeedFlatLayout_data();
    void updateNoticesNeedFlatLayout();
    void messagesReachTheirHandOverFiles_data();
    void messagesReachTheirHandOverFiles();
    void holdMessagesReachTheirHandlers_data();
    void holdMessagesReachTheirHandlers();

    void pingResponse_data();
    void pingResponse();
    void sdkErrorCodes_data();
    void sdkErrorCodes();

    void logShowsNoMessageContent();

private:
    // A direct call: the tests look at replies, settings and files straight after it, without
    // waiting. Only the network reset, which starts a program, has to be waited for.
    void receive(const QByteArray& message) { m_rig->kivo.handleReceivedKivoInfo(QString::fromUtf8(message)); }

    // One tree serves the whole run, so a file written by one row stays until init() removes it.
    BoardTree m_tree;
    // Built anew for each row, so that no setting or held-back event passes from one row to the
    // next. Declared before m_sent, which watches it, so that the spy is also destroyed first.
    std::unique_ptr<Rig> m_rig;
    // Records each sendKivoInfo signal. The JSON text of reply n is at(n).at(0).
    std::unique_ptr<QSignalSpy> m_sent;
};

void KivoCommandsTest::initTestCase()
{
    // A failure here makes Qt Test skip all the other tests, as none of them can work without the
    // tree.
    QVERIFY(kivorig::prepareTree(m_tree));
}

void KivoCommandsTest::init()
{
    // The files go before the new rig is built, so that it starts without the last row's settings.
    // The results are not checked, because QFile::remove also returns false for a file that was
    // never there.
    QFile::remove(m_tree.filePath("/root/config.txt"));
    QFile::remove(m_tree.filePath("/root/newSerialInfo.txt"));
    QFile::remove(m_tree.filePath("/root/newModelInfo.txt"));
    // Takes the update folders away as well. A test that expects update notices to be written has
    // to make the menu and firmware folders itself.
    QVERIFY(m_tree.removeFolder("/root/updates"));
    m_rig = std::make_unique<Rig>();
    // Connected once the rig is complete, so only what is sent from here on is counted.
    m_sent = std::make_unique<QSignalSpy>(&m_rig->kivo, &JexKivo::sendKivoInfo);
}

void KivoCommandsTest::cleanup()
{
    // The spy listens to m_rig->kivo, so it is let go before the object it is connected to.
    m_sent.reset();
    m_rig.reset();
}

// ---- texts that are no message ----

void KivoCommandsTest::unreadableTextsOnlyLog_data()
{
    QTest::addColumn<QByteArray>("text");
    // The complete log expected for the text, in order. An empty list means that the message must
    // pass without any line at all.
    QTest::addColumn<QStringList>("lines");

    // An empty text, one that is no JSON and one that is cut short all fail in the parser, so they
    // share one line. An array does parse, and is turned away a step later because it is not an
    // object.
    const QStringList document{ "KIVO Received Document Error!!!" };
    QTest::newRow("empty") << QByteArray() << document;
    QTest::newRow("not JSON") << QByteArray("event=ping") << document;
    QTest::newRow("cut short") << QByteArray("{\"event\": \"ping\"") << document;
    QTest::newRow("array") << QByteArray("[{\"event\": \"ping\"}]")
                           << QStringList{ "KIVO Received Object Error!!!" };
    QTest::newRow("empty object") << QByteArray("{}") << QStringList();
    // Event names are compared with their case: "Ping" is as unknown as any other word, and is
    // neither answered nor logged.
    QTest::newRow("unknown event") << QByteArray("{\"event\": \"Ping\"}") << QStringList();
    QTest::newRow("event not a text") << QByteArray("{\"event\": 7}") << QStringList();
    // A QJsonObject holds one value for each key, so a repeated key can no longer be seen after
    // parsing. These rows need a check that looks at the text itself.
    const QStringList repeated{ "KIVO message refused: a key given twice in one object" };
    QTest::newRow("repeated key") << QByteArray("{\"event\": \"ping\", \"event\": \"ping\"}")
                                  << repeated;
    QTest::newRow("repeated key in a list entry")
        << QByteArray("{\"event\": \"ping\", \"holdInfo\": [{\"bin\": {}, \"bin\": 1}]}")
        << repeated;
    QTest::newRow("repeated key written with an escape")
        << QByteArray("{\"event\": \"ping\", \"k\": [], \"\\u006b\": 1}") << repeated;
    // The key k stands in three separate objects and once as a value, which is no repetition. The
    // event is "Ping" so that the accepted message gives no reply, as the test expects none for
    // any row.
    QTest::newRow("same key in sibling objects")
        << QByteArray("{\"event\": \"Ping\", \"a\": {\"k\": 1}, \"b\": [{\"k\": \"k\"}, {\"k\": 2}]}")
        << QStringList();
}

void KivoCommandsTest::unreadableTextsOnlyLog()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);

    QStringList log;
    logcapture::install(&log);
    receive(text);
    // Taken off before the comparisons: a failing QCOMPARE returns from the function at once, and
    // the capture would then be left with the address of a list that no longer exists.
    logcapture::remove();

    QCOMPARE(log, lines);
    QCOMPARE(m_sent->count(), 0);
}

void KivoCommandsTest::oversizedTextsAreRefused_data()
{
    QTest::addColumn<QString>("filler");
    // The size of the whole message in UTF-8 bytes, envelope included.
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("answered");

    QTest::newRow("at the limit") << QString(" ") << kMessageLimit << true;
    QTest::newRow("one byte over") << QString(" ") << kMessageLimit + 1 << false;
    // Fewer characters than the limit, more bytes.
    QTest::newRow("three-byte characters") << QString::fromUtf8("\u20ac") << kMessageLimit + 3
                                           << false;
}

void KivoCommandsTest::oversizedTextsAreRefused()
{
    QFETCH(QString, filler);
    QFETCH(int, bytes);
    QFETCH(bool, answered);

    const QString head = QStringLiteral("{\"event\": \"ping\", \"pad\": \"");
    const QString tail = QStringLiteral("\"}");
    // The envelope is plain ASCII, so its size in characters is also its size in bytes. A row must
    // ask for at least these 28 bytes.
    const int padBytes = bytes - head.size() - tail.size();
    const int fillerBytes = filler.toUtf8().size();
    // Whole fillers first, then blanks for the bytes that do not make up another one, so that any
    // filler width reaches the exact size.
    const QString text = head + filler.repeated(padBytes / fillerBytes)
        + QString(padBytes % fillerBytes, QLatin1Char(' ')) + tail;
    // Checks the arithmetic above before the limit is tested: a message one byte off would make
    // the rows at the edge meaningless.
    QCOMPARE(text.toUtf8().size(), bytes);

    QStringList log;
    logcapture::install(&log);
    m_rig->kivo.handleReceivedKivoInfo(text);
    logcapture::remove();

    // The text is a valid ping, which is answered in the rig's layout, so its size alone decides
    // whether a reply comes.
    QCOMPARE(m_sent->count(), answered ? 1 : 0);
    // Only the refusal is counted, so other log lines do not disturb the test.
    QCOMPARE(log.filter("KIVO message refused").size(), answered ? 0 : 1);
}

// ---- commands ----

void KivoCommandsTest::commandTable_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QByteArray>("echoedValue"); // empty: no "command" and "commandValue"
    // The interval in the store after the message. A fresh store has 0 and pan messages on, so
    // refused rows expect exactly these two values.
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("panMessages");
    // Whether /root/config.txt exists afterwards. init() has removed it, so its presence means
    // that this message caused a save.
    QTest::addColumn<bool>("saved");

    const QString executed = "Command executed";
    const QString badInterval = "Unknown commnd value";
    const QString unknown = "Unknown command!";

    // Fills the first column and hands back the row, so that the other six values can follow with
    // <<. They have to come in the order of the addColumn calls.
    auto row = [](const char* name, const QByteArray& cmd,
                  const QByteArray& value) -> QTestData& {
        return QTest::newRow(name) << command(cmd, value);
    };
    row("interval as text", "updatePerformanceDataInterval", "\"45\"")
        << true << executed << QByteArray("\"45\"") << 45 << true << true;
    // This command takes its interval as text only. The same number without quotes is refused and
    // the store keeps its 0; performanceDataIntervalCmd has it the other way round.
    row("interval as number", "updatePerformanceDataInterval", "45")
        << false << badInterval << QByteArray("45") << 0 << true << false;
    // There is no lower bound: -5 is stored and saved as it came.
    row("negative interval", "updatePerformanceDataInterval", "\"-5\"")
        << true << executed << QByteArray("\"-5\"") << -5 << true << true;
    // 99999999999 is more than an int can hold and is stored as INT_MAX, 2147483647. The reply
    // still echoes the text as sent, not the number that was stored.
    row("interval past 32 bits", "updatePerformanceDataInterval", "\"99999999999\"")
        << true << executed << QByteArray("\"99999999999\"") << INT_MAX << true << true;
    // The whole text has to be a number. The blank makes it a refusal, not a 4 or a 45.
    row("interval not a number", "updatePerformanceDataInterval", "\"4 5\"")
        << false << badInterval << QByteArray("\"4 5\"") << 0 << true << false;
    // A missing value is echoed as null, so commandValue is still present in the reply to a known
    // command.
    row("interval without value", "updatePerformanceDataInterval", "")
        << false << badInterval << QByteArray("null") << 0 << true << false;
    row("pan messages off", "togglePanDetailMessages", "\"off\"")
        << true << executed << QByteArray("\"off\"") << 0 << false << true;
    row("pan messages on", "togglePanDetailMessages", "\"on\"")
        << true << executed << QByteArray("\"on\"") << 0 << true << true;
    // Only the exact texts "on" and "off" count. Capitals and a JSON bool are refused, and the
    // setting stays on.
    row("pan messages in capitals", "togglePanDetailMessages", "\"OFF\"")
        << false << QString("Unknown command value") << QByteArray("\"OFF\"") << 0 << true
        << false;
    row("pan messages as bool", "togglePanDetailMessages", "false")
        << false << QString("Unknown command value") << QByteArray("false") << 0 << true
        << false;
    // An accepted identity succeeds without a save: it goes to a hand-over file and takes effect
    // after a restart, so config.txt must not appear.
    row("accepted model", "updateModelNumber", "\"QPD35RWG7B\"")
        << true << QString(kRestartToApply) << QByteArray("\"QPD35RWG7B\"") << 0 << true
        << false;
    row("model in lower case", "updateModelNumber", "\"qpd35rwg7b\"")
        << false << QString("Model number not accepted") << QByteArray("\"qpd35rwg7b\"") << 0
        << true << false;
    row("serial number", "updateSerialNumber", "\"SN-7781\"")
        << true << QString(kRestartToApply) << QByteArray("\"SN-7781\"") << 0 << true << false;
    row("serial as number", "updateSerialNumber", "7781")
        << false << QString("Serial number not accepted") << QByteArray("7781") << 0 << true
        << false;
    // For reset and restart alike, an id that leads to no cycle is a failure with the same
    // details, and the id is echoed.
    row("reset of an unknown cycle", "resetCycle", "\"0-1700000000\"")
        << false << QString("Cycle eventUuid not found") << QByteArray("\"0-1700000000\"") << 0
        << true << false;
    row("restart with a colon", "restartCycle", "\"65000000000a:1700000000\"")
        << false << QString("Cycle eventUuid not found")
        << QByteArray("\"65000000000a:1700000000\"") << 0 << true << false;
    // A command that is not known is answered without repeating its name or value, hence the empty
    // echo here and in the rows below.
    row("unknown command", "updateStoreNumber", "\"12\"")
        << false << unknown << QByteArray() << 0 << true << false;
    row("command in other case", "UpdatePerformanceDataInterval", "\"45\"")
        << false << unknown << QByteArray() << 0 << true << false;
    // Inside a "command" event this name is unknown. It works only in a message with no event or
    // an unknown one, where it reads "value" instead of "commandValue".
    row("interval command of the other kind", "performanceDataIntervalCmd", "\"45\"")
        << false << unknown << QByteArray() << 0 << true << false;
    QTest::newRow("no command") << QByteArray("{\"event\": \"command\", \"commandValue\": 3}")
                                << false << unknown << QByteArray() << 0 << true << false;
}

void KivoCommandsTest::commandTable()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, success);
    QFETCH(QString, details);
    QFETCH(QByteArray, echoedValue);
    QFETCH(int, interval);
    QFETCH(bool, panMessages);
    QFETCH(bool, saved);

    receive(message);

    // Exactly one reply for each command, accepted, refused or unknown.
    QCOMPARE(m_sent->count(), 1);
    const QJsonObject reply = objectOf(m_sent->at(0).at(0).toString());
    QCOMPARE(reply.value("event").toString(), QString("commandStatus"));
    QCOMPARE(reply.value("commandStatus").toString(),
             QString(success ? "success" : "failure"));
    QCOMPARE(reply.value("commandStatusDetails").toString(), details);
    if (echoedValue.isEmpty()) {
        QVERIFY(!reply.contains("command"));
        QVERIFY(!reply.contains("commandValue"));
    } else {
        QCOMPARE(reply.value("command"), objectOf(QString::fromUtf8(message)).value("command"));
        // Compared as JSON values and not as text, so the type counts too: a number 45 sent back
        // as "45" would fail.
        QCOMPARE(reply.value("commandValue"), valueOf(echoedValue));
    }
    // The store is checked for refused commands as well, which must leave both settings as they
    // were.
    QCOMPARE(m_rig->store.get_performanceDataInterval(), interval);
    QCOMPARE(m_rig->store.get_panMessagesEnable(), panMessages);
    QCOMPARE(QFile::exists(m_tree.filePath("/root/config.txt")), saved);
    // The line feed belongs to the search: without it, an expected 4 would also be found in a line
    // that says 45.
    if (saved)
        QVERIFY(configFile(m_tree).contains(
            QString("performanceDataInterval=%1\n").arg(interval)));
}

void KivoCommandsTest::commandReplyIsWholeAndImmediate_data()
{
    QTest::addColumn<QString>("iotType");
    // Written as it stands in the JSON text: bare digits for the flat layout, digits within quotes
    // for the nested one.
    QTest::addColumn<QString>("timestamp");

    QTest::newRow("flat") << QString(kFlat) << QString("1700000001");
    QTest::newRow("nested") << QString(kNested) << QString("\"1700000001\"");
}

// Answered before the power-on report has gone, which holds other events back.
void KivoCommandsTest::commandReplyIsWholeAndImmediate()
{
    QFETCH(QString, iotType);
    QFETCH(QString, timestamp);
    m_rig->store.setIotType(iotType);
    // Makes sure that the case is the intended one. Once the power-on report had gone, an
    // immediate reply would prove nothing.
    QVERIFY(!m_rig->kivo.powerOnSent());

    receive(command("togglePanDetailMessages", "\"off\""));

    QCOMPARE(m_sent->count(), 1);
    // The text is compared whole, so indentation, key order and the last line feed count. The keys
    // are in alphabetical order because QJsonObject keeps them sorted; a new key in the reply has
    // to be put in at its sorted place.
    QCOMPARE(m_sent->at(0).at(0).toString(),
             QString("{\n"
                     "    \"command\": \"togglePanDetailMessages\",\n"
                     "    \"commandStatus\": \"success\",\n"
                     "    \"commandStatusDetails\": \"Command executed\",\n"
                     "    \"commandValue\": \"off\",\n"
                     "    \"event\": \"commandStatus\",\n"
                     "    \"location\": \"Store 42\",\n"
                     "    \"modelNumber\": \"JX-20\",\n"
                     "    \"serialNumber\": \"SN0001\",\n"
                     "    \"timestamp\": %1\n"
                     "}\n")
                 .arg(timestamp));
    // The reply went out directly and no copy of it is waiting to be sent later.
    QCOMPARE(m_rig->kivo.heldBackCount(), 0);
}

void KivoCommandsTest::refusedIdentityLeavesNoHandOverFile_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("details");

    const QString serial = "Serial number not accepted";
    const QString model = "Model number not accepted";
    QTest::newRow("serial empty") << command("updateSerialNumber", "\"\"") << serial;
    QTest::newRow("serial missing") << command("updateSerialNumber", "") << serial;
    QTest::newRow("serial as object")
        << command("updateSerialNumber", "{\"serial\": \"SN1\"}") << serial;
    QTest::newRow("serial with =") << command("updateSerialNumber", "\"SN=1\"") << serial;
    // The hand-over file consists of key=value lines. Written out as it is, this value would end
    // its own line after SN1 and add a second one, modelNumber=X; the equals sign is refused in
    // the row above.
    QTest::newRow("serial with line feed")
        << command("updateSerialNumber", "\"SN1\\nmodelNumber=X\"") << serial;
    QTest::newRow("serial with carriage return")
        << command("updateSerialNumber", "\"SN1\\r\"") << serial;
    QTest::newRow("serial with tab") << command("updateSerialNumber", "\"SN\\t1\"") << serial;
    QTest::newRow("serial with line separator")
        << command("updateSerialNumber", "\"SN\\u20281\"") << serial;
    // One more than the longest serial number accepted, 64 characters, which has its own row among
    // the hand-over files.
    QTest::newRow("serial of 65 characters")
        << command("updateSerialNumber", "\"" + QByteArray(65, 'S') + "\"") << serial;
    // The model is not trimmed first: QPD35RWG7B is accepted, but not with a blank behind it.
    QTest::newRow("model with a blank")
        << command("updateModelNumber", "\"QPD35RWG7B \"") << model;
    QTest::newRow("model as number") << command("updateModelNumber", "35") << model;
    QTest::newRow("model missing") << command("updateModelNumber", "") << model;
}

void KivoCommandsTest::refusedIdentityLeavesNoHandOverFile()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, details);

    receive(message);

    QCOMPARE(m_sent->count(), 1);
    const QJsonObject reply = objectOf(m_sent->at(0).at(0).toString());
    QCOMPARE(reply.value("commandStatus").toString(), QString("failure"));
    QCOMPARE(reply.value("commandStatusDetails").toString(), details);
    // Both files are looked for in every row, so a refused serial number cannot turn up in the
    // model's file either.
    QVERIFY(!QFile::exists(m_tree.filePath("/root/newSerialInfo.txt")));
    QVERIFY(!QFile::exists(m_tree.filePath("/root/newModelInfo.txt")));
    // The identity in use is still the rig's own.
    QCOMPARE(m_rig->store.get_serialNumber(), QString("SN0001"));
    QCOMPARE(m_rig->store.get_modelNumber(), QString("JX-20"));
}

// ---- settings and status messages ----

void KivoCommandsTest::connectionStatus_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("connected");

    QTest::newRow("connected")
        << QByteArray("{\"event\": \"kivoConnectionStatus\", \"settings\": \"connected\"}")
        << true;
    // The word is compared with its case. Anything but "connected", a missing value included,
    // counts as not connected.
    QTest::newRow("capital C")
        << QByteArray("{\"event\": \"kivoConnectionStatus\", \"settings\": \"Connected\"}")
        << false;
    QTest::newRow("disconnected")
        << QByteArray("{\"event\": \"kivoConnectionStatus\", \"settings\": \"disconnected\"}")
        << false;
    QTest::newRow("no settings") << QByteArray("{\"event\": \"kivoConnectionStatus\"}") << false;
}

// Only a connection runs the firmware check, which stores the running version and saves.
void KivoCommandsTest::connectionStatus()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, connected);
    // An older version than the running one, KIVO-2625, so that the store shows whether the
    // firmware check has run.
    m_rig->store.setFirmwareVersion("KIVO-2000");
    // Starts from the opposite of the expected state, so a message that changed nothing would fail
    // the test.
    m_rig->store.set_iotConnected(!connected);

    receive(message);

    QCOMPARE(m_rig->store.get_iotConnected(), connected);
    QCOMPARE(m_rig->store.get_firmwareVersion(), QString(connected ? "KIVO-2625" : "KIVO-2000"));
    // A lost connection changes the flag in memory only; no file is written for it.
    QCOMPARE(QFile::exists(m_tree.filePath("/root/config.txt")), connected);
    QCOMPARE(m_sent->count(), 0);
}

void KivoCommandsTest::iotSoftwareVersionIsKeptUnsaved()
{
    receive("{\"event\": \"iotSwVersion\", \"value\": \"9.1.0\"}");
    QCOMPARE(m_rig->store.get_iotSoftwareVersion(), QString("9.1.0"));

    // A value that is not a text reads as an empty one and replaces the 9.1.0 stored just before,
    // instead of being ignored.
    receive("{\"event\": \"iotSwVersion\", \"value\": 9}");
    QCOMPARE(m_rig->store.get_iotSoftwareVersion(), QString());

    // Looked at after both messages, so neither the good value nor the empty one was saved.
    QVERIFY(!QFile::exists(m_tree.filePath("/root/config.txt")));
    QCOMPARE(m_sent->count(), 0);
}

void KivoCommandsTest::performanceDataIntervalCmd_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("interval");

    QTest::newRow("no event")
        << QByteArray("{\"command\": \"performanceDataIntervalCmd\", \"value\": 300}") << 300;
    // An event that is not known does not stop the message: the command key is still looked at.
    QTest::newRow("unknown event")
        << QByteArray("{\"event\": \"settings\", \"command\": \"performanceDataIntervalCmd\", "
                      "\"value\": 300}")
        << 300;
    // A value that is no whole number is not refused here but stored as 0. This holds for a text
    // and for 2.5 alike.
    QTest::newRow("value as text")
        << QByteArray("{\"command\": \"performanceDataIntervalCmd\", \"value\": \"300\"}") << 0;
    QTest::newRow("fraction")
        << QByteArray("{\"command\": \"performanceDataIntervalCmd\", \"value\": 2.5}") << 0;
    // Values beyond an int stop at its nearest end: 1e300 becomes INT_MAX and -1e19 becomes
    // INT_MIN.
    QTest::newRow("past 32 bits")
        << QByteArray("{\"command\": \"performanceDataIntervalCmd\", \"value\": 1e300}")
        << INT_MAX;
    QTest::newRow("far negative")
        << QByteArray("{\"command\": \"performanceDataIntervalCmd\", \"value\": -1e19}")
        << INT_MIN;
}

void KivoCommandsTest::performanceDataIntervalCmd()
{
    QFETCH(QByteArray, message);
    QFETCH(int, interval);
    // No row expects 77, so even the rows that end at 0 show that the value was really written.
    m_rig->store.set_performanceDataInterval(77);

    receive(message);

    QCOMPARE(m_rig->store.get_performanceDataInterval(), interval);
    QVERIFY(configFile(m_tree).contains(QString("performanceDataInterval=%1\n").arg(interval)));
    QCOMPARE(m_sent->count(), 0);
}

void KivoCommandsTest::locationUpdate_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("storeNumber");

    // The %1 has to come through unchanged, which it would not if the text were used as a pattern
    // for QString::arg() on its way to the store or the file.
    QTest::newRow("store") << QByteArray("\"Store 7 %1\"") << QString("Store 7 %1");
    QTest::newRow("32 characters") << QByteArray("\"" + QByteArray(32, '7') + "\"")
                                   << QString(32, '7');
    // The longest store number accepted; 65 characters in the last row are one too many.
    QTest::newRow("64 characters") << QByteArray("\"" + QByteArray(64, '7') + "\"")
                                   << QString(64, '7');
    // From here on the values are refused and the rig's Store 42 stays.
    QTest::newRow("empty") << QByteArray("\"\"") << QString("Store 42");
    QTest::newRow("number") << QByteArray("7") << QString("Store 42");
    QTest::newRow("missing") << QByteArray() << QString("Store 42");
    QTest::newRow("line feed") << QByteArray("\"Store\\n7\"") << QString("Store 42");
    // The message carries the JSON escape for the control character 0x1B, so the check has to look
    // at the decoded text, where no backslash is left.
    QTest::newRow("escape") << QByteArray("\"Store\\u001b7\"") << QString("Store 42");
    QTest::newRow("65 characters") << QByteArray("\"" + QByteArray(65, '7') + "\"")
                                   << QString("Store 42");
}

void KivoCommandsTest::locationUpdate()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, storeNumber);
    // Derived from the expected value: a row that keeps Store 42 is a refusal and must not save. A
    // row that sent "Store 42" itself would be taken for a refusal.
    const bool changes = storeNumber != QLatin1String("Store 42");

    receive("{\"event\": \"locationUpdate\""
            + (value.isEmpty() ? QByteArray() : ", \"value\": " + value) + "}");

    QCOMPARE(m_rig->store.get_storeNumber(), storeNumber);
    QCOMPARE(QFile::exists(m_tree.filePath("/root/config.txt")), changes);
    if (changes)
        QVERIFY(configFile(m_tree).contains("storeNumber=" + storeNumber + "\n"));
}

void KivoCommandsTest::wifiSettings_data()
{
    QTest::addColumn<QByteArray>("ssid");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("taken");

    // 22 hex digits three times make 66, cut to 64. The key mixes upper and lower case, and both
    // have to be accepted.
    const QByteArray hexKey = "\"" + QByteArray("0123456789abcdefABCDEF").repeated(3).left(64)
                              + "\"";
    QTest::newRow("pass phrase") << QByteArray("\"Kitchen\"") << QByteArray("\"fry station 2\"")
                                 << true;
    QTest::newRow("open network") << QByteArray("\"Kitchen\"") << QByteArray("\"\"") << true;
    QTest::newRow("no pass phrase") << QByteArray("\"Kitchen\"") << QByteArray() << true;
    // The number is not refused: it reads as an empty pass phrase, so the network is taken over as
    // an open one.
    QTest::newRow("pass phrase as number, read as none")
        << QByteArray("\"Kitchen\"") << QByteArray("12345678") << true;
    QTest::newRow("hex key") << QByteArray("\"Kitchen\"") << hexKey << true;
    QTest::newRow("8 characters") << QByteArray("\"Kitchen\"") << QByteArray("\"12345678\"")
                                  << true;
    // The longest pass phrase, made of the last printable ASCII character, so this row holds the
    // upper end of both the length and the character range.
    QTest::newRow("63 characters")
        << QByteArray("\"Kitchen\"") << "\"" + QByteArray(63, '~') + "\"" << true;
    QTest::newRow("32-byte SSID") << "\"" + QByteArray(32, 'K') + "\""
                                  << QByteArray("\"12345678\"") << true;
    // The SSID is measured in bytes: 16 characters of two bytes each make 32, the most that is
    // accepted. The row with 17 has 34 bytes and is refused, although it has far fewer than 32
    // characters.
    QTest::newRow("16 two-byte characters")
        << QByteArray("\"") + QString(16, QChar(0xe9)).toUtf8() + "\""
        << QByteArray("\"12345678\"") << true;

    QTest::newRow("7 characters") << QByteArray("\"Kitchen\"") << QByteArray("\"1234567\"")
                                  << false;
    // At 64 characters only a hex key is accepted, and k is no hex digit.
    QTest::newRow("64 characters, not hex")
        << QByteArray("\"Kitchen\"") << "\"" + QByteArray(64, 'k') + "\"" << false;
    QTest::newRow("65 hex digits")
        << QByteArray("\"Kitchen\"") << "\"" + QByteArray(65, 'a') + "\"" << false;
    QTest::newRow("pass phrase with line feed")
        << QByteArray("\"Kitchen\"") << QByteArray("\"1234\\n5678\"") << false;
    // With 9 characters the length is fine, so it is the é alone that makes this pass phrase
    // refused.
    QTest::newRow("pass phrase beyond ASCII")
        << QByteArray("\"Kitchen\"") << QByteArray("\"caf\\u00e9 1234\"") << false;
    QTest::newRow("empty SSID") << QByteArray("\"\"") << QByteArray("\"12345678\"") << false;
    QTest::newRow("no SSID") << QByteArray() << QByteArray("\"12345678\"") << false;
    QTest::newRow("33-byte SSID") << "\"" + QByteArray(33, 'K') + "\""
                                  << QByteArray("\"12345678\"") << false;
    QTest::newRow("17 two-byte characters")
        << QByteArray("\"") + QString(17, QChar(0xe9)).toUtf8() + "\""
        << QByteArray("\"12345678\"") << false;
    QTest::newRow("SSID with line feed") << QByteArray("\"Kit\\nchen\"")
                                         << QByteArray("\"12345678\"") << false;
    // The name goes on after the NUL. Code that stopped there would see a harmless "Kit", so the
    // check must cover the full length.
    QTest::newRow("SSID with NUL") << QByteArray("\"Kit\\u0000chen\"")
                                   << QByteArray("\"12345678\"") << false;
}

// Taken over whole for the next network restart, or not at all.
void KivoCommandsTest::wifiSettings()
{
    QFETCH(QByteArray, ssid);
    QFETCH(QByteArray, password);
    QFETCH(bool, taken);
    // Known values that no row sends, with a fixed address switched on. An accepted message
    // replaces the first two and switches the third off; a refused one has to leave all three.
    m_rig->store.set_wifiSSID("Office");
    m_rig->store.set_wifiPassword("office-pass");
    m_rig->store.set_wifiStaticIp(true);
    QByteArray message = "{\"event\": \"wifiSettings\"";
    if (!ssid.isEmpty())
        message += ", \"ssid\": " + ssid;
    // An empty column leaves the key out, while a column holding two quotes sends an empty pass
    // phrase. Both end as an open network.
    if (!password.isEmpty())
        message += ", \"password\": " + password;
    message += "}";
    // Parsed here as well to get the expected values with their escapes decoded. A missing or
    // numeric password gives an empty text, which is what the store should then hold.
    const QJsonObject sent = QJsonDocument::fromJson(message).object();

    receive(message);

    QCOMPARE(m_rig->store.get_wifiSSID(), taken ? sent.value("ssid").toString() : "Office");
    QCOMPARE(m_rig->store.get_wifiPassword(),
             taken ? sent.value("password").toString() : "office-pass");
    // The message says nothing about a fixed address; taking over a new network switches it off.
    QCOMPARE(m_rig->store.get_wifiStaticIp(), !taken);
    QCOMPARE(QFile::exists(m_tree.filePath("/root/config.txt")), taken);
    QCOMPARE(m_sent->count(), 0);
}

void KivoCommandsTest::wifiSettingsForTheKindOfNetwork_data()
{
    QTest::addColumn<bool>("wpa");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("taken");
    QTest::newRow("pass phrase of 7") << false << QByteArray("\"kitchen\"") << false;
    QTest::newRow("pass phrase with quote and backslash")
        << false << QByteArray("\"say \\\"cheese\\\" \\\\ 1\"") << true;
    // The same seven letters as in the first row, accepted here because the length rule does not
    // hold for this kind of network. A line feed is refused all the same.
    QTest::newRow("enterprise password of 7") << true << QByteArray("\"kitchen\"") << true;
    QTest::newRow("enterprise password with line feed")
        << true << QByteArray("\"kit\\nchen\"") << false;
}

// The key is judged as the stored network uses it: the pass phrase rule holds for a
// WPA-PSK network only, as on the screen.
void KivoCommandsTest::wifiSettingsForTheKindOfNetwork()
{
    QFETCH(bool, wpa);
    QFETCH(QByteArray, password);
    QFETCH(bool, taken);
    m_rig->store.set_wifiPassword("office-pass");
    // Set before the message, which does not name the kind of network: the check can only take it
    // from the store, and must leave it as it is.
    m_rig->store.set_wpaEnabled(wpa);
    const QByteArray message = "{\"event\": \"wifiSettings\", \"ssid\": \"Kitchen\", "
                               "\"password\": " + password + "}";
    const QJsonObject sent = QJsonDocument::fromJson(message).object();
    // Guards the row's own escapes: if the message did not parse, the expected password would
    // silently be an empty text.
    QVERIFY(!sent.isEmpty());

    receive(message);

    QCOMPARE(m_rig->store.get_wifiPassword(),
             taken ? sent.value("password").toString() : "office-pass");
    QCOMPARE(m_rig->store.get_wpaEnabled(), wpa);
    QCOMPARE(QFile::exists(m_tree.filePath("/root/config.txt")), taken);
}

void KivoCommandsTest::networkResetRestartsWifi()
{
    const QString log = m_tree.filePath("/run/ifdown.log");
    // Stands in for the real program and appends its arguments to a log, one line for each call.
    QVERIFY(m_tree.write("/sbin/ifdown", "#!/bin/sh\necho \"$@\" >> '" + log.toUtf8() + "'\n"));
    // Without the right to execute, the script could not be started.
    QVERIFY(QFile::setPermissions(m_tree.filePath("/sbin/ifdown"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Has to exist before the message arrives, because the shell's >> creates a file but not its
    // folder.
    QVERIFY(m_tree.makeFolders("/run"));

    receive("{\"event\": \"networkReset\"}");

    // The script runs as a process of its own, so its log appears some time after receive() has
    // returned.
    QTRY_VERIFY(QFile::exists(log));
    // Waits again, as the shell creates the file before echo has written to it. The comparison is
    // with the whole log: one call, with wlan0 as its only argument.
    QTRY_COMPARE(m_tree.read("/run/ifdown.log"), QByteArray("wlan0\n"));
    QCOMPARE(m_sent->count(), 0);
}

void KivoCommandsTest::updateNoticesNeedFlatLayout_data()
{
    QTest::addColumn<QByteArray>("event");
    QTest::newRow("firmware") << QByteArray("firmwareUpdateAvailable");
    QTest::newRow("menu") << QByteArray("menuUpdateAvailable");
}

// The nested layout has no update notices: nothing is written and nothing answered.
void KivoCommandsTest::updateNoticesNeedFlatLayout()
{
    QFETCH(QByteArray, event);
    m_rig->store.setIotType(kNested);
    // The folders are there, so a missing folder cannot be the reason why no file is written.
    QVERIFY(m_tree.makeFolders("/root/updates/menu"));
    QVERIFY(m_tree.makeFolders("/root/updates/firmware"));

    receive("{\"event\": \"" + event
            + "\", \"fileName\": \"menu_1.jex\", \"version\": \"1.2\", \"timestamp\": 1700000000}");

    // Only files directly in updates are listed, where the flat layout puts its two info files.
    // The menu and firmware folders are no files and do not count.
    QCOMPARE(QDir(m_tree.filePath("/root/updates")).entryList(QDir::Files), QStringList());
    QCOMPARE(m_sent->count(), 0);
}

void KivoCommandsTest::messagesReachTheirHandOverFiles_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("answered");

    QTest::newRow("serial number")
        << command("updateSerialNumber", "\"SN-7781\"") << QString("/root/newSerialInfo.txt")
        << QByteArray("serialNumber=SN-7781\n") << true;
    // The longest serial number accepted, written without being cut.
    QTest::newRow("serial number of 64 characters")
        << command("updateSerialNumber", "\"" + QByteArray(64, 'S') + "\"")
        << QString("/root/newSerialInfo.txt") << "serialNumber=" + QByteArray(64, 'S') + "\n"
        << true;
    QTest::newRow("model number")
        << command("updateModelNumber", "\"QPD65RWG4B\"") << QString("/root/newModelInfo.txt")
        << QByteArray("modelNumber=QPD65RWG4B\n") << true;
    // Update notices are written down without a reply; only the identity commands are answered.
    QTest::newRow("firmware update")
        << QByteArray("{\"event\": \"firmwareUpdateAvailable\", \"fileName\": \"fw_2626.bin\"}")
        << QString("/root/updates/firmwareUpdateInfo.txt") << QByteArray("fileName=fw_2626.bin\n")
        << false;
    QTest::newRow("menu update")
        << QByteArray("{\"event\": \"menuUpdateAvailable\", \"fileName\": \"menu_7.jex\"}")
        << QString("/root/updates/menuUpdateInfo.txt") << QByteArray("fileName=menu_7.jex\n")
        << false;
}

// Flat layout: each of these reaches the writer of its file, which keeps it for later.
void KivoCommandsTest::messagesReachTheirHandOverFiles()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, file);
    QFETCH(QByteArray, line);
    QFETCH(bool, answered);
    QVERIFY(m_tree.makeFolders("/root/updates/menu"));
    QVERIFY(m_tree.makeFolders("/root/updates/firmware"));

    receive(message);

    // Only the beginning is fixed, so the file may go on with further lines.
    QVERIFY(m_tree.read(file).startsWith(line));
    QCOMPARE(m_sent->count(), answered ? 1 : 0);
    if (answered)
        QCOMPARE(objectOf(m_sent->at(0).at(0).toString()).value("commandStatusDetails"),
                 QJsonValue(kRestartToApply));
}

void KivoCommandsTest::holdMessagesReachTheirHandlers_data()
{
    QTest::addColumn<QString>("iotType");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("errorDesc");

    // The rest of a message after its event, from the comma to the closing brace. The serial
    // number inside "cabinet" is SN0002 while the rig's is SN0001, which is what both rows are
    // refused for.
    const QByteArray otherCabinet =
        ", \"timestamp\": 1700000000, \"cabinet\": {\"serialNumber\": \"SN0002\"}, "
        "\"batch\": {\"id\": \"65000000000a-1700000000\"}, \"panId\": \"65000000000a\"}";
    QTest::newRow("reset") << QString(kFlat) << "{\"event\": \"reset\"" + otherCabinet
                           << QString("reset") << QString("Serial number error");
    QTest::newRow("restart nested") << QString(kNested) << "{\"event\": \"restart\"" + otherCabinet
                                    << QString("restart") << QString("Serial number error");
    // Both the location and the serial number belong to another cabinet here, and it is the
    // location that is reported.
    QTest::newRow("holding list of another store")
        << QString(kFlat)
        << QByteArray("{\"event\": \"holdingList\", \"timestamp\": 1700000000000, "
                      "\"serialNumber\": \"SN0002\", \"location\": \"Store 7\", \"holdInfo\": []}")
        << QString("holdingList") << QString("Invalid location!");
}

// What these handlers refuse comes back as a commandError, in either layout.
void KivoCommandsTest::holdMessagesReachTheirHandlers()
{
    QFETCH(QString, iotType);
    QFETCH(QByteArray, message);
    QFETCH(QString, command);
    QFETCH(QString, errorDesc);
    m_rig->store.setIotType(iotType);

    receive(message);

    QCOMPARE(m_sent->count(), 1);
    const QJsonObject reply = objectOf(m_sent->at(0).at(0).toString());
    QCOMPARE(reply.value("event").toString(), QString("commandError"));
    QCOMPARE(reply.value("command").toString(), command);
    QCOMPARE(reply.value("errorDesc").toString(), errorDesc);
}

// ---- ping and cloud-library errors ----

void KivoCommandsTest::pingResponse_data()
{
    QTest::addColumn<QString>("iotType");
    QTest::addColumn<bool>("answered");
    QTest::newRow("flat") << QString(kFlat) << true;
    QTest::newRow("nested") << QString(kNested) << false;
}

void KivoCommandsTest::pingResponse()
{
    QFETCH(QString, iotType);
    QFETCH(bool, answered);
    m_rig->store.setIotType(iotType);

    // The serial number in the ping plays no part: the reply carries the cabinet's own SN0001.
    receive("{\"event\": \"ping\", \"serialNumber\": \"ignored\"}");

    QCOMPARE(m_sent->count(), answered ? 1 : 0);
    if (!answered)
        return;
    // The text in full, keys sorted at both levels. firmwareUI is the running version, the same
    // KIVO-2625 that a connection stores.
    QCOMPARE(m_sent->at(0).at(0).toString(),
             QString("{\n"
                     "    \"errorCount\": 3,\n"
                     "    \"event\": \"pingResponse\",\n"
                     "    \"location\": \"Store 42\",\n"
                     "    \"macAddress\": \"00:11:22:33:44:55\",\n"
                     "    \"menuVersion\": {\n"
                     "        \"menu\": \"Spring\"\n"
                     "    },\n"
                     "    \"modelNumber\": \"JX-20\",\n"
                     "    \"serialNumber\": \"SN0001\",\n"
                     "    \"softwareVersion\": {\n"
                     "        \"firmwareIO\": \"1.2.3\",\n"
                     "        \"firmwareIoT\": \"4.5.6\",\n"
                     "        \"firmwareReaderBoard\": \"0.0.0\",\n"
                     "        \"firmwareUI\": \"KIVO-2625\",\n"
                     "        \"kivoSdk\": \"7.8.9\"\n"
                     "    },\n"
                     "    \"timestamp\": 1700000001\n"
                     "}\n"));
    // Nothing is left waiting either, although the power-on report has not been sent in this test.
    QCOMPARE(m_rig->kivo.heldBackCount(), 0);
}

void KivoCommandsTest::sdkErrorCodes_data()
{
    QTest::addColumn<QString>("iotType");
    QTest::addColumn<QByteArray>("errorCode");
    QTest::addColumn<int>("sub1");
    QTest::addColumn<int>("sub2");

    QTest::newRow("-100") << QString(kFlat) << QByteArray("\"-100\"") << 1 << 0;
    QTest::newRow("-164") << QString(kFlat) << QByteArray("\"-164\"") << 1 << 7;
    QTest::newRow("-167") << QString(kFlat) << QByteArray("\"-167\"") << 1 << 10;
    QTest::newRow("-299") << QString(kFlat) << QByteArray("\"-299\"") << 2 << 5;
    QTest::newRow("-2201 nested") << QString(kNested) << QByteArray("\"-2201\"") << 3 << 5;
    QTest::newRow("-3010") << QString(kFlat) << QByteArray("\"-3010\"") << 3 << 10;
    QTest::newRow("-8599") << QString(kNested) << QByteArray("\"-8599\"") << 4 << 4;
    QTest::newRow("-2201 as number") << QString(kFlat) << QByteArray("-2201") << 4 << 5;
    // Codes are matched one by one and not by range: -101 lies between the listed -100 and -164
    // and still has no entry.
    QTest::newRow("unlisted") << QString(kFlat) << QByteArray("\"-101\"") << 4 << 5;
    QTest::newRow("not a number") << QString(kFlat) << QByteArray("\"-2201x\"") << 4 << 5;
    // Twenty digits are too many for a 64-bit number, so the conversion fails and the code counts
    // as unlisted.
    QTest::newRow("past 64 bits") << QString(kFlat) << QByteArray("\"-99999999999999999999\"")
                                  << 4 << 5;
    QTest::newRow("missing") << QString(kNested) << QByteArray() << 4 << 5;
}

// Raised as error 8.x.y.0 for the error controller; nothing goes back to the agent.
void KivoCommandsTest::sdkErrorCodes()
{
    QFETCH(QString, iotType);
    QFETCH(QByteArray, errorCode);
    QFETCH(int, sub1);
    QFETCH(int, sub2);
    m_rig->store.setIotType(iotType);
    // A second spy, as the error goes out through a signal of its own and m_sent would not see it.
    QSignalSpy raised(&m_rig->kivo, &JexKivo::kivoSdkErrorInfo);

    receive("{\"event\": \"sdkError\""
            + (errorCode.isEmpty() ? QByteArray() : ", \"errorCode\": " + errorCode) + "}");

    QCOMPARE(raised.count(), 1);
    // The extra parentheses keep the preprocessor from splitting the list at its commas into
    // further macro arguments.
    QCOMPARE(raised.at(0), (QList<QVariant>{ 8, sub1, sub2, 0 }));
    QCOMPARE(m_sent->count(), 0);
}

// Pass phrases and identities are carried by messages, refused ones and unreadable ones
// included; none of them may reach the log.
void KivoCommandsTest::logShowsNoMessageContent()
{
    // Each value to be hidden contains the word Secret, so one search finds them all. The messages
    // cover accepted and refused values, a text cut short, an array, one beyond the size limit and
    // an unknown event. A new message belongs here with a value marked the same way.
    const QByteArray messages[] = {
        "{\"event\": \"wifiSettings\", \"ssid\": \"SsidSecret\", \"password\": \"PassSecret-1\"}",
        "{\"event\": \"wifiSettings\", \"ssid\": \"SsidSecret\", \"password\": \"PassSecret\\n\"}",
        "{\"event\": \"wifiSettings\", \"ssid\": \"SsidSecret\", \"password\": \"PassSecret",
        "[\"PassSecret\"]",
        "{\"event\": \"wifiSettings\", \"password\": \"PassSecret\", \"pad\": \""
            + QByteArray(kMessageLimit, ' ') + "\"}",
        command("updateSerialNumber", "\"SerialSecret\""),
        command("updateSerialNumber", "\"SerialSecret=1\""),
        command("updateModelNumber", "\"ModelSecret\""),
        command("updatePerformanceDataInterval", "\"IntervalSecret\""),
        "{\"event\": \"locationUpdate\", \"value\": \"StoreSecret\\n\"}",
        "{\"event\": \"holdingList\", \"location\": \"StoreSecret\"}",
        "{\"event\": \"reset\", \"serialNumber\": \"SerialSecret\"}",
        "{\"event\": \"sdkError\", \"errorCode\": \"CodeSecret\"}",
        "{\"event\": \"unknownSecret\"}",
    };
    QStringList log;
    logcapture::install(&log, false);
    // All messages go to the same rig, one after the other, and share one log.
    for (const QByteArray& message : messages)
        receive(message);
    logcapture::remove();

    // With an empty log the loop below would pass without having looked at anything.
    QVERIFY(!log.isEmpty());
    // Shows the offending line itself on failure, which tells which message left it.
    for (const QString& line : log)
        QVERIFY2(!line.contains("Secret"), qPrintable(line));
}

// The class is declared in this source file, so the code that moc generates for it is included
// below, after the full declaration.
QTEST_MAIN(KivoCommandsTest)
#include "tst_kivocommands.moc"
