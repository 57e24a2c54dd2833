// The settings store: config.txt as written and read, the writers' emit rules, the
// screen services and the start-up machine against a recorded IO board.
#include "configtestdoubles.h"
#include "common/boardtree.h"
#include "common/postedevents.h"
#include "common/tiedprocess.h"

#include "canbusmanager.h"
#include "cansendrequest.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

// What a store with nothing changed writes, line for line.
const QByteArray kDefaultFile =
    "ioBoardFirmwareVersion0=?.?.?\n"
    "ioBoardFirmwareVersion1=?.?.?\n"
    "ioBoardFirmwareVersion2=?.?.?\n"
    "ioBoardFirmwareVersion3=?.?.?\n"
    "ioBoardFirmwareVersion4=?.?.?\n"
    "cabinetConfiguration=-1\n"
    "screenOrientation=0\n"
    "useFirstEnabled=1\n"
    "splitViewEnabled=0\n"
    "groupDotsEnabled=1\n"
    "prodNameLength=8\n"
    "usbPath=/media/\n"
    "localPath=/root/fwupdate/\n"
    "labelFontSize=24\n"
    "individualDPEnabled=0\n"
    "passwdL1=7915\n"
    "languageId=eng_USA\n"
    "demoModeFlag=0\n"
    "staticIPEnabled=1\n"
    "ipAddress=\n"
    "netmask=\n"
    "gateway=\n"
    "wifiStaticIp=0\n"
    "wifiIpAddr=\n"
    "wifiNetmask=\n"
    "wifiGateway=\n"
    "wifiEnabled=1\n"
    "ethEnabled=0\n"
    "timeFormatAMPM=1\n"
    "dstEnabled=1\n"
    "ntpOn=1\n"
    "timeZoneIndex=0\n"
    "networkMode=1\n"
    "wifiSSID=\n"
    "wifiPassword=\n"
    "wifiSSIDRestore=\n"
    "wifiPasswordRestore=\n"
    "wifiIdentity=\n"
    "wpaEnabled=0\n"
    "storeNumber=N.A.\n"
    "productsHashCode=\n"
    "soundLevel=100\n"
    "powerSource=240\n"
    "cabinetIndex=0\n"
    "cabinetNameIndex=0\n"
    "menuBarColor=#003673\n"
    "productsHashCodeTs=\n"
    "importedMenu=defaults|1501787353\n"
    "performanceDataInterval=0\n"
    "firmwareVersion=\n"
    "iotType=KWO_BRVAWS\n"
    "panMessagesEnable=1\n";

// Splits at LF and drops the single empty piece that a final newline leaves, so "a=1\nb=2\n" gives
// two lines, not three. Blank lines elsewhere stay in the list, which lets the checks for 52 lines
// notice a stray one.
QList<QByteArray> fileLines(const QByteArray& content)
{
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// key -> value of every line of a saved file.
QHash<QByteArray, QByteArray> settingValues(const QByteArray& content)
{
    QHash<QByteArray, QByteArray> values;
    for (const QByteArray& line : fileLines(content)) {
        // The key ends at the first equals sign and the rest is the value, so
        // "wifiPassword=p=ss==word" gives "p=ss==word". If a key comes twice, the later line wins,
        // because inserting into a QHash replaces the value.
        const int equals = line.indexOf('=');
        values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

// Object names of the states active right now. The machine hands them out as a set with no fixed
// order, so they are sorted before a test compares them with a list. The names carry their own
// quote characters, hence the escaped quotes in the expected values.
QStringList activeStateNames(QStateMachine* machine)
{
    QStringList names;
    for (QAbstractState* state : machine->configuration())
        names.append(state->objectName());
    names.sort();
    return names;
}

// Child mode of this test: save two alternating contents as fast as possible until killed.
const char kSaveLoopVariable[] = "JEX_TEST_SAVE_LOOP";

// As long as a setting may be, so a save writes a file of several pages.
QStringList* g_capturedWarnings = nullptr;

// Message handler that keeps warnings and drops other kinds of message without passing them on.
// With no list set it drops warnings too.
void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg && g_capturedWarnings)
        g_capturedWarnings->append(message);
}

// The warnings `action` logs.
template <typename Action>
QStringList warningsOf(Action action)
{
    QStringList warnings;
    // The list is in place before the handler goes in, and the pointer is cleared after the old
    // handler is back, so the handler cannot write to a list that is gone. While `action` runs the
    // test framework's own handler is out, so QTest::ignoreMessage does not see these messages.
    g_capturedWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
    action();
    qInstallMessageHandler(previous);
    g_capturedWarnings = nullptr;
    return warnings;
}

// 500 characters stay below the 512 that overlongTextIsRefused allows for importedMenu, so the
// writer accepts the text. Two such values differ in their letter but not in length, so a file
// that mixes them equals neither whole content.
QString longValue(char c)
{
    return QString(500, QLatin1Char(c));
}

// Does not return: the loop has no exit and ends when the parent process kills it. The int return
// type lets main() hand over to it in a single statement.
int runSaveLoop()
{
    ConfigurationManager store(nullptr, nullptr, false, 0, nullptr);
    for (quint64 i = 0;; ++i) {
        // Even rounds write the "a" text and odd rounds the "b" text, so successive saves replace
        // one full content with the other.
        store.set_importedMenu(longValue(i % 2 ? 'b' : 'a'));
        store.saveConfigFile();
    }
}

} // namespace

// QTest runs the private slots as tests in the order they are declared; the helpers above them are
// plain members and are not run. A slot ending in _data fills the table for the test of the same
// name, which then runs once per row, with init() before each row.
class tst_Config : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<BoardTree> m_tree;
    // Lives as long as the test object, unlike the board tree. A folder made anew for each test
    // would leave QSettings pointing at one that has been deleted.
    QTemporaryDir m_settingsHome;

    QByteArray configFile() const { return m_tree->read("/root/config.txt"); }
    bool writeConfigFile(const QByteArray& content)
    {
        return m_tree->write("/root/config.txt", content);
    }
    // The caller owns the result, which is why the tests put it in a QScopedPointer. With no hub
    // given the store gets a null one, which is enough for the file, writer and screen tests; the
    // start-up tests build a RecordingStore instead.
    static ConfigurationManager* newStore(QObject* hub = nullptr)
    {
        return new ConfigurationManager(nullptr, nullptr, true, 0, hub);
    }

private slots:
    // QSettings finds its folder once per process.
    void initTestCase()
    {
        QVERIFY(m_settingsHome.isValid());
        // Must come before the first QSettings object of the process. On Unix, Qt looks for user
        // settings under this variable, so the run writes into the temporary folder and not into
        // the settings of whoever starts the test.
        qputenv("XDG_CONFIG_HOME", m_settingsHome.path().toUtf8());
    }

    // Runs before each test and each data row, so no row sees a config.txt left by another. If a
    // check fails here, QTest does not go on to the test itself.
    void init()
    {
        // The new tree is built first and the old one deleted after that, but both happen before
        // useAsSysroot() is called, so the old tree's clean-up cannot come after the switch to the
        // new one.
        m_tree.reset(new BoardTree);
        QVERIFY(m_tree->makeFolders("/root"));
        QVERIFY(m_tree->addNoOpSync());
        QVERIFY(m_tree->useAsSysroot());
    }

    // ---- config.txt ----

    void defaultsAreSavedInFileOrder()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        store->saveConfigFile();
        QCOMPARE(configFile(), kDefaultFile);
        // The count guards the expected text as well: other tests rely on 52 lines and on fixed
        // positions in kDefaultFile, so a new setting means changing those places too.
        QCOMPARE(fileLines(configFile()).size(), 52);
    }

    // Access codes and pass phrases: only the owner may read the file.
    void savedFileIsOwnerOnly()
    {
        QVERIFY(writeConfigFile("soundLevel=50\n"));
        // In Qt's permission flags 0x6644 is read and write for the owner and read for group and
        // others, the usual rw-r--r--. Starting from a readable file shows that a save also
        // narrows a file that already exists, not just one it creates.
        QFile::setPermissions(m_tree->filePath("/root/config.txt"),
                              QFileDevice::Permissions(0x6644));
        QScopedPointer<ConfigurationManager> store(newStore());
        store->saveConfigFile();
        // Masks out the four group and other bits for reading and writing and expects none to be
        // left. The owner's own bits are not part of the comparison.
        QCOMPARE(QFileInfo(m_tree->filePath("/root/config.txt")).permissions()
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                        | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    void shuffledFileIsSavedInOrderAndRoundTrips()
    {
        QList<QByteArray> lines = fileLines(kDefaultFile);
        // The numbers are positions in kDefaultFile counted from 0: 7 is useFirstEnabled, 41 is
        // soundLevel. replace() overwrites the whole line, key included, so a setting inserted
        // higher up in kDefaultFile shifts these numbers, and a stale one would wipe out a
        // neighbour's line.
        lines.replace(7, "useFirstEnabled=0");
        lines.replace(41, "soundLevel=55");
        lines.replace(33, "wifiSSID=Kitchen Net");
        lines.replace(34, "wifiPassword=p=ss==word");
        lines.replace(16, "languageId=fra");
        lines.replace(19, "ipAddress=10.1.2.3");
        std::reverse(lines.begin(), lines.end());
        // After the reversal position 3 holds performanceDataInterval (51 - 3 = 48) and position
        // 40 holds usbPath (51 - 40 = 11). Swapping them makes the order neither the saved one nor
        // its exact mirror, so a reader that depends on position fails.
        std::swap(lines[3], lines[40]);
        QVERIFY(writeConfigFile(lines.join('\n') + '\n'));

        QScopedPointer<ConfigurationManager> store(newStore());
        store->readConfigFile();
        QCOMPARE(store->get_wifiPassword(), QStringLiteral("p=ss==word"));
        store->saveConfigFile();
        const QByteArray first = configFile();
        QByteArray expected = kDefaultFile;
        // replace() changes all matches, so a pattern has to occur once in the file. Ending
        // "wifiSSID=" with the newline ties it to the empty value, and wifiSSIDRestore does not
        // match because its key goes on after wifiSSID.
        expected.replace("useFirstEnabled=1", "useFirstEnabled=0")
            .replace("soundLevel=100", "soundLevel=55")
            .replace("wifiSSID=\n", "wifiSSID=Kitchen Net\n")
            .replace("wifiPassword=\n", "wifiPassword=p=ss==word\n")
            .replace("languageId=eng_USA", "languageId=fra")
            .replace("ipAddress=\n", "ipAddress=10.1.2.3\n");
        QCOMPARE(first, expected);

        // A second store that reads the saved file and saves it again must produce the same bytes.
        // A value that gained or lost something on the way through, such as an equals sign, would
        // show up here.
        QScopedPointer<ConfigurationManager> restarted(newStore());
        restarted->readConfigFile();
        restarted->saveConfigFile();
        QCOMPARE(configFile(), first);
    }

    void lineIsAppliedOrRefused_data()
    {
        // `expected` is what the property reads after loading, so a refused line has the setting's
        // default there. `logged` marks the rows for which the store must print its warning with
        // the key.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("logged");

        QTest::newRow("number") << QByteArray("soundLevel=55") << QByteArray("soundLevel")
                                << QVariant(55) << false;
        QTest::newRow("text on a CR LF line")
            << QByteArray("storeNumber=1234\r") << QByteArray("storeNumber")
            << QVariant(QStringLiteral("1234")) << false;
        QTest::newRow("not a number") << QByteArray("soundLevel=loud") << QByteArray("soundLevel")
                                      << QVariant(100) << true;
        // Empty text means different things by type: a number refuses it, logs the key and stays
        // at 100, while a bool in the next row takes it as false without the warning.
        QTest::newRow("empty number") << QByteArray("soundLevel=") << QByteArray("soundLevel")
                                      << QVariant(100) << true;
        QTest::newRow("bool empty") << QByteArray("useFirstEnabled=") << QByteArray("useFirstEnabled")
                                    << QVariant(false) << false;
        QTest::newRow("bool FALSE") << QByteArray("useFirstEnabled=FALSE")
                                    << QByteArray("useFirstEnabled") << QVariant(false) << false;
        QTest::newRow("bool 0") << QByteArray("useFirstEnabled=0") << QByteArray("useFirstEnabled")
                                << QVariant(false) << false;
        // "no" is not one of the texts that mean false, so it switches the setting on. The row
        // uses splitViewEnabled because its default is 0; with a setting that starts at 1 the
        // result would look the same as a refusal.
        QTest::newRow("bool other text") << QByteArray("splitViewEnabled=no")
                                         << QByteArray("splitViewEnabled") << QVariant(true) << false;
        QTest::newRow("value with equals signs")
            << QByteArray("wifiPassword=a=b==c=d") << QByteArray("wifiPassword")
            << QVariant(QStringLiteral("a=b==c=d")) << false;
        // objectName is a real property of any QObject, so a reader that sets whatever property
        // the key names would let the file rename the store. The name has to stay as the test set
        // it.
        QTest::newRow("object name") << QByteArray("objectName=x") << QByteArray("objectName")
                                     << QVariant(QStringLiteral("configManager")) << true;
        QTest::newRow("identity key") << QByteArray("serialNumber=123")
                                      << QByteArray("serialNumber") << QVariant(QString()) << true;
        // systemConfigured is an outcome of the start-up machine. It exists as a property, but a
        // line in the file must not claim the work is done.
        QTest::newRow("running flag") << QByteArray("systemConfigured=1")
                                      << QByteArray("systemConfigured") << QVariant(false) << true;
        QTest::newRow("level-2 code") << QByteArray("passwdL2=4444") << QByteArray("passwdL2")
                                      << QVariant(QStringLiteral("4444")) << false;
        // An empty code does not clear the access code: the built-in one stays in force. The row
        // above shows that a code of digits for the same key is taken.
        QTest::newRow("empty level-2 code") << QByteArray("passwdL2=") << QByteArray("passwdL2")
                                            << QVariant(QStringLiteral("864202")) << false;
        QTest::newRow("non-digit customer code")
            << QByteArray("passwdKwoAccess=12a4") << QByteArray("passwdKwoAccess")
            << QVariant(QStringLiteral("642519")) << false;
        QTest::newRow("no equals sign") << QByteArray("soundLevel") << QByteArray("soundLevel")
                                        << QVariant(100) << false;
        // An older file, or the other controller's, may still name the update source and
        // key: passed over without a word, and never a setting here.
        QTest::newRow("update source") << QByteArray("updateSourceUrl=https://h.invalid/p.tar.gz")
                                       << QByteArray("updateSourceUrl") << QVariant() << false;
        // An invalid QVariant is what QObject::property() gives for a name it does not know, so
        // this row and the one before it also prove that the store has no such property, not even
        // a dynamic one.
        QTest::newRow("update key") << QByteArray("updateSigningKeyPath=/root/productsList.txt")
                                    << QByteArray("updateSigningKeyPath") << QVariant() << false;
        // The key is compared with its blank included: "soundLevel " is not "soundLevel", so the
        // line is refused and the value stays at 100.
        QTest::newRow("space in key") << QByteArray("soundLevel =5") << QByteArray("soundLevel")
                                      << QVariant(100) << true;
    }

    void lineIsAppliedOrRefused()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, expected);
        QFETCH(bool, logged);
        // The line stands between blank lines, so each row also shows that blank lines are skipped
        // and do not end the reading.
        QVERIFY(writeConfigFile("\n" + line + "\n\n"));

        QScopedPointer<ConfigurationManager> store(newStore());
        store->setObjectName(QStringLiteral("configManager"));
        QSignalSpy read(store.data(), &ConfigurationManager::configFileRead);
        // ignoreMessage() makes the test fail if the warning does not come, so it has to be set up
        // before the file is read. For rows with `logged` false a warning is not checked for; it
        // would merely appear in the output.
        if (logged) {
            const QByteArray key = line.left(line.indexOf('='));
            QTest::ignoreMessage(QtWarningMsg,
                                 "Unable to set JEX config property: \"" + key + "\"");
        }
        store->readConfigFile();
        QCOMPARE(read.count(), 1);
        QCOMPARE(store->property(property.constData()), expected);
        // QObject::setProperty() with an undeclared name quietly creates a dynamic property. An
        // empty list proves that no unknown key got in that way.
        QVERIFY(store->dynamicPropertyNames().isEmpty());

        // passwdL2 is accepted from the file but is not among the saved keys, so the count stays
        // at 52 whether the row's line was applied, refused or skipped.
        store->saveConfigFile();
        QCOMPARE(fileLines(configFile()).size(), 52);
    }

    // Other editors end lines in their own way, and some start the file with a UTF-8
    // byte-order mark: the values come through all the same. readConfigFile also hands
    // the lines to the Wi-Fi check, which would undo a network read with a CR left in it.
    void fileIsReadWhateverItsLineEnds_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("LF") << QByteArray() << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray() << QByteArray("\r\n");
        QTest::newRow("CR CR LF") << QByteArray() << QByteArray("\r\r\n");
        // With lone CRs the content has no LF at all, so a reader that splits at LF alone would
        // see one long line starting with soundLevel.
        QTest::newRow("lone CR") << QByteArray() << QByteArray("\r");
        QTest::newRow("byte-order mark, LF") << QByteArray("\xEF\xBB\xBF") << QByteArray("\n");
    }

    void fileIsReadWhateverItsLineEnds()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, lineEnd);
        const QList<QByteArray> given = {
            "soundLevel=60",          "storeNumber=Store 12",   "languageId=fra",
            "useFirstEnabled=0",      "prodNameLength=12",      "timeZoneIndex=5",
            "wifiSSID=Kitchen Net",   "wifiPassword=p=ss==word", "ipAddress=10.1.2.3",
        };
        QVERIFY(writeConfigFile(head + given.join(lineEnd) + lineEnd));
        // Starts from the defaults and lets the given values overwrite the same keys, so the
        // comparison also shows that the other settings did not move. Order is not checked here,
        // since both sides are hashes.
        QHash<QByteArray, QByteArray> expected = settingValues(kDefaultFile);
        expected.insert(settingValues(given.join('\n')));

        QScopedPointer<ConfigurationManager> store(newStore());
        const QStringList warnings = warningsOf([&] { store->readConfigFile(); });
        QCOMPARE(warnings, QStringList());
        store->saveConfigFile();
        QCOMPARE(settingValues(configFile()), expected);
    }

    // Qt would cut a number beyond an int to its low 32 bits (2147483648 turned into
    // -2147483648): the key keeps its value and the log says which key and why.
    void intKeyTakesOnlyWhatAnIntHolds_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("refused");
        QTest::newRow("just above") << QByteArray("soundLevel") << QByteArray("2147483648") << 100
                                    << true;
        QTest::newRow("just below") << QByteArray("soundLevel") << QByteArray("-2147483649")
                                    << 100 << true;
        // Too long for a 64-bit integer as well, so the range check cannot rely on parsing into a
        // wider type first. The message has to be the same as for a number that is just out of
        // range.
        QTest::newRow("beyond 64 bits")
            << QByteArray("soundLevel") << QByteArray("99999999999999999999") << 100 << true;
        // 4294967296 is 2 to the power of 32, so its low 32 bits are all zero. Cut down to an int
        // it would turn the label font size into 0 instead of leaving it at 24.
        QTest::newRow("low 32 bits zero")
            << QByteArray("labelFontSize") << QByteArray("4294967296") << 24 << true;
        QTest::newRow("with blanks") << QByteArray("powerSource") << QByteArray(" 2147483648 ")
                                     << 240 << true;
        QTest::newRow("largest") << QByteArray("soundLevel") << QByteArray("2147483647")
                                 << 2147483647 << false;
        // numeric_limits is needed because 2147483648 does not fit an int: the literal -2147483648
        // would have a wider type and not match the int column of the table.
        QTest::newRow("smallest") << QByteArray("timeZoneIndex") << QByteArray("-2147483648")
                                  << std::numeric_limits<int>::min() << false;
    }

    void intKeyTakesOnlyWhatAnIntHolds()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, text);
        QFETCH(int, expected);
        QFETCH(bool, refused);
        // The second line shows that a refused number does not stop the reader: storeNumber must
        // still arrive as 77.
        QVERIFY(writeConfigFile(key + "=" + text + "\nstoreNumber=77\n"));

        QScopedPointer<ConfigurationManager> store(newStore());
        const QStringList warnings = warningsOf([&] { store->readConfigFile(); });
        // Comparing the whole list pins the text and the number of warnings together. An accepted
        // number must log nothing, and a refused one exactly this single line.
        QCOMPARE(warnings,
                 refused ? QStringList("Setting " + key
                                       + " refused: a number outside -2147483648 to 2147483647")
                         : QStringList());
        QCOMPARE(store->property(key.constData()), QVariant(expected));
        QCOMPARE(store->get_storeNumber(), QStringLiteral("77"));

        store->saveConfigFile();
        QCOMPARE(settingValues(configFile()).value(key), QByteArray::number(expected));
    }

    // A store number from the cloud tries to add a line of its own.
    void valuesCannotInjectLines()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        // The save takes the line break out and keeps the rest, so "7", LF, "passwdL2=0000"
        // becomes the one line "storeNumber=7passwdL2=0000". Left in, the break would make the
        // tail a setting of its own at the next start.
        store->set_storeNumber(QStringLiteral("7\npasswdL2=0000"));
        store->set_wifiSSID(QStringLiteral("Guest\r\nwifiPassword=open"));
        store->saveConfigFile();
        const QList<QByteArray> lines = fileLines(configFile());
        QCOMPARE(lines.size(), 52);
        QVERIFY(lines.contains("storeNumber=7passwdL2=0000"));
        QVERIFY(lines.contains("wifiSSID=Guestwifipassword=open")
                || lines.contains("wifiSSID=GuestwifiPassword=open"));
        QVERIFY(!configFile().contains("\npasswdL2"));

        // Reading the file back is the decisive check: the key ends at the first equals sign, so
        // the whole tail belongs to storeNumber, and the access code and the Wi-Fi pass phrase
        // keep their defaults.
        QScopedPointer<ConfigurationManager> restarted(newStore());
        restarted->readConfigFile();
        QCOMPARE(restarted->get_passwdL2(), QStringLiteral("864202"));
        QCOMPARE(restarted->get_wifiPassword(), QString());
        QCOMPARE(restarted->get_storeNumber(), QStringLiteral("7passwdL2=0000"));
    }

    void emptyFileChangesNothing()
    {
        QVERIFY(writeConfigFile("\n\n\n"));
        QScopedPointer<ConfigurationManager> store(newStore());
        QSignalSpy read(store.data(), &ConfigurationManager::configFileRead);
        QSignalSpy sound(store.data(), &ConfigurationManager::soundLevelChanged);
        store->readConfigFile();
        QCOMPARE(read.count(), 1);
        // A file with no settings still counts as read, so configFileRead comes once, but no
        // writer may announce a change. A missing file, in the next test, does not send
        // configFileRead at all.
        QCOMPARE(sound.count(), 0);
        store->saveConfigFile();
        QCOMPARE(configFile(), kDefaultFile);
    }

    void missingFileKeepsDefaults()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        // 120 differs from the default of 240, so the last check can tell a value that was kept
        // from one that was reset to the default.
        store->set_powerSource(120);
        QSignalSpy read(store.data(), &ConfigurationManager::configFileRead);
        QTest::ignoreMessage(QtWarningMsg, "Unable to Open File !!! No config defaults.");
        store->readConfigFile();
        QCOMPARE(read.count(), 0);
        QCOMPARE(store->get_powerSource(), 120);
    }

    void unwritableFileIsReported()
    {
        // A folder at that path makes opening it for writing fail even for root, whom permission
        // bits would not stop. The final check makes sure the failed save has not removed or
        // replaced it.
        QVERIFY(m_tree->makeFolders("/root/config.txt"));   // a folder in its way
        QScopedPointer<ConfigurationManager> store(newStore());
        QTest::ignoreMessage(QtWarningMsg, "Unable to Open File for writing !!! No config saved.");
        store->saveConfigFile();
        QVERIFY(QFileInfo(m_tree->filePath("/root/config.txt")).isDir());
    }

    // A process killed in the middle of a save leaves the old or the new file.
    void killDuringSaveNeverTearsTheFile()
    {
        // Both possible contents are produced here first, by the same save code and with the same
        // settings as the child uses, so they can be compared byte for byte. The file then holds
        // the second one, so a child killed before its first save also leaves a valid content.
        QScopedPointer<ConfigurationManager> store(newStore());
        store->set_importedMenu(longValue('a'));
        store->saveConfigFile();
        const QByteArray contentA = configFile();
        store->set_importedMenu(longValue('b'));
        store->saveConfigFile();
        const QByteArray contentB = configFile();
        QVERIFY(contentA != contentB);

        for (int round = 0; round < 25; ++round) {
            TiedProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // This variable is what makes main() enter the save loop in the child. The rest of the
            // environment is copied from this process, since the child builds no BoardTree of its
            // own.
            env.insert(kSaveLoopVariable, "1");
            child.setProcessEnvironment(env);
            child.setStandardOutputFile(QProcess::nullDevice());
            child.setStandardErrorFile(QProcess::nullDevice());
            child.start(QCoreApplication::applicationFilePath(), QStringList());
            QVERIFY(child.waitForStarted());
            // Waits 20 to 79 ms, as bounded(60) gives 0 to 59. The random part spreads the kills
            // over different moments of a save, and the 25 rounds raise the chance of hitting one
            // in the middle.
            QTest::qWait(20 + QRandomGenerator::global()->bounded(60));
            child.kill();
            // The file is read after the child is really gone; until then it could still be
            // saving, and the content seen would not be the one the kill left behind.
            QVERIFY(child.waitForFinished());
            const QByteArray seen = configFile();
            QVERIFY2(seen == contentA || seen == contentB,
                     qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(seen.size())));
        }
    }

    // ---- writers ----

    void writersEmitAsTheTableSays_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        // Number of notify signals for two identical writes in a row: 2 means the writer announces
        // each call, 1 that it announces a real change, 0 that it stays silent. Rows with 1 need a
        // value other than the default, or even the first write would change nothing and the count
        // would be 0.
        QTest::addColumn<int>("emits");

        const auto row = [](const char* name, const QVariant& value, int emits) {
            QTest::newRow(name) << QByteArray(name) << value << emits;
        };
        row("useFirstEnabled", true, 2);
        row("splitViewEnabled", false, 2);
        row("groupDotsEnabled", true, 2);
        row("prodNameLength", 8, 2);
        row("labelFontSize", 24, 2);
        row("individualDPEnabled", false, 2);
        row("screenOrientation", 0, 2);
        row("usbPath", QStringLiteral("/media/"), 2);
        row("localPath", QStringLiteral("/root/fwupdate/"), 2);
        row("cabinetConfiguration", -1, 2);
        row("systemConfigured", false, 2);
        row("ioBoardFirmwareVersion0", QStringLiteral("?.?.?"), 2);
        row("ioBoardFirmwareVersion4", QStringLiteral("1.0.0"), 2);
        row("iotSoftwareVersion", QStringLiteral("?.?.?"), 2);
        row("iotType", QStringLiteral("KWO_BRVAWS"), 2);
        row("passwdL1", QStringLiteral("7915"), 2);
        row("passwdL2", QStringLiteral("864202"), 2);
        row("passwdL3", QStringLiteral("1111"), 2);
        row("passwdL4", QStringLiteral("815032"), 2);
        row("soundLevel", 50, 1);
        row("menuBarColor", QStringLiteral("#112233"), 1);
        row("languageId", QStringLiteral("spa"), 1);
        row("demoModeFlag", true, 1);
        row("powerSource", 120, 1);
        row("timeZoneIndex", 3, 1);
        row("cabinetIndex", 2, 1);
        row("cabinetNameIndex", 1, 1);
        row("storeNumber", QStringLiteral("42"), 1);
        row("modelNumber", QStringLiteral("M1"), 1);
        row("serialNumber", QStringLiteral("S1"), 1);
        row("passwdKwoAccess", QStringLiteral("1234"), 1);
        row("passwdKwoKIvO", QStringLiteral("4321"), 1);
        row("readerFirmwareVersion1", QStringLiteral("1.2.3"), 1);
        row("iotSdkVersion", QStringLiteral("2.0.0"), 1);
        row("productsEditEnabled", true, 1);
        row("firmwareVersion", QStringLiteral("x"), 1);
        row("wifiPassword", QStringLiteral("secret"), 1);
        row("ipAddress", QStringLiteral("10.0.0.1"), 1);
        // The value is stored but the notify signal is not sent, so a binding on this property
        // would not refresh by itself after a write.
        row("uuidNumber", QStringLiteral("abc"), 0);
    }

    void writersEmitAsTheTableSays()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(int, emits);
        QScopedPointer<ConfigurationManager> store(newStore());
        const QMetaObject* meta = store->metaObject();
        // Finds the notify signal through the property's name at run time, so a new setting needs
        // a new table row and no new code. A property without such a signal stops at the next
        // check.
        const QMetaProperty metaProperty = meta->property(meta->indexOfProperty(property));
        QVERIFY(metaProperty.hasNotifySignal());
        QSignalSpy spy(store.data(), metaProperty.notifySignal());
        QVERIFY(store->setProperty(property, value));
        QVERIFY(store->setProperty(property, value));
        QCOMPARE(spy.count(), emits);
        QCOMPARE(store->property(property), value);
    }

    void demoModeAnnouncesEachChangeOnce()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        QSignalSpy enabled(store.data(), &ConfigurationManager::demoModeEnabled);
        QSignalSpy disabled(store.data(), &ConfigurationManager::demoModeDisabled);
        store->set_demoModeFlag(true);
        // Repeating the value already set must not announce it again, so the three calls give one
        // enabled and one disabled signal.
        store->set_demoModeFlag(true);
        store->set_demoModeFlag(false);
        QCOMPARE(enabled.count(), 1);
        QCOMPARE(disabled.count(), 1);
    }

    void orientationSignalCarriesNonZero()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        QSignalSpy spy(store.data(), &ConfigurationManager::screenOrientationChanged);
        store->set_screenOrientation(2);
        // The argument is read as a bool, so for orientation 2 this asks for non-zero and not for
        // the exact number.
        QCOMPARE(spy.takeFirst().at(0).toBool(), true);
    }

    void managerCodeKeepsPreviousAndRefusesBadCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digits") << QStringLiteral("2468") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("letters") << QStringLiteral("12ab") << false;
        QTest::newRow("space") << QStringLiteral("12 4") << false;
        // These are Arabic-Indic digits. QChar::isDigit() accepts them, so a check built on it
        // would let the code through; a code may hold 0 to 9 alone.
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0661\u0662\u0663") << false;
    }

    void managerCodeKeepsPreviousAndRefusesBadCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, accepted);
        QScopedPointer<ConfigurationManager> store(newStore());
        QSignalSpy spy(store.data(), &ConfigurationManager::passwdL1Changed);
        store->set_passwdL1(code);
        // A refused code leaves no trace: no signal, the old code still in force and the previous
        // code still empty. An accepted one moves the old code into prevPasswdL1.
        QCOMPARE(spy.count(), accepted ? 1 : 0);
        QCOMPARE(store->get_passwdL1(), accepted ? code : QStringLiteral("7915"));
        QCOMPARE(store->get_prevPasswdL1(), accepted ? QStringLiteral("7915") : QString());
    }

    // Settings arrive from the cloud agent, the peer controller and config.txt: an
    // overlong value is refused whole, and the log line leaves the value out.
    void overlongTextIsRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("longest");
        // False for the keys that config.txt may not set; for them the test stops after the direct
        // write.
        QTest::addColumn<bool>("configKey");
        QTest::newRow("manager code") << "passwdL1" << 16 << true;
        QTest::newRow("service code") << "passwdL3" << 16 << true;
        QTest::newRow("customer code") << "passwdKwoAccess" << 16 << true;
        QTest::newRow("store number") << "storeNumber" << 32 << true;
        QTest::newRow("serial number") << "serialNumber" << 32 << false;
        QTest::newRow("model number") << "modelNumber" << 32 << false;
        QTest::newRow("language") << "languageId" << 16 << true;
        QTest::newRow("menu bar colour") << "menuBarColor" << 32 << true;
        QTest::newRow("Wi-Fi name") << "wifiSSID" << 32 << true;
        QTest::newRow("Wi-Fi pass phrase") << "wifiPassword" << 64 << true;
        QTest::newRow("imported menu") << "importedMenu" << 512 << true;
    }

    void overlongTextIsRefused()
    {
        QFETCH(QString, key);
        QFETCH(int, longest);
        QFETCH(bool, configKey);
        const QByteArray name = key.toLatin1();
        QScopedPointer<ConfigurationManager> store(newStore());
        const QVariant before = store->property(name);

        // Exactly the longest text allowed, which must still be accepted. It is made of digits
        // because the access codes take nothing else, so one filler works for all rows.
        const QString fits(longest, QLatin1Char('7'));
        store->setProperty(name, fits);
        QCOMPARE(store->property(name).toString(), fits);

        const QString huge(1 << 20, QLatin1Char('3'));
        QStringList warnings;
        g_capturedWarnings = &warnings;
        const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
        // setProperty() reports success even when the writer turns the value down, so the result
        // is read back instead. The text is 1048576 characters of "3", easy to tell from the "7"
        // text that must survive.
        store->setProperty(name, huge);
        qInstallMessageHandler(previous);
        g_capturedWarnings = nullptr;
        QCOMPARE(store->property(name).toString(), fits);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains(key));
        // Four of the filler characters in a row would mean that part of the refused value reached
        // the log.
        QVERIFY(!warnings.first().contains(QStringLiteral("3333")));

        if (!configKey)
            return;
        // The same through config.txt: the line is refused, the file stays sane.
        QVERIFY(writeConfigFile(name + "=" + huge.toLatin1() + "\n"));
        QScopedPointer<ConfigurationManager> loaded(newStore());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(key + ".*refused"));
        loaded->readConfigFile();
        QCOMPARE(loaded->property(name), before);
        loaded->saveConfigFile();
        // The default file is far below 4096 bytes, so this fails if any large part of the
        // megabyte value found its way into the saved file.
        QVERIFY(configFile().size() < 4096);
    }

    void languageKeepsPrevious()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        store->set_languageId(QStringLiteral("fra"));
        QCOMPARE(store->get_prevLanguageId(), QStringLiteral("eng_USA"));
    }

    void storeNumberSignalCarriesOldValue()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        QSignalSpy spy(store.data(), &ConfigurationManager::storeNumberChanged);
        store->set_storeNumber(QStringLiteral("1234"));
        QCOMPARE(spy.count(), 1);
        // The new value comes first and the old one second; a slot that swaps them would still
        // compile, as both are texts.
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("1234"));
        QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("N.A."));
    }

    // ---- screen services ----

    void timeZones_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 0 << "UTC-12:00" << "UTC-12:00";
        // The id keeps two digits for the hour while the name drops the leading zero: UTC-09:00 is
        // shown as UTC-9:00. The two cannot stand in for each other.
        QTest::newRow("short name") << 3 << "UTC-09:00" << "UTC-9:00";
        QTest::newRow("UTC") << 14 << "UTC" << "UTC";
        QTest::newRow("quarter hour") << 23 << "UTC+05:45" << "UTC+5:45";
        QTest::newRow("last") << 33 << "UTC+13:00" << "UTC+13:00";
        // There are 34 zones, rows 0 to 33. An index outside them gives empty texts, both from the
        // name lookup and after it has been stored as the current zone.
        QTest::newRow("past the end") << 34 << QString() << QString();
        QTest::newRow("negative") << -1 << QString() << QString();
    }

    void timeZones()
    {
        QFETCH(int, row);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QScopedPointer<ConfigurationManager> store(newStore());
        QCOMPARE(store->timeZonesModel()->rowCount(), 34);
        QCOMPARE(store->getTimeZoneName(row), name);
        store->set_timeZoneIndex(row);
        QCOMPARE(store->getCurrentTimeZoneId(), id);
        const QHash<int, QByteArray> roles = store->timeZonesModel()->roleNames();
        // Qt::UserRole is 256, so 257 and 258 are the first two roles a model may define itself.
        // Views in QML find the values by these role names.
        QCOMPARE(roles.value(257), QByteArray("timeZoneId"));
        QCOMPARE(roles.value(258), QByteArray("name"));
    }

    void colours_data()
    {
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("v");
        QTest::addColumn<QString>("name");
        QTest::newRow("red") << 0.0 << 1.0 << 1.0 << "#ff0000";
        // Hue, saturation and value run from 0 to 1, so a third of the circle is 120 degrees,
        // which is green, and two thirds are blue.
        QTest::newRow("green") << 1.0 / 3 << 1.0 << 1.0 << "#00ff00";
        QTest::newRow("white") << 0.0 << 0.0 << 1.0 << "#ffffff";
        QTest::newRow("blue") << 2.0 / 3 << 1.0 << 1.0 << "#0000ff";
    }

    void colours()
    {
        QFETCH(double, h);
        QFETCH(double, s);
        QFETCH(double, v);
        QFETCH(QString, name);
        QScopedPointer<ConfigurationManager> store(newStore());
        const QString colour = store->colorFromHsv(h, s, v);
        QCOMPARE(colour.size(), 7);
        QCOMPARE(colour, name);
        // The three getters must undo colorFromHsv(). Despite its name colorGetLumF() has to
        // return the HSV value: for red that is 1.0, while a lightness of 0.5 would come back as a
        // darker red. White passes its hue of -1 through here, so colorFromHsv() must accept that
        // too.
        QCOMPARE(store->colorFromHsv(store->colorGetHueF(name), store->colorGetSatF(name),
                                     store->colorGetLumF(name)),
                 name);
    }

    void colourWithoutHue()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        // White has no hue, and Qt reports -1 for such colours instead of an angle, so callers
        // must be ready for a number outside 0 to 1.
        QCOMPARE(store->colorGetHueF(QStringLiteral("white")), -1.0);
        QCOMPARE(store->colorGetLumF(QStringLiteral("white")), 1.0);
    }

    void digest()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        // Despite its name the method makes an MD5 digest, written as 32 lower-case hex digits.
        // The text cannot be read back from it; two texts can merely be compared by their digests.
        QCOMPARE(store->encryptString(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
        QCOMPARE(store->encryptString(QStringLiteral("abc")),
                 QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    }

    void cabinetName_data()
    {
        QTest::addColumn<int>("nameIndex");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("reserve") << 0 << 0 << "Reserve Cabinet #1";
        // The name index chooses the wording and the cabinet index the number, which is shown
        // counted from 1: index 2 becomes #3. A name index without a wording, as in the next row,
        // gives a fixed text with no number.
        QTest::newRow("point of use") << 1 << 2 << "Point-of-Use Cabinet #3";
        QTest::newRow("other") << 2 << 0 << "Name Not Set";
    }

    void cabinetName()
    {
        QFETCH(int, nameIndex);
        QFETCH(int, index);
        QFETCH(QString, name);
        QScopedPointer<ConfigurationManager> store(newStore());
        store->setCabinetNameIndex(nameIndex);
        store->setCabinetIndex(index);
        QCOMPARE(store->getCabinetName(), name);
    }

    void settingsValuesAndMaskedLog()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        QTest::ignoreMessage(QtDebugMsg, "Set uiSkin/menuBar to #123456");
        store->setValue(QStringLiteral("uiSkin/menuBar"), QStringLiteral("#123456"));
        // The value of a pass phrase must not reach the log, while an ordinary key such as
        // uiSkin/menuBar is logged in full. Both expected lines are set up before the call, since
        // ignoreMessage() acts on messages that come later.
        QTest::ignoreMessage(QtDebugMsg, "Set wifiPassword to ********");
        store->setValue(QStringLiteral("wifiPassword"), QStringLiteral("hunter2"));
        QCOMPARE(store->value(QStringLiteral("uiSkin/menuBar"), QString()).toString(),
                 QStringLiteral("#123456"));
        QCOMPARE(store->value(QStringLiteral("uiSkin/none"), 7).toInt(), 7);
        store->saveConfigFile();
        QSettings settings(QStringLiteral("Brovask"), QStringLiteral("JEX"));
        QVERIFY(QFile::exists(settings.fileName()));
        // Confirms that the redirection from initTestCase() took effect, and so that the test did
        // not touch the real settings folder.
        QVERIFY(settings.fileName().startsWith(m_settingsHome.path()));
    }

    // ---- start-up machine ----

    void machineConfiguresWithGoodReplies()
    {
        FakeHub hub;
        hub.hasMirrorDisplay = true;
        hub.cabinetConfiguration = 6;
        CanbusManager can;
        // Hub and CAN manager are declared before the store, so they are destroyed after it and
        // the pointers it was given stay valid for its whole life.
        RecordingStore store(nullptr, &can, true, 1, &hub);
        store.set_powerSource(208);
        QSignalSpy configured(&store, &ConfigurationManager::systemConfiguredChanged);
        store.start();
        // start() takes effect in the event loop, so the first request appears later and has to be
        // waited for. The same goes for each step that follows an emitted reply.
        QTRY_COMPARE(store.requests.size(), 1);
        QCOMPARE(activeStateNames(&store),
                 QStringList({ "\"enabled\"", "\"readConfiguration\"", "\"unconfigured\"" }));
        // A copy, not a reference: the next reply appends to the list, and growing the list may
        // move its entries.
        RecordingStore::Request r = store.requests.at(0);
        QCOMPARE(r.write, false);
        QCOMPARE(r.start, quint16(0));
        QCOMPARE(r.quantity, quint8(1));
        QCOMPARE(r.retryCount, quint8(4));
        QCOMPARE(r.info->objectName(), QStringLiteral("cabinetConfInfo"));

        // Plays the board's answer. A good reply to the read of register 0 makes the machine write
        // the hub's cabinet configuration, 6 here, to register 1. The recorded values are those
        // held at the moment of the request, because RecordingStore copies them there.
        emit r.info->pollReplyGood();
        QTRY_COMPARE(store.requests.size(), 2);
        r = store.requests.at(1);
        QVERIFY(r.write);
        QCOMPARE(r.start, quint16(1));
        QCOMPARE(r.retryCount, quint8(1));
        QVERIFY(r.overrideFakeMode);
        QCOMPARE(r.values, QList<quint16>({ 6 }));
        QCOMPARE(store.get_cabinetConfiguration(), 6);

        emit r.info->pollReplyGood();
        QTRY_COMPARE(store.requests.size(), 3);
        r = store.requests.at(2);
        QCOMPARE(r.write, false);
        QCOMPARE(r.start, quint16(64));
        // Ten registers from 64 on cover the five boards with two registers each.
        QCOMPARE(r.quantity, quint8(10));
        QCOMPARE(r.retryCount, quint8(1));
        QCOMPARE(r.info->objectName(), QStringLiteral("iobfwvInfo"));

        // Board 1 reads 1.2.3; board 2's high byte is dropped.
        r.info->values = { 1, 515, 0xAB01, 0x0203, 0, 0x0A0B, 0, 0, 0xFFFF, 0xFFFF };
        // The registers are filled in before the signal, as the store reads them when it handles
        // it. Of each pair it uses the low byte of the first and both bytes of the second: 1 and
        // 515, which is 0x0203, give 1.2.3, and 0 and 0x0A0B give 0.10.11.
        emit r.info->pollReplyGood();
        QTRY_COMPARE(store.get_systemConfigured(), true);
        QCOMPARE(configured.count(), 1);
        QCOMPARE(activeStateNames(&store), QStringList({ "\"configured\"", "\"enabled\"" }));
        QCOMPARE(store.get_ioBoardFirmwareVersion0(), QStringLiteral("1.2.3"));
        QCOMPARE(store.get_ioBoardFirmwareVersion1(), QStringLiteral("1.2.3"));
        QCOMPARE(store.get_ioBoardFirmwareVersion2(), QStringLiteral("0.10.11"));
        QCOMPARE(store.get_ioBoardFirmwareVersion4(), QStringLiteral("255.255.255"));
        // The test does not call saveConfigFile(), so the machine itself must have saved the
        // versions and the cabinet configuration by the time it is configured.
        QVERIFY(configFile().startsWith("ioBoardFirmwareVersion0=1.2.3\n"));
        QVERIFY(configFile().contains("\ncabinetConfiguration=6\n"));

        // With a mirror: versions over CAN and the power source to the board.
        QCOMPARE(store.requests.size(), 4);
        r = store.requests.at(3);
        QVERIFY(r.write);
        QCOMPARE(r.start, quint16(101));
        // The 208 set before the start goes to register 101. Unlike the write of the
        // configuration, this one leaves overrideFakeMode off.
        QCOMPARE(r.values, QList<quint16>({ 208 }));
        QVERIFY(!r.overrideFakeMode);
        QCOMPARE(can.pendingRequests().size(), 1);
        QCOMPARE(can.pendingRequests().at(0)->get_multiId(), 7);
    }

    void machineWithoutPeerSendsNothingMore()
    {
        FakeHub hub;
        CanbusManager can;
        RecordingStore store(nullptr, &can, true, 32, &hub);
        store.start();
        QTRY_COMPARE(store.requests.size(), 1);
        emit store.requests.at(0).info->pollReplyGood();
        QTRY_COMPARE(store.requests.size(), 2);
        emit store.requests.at(1).info->pollReplyGood();
        QTRY_COMPARE(store.requests.size(), 3);
        emit store.requests.at(2).info->pollReplyGood();
        QTRY_COMPARE(store.get_systemConfigured(), true);
        // Both display flags of the hub are off by default. In the test above the fourth request
        // was already recorded once systemConfigured was true, so checking at the same point is
        // enough to show that it does not come here.
        QCOMPARE(store.requests.size(), 3);
        QCOMPARE(can.pendingRequests().size(), 0);
    }

    // The hub may make itself the parent only after building the store.
    void hubMadeParentLaterGivesTheConfiguration()
    {
        FakeHub hub;
        // 9 differs from the 6 a FakeHub starts with, so the value can only have come from this
        // hub.
        hub.cabinetConfiguration = 9;
        RecordingStore store(nullptr, nullptr, true, 1, nullptr);
        // The store must look for its hub after construction, when the configuration is needed.
        // The hub is declared first so that the store is destroyed before it; the other way round
        // the hub would delete a child that lives on the stack.
        store.setParent(&hub);
        store.start();
        QTRY_COMPARE(store.requests.size(), 1);
        emit store.requests.at(0).info->pollReplyGood();
        QTRY_COMPARE(store.requests.size(), 2);
        QCOMPARE(store.requests.at(1).values, QList<quint16>({ 9 }));
        QCOMPARE(store.get_cabinetConfiguration(), 9);
    }

    void machineDisablesOnTimeout_data()
    {
        // How many requests are answered well before the next one times out, so the rows fail the
        // machine at its first, second and third request.
        QTest::addColumn<int>("goodReplies");
        QTest::newRow("register 0 read") << 0;
        QTest::newRow("register 1 write") << 1;
        QTest::newRow("version read") << 2;
    }

    void machineDisablesOnTimeout()
    {
        QFETCH(int, goodReplies);
        FakeHub hub;
        RecordingStore store(nullptr, nullptr, true, 1, &hub);
        store.start();
        for (int i = 0; i < goodReplies; ++i) {
            QTRY_COMPARE(store.requests.size(), i + 1);
            emit store.requests.at(i).info->pollReplyGood();
        }
        QTRY_COMPARE(store.requests.size(), goodReplies + 1);
        // Created after the good replies, so it counts what the timeout causes. One signal is
        // expected although the flag was false already, since this writer announces unchanged
        // values too.
        QSignalSpy configured(&store, &ConfigurationManager::systemConfiguredChanged);
        QTest::ignoreMessage(QtWarningMsg, "Configuration is disabled");
        emit store.requests.last().info->pollReplyTimedOut();
        QTRY_COMPARE(activeStateNames(&store), QStringList({ "\"disabled\"" }));
        // After one or two good replies the store had already taken over 6 from the hub, so
        // disabling must put the value back to -1.
        QCOMPARE(store.get_cabinetConfiguration(), -1);
        QCOMPARE(configured.count(), 1);
        QCOMPARE(store.get_systemConfigured(), false);
        const QObject* transition = store.findChild<QObject*>("t_cabinetConfInfo_reply_timeout");
        QVERIFY(transition);
        QCOMPARE(transition->property("action").toString(), QStringLiteral("signal, this::disable()"));
    }

    void machineIgnoresErrorReplies()
    {
        FakeHub hub;
        RecordingStore store(nullptr, nullptr, true, 1, &hub);
        store.start();
        QTRY_COMPARE(store.requests.size(), 1);
        emit store.requests.at(0).info->pollReplyError();
        // Nothing is expected to change, so there is no condition to wait for. Events already
        // queued have to be handled first, or the checks would pass before the machine had a
        // chance to react.
        QVERIFY(postedEventsHandled());
        QCOMPARE(activeStateNames(&store),
                 QStringList({ "\"enabled\"", "\"readConfiguration\"", "\"unconfigured\"" }));
        QCOMPARE(store.requests.size(), 1);
    }

    void machineReadsFilesAndLocksCookbook()
    {
        QVERIFY(writeConfigFile("soundLevel=33\n"));
        FakeHub hub;
        RecordingStore store(nullptr, nullptr, true, 1, &hub);
        // The flag starts as false, so it is set to true to make the machine's own reset visible.
        // By the first board request the file has been read, the flag cleared and the dialog asked
        // for once.
        store.set_productsEditEnabled(true);
        QSignalSpy dialog(&store, &ConfigurationManager::showSerialModelNumbersDialog);
        store.start();
        QTRY_COMPARE(store.requests.size(), 1);
        QCOMPARE(store.get_soundLevel(), 33);
        QCOMPARE(store.get_productsEditEnabled(), false);
        QCOMPARE(dialog.count(), 1);
    }

    void transitionsCarryTracerTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("trigSignal");
        QTest::addColumn<QString>("action");
        QTest::newRow("disable") << "t_enabled_disabled" << "this::disable()" << QString();
        QTest::newRow("detect") << "t_detect_configuration" << "m_cabinetConfInfo::pollReplyGood()"
                                << QString();
        // The action text ends in a newline, and the comparison is exact. These are plain texts
        // kept on the transitions, so renaming a method does not change them along with it.
        QTest::newRow("set") << "t_set_configuration" << "m_cabinetConfInfo::pollReplyGood()"
                             << "this->readIoBoardsFirmwareVersions()\n";
        QTest::newRow("detected") << "t_configuration_detected" << "m_iobfwvInfo::pollReplyGood()"
                                  << QString();
        QTest::newRow("version timeout") << "t_iobfwvInfo_reply_timeout"
                                         << "m_iobfwvInfo::pollReplyTimedOut()"
                                         << "signal, this::disable()";
    }

    void transitionsCarryTracerTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, trigSignal);
        QFETCH(QString, action);
        QScopedPointer<ConfigurationManager> store(newStore());
        // The transitions are found by object name in a store that was not started, so they have
        // to be built together with the store.
        const QObject* transition = store->findChild<QObject*>(name);
        QVERIFY(transition);
        QCOMPARE(transition->property("trigSignal").toString(), trigSignal);
        QCOMPARE(transition->property("action").toString(), action);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brovask"));
    QCoreApplication::setApplicationName(QStringLiteral("JEX"));
    // This has to come before the test object: the child runs the same program, and without the
    // branch it would run the whole suite and start children of its own.
    if (qEnvironmentVariableIsSet(kSaveLoopVariable))
        return runSaveLoop();
    tst_Config test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_config.moc"
