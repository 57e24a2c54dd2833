/*
 * Runs the device's network configuration store against a scratch directory tree and checks what
 * comes out of it: the supplicant, interfaces and settings files it writes, the tool starts
 * recorded in the tree's log, its signals and its log messages. A fresh tree and a fresh store are
 * made for each test row, the tree first, because the store works inside it. A test sets values,
 * calls one of the store's actions, lets the event loop run until the tools are done, and only
 * then compares. Waiting comes in two strengths: one for the tools the store itself counts as
 * busy, one that also covers processes and the restart timer it leaves running. Most tests pair a
 * data function with the test of the same name, and refusals are checked from both sides: the old
 * file is untouched and the log names the setting without its secret.
 */
#include "app/configurationmanager.h"
#include "networkboard.h"
#include "wifikeycheck.h"

#include <QDir>
#include <QNetworkInterface>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Shared by the tests that read the log. It is not emptied between rows, so a test clears it right
// after installing captureMessage; otherwise it would count the messages of an earlier row.
QStringList g_messages;

// While this handler is installed, messages go into the list instead of being printed. Tests take
// it off with qInstallMessageHandler(nullptr), which brings back Qt's default handler.
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages << message;
}

// Gives only the nine permission bits: a regular file with st_mode 0100600 comes out as 0600. A
// failed stat gives -1, which equals no mode, so a missing file fails the comparison.
int modeOf(const QString& path)
{
    // The word struct is needed here because stat is also the name of the function called on the
    // next line.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777)
                                                                   : -1;
}

// The start of the expected file for pass phrase and open networks. It ends inside the open
// network block, so a row adds the block's lines and the closing brace. The enterprise file has a
// different head and is spelled out in its own row.
const char* const kPskHead = "ctrl_interface=/var/run/wpa_supplicant\n"
                             "ctrl_interface_group=0\n"
                             "eapol_version=1\n"
                             "ap_scan=1\n"
                             "fast_reauth=1\n"
                             "\n"
                             "country=US\n"
                             "\n"
                             "network={\n";

// A name of `letters` letters with an accent, each two bytes of UTF-8.
QString accentedName(int letters)
{
    // Tells a limit in bytes from one in characters: 16 letters make 32 bytes and are accepted as
    // a network name, while 20 letters make 40 bytes and are refused although 20 characters would
    // fit.
    return QString(letters, QChar(0x00e9));
}

// Looks at the machine that runs the test, not at the board tree. reloadsRestartAfterTen() skips
// itself on a hit, since its expected tool starts hold only where no such interface exists.
bool hostHasWifiInterface()
{
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if (i.humanReadableName().contains(QLatin1String("wlan")))
            return true;
    return false;
}

} // namespace

class TestNetworkConfig : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsHome;
    // Both objects live for one test row: init() makes them and cleanup() deletes them, so no held
    // setting or logged tool start passes from one row to the next.
    NetworkBoard* m_board = nullptr;
    ConfigurationManager* m_store = nullptr;

    void waitForTools()
    {
        // The macro runs the event loop while it polls, which the store needs to see its tools
        // end. On a timeout it marks the test as failed and returns from this helper only; the
        // calling test carries on with its next line.
        QTRY_VERIFY_WITH_TIMEOUT(!m_store->networkToolsBusy(), 10000);
    }

    // Every tool the store started has ended, also those it does not wait for (ifup,
    // the restart chain, the scan), and no restart of Wi-Fi is still to come: nothing
    // more can start on its own.
    void waitForStartedTools()
    {
        waitForTools();
        // The timer is found by its object name, so the name given in the store and this text must
        // stay the same. The check below stops the helper before a null pointer is used.
        const QTimer* restart = m_store->findChild<QTimer*>(QStringLiteral("wifiRestartTimer"));
        QVERIFY(restart);
        // The three conditions are tested together because a restart passes from process to timer
        // and back to a process. Tested one after another, each could hold for a moment while the
        // chain is still between two steps.
        QTRY_VERIFY_WITH_TIMEOUT(m_store->findChildren<QProcess*>().isEmpty()
                                     && !restart->isActive() && !m_store->networkToolsBusy(),
                                 10000);
    }

    // Changes only the values the store holds. The tests call wpaSupplicantUpdate() or
    // reconfigureNetworkDevices() afterwards to get them into a file, and they expect no tool
    // start from the setters themselves.
    void setWifi(const QString& ssid, const QString& password, const QString& identity,
                 bool wpa)
    {
        m_store->set_wifiSSID(ssid);
        m_store->set_wifiPassword(password);
        m_store->set_wifiIdentity(identity);
        m_store->set_wpaEnabled(wpa);
    }

    // Reads the file as it is at this moment, without waiting. The read gives a marker text for a
    // file that does not exist, the one toolStarts() tests for, so a missing file does not pass
    // for an empty one.
    QByteArray supplicant() const { return m_board->read("/etc/wpa_supplicant.conf"); }

private slots:
    // QtTest calls this once, before the first init(). The variable has to be set before any store
    // exists, so that configuration Qt keeps under this path lands in the temporary directory and
    // not in the home of whoever runs the test.
    void initTestCase()
    {
        QVERIFY(m_settingsHome.isValid());
        qputenv("XDG_CONFIG_HOME", m_settingsHome.path().toUtf8());
    }

    // QtTest calls this before each test row, not just once for a test function.
    void init()
    {
        m_board = new NetworkBoard;
        // The tree must be the system root and hold its tools before the store is built on the
        // next line.
        QVERIFY(m_board->prepare());
        m_store = new ConfigurationManager(nullptr, nullptr, true, 0, nullptr);
        // Times are in milliseconds. As the tests that change them show, the second is how long a
        // tool may run before it is killed, and the third is the pause before the ifup of a Wi-Fi
        // restart. The short pause keeps the tests quick; tests about timing set their own values.
        m_store->setNetworkToolTiming(5000, 5000, 100);
    }

    // Also runs after a failed check, which leaves the test function early. A message handler
    // still installed at that point is taken off here, so it cannot swallow the output of later
    // tests.
    void cleanup()
    {
        qInstallMessageHandler(nullptr);
        // The store goes first, since its child processes and its files belong to the tree that
        // the next line removes.
        delete m_store;
        delete m_board;
    }

    // The expected column is the whole file, byte for byte, so a changed blank, an added line or
    // another order of lines fails the row.
    void supplicantTemplates_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("wpa");
        QTest::addColumn<QByteArray>("expected");

        // The percent sign and digit in the key must come out as typed; a template filled by
        // chained QString::arg() calls would take them for a place marker. The identity is set but
        // must not show up, because the network is not an enterprise one.
        QTest::newRow("psk") << "Kitchen" << "s3cret=%2" << "ignored" << false
                             << QByteArray(kPskHead) + "  ssid=\"Kitchen\"\n"
                                                       "  scan_ssid=1\n"
                                                       "  psk=\"s3cret=%2\"\n"
                                                       "  proto=RSN\n"
                                                       "  key_mgmt=WPA-PSK\n"
                                                       "}\n";
        // An empty password on a network that is not enterprise makes it an open one: key_mgmt
        // turns to NONE, and the psk and proto lines are left out.
        QTest::newRow("open") << "Guest %1" << "" << "" << false
                              << QByteArray(kPskHead) + "  ssid=\"Guest %1\"\n"
                                                        "  scan_ssid=1\n"
                                                        "  key_mgmt=NONE\n"
                                                        "}\n";
        // The name goes in as UTF-8 and the key is derived from those bytes (value from an
        // independent PBKDF2), whatever the locale's encoding.
        QTest::newRow("name with an accent, key derived from it")
            << QString("Caf\u00e9") << "say \"cheese\" 1" << "" << false
            << QByteArray(kPskHead) + "  ssid=\"Caf\xc3\xa9\"\n"
                                      "  scan_ssid=1\n"
                                      "  psk=acd5429e74764d699f8ac38676d01bbeb565dd58f23d0f30"
                                      "310b12a701cfb000\n"
                                      "  proto=RSN\n"
                                      "  key_mgmt=WPA-PSK\n"
                                      "}\n";
        // With the enterprise switch on, an empty password does not mean an open network. The
        // identity and an empty quoted password are still written, under a head with update_config
        // and without a country.
        QTest::newRow("peap with an empty password")
            << "Corp" << "" << "jdoe" << true
            << QByteArray("ctrl_interface=/var/run/wpa_supplicant\n"
                          "ctrl_interface_group=0\n"
                          "update_config=1\n"
                          "ap_scan=1\n"
                          "network={\n"
                          "  ssid=\"Corp\"\n"
                          "  scan_ssid=1\n"
                          "  key_mgmt=WPA-EAP\n"
                          "  identity=\"jdoe\"\n"
                          "  password=\"\"\n"
                          "  eap=PEAP\n"
                          "  phase1=\"peaplabel=0\"\n"
                          "  phase2=\"auth=MSCHAPV2\"\n"
                          "  proto=RSN\n"
                          "}\n");
    }

    void supplicantTemplates()
    {
        QFETCH(QString, ssid);
        QFETCH(QString, password);
        QFETCH(QString, identity);
        QFETCH(bool, wpa);
        QFETCH(QByteArray, expected);
        QTextCodec* const localeCodec = QTextCodec::codecForLocale();
        // The locale codec is global to the process, and a failing QCOMPARE returns at once. The
        // guard puts the old codec back on that path too, so later tests do not run under the
        // wrong encoding.
        const auto restoreCodec = qScopeGuard([localeCodec] {
            QTextCodec::setCodecForLocale(localeCodec);
        });
        // In ISO-8859-1 the accented letter is the single byte e9, in UTF-8 it is c3 a9. The row
        // with the accent expects c3 a9, so text converted through the locale would show up here,
        // in the name and in the derived key.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
        setWifi(ssid, password, identity, wpa);
        m_store->wpaSupplicantUpdate();
        // Compared before any waiting: the file must be complete when wpaSupplicantUpdate()
        // returns. Only the reload of the supplicant runs on afterwards.
        QCOMPARE(supplicant(), expected);
        waitForTools();
        // The full list is compared, so a second reload or another tool fails the test as well.
        QCOMPARE(m_board->toolStarts(), QStringList{ "/usr/sbin/wpa_cli reconfigure" });
    }

    // The file and its copy are owner-only from the start, and a second write keeps
    // exactly one older generation.
    void supplicantBackupAndRights()
    {
        setWifi("First", "pass-one", "", false);
        m_store->wpaSupplicantUpdate();
        QCOMPARE(modeOf(m_board->filePath("/etc/wpa_supplicant.conf")), 0600);
        // The first write finds no older file, so there is nothing to keep as a copy.
        QVERIFY(!QFile::exists(m_board->filePath("/etc/wpa_supplicant.bak")));
        const QByteArray first = supplicant();

        setWifi("Second", "pass-two", "", false);
        m_store->wpaSupplicantUpdate();
        QCOMPARE(m_board->read("/etc/wpa_supplicant.bak"), first);
        setWifi("Third", "pass-three", "", false);
        m_store->wpaSupplicantUpdate();
        // After three writes the file holds the third network and the copy the second. The first
        // is gone, so the copy is replaced and not added to.
        QVERIFY(m_board->read("/etc/wpa_supplicant.bak").contains("Second"));
        QVERIFY(supplicant().contains("Third"));
        QCOMPARE(modeOf(m_board->filePath("/etc/wpa_supplicant.conf")), 0600);
        QCOMPARE(modeOf(m_board->filePath("/etc/wpa_supplicant.bak")), 0600);
        QDir etc(m_board->filePath("/etc"));
        // An exact listing also catches a temporary file left behind by a write, or a further
        // generation under another name. QDir::Files leaves out subdirectories such as the one for
        // the interfaces file.
        QCOMPARE(etc.entryList(QDir::Files, QDir::Name),
                 (QStringList{ "wpa_supplicant.bak", "wpa_supplicant.conf" }));
        // Lets the reloads end before cleanup() deletes the tree they run in.
        waitForTools();
    }

    void injectionRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("wpa");

        // Written as it stands, this name would close its own quote and begin a second network
        // block on the next line of the supplicant file.
        QTest::newRow("line feed in the name")
            << "wifiSSID" << "x\"\nnetwork={" << "secretvalue" << "" << false;
        QTest::newRow("carriage return in the pass phrase")
            << "wifiPassword" << "Kitchen" << QString("secret\"\rctrl_interface=/tmp") << ""
            << false;
        // The NUL is joined on as a QChar, because a string literal turned into a QString would
        // end at it and leave a harmless plain name.
        QTest::newRow("NUL in the identity")
            << "wifiIdentity" << "Corp" << "secretvalue" << QString("jdoe") + QChar(0) + "x"
            << true;
    }

    void injectionRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, ssid);
        QFETCH(QString, password);
        QFETCH(QString, identity);
        QFETCH(bool, wpa);
        const QByteArray before = "network={\n  ssid=\"Old\"\n}\n";
        // An older network is put in place so that a refusal can be told from a file that was
        // emptied or rewritten.
        QVERIFY(m_board->write("/etc/wpa_supplicant.conf", before));
        // Installed before the values are set, so that anything the setters log is searched for
        // the secret too.
        qInstallMessageHandler(captureMessage);
        g_messages.clear();
        setWifi(ssid, password, identity, wpa);
        m_store->wpaSupplicantUpdate();
        waitForTools();
        qInstallMessageHandler(nullptr);
        QCOMPARE(supplicant(), before);
        QVERIFY(!QFile::exists(m_board->filePath("/etc/wpa_supplicant.bak")));
        // The refusal must name the setting at fault, which is how the row tells a refusal for the
        // right reason from one for another value.
        const QString refusal = g_messages.filter("Supplicant file not written").join('\n');
        QVERIFY2(refusal.contains(field), qPrintable(refusal));
        // The password of each row contains the word secret, so one search covers the three rows.
        // The search for the block opening catches a log line that quotes the file text or the
        // name of the first row.
        for (const QString& message : qAsConst(g_messages)) {
            QVERIFY2(!message.contains("secret"), qPrintable(message));
            QVERIFY2(!message.contains("network={"), qPrintable(message));
        }
    }

    // The keys a WPA-PSK network takes, and the "psk=" line each is written as: quoted as
    // typed, a hex key bare, and a pass phrase holding a quote or a backslash as the key
    // the supplicant would derive from it (values from an independent PBKDF2). A refused
    // key leaves the file as it was and is named in the log without its value.
    void wifiKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("wpa");
        QTest::addColumn<QByteArray>("line"); // empty: refused

        // The 22 characters repeated three times give 66, cut to 64. Both cases of the letters are
        // in it, so upper and lower case must both pass as hex digits.
        const QString hex = QStringLiteral("0123456789abcdefABCDEF").repeated(3).left(64);
        // Seven is one short of the least a pass phrase may have; the next row has exactly eight.
        // The upper end is checked the same way with 63, 64 and 65 characters.
        QTest::newRow("7 characters") << "kitchen" << false << QByteArray();
        QTest::newRow("8 characters") << "kitchens" << false << QByteArray("  psk=\"kitchens\"\n");
        // The tilde is the last printable ASCII character, so this row sits at the edge of the
        // allowed characters as well as of the allowed length.
        QTest::newRow("63 characters")
            << QString(63, '~') << false << "  psk=\"" + QByteArray(63, '~') + "\"\n";
        // At 64 characters the text is taken as the finished key and written without quotes; in
        // quotes the supplicant would read it as a pass phrase, which ends at 63.
        QTest::newRow("64 hex digits") << hex << false << "  psk=" + hex.toLatin1() + "\n";
        // Right length for a key but the last character is no hex digit, so it is neither a key
        // nor a pass phrase.
        QTest::newRow("64 characters, not all hex")
            << hex.left(63) + "g" << false << QByteArray();
        QTest::newRow("65 characters") << QString(65, 'a') << false << QByteArray();
        QTest::newRow("beyond ASCII") << QString("caf\u00e9 au lait") << false << QByteArray();
        QTest::newRow("control character") << "fry\tstation" << false << QByteArray();
        // The blanks at both ends belong to the key and must survive. Inside the quotes the number
        // sign does not begin a comment.
        QTest::newRow("blanks, # and =")
            << " # a=b %1 " << false << QByteArray("  psk=\" # a=b %1 \"\n");
        // The key depends on the network name too, which serves as the salt. The values here hold
        // only for the name Kitchen that wifiKeys() sets; the same pass phrase under the accented
        // name in supplicantTemplates_data() gives another key.
        QTest::newRow("quotes") << "say \"cheese\" 1" << false
                                << QByteArray("  psk=1eb5f910fcf96e356b6580edde05e6d25da4bfc2d4"
                                              "f1c9695fd065a440079e6f\n");
        QTest::newRow("backslash") << "back\\slash" << false
                                   << QByteArray("  psk=765da61b2ede21a87ac221e2e1d501d407b7e7f7"
                                                 "01a84a0a707d45ccb8d211c4\n");
        QTest::newRow("open network") << "" << false << QByteArray("  key_mgmt=NONE\n");
        // The lower limit of eight belongs to pass phrase networks. The same text that the first
        // row refuses is a valid enterprise password.
        QTest::newRow("enterprise password of 7 characters")
            << "kitchen" << true << QByteArray("  password=\"kitchen\"\n");
    }

    void wifiKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, wpa);
        QFETCH(QByteArray, line);
        // An empty line column stands for a refusal, so exactly one of the two must be empty. For
        // the 7 character row the line is empty and the problem text must not be.
        QCOMPARE(WifiKeyCheck::problem(key, wpa).isEmpty(), !line.isEmpty());
        // The store has to answer with the same text as the shared check, so that a screen asking
        // the store gives the reason the check gives.
        QCOMPARE(m_store->wifiKeyProblem(key, wpa), WifiKeyCheck::problem(key, wpa));
        const QByteArray before = "network={\n  ssid=\"Old\"\n}\n";
        QVERIFY(m_board->write("/etc/wpa_supplicant.conf", before));
        // Capturing starts before setWifi() because the 65 character key is turned down by the
        // setter. That row never calls wpaSupplicantUpdate(), so its only log line comes from
        // there.
        qInstallMessageHandler(captureMessage);
        g_messages.clear();
        setWifi("Kitchen", key, "crew", wpa);
        // The store holds no more than 64 characters: a longer key never reaches a file.
        if (key.size() > 64)
            QCOMPARE(m_store->get_wifiPassword(), QString());
        else
            m_store->wpaSupplicantUpdate();
        waitForTools();
        qInstallMessageHandler(nullptr);
        if (line.isEmpty()) {
            QCOMPARE(supplicant(), before);
            QVERIFY2(!g_messages.filter("wifiPassword").isEmpty(),
                     qPrintable(g_messages.join('\n')));
        } else {
            // Finding the name proves that the file was really rewritten, since the one put there
            // before holds another network.
            QVERIFY2(supplicant().contains("  ssid=\"Kitchen\"\n"), supplicant().constData());
            QVERIFY2(supplicant().contains(line), supplicant().constData());
        }
        // The empty key is left out because every string contains the empty string. The search
        // minds the case, so the name Kitchen in a message does not count as the key kitchen.
        for (const QString& message : qAsConst(g_messages))
            QVERIFY2(key.isEmpty() || !message.contains(key), qPrintable(message));
    }

    // The settings file brings the network's name, key, kind and identity on separate
    // lines (the other controller's copy arrives this way): when a line of them is
    // refused, or together they make no network the supplicant takes, all of them stay as
    // they were, also in the file; a workable network is taken whole.
    void settingsFileKey_data()
    {
        // The first two columns are what the store holds beforehand, the last two what it must
        // hold afterwards. A row that expects a refusal repeats the first pair in the last, and
        // settingsFileKey() works out the refusal from that.
        QTest::addColumn<QString>("keyBefore");
        QTest::addColumn<bool>("wpaBefore");
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("wpa");

        QTest::newRow("short pass phrase") << "old-pass" << false
                                           << QByteArray("wifiPassword=kitchen\nwpaEnabled=0\n")
                                           << "old-pass" << false;
        // The key is the same before and in the file; only the switch changes. Seven characters
        // are fine for an enterprise network but too few for a pass phrase, so the switch must be
        // refused along with the rest.
        QTest::newRow("enterprise switched off under a short password")
            << "kitchen" << true << QByteArray("wifiPassword=kitchen\nwpaEnabled=0\n")
            << "kitchen" << true;
        QTest::newRow("64 characters, not all hex")
            << "old-pass" << false << "wifiPassword=" + QByteArray(64, 'k') + "\nwpaEnabled=0\n"
            << "old-pass" << false;
        QTest::newRow("short enterprise password")
            << "old-pass" << false << QByteArray("wifiPassword=kitchen\nwpaEnabled=1\n")
            << "kitchen" << true;
        // The value has an equals sign and blanks of its own, so a line may be split only at its
        // first equals sign.
        QTest::newRow("pass phrase with a quote")
            << "old-pass" << false << QByteArray("wifiPassword=a \"b\" c=d\nwpaEnabled=0\n")
            << "a \"b\" c=d" << false;
        // The name is 33 bytes, one over the limit of 32. The good key on the next line must not
        // be taken alone, or the old name would end up with the new network's key.
        QTest::newRow("workable key beside a name too long")
            << "old-pass" << false
            << "wifiSSID=" + QByteArray(33, 'n') + "\nwifiPassword=pantry-pass\nwpaEnabled=0\n"
            << "old-pass" << false;
        // The network is no enterprise one and would not use the identity, yet a refused identity
        // still holds back the key beside it.
        QTest::newRow("workable key beside an identity too long")
            << "old-pass" << false
            << "wifiPassword=pantry-pass\nwifiIdentity=" + QByteArray(65, 'i') + "\n"
            << "old-pass" << false;
        // Only 20 characters but 40 bytes, so a check that counts characters would let it through.
        QTest::newRow("workable key beside a name of 40 bytes")
            << "old-pass" << false
            << "wifiSSID=" + accentedName(20).toUtf8() + "\nwifiPassword=pantry-pass\n"
            << "old-pass" << false;
        QTest::newRow("workable key beside a name with a tab")
            << "old-pass" << false
            << QByteArray("wifiSSID=Pan\ttry\nwifiPassword=pantry-pass\n") << "old-pass"
            << false;
        // Were the carriage return kept, the held key would be one character longer than expected
        // and the comparison would fail.
        QTest::newRow("pass phrase on lines ending in CR LF")
            << "old-pass" << false << QByteArray("wifiPassword=pantry-pass\r\nwpaEnabled=0\r\n")
            << "pantry-pass" << false;
    }

    void settingsFileKey()
    {
        QFETCH(QString, keyBefore);
        QFETCH(bool, wpaBefore);
        QFETCH(QByteArray, lines);
        QFETCH(QString, key);
        QFETCH(bool, wpa);
        setWifi("Kitchen", keyBefore, "crew", wpaBefore);
        // These two lines come first, so a name or identity among the row's own lines is a second
        // one for the same setting. A refused later line must undo the group even though the
        // earlier line was fine.
        QVERIFY(m_board->write("/root/config.txt",
                               "wifiSSID=Pantry\nwifiIdentity=cook\n" + lines));
        qInstallMessageHandler(captureMessage);
        g_messages.clear();
        m_store->readConfigFile();
        qInstallMessageHandler(nullptr);
        QCOMPARE(m_store->get_wifiPassword(), key);
        QCOMPARE(m_store->get_wpaEnabled(), wpa);
        // This works only while an accepting row changes the key or the switch. A new row that
        // accepts the very values already held would be taken for a refusal here.
        const bool refused = key == keyBefore && wpa == wpaBefore;
        QCOMPARE(m_store->get_wifiSSID(), QString(refused ? "Kitchen" : "Pantry"));
        QCOMPARE(m_store->get_wifiIdentity(), QString(refused ? "crew" : "cook"));
        // One message for the group, not one for each of its lines.
        QCOMPARE(g_messages.filter("Wi-Fi network of the settings file refused").size(),
                 refused ? 1 : 0);
        // The next start reads the network that was kept, not the refused one.
        if (refused)
            QVERIFY(m_board->read("/root/config.txt").contains("\nwifiSSID=Kitchen\n"));
        // The refusal says why, never with the key it refused.
        for (const QString& message : qAsConst(g_messages))
            QVERIFY2(!message.contains("kitchen") && !message.contains("kkkkkkkk")
                         && !message.contains("pantry-pass"),
                     qPrintable(message));
    }

    // A start holds the network config.txt stores as it stands, also one the supplicant
    // would refuse: the save that follows writes it back, the log says which value is
    // refused and why, and only a workable one reaches the supplicant's file. A file
    // saved with Windows line ends is read without the CR.
    void startKeepsStoredNetwork_data()
    {
        QTest::addColumn<QByteArray>("stored"); // config.txt's Wi-Fi lines
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("refused"); // the setting the log names; empty: applied

        // The prefix for rows where only the key matters; a row adds the key and the line end.
        const QByteArray kitchen = "wifiSSID=Kitchen\nwifiPassword=";
        QTest::newRow("key of 7 characters")
            << kitchen + "abcdefg\n" << false << "Kitchen" << "abcdefg" << "wifiPassword";
        // If the carriage return were counted, seven characters would become eight and the key
        // would wrongly pass.
        QTest::newRow("key of 7 characters, CR LF")
            << kitchen + "abcdefg\n" << true << "Kitchen" << "abcdefg" << "wifiPassword";
        QTest::newRow("key of 8 characters, CR LF")
            << kitchen + "abcdefgh\n" << true << "Kitchen" << "abcdefgh" << "";
        QTest::newRow("name of 40 bytes")
            << "wifiSSID=" + accentedName(20).toUtf8() + "\nwifiPassword=abcdefgh\n" << false
            << accentedName(20) << "abcdefgh" << "wifiSSID";
        // Exactly at the limit of 32 bytes. A carriage return left on the name would make 33 and
        // turn a good name into a refused one.
        QTest::newRow("name of 32 bytes, CR LF")
            << "wifiSSID=" + accentedName(16).toUtf8() + "\nwifiPassword=abcdefgh\n" << true
            << accentedName(16) << "abcdefgh" << "";
        // A stored name with a control character is held and saved as it is, but it may not go
        // into the supplicant file.
        QTest::newRow("name with a tab")
            << QByteArray("wifiSSID=Fry\tStation\nwifiPassword=abcdefgh\n") << false
            << "Fry\tStation" << "abcdefgh" << "wifiSSID";
    }

    void startKeepsStoredNetwork()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, crlf);
        QFETCH(QString, ssid);
        QFETCH(QString, key);
        QFETCH(QString, refused);
        // The lines around the network show that the rest of the file is read as usual. The first
        // one also puts a line break in front of the name, as the search in the saved file expects
        // one.
        QByteArray file = "soundLevel=55\n" + stored + "wifiEnabled=1\n";
        if (crlf)
            file.replace("\n", "\r\n");
        QVERIFY(m_board->write("/root/config.txt", file));
        const QByteArray before = "network={\n  ssid=\"Old\"\n}\n";
        QVERIFY(m_board->write("/etc/wpa_supplicant.conf", before));
        qInstallMessageHandler(captureMessage);
        g_messages.clear();

        // Unlike readConfigFile(), which settingsFileKey() shows putting back the old values, the
        // read at start keeps an unworkable network, so that the next save does not wipe what the
        // user had stored.
        m_store->readConfigFileAtStart();
        QCOMPARE(m_store->get_wifiSSID(), ssid);
        QCOMPARE(m_store->get_wifiPassword(), key);
        QCOMPARE(m_store->get_soundLevel(), 55);
        m_store->saveConfigFile();
        const QByteArray saved = m_board->read("/root/config.txt");
        // The line breaks at both ends make this a match of two whole lines in a row. A key with
        // something added to it would not match.
        QVERIFY2(saved.contains("\nwifiSSID=" + ssid.toUtf8() + "\nwifiPassword=" + key.toUtf8()
                                + "\n"),
                 saved.constData());
        // Saving writes plain line feeds, also when the file came with Windows line ends.
        QVERIFY(!saved.contains('\r'));
        m_store->wpaSupplicantUpdate();
        waitForTools();
        qInstallMessageHandler(nullptr);

        const QStringList held = g_messages.filter("Stored Wi-Fi network held but not applied");
        if (refused.isEmpty()) {
            QVERIFY2(held.isEmpty(), qPrintable(held.join('\n')));
            QVERIFY2(supplicant().contains("  ssid=\"" + ssid.toUtf8() + "\"\n"),
                     supplicant().constData());
            QVERIFY2(supplicant().contains("  psk=\"" + key.toUtf8() + "\"\n"),
                     supplicant().constData());
        } else {
            // The start logs the held network once. The later attempt to write the supplicant file
            // has a message of its own, checked below.
            QCOMPARE(held.size(), 1);
            QVERIFY2(held.first().contains(refused), qPrintable(held.first()));
            QCOMPARE(supplicant(), before);
            // The update must stop before the step that copies the old file; a copy here would
            // mean that the write had begun.
            QVERIFY(!QFile::exists(m_board->filePath("/etc/wpa_supplicant.bak")));
            const QString skipped = g_messages.filter("Supplicant file not written").join('\n');
            QVERIFY2(skipped.contains(refused), qPrintable(skipped));
        }
        for (const QString& message : qAsConst(g_messages))
            QVERIFY2(!message.contains(key), qPrintable(message));
    }

    void interfacesText_data()
    {
        QTest::addColumn<bool>("ethEnabled");
        QTest::addColumn<bool>("ethStatic");
        QTest::addColumn<bool>("wifiEnabled");
        QTest::addColumn<bool>("wifiStatic");
        QTest::addColumn<QString>("wifiAddress");
        // Only the Wi-Fi address changes from row to row; the other addresses are fixed in
        // interfacesText().
        QTest::addColumn<QByteArray>("expected");

        const QByteArray loopback = "auto lo\niface lo inet loopback\n\n";
        // A disabled interface is still written, with a number sign before its lines, including
        // the static address lines. The blanks at the line ends are part of the compared text.
        QTest::newRow("ethernet off but static, wi-fi by dhcp")
            << false << true << true << false << "192.168.1.50"
            << loopback + "#auto eth0 \n"
                          "#iface eth0 inet static \n"
                          "#    address 10.0.0.5 \n"
                          "#    netmask 255.255.255.0 \n"
                          "#    gateway 10.0.0.1 \n"
                          "\n"
                          "auto wlan0 \n"
                          "iface wlan0 inet dhcp\n";
        // The empty Wi-Fi address does no harm here: neither block is static, so no address is
        // written or needed.
        QTest::newRow("both disabled")
            << false << false << false << false << ""
            << loopback + "#auto eth0 \n"
                          "#iface eth0 inet dhcp\n"
                          "\n"
                          "#auto wlan0 \n"
                          "#iface wlan0 inet dhcp\n";
        QTest::newRow("both static")
            << true << true << true << true << "192.168.1.50"
            << loopback + "auto eth0 \n"
                          "iface eth0 inet static \n"
                          "    address 10.0.0.5 \n"
                          "    netmask 255.255.255.0 \n"
                          "    gateway 10.0.0.1 \n"
                          "\n"
                          "auto wlan0 \n"
                          "iface wlan0 inet static \n"
                          "    address 192.168.1.50 \n"
                          "    netmask 255.255.0.0 \n"
                          "    gateway 192.168.1.1 \n";
    }

    // Written by the apply; neither ifup runs for a disabled interface.
    void interfacesText()
    {
        QFETCH(bool, ethEnabled);
        QFETCH(bool, ethStatic);
        QFETCH(bool, wifiEnabled);
        QFETCH(bool, wifiStatic);
        QFETCH(QString, wifiAddress);
        QFETCH(QByteArray, expected);
        m_store->set_ethEnabled(ethEnabled);
        m_store->set_staticIPEnabled(ethStatic);
        m_store->set_ipAddress("10.0.0.5");
        m_store->set_netmask("255.255.255.0");
        m_store->set_gateway("10.0.0.1");
        m_store->set_wifiEnabled(wifiEnabled);
        m_store->set_wifiStaticIp(wifiStatic);
        // The spy must exist before the setter runs, as it records only signals sent after it was
        // made.
        QSignalSpy addressChanged(m_store, &ConfigurationManager::wifiIpAddrChanged);
        m_store->set_wifiIpAddr(wifiAddress);
        // The signal tells the address as held: none for a text that is none.
        if (!wifiAddress.isEmpty())
            QCOMPARE(addressChanged.value(0).value(0).toString(), m_store->get_wifiIpAddr());
        m_store->set_wifiNetmask("255.255.0.0");
        m_store->set_wifiGateway("192.168.1.1");
        // Gives the apply an older file to keep, so that the copy can be compared with known text.
        QVERIFY(m_board->write("/etc/network/interfaces", "previous\n"));

        m_store->reconfigureNetworkDevices();
        waitForTools();
        QCOMPARE(m_board->read("/etc/network/interfaces"), expected);
        QCOMPARE(m_board->read("/etc/network/interfaces.bak"), QByteArray("previous\n"));
        // waitForTools() does not cover the ifup processes. Without this longer wait, a missing
        // ifup could simply be one that has not started yet, and the check for a disabled
        // interface would prove nothing.
        waitForStartedTools();
        const QStringList starts = m_board->toolStarts();
        // Compares in both directions: an enabled interface must be brought up, and a disabled one
        // must not.
        QCOMPARE(starts.contains("/sbin/ifup wlan0"), wifiEnabled);
        QCOMPARE(starts.contains("/sbin/ifup eth0"), ethEnabled);
    }

    void addressTextRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromSettingsFile");
        const QStringList keys = { "ipAddress", "netmask",     "gateway",
                                   "wifiIpAddr", "wifiNetmask", "wifiGateway" };
        const QList<QPair<const char*, QString>> texts = {
            { "IPv6 with a scope and a command", "fe80::1%eth0;touch /tmp/x" },
            { "IPv6", "fe80::1" },
            { "IPv4 mapped into IPv6", "::ffff:10.0.0.7" },
            { "one number", "167772167" },
            { "hexadecimal octet", "0x0a.0.0.7" },
            { "three parts", "10.0.7" },
            { "trailing blank", "10.0.0.7 " },
            { "leading zeros past three digits", "0010.0.0.7" },
        };
        // Six settings with eight texts each, plus one row per setting read from the settings
        // file, make 54 rows.
        for (const QString& key : keys) {
            for (const auto& text : texts) {
                QTest::addRow("%s, %s", qPrintable(key), text.first) << key << text.second
                                                                     << false;
            }
            // The other controller's config.txt (file kind 12) is read the same way.
            QTest::addRow("%s, from config.txt", qPrintable(key))
                << key << texts.first().second << true;
        }
    }

    // Only dotted-quad IPv4 text is held: anything else is logged with the setting's name,
    // leaves no address and never reaches the interfaces file.
    void addressTextRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, fromSettingsFile);
        // Both interfaces are enabled and static, so whichever setting the row spoils belongs to
        // an interface that needs it.
        m_store->set_ethEnabled(true);
        m_store->set_staticIPEnabled(true);
        m_store->set_wifiEnabled(true);
        m_store->set_wifiStaticIp(true);
        // Returns false for a name that is no declared property, so a misspelt key fails here. The
        // good address also gives the refusal something to clear: the property must end up empty,
        // not keep 10.0.0.9.
        QVERIFY(m_store->setProperty(qPrintable(key), QStringLiteral("10.0.0.9")));
        QCOMPARE(m_store->property(qPrintable(key)).toString(), QStringLiteral("10.0.0.9"));
        qInstallMessageHandler(captureMessage);
        g_messages.clear();

        if (fromSettingsFile) {
            QVERIFY(m_board->write("/root/config.txt", key.toUtf8() + '=' + text.toUtf8() + '\n'));
            m_store->readConfigFile();
        } else {
            m_store->setProperty(qPrintable(key), text);
        }

        qInstallMessageHandler(nullptr);
        QCOMPARE(m_store->property(qPrintable(key)).toString(), QString());
        // The two filters run one after the other, so the setting's name and the refusal must
        // stand in the same message.
        QVERIFY2(!g_messages.filter(key).filter("refused").isEmpty(),
                 qPrintable(g_messages.join('\n')));
        // An enabled static interface without its address is not set up from it.
        QVERIFY(m_board->write("/etc/network/interfaces", "previous\n"));
        m_store->reconfigureNetworkDevices();
        waitForTools();
        QCOMPARE(m_board->read("/etc/network/interfaces"), QByteArray("previous\n"));
    }

    void unworkableStoredSetupKept_data()
    {
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("netmask");
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<QString>("reason");
        // Runs the eight cases for either interface, 16 rows in all, so that a check made for only
        // one of them is noticed.
        for (const bool wifi : { false, true }) {
            const char* name = wifi ? "wlan0" : "eth0";
            QTest::addRow("%s, no address", name) << wifi << "" << "255.255.255.0"
                                                  << "10.0.0.1" << "IP address is missing";
            // The setter already turns this text down and holds nothing, so by the time of the
            // apply it counts as a missing address and gives the same reason as the row above.
            QTest::addRow("%s, address text that is none", name)
                << wifi << "300.1.1.1" << "255.255.255.0" << "10.0.0.1"
                << "IP address is missing";
            QTest::addRow("%s, no netmask", name) << wifi << "10.0.0.5" << "" << "10.0.0.1"
                                                  << "netmask is missing";
            QTest::addRow("%s, no gateway", name) << wifi << "10.0.0.5" << "255.255.255.0"
                                                  << "" << "gateway is missing";
            QTest::addRow("%s, address 0.0.0.0", name)
                << wifi << "0.0.0.0" << "255.255.255.0" << "10.0.0.1" << "cannot be 0.0.0.0";
            // The set bits of a netmask must be unbroken from the left. Here eight ones are
            // followed by eight zeros and then ones again.
            QTest::addRow("%s, netmask with a gap", name)
                << wifi << "10.0.0.5" << "255.0.255.0" << "10.0.0.1" << "netmask must";
            QTest::addRow("%s, netmask 0.0.0.0", name)
                << wifi << "10.0.0.5" << "0.0.0.0" << "10.0.0.1" << "netmask must";
            QTest::addRow("%s, gateway 0.0.0.0", name)
                << wifi << "10.0.0.5" << "255.255.255.0" << "0.0.0.0" << "gateway cannot";
        }
    }

    // An enabled interface whose stored static setup cannot work is neither taken down
    // nor brought up, the interfaces file stays as it was, and the log says why; the
    // other interface is cycled as ever.
    void unworkableStoredSetupKept()
    {
        QFETCH(bool, wifi);
        QFETCH(QString, address);
        QFETCH(QString, netmask);
        QFETCH(QString, gateway);
        QFETCH(QString, reason);
        m_store->set_ethEnabled(true);
        m_store->set_staticIPEnabled(true);
        m_store->set_wifiEnabled(true);
        m_store->set_wifiStaticIp(true);
        for (const QString& prefix : { QString("ip"), QString("wifi") }) {
            // True for the interface under test and false for the other. With wifi false, the
            // prefix ip gives false == false, so eth0 gets the broken values and wlan0 the good
            // ones.
            const bool broken = (prefix == "wifi") == wifi;
            const QString a = prefix == "ip" ? "ipAddress" : "wifiIpAddr";
            const QString m = prefix == "ip" ? "netmask" : "wifiNetmask";
            const QString g = prefix == "ip" ? "gateway" : "wifiGateway";
            m_store->setProperty(qPrintable(a), broken ? address : QString("10.0.0.5"));
            m_store->setProperty(qPrintable(m), broken ? netmask : QString("255.255.255.0"));
            m_store->setProperty(qPrintable(g), broken ? gateway : QString("10.0.0.1"));
        }
        QVERIFY(m_board->write("/etc/network/interfaces", "previous\n"));
        qInstallMessageHandler(captureMessage);
        g_messages.clear();
        m_store->reconfigureNetworkDevices();
        // The longer wait is needed for the check that the kept interface was left alone, since an
        // ifup may start after the store is no longer busy.
        waitForStartedTools();
        qInstallMessageHandler(nullptr);
        QCOMPARE(m_board->read("/etc/network/interfaces"), QByteArray("previous\n"));
        // No copy either, so the write was given up before it touched anything.
        QVERIFY(!QFile::exists(m_board->filePath("/etc/network/interfaces.bak")));
        const QString kept = wifi ? "wlan0" : "eth0";
        const QString cycled = wifi ? "eth0" : "wlan0";
        const QString why = g_messages.filter("Interfaces file not written").join('\n');
        // Both the interface and the reason are looked for, because a message about the wrong
        // interface would otherwise pass.
        QVERIFY2(why.contains(kept) && why.contains(reason), qPrintable(why));
        const QStringList starts = m_board->toolStarts();
        // Only the tools that take an interface down or up count; a wpa_cli start that names wlan0
        // is no fault here.
        QVERIFY2(!starts.filter(kept).filter(QRegularExpression("ifup|ifdown|ifconfig")).size(),
                 qPrintable(starts.join(", ")));
        // Both interfaces share one file. Although that file is not rewritten because of the
        // broken one, the healthy interface still goes through its cycle.
        QVERIFY2(starts.contains("/sbin/ifup " + cycled), qPrintable(starts.join(", ")));
    }

    void addressPartsAreDecimal_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("held");
        // Read as octal, 010 would be 8, so the first text would end in 8 and not 10. The parts
        // 008 and 009 are no octal numbers at all and must still come out as 8 and 9.
        const QList<QPair<QString, QString>> texts = {
            { "192.168.001.010", "192.168.1.10" },
            { "010.255.255.000", "10.255.255.0" },
            { "008.009.010.099", "8.9.10.99" },
        };
        for (const QString key : { "ipAddress", "netmask", "gateway", "wifiIpAddr",
                                   "wifiNetmask", "wifiGateway" }) {
            for (const auto& text : texts) {
                // "property": the bus and the screens set the property by its name;
                // "config.txt": the settings file as loaded, or as the other controller
                // sends it.
                for (const QString source : { "property", "config.txt" }) {
                    QTest::addRow("%s, %s, %s", qPrintable(key), qPrintable(text.first),
                                  qPrintable(source))
                        << key << text.first << source << text.second;
                }
            }
        }
    }

    // An address part with a leading zero means its decimal value, never an octal one, in
    // the store, in what it tells and in the interfaces file.
    void addressPartsAreDecimal()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, source);
        QFETCH(QString, held);
        // Disabled, so that the block is written (commented out) whatever the other values.
        m_store->set_ethEnabled(false);
        m_store->set_staticIPEnabled(true);
        m_store->set_wifiEnabled(false);
        m_store->set_wifiStaticIp(true);
        // The property functions take a plain byte string, and the same bytes are the key of the
        // line in the settings file.
        const QByteArray name = key.toLatin1();
        // The signal differs from row to row, so it is looked up from the property itself instead
        // of being named here.
        const int notify = m_store->metaObject()
                               ->property(m_store->metaObject()->indexOfProperty(name))
                               .notifySignalIndex();
        QSignalSpy told(m_store, m_store->metaObject()->method(notify));

        if (source == "config.txt") {
            QVERIFY(m_board->write("/root/config.txt", name + '=' + text.toUtf8() + '\n'));
            m_store->readConfigFile();
        } else {
            QVERIFY(m_store->setProperty(name, text));
        }

        QCOMPARE(m_store->property(name).toString(), held);
        // One signal with the cleaned value. Telling the typed text first and the held one after
        // it would count two.
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.at(0).at(0).toString(), held);
        m_store->reconfigureNetworkDevices();
        waitForTools();
        const QByteArray written = m_board->read("/etc/network/interfaces");
        // The file writes an address with a blank on both sides. Searching with both blanks keeps
        // a longer number that merely contains the address from matching.
        QVERIFY2(written.contains(' ' + held.toUtf8() + ' '), written.constData());
        m_store->saveConfigFile();
        // The settings file gets the cleaned text as well, so the next load does not depend on
        // reading leading zeros again.
        QVERIFY(m_board->read("/root/config.txt").contains(name + '=' + held.toUtf8() + '\n'));
    }

    // The apply keeps its order; the event loop runs on while a tool takes its time, and
    // a tool that does not finish in time is killed and the apply goes on.
    void applyOrderWithSlowTools()
    {
        // The replacement has to log its own start, in the form toolStarts() takes apart: a field
        // up to the first blank that is cut off, then the program and its argument with a tab
        // between. For wlan0 the script uses exec, so the kill hits the sleep itself and leaves no
        // child behind.
        QVERIFY(m_board->replaceTool("/sbin/ifdown",
                                     "printf '0 /sbin/ifdown\\t%s\\n' \"$1\" >> '"
                                         + m_board->filePath("/run/tools.log").toUtf8()
                                         + "'\n[ \"$1\" = eth0 ] && sleep 1\n"
                                           "[ \"$1\" = wlan0 ] && exec sleep 30\nexit 0"));
        // The limit of 1.5 seconds lies between the two delays: the one second for eth0 ends by
        // itself, the 30 seconds for wlan0 are cut short.
        m_store->setNetworkToolTiming(5000, 1500, 100);
        m_store->set_ethEnabled(true);
        m_store->set_staticIPEnabled(false);
        m_store->set_wifiEnabled(true);
        setWifi("Kitchen", "pass-word", "", false);

        int ticks = 0;
        QTimer ticker;
        // The ticker counts how often the event loop gets to run. An apply that blocked on its
        // tools would leave the count close to zero.
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(20);
        QElapsedTimer clock;
        clock.start();
        m_store->reconfigureNetworkDevices();
        // Back at once: the slow first tool is still running, nothing after it has started.
        QVERIFY(m_store->networkToolsBusy());
        QVERIFY(!m_board->toolStarts().contains("/sbin/ifconfig eth0 0.0.0.0"));
        waitForTools();
        // One second for eth0 plus 1.5 seconds until the kill for wlan0 make about 2.5 seconds.
        // The bound is a little lower to allow for timer rounding.
        QVERIFY2(clock.elapsed() >= 2400, qPrintable(QString::number(clock.elapsed())));
        // At one tick per 20 milliseconds, 2.5 seconds would give about 125. The bound of 40
        // leaves room for a busy machine.
        QVERIFY2(ticks > 40, qPrintable(QString::number(ticks)));

        // Five starts in a fixed order and two ifups make seven. The ifups are not part of what
        // waitForTools() waits for, so the log is polled.
        QTRY_VERIFY(m_board->toolStarts().size() >= 7);
        const QStringList starts = m_board->toolStarts();
        // Only the first five have a fixed order. The ifup calls after them may come in either
        // order, so they are looked up by content.
        QCOMPARE(starts.mid(0, 5), (QStringList{ "/sbin/ifdown eth0",
                                                 "/sbin/ifconfig eth0 0.0.0.0",
                                                 "/sbin/ifdown wlan0", "/sbin/ifconfig wlan0 0.0.0.0",
                                                 "/usr/sbin/wpa_cli reconfigure" }));
        QVERIFY(starts.mid(5).contains("/sbin/ifup wlan0"));
        QVERIFY(starts.mid(5).contains("/sbin/ifup eth0"));
        QVERIFY(supplicant().contains("Kitchen"));
    }

    // The supplicant is reloaded on the new supplicant file while the old interfaces file
    // still stands; the interfaces file is replaced only after it, before the ifup.
    void supplicantReloadsBeforeInterfacesChange()
    {
        const QByteArray seen = m_board->filePath("/run/interfaces-at-wpa_cli").toUtf8();
        QVERIFY(m_board->replaceTool(
            "/usr/sbin/wpa_cli",
            "cat '" + m_board->filePath("/etc/network/interfaces").toUtf8() + "' > '" + seen
                + "'\ngrep -c Kitchen '" + m_board->filePath("/etc/wpa_supplicant.conf").toUtf8()
                + "' >> '" + seen + "'\nexit 0"));
        QVERIFY(m_board->write("/etc/network/interfaces", "previous\n"));
        m_store->set_wifiEnabled(true);
        setWifi("Kitchen", "pass-word", "", false);

        m_store->reconfigureNetworkDevices();
        waitForTools();
        // The first line is the old interfaces text. The 1 is the single ssid line with the new
        // name, so the supplicant file was already replaced when the reload ran.
        QCOMPARE(m_board->read("/run/interfaces-at-wpa_cli"), QByteArray("previous\n1\n"));
        QVERIFY(m_board->read("/etc/network/interfaces").contains("iface wlan0 inet dhcp"));
        QTRY_VERIFY(m_board->toolStarts().contains("/sbin/ifup wlan0"));
    }

    void applyLogsNoPassPhrase()
    {
        qInstallMessageHandler(captureMessage);
        g_messages.clear();
        // An enterprise network has its password written out in the file. The check further down
        // that the file holds it shows that the log search is made for a secret that really went
        // through the apply.
        setWifi("Corp", "hunter2-pass", "jdoe", true);
        m_store->saveConfigFile();
        m_store->reconfigureNetworkDevices();
        waitForTools();
        m_store->resetartWifiNetwork();
        QTRY_VERIFY(m_board->toolStarts().contains("/sbin/ifup wlan0"));
        qInstallMessageHandler(nullptr);
        QVERIFY(supplicant().contains("hunter2-pass"));
        // Part of the password is enough to catch a shortened one. The second search catches a
        // message that carries the text of the supplicant file.
        for (const QString& message : qAsConst(g_messages)) {
            QVERIFY2(!message.contains("hunter2"), qPrintable(message));
            QVERIFY2(!message.contains("ctrl_interface"), qPrintable(message));
        }
    }

    void reloadsRestartAfterTen_data()
    {
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<bool>("restarts");
        QTest::newRow("standard") << "KWO_BRVAWS" << true;
        QTest::newRow("cloud flavour never restarts") << "KWO_KIVO" << false;
    }

    void reloadsRestartAfterTen()
    {
        QFETCH(QString, iotType);
        QFETCH(bool, restarts);
        if (hostHasWifiInterface())
            QSKIP("this machine has a Wi-Fi interface of its own");
        m_store->set_iotType(iotType);
        m_store->set_wifiEnabled(true);
        // The full list in order. Unlike restartChain(), this path resets the address with
        // ifconfig and calls wpa_cli without an interface.
        const QStringList restart{ "/sbin/ifdown wlan0", "/sbin/ifconfig wlan0 0.0.0.0",
                                   "/usr/sbin/wpa_cli reconfigure", "/sbin/ifup wlan0" };
        for (int reload = 1; reload <= 10; ++reload) {
            m_store->reLoadNetworkDeviceConfig();
            waitForTools();
        }
        // Needed before checking that nothing happened: a restart started late by the tenth reload
        // would otherwise slip past.
        waitForStartedTools();
        QVERIFY(m_board->toolStarts().filter("wlan0").isEmpty());
        QVERIFY(m_board->toolStarts().filter("wpa_cli").isEmpty());
        // Two rounds, since the restart does not set the count back: the twelfth reload must
        // restart just as the eleventh does.
        for (int reload = 11; reload <= 12; ++reload) {
            // Emptied before each reload so that the comparison below sees the starts of this one
            // alone.
            m_board->clearToolLog();
            m_store->reLoadNetworkDeviceConfig();
            waitForTools();
            if (restarts) {
                QTRY_VERIFY(m_board->toolStarts().contains("/sbin/ifup wlan0"));
                QStringList starts = m_board->toolStarts();
                // The reload also starts route, which is no part of the restart, so those lines
                // are dropped before the order is compared.
                starts.removeAll("/sbin/route -n");
                QCOMPARE(starts, restart);
            } else {
                waitForStartedTools();
                QVERIFY(m_board->toolStarts().filter("wlan0").isEmpty());
            }
        }
        // Wi-Fi switched off clears the count: ten more reloads only count again.
        m_store->set_wifiEnabled(false);
        // The reload made while Wi-Fi is off is what clears the count. Without that, the first of
        // the ten below would be the fourteenth reload and would restart.
        m_store->reLoadNetworkDeviceConfig();
        waitForTools();
        m_store->set_wifiEnabled(true);
        m_board->clearToolLog();
        for (int reload = 1; reload <= 10; ++reload)
            m_store->reLoadNetworkDeviceConfig();
        waitForStartedTools();
        QVERIFY(m_board->toolStarts().filter("wlan0").isEmpty());
    }

    void restartChain()
    {
        // A pause of 300 milliseconds, long enough to be measured below.
        m_store->setNetworkToolTiming(5000, 5000, 300);
        QElapsedTimer clock;
        clock.start();
        m_store->resetartWifiNetwork();
        QTRY_VERIFY(m_board->toolStarts().contains("/sbin/ifup wlan0"));
        QVERIFY(clock.elapsed() >= 300);
        // The restart made on its own is shorter than the apply: no ifconfig, and wpa_cli is told
        // which interface to reload.
        QCOMPARE(m_board->toolStarts(),
                 (QStringList{ "/sbin/ifdown wlan0", "/usr/sbin/wpa_cli -i wlan0 reconfigure",
                               "/sbin/ifup wlan0" }));
        // Waits until nothing can start any more, so that the count of three below also rules out
        // a late second ifup.
        waitForStartedTools();
        QCOMPARE(m_board->toolStarts().size(), 3);
        QVERIFY(m_store->findChildren<QProcess*>().isEmpty());
    }

    // Two chains close together share the one timer: one "ifup" after the later wpa_cli.
    void restartChainsShareTheTimer()
    {
        // The pause before ifup outlasts the test: both chains must have reached it, however
        // slowly their tools run on a busy machine, before the test lets it end.
        m_store->setNetworkToolTiming(5000, 5000, 3600 * 1000);
        m_store->resetartWifiNetwork();
        m_store->resetartWifiNetwork();
        QTimer* restart = m_store->findChild<QTimer*>(QStringLiteral("wifiRestartTimer"));
        QVERIFY(restart);
        // Both chains are through with wpa_cli and have no process left, so both have reached the
        // pause. waitForStartedTools() cannot be used yet, because it also wants the timer to be
        // idle, and that would take an hour here.
        QTRY_VERIFY_WITH_TIMEOUT(m_board->toolStarts().filter("wpa_cli").size() == 2
                                     && m_store->findChildren<QProcess*>().isEmpty(),
                                 10000);
        QVERIFY(restart->isActive());
        QVERIFY(!m_board->toolStarts().contains("/sbin/ifup wlan0"));
        // Starts the same timer again with no delay, which ends the pause at the next turn of the
        // event loop.
        restart->start(0);
        QTRY_VERIFY(m_board->toolStarts().contains("/sbin/ifup wlan0"));
        waitForStartedTools();
        QCOMPARE(m_board->toolStarts().filter("wpa_cli").size(), 2);
        // The later chain restarted the one timer instead of adding its own, so two reloads lead
        // to a single ifup.
        QCOMPARE(m_board->toolStarts().filter("ifup").size(), 1);
    }

    void scanResult()
    {
        // The signal is the only sign that a scan has delivered something; the store does not
        // count a scan among the tools it is busy with.
        QSignalSpy changed(m_store, &ConfigurationManager::wifiScanStringChanged);
        m_store->scanWifi();
        QTRY_COMPARE(changed.count(), 1);
        const QString text = m_store->get_wifiScanString();
        QVERIFY(text.contains("\"ssid\": \"Kitchen\""));
        QVERIFY(text.contains("\"ssid\": \"Office\""));
        // The same networks are found again, so the text does not change and no second signal may
        // come.
        m_store->scanWifi();
        waitForStartedTools();
        QCOMPARE(changed.count(), 1);

        QVERIFY(m_board->replaceTool("/usr/sbin/iwlist", "echo 'wlan0     No scan results'"));
        m_store->scanWifi();
        QTRY_COMPARE(changed.count(), 2);
        // A scan that ran well but found nothing is a result too: the text changes to the word
        // false and is announced.
        QCOMPARE(m_store->get_wifiScanString(), QString("false"));
    }

    void scanThatCrashesChangesNothing()
    {
        // The script prints the start of a believable cell and then kills its own shell with a
        // signal. Output that would parse must still be dropped, because the program did not end
        // normally.
        QVERIFY(m_board->replaceTool("/usr/sbin/iwlist", "echo 'Cell 01 - Address: 00:11:22:33:44:55'\n"
                                                         "echo 'Signal level=-40 dBm'\n"
                                                         "kill -SEGV $$"));
        QSignalSpy changed(m_store, &ConfigurationManager::wifiScanStringChanged);
        m_store->scanWifi();
        QTRY_VERIFY(m_store->findChildren<QProcess*>().isEmpty());
        QCOMPARE(changed.count(), 0);
        // The text a new store begins with, which shows that the failed scan replaced nothing.
        QCOMPARE(m_store->get_wifiScanString(), QString("No networks detected"));
    }

    // The agent's file as the supplicant holds it: the name in double quotes, the key as a
    // pass phrase in double quotes or as 64 hex digits. Name and key are one setting:
    // when either is refused, both stay as they were.
    void handOver_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("password");

        // The indented lines come first and must be passed over: only a line that begins with the
        // setting's name counts. The key has several equals signs and is split at the first one
        // only.
        QTest::newRow("agent file") << QByteArray("ctrl_interface=/var/run/wpa_supplicant\n"
                                                  "network={\n"
                                                  "  ssid=\"Indented\"\n"
                                                  "  psk=\"indented-pass\"\n"
                                                  "}\n"
                                                  "ssid=\"Kitchen\"\n"
                                                  "psk=\"a=b=c=d=e\"\n")
                                    << "Kitchen" << "a=b=c=d=e";
        // Only the outer pair of quotes is taken off; the inner ones belong to the pass phrase.
        QTest::newRow("quoted pass phrase, quotes inside kept")
            << QByteArray("ssid=\"Kitchen\"\npsk=\"say \"hi\" now\"\n") << "Kitchen"
            << "say \"hi\" now";
        // There is no key line in this file, so the new name is taken together with the key
        // already held.
        QTest::newRow("later line wins") << QByteArray("ssid=\"One\"\nssid=\"Two\"\n")
                                         << "Two" << "old-pass";
        // Upper case, a blank before the equals sign and a longer word all make it a different
        // setting, and these lines are ignored without a refusal.
        QTest::newRow("keys must match exactly")
            << QByteArray("SSID=\"Upper\"\nssid =\"Blank\"\npskx=\"x\"\nssid=\"Exact\"\n")
            << "Exact" << "old-pass";
        const QByteArray hex = QByteArray("0123456789abcdefABCDEF").repeated(3).left(64);
        QTest::newRow("64 hex digits")
            << "ssid=\"Kitchen\"\npsk=" + hex + "\n" << "Kitchen" << QString(hex);

        // Refused: the name and the key stay as they were.
        QTest::newRow("unquoted pass phrase")
            << QByteArray("ssid=\"Kitchen\"\npsk=kitchen-pass\n") << "Old" << "old-pass";
        QTest::newRow("only an opening quote")
            << QByteArray("ssid=\"Kitchen\"\npsk=\"kitchen-pass\n") << "Old" << "old-pass";
        QTest::newRow("only a closing quote")
            << QByteArray("ssid=\"Kitchen\"\npsk=kitchen-pass\"\n") << "Old" << "old-pass";
        // The single character is both the first and the last, so a check of both ends alone would
        // accept it. A quoted value needs at least two characters.
        QTest::newRow("a lone quote")
            << QByteArray("ssid=\"Kitchen\"\npsk=\"\n") << "Old" << "old-pass";
        // An empty key is no way to hand over an open network; it is refused like any other value
        // that is too short.
        QTest::newRow("empty quotes")
            << QByteArray("ssid=\"Kitchen\"\npsk=\"\"\n") << "Old" << "old-pass";
        QTest::newRow("no value") << QByteArray("ssid=\"Kitchen\"\npsk=\n") << "Old"
                                  << "old-pass";
        QTest::newRow("63 hex digits")
            << "ssid=\"Kitchen\"\npsk=" + hex.left(63) + "\n" << "Old" << "old-pass";
        QTest::newRow("65 hex digits")
            << "ssid=\"Kitchen\"\npsk=" + hex + "a\n" << "Old" << "old-pass";
        // Quotes mark a pass phrase, and a pass phrase has at most 63 characters, so the digits
        // that pass without quotes fail with them.
        QTest::newRow("64 hex digits in quotes")
            << "ssid=\"Kitchen\"\npsk=\"" + hex + "\"\n" << "Old" << "old-pass";
        QTest::newRow("short pass phrase beside a new name")
            << QByteArray("ssid=\"Kitchen\"\npsk=\"kitchen\"\n") << "Old" << "old-pass";
        QTest::newRow("64 characters, not all hex")
            << "ssid=\"Kitchen\"\npsk=\"" + QByteArray(64, 'k') + "\"\n" << "Old"
            << "old-pass";
        QTest::newRow("pass phrase beyond ASCII")
            << QByteArray("ssid=\"Kitchen\"\npsk=\"caf\xc3\xa9 au lait\"\n") << "Old"
            << "old-pass";
        // The last line decides even when it is bad; there is no falling back to the good key
        // before it.
        QTest::newRow("the last psk line counts: a refused one after a good one")
            << QByteArray("ssid=\"Kitchen\"\npsk=\"kitchen-pass\"\npsk=kitchen\n") << "Old"
            << "old-pass";
        QTest::newRow("unquoted name beside a good key")
            << QByteArray("ssid=Kitchen\npsk=\"kitchen-pass\"\n") << "Old" << "old-pass";
        QTest::newRow("empty name beside a good key")
            << QByteArray("ssid=\"\"\npsk=\"kitchen-pass\"\n") << "Old" << "old-pass";
        // One byte over the limit of 32, with a key that would pass by itself.
        QTest::newRow("name of 33 bytes beside a good key")
            << "ssid=\"" + QByteArray(33, 'n') + "\"\npsk=\"kitchen-pass\"\n" << "Old"
            << "old-pass";
        // The length is given because the text starts with a NUL and would otherwise be taken as
        // empty. With no name or key line in it, nothing counts as refused and the held network
        // simply stays.
        QTest::newRow("binary rubbish") << QByteArray("\x00\xff=\x01\n=\n\n", 9) << "Old"
                                        << "old-pass";
    }

    void handOver()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, ssid);
        QFETCH(QString, password);
        // Values that the hand-over must keep or change: a refused file leaves this name and key,
        // while the static address and Ethernet switches are turned off in any case.
        setWifi("Old", "old-pass", "", false);
        m_store->set_wifiStaticIp(true);
        m_store->set_ethEnabled(true);
        QVERIFY(m_board->write("/root/updates/wpa_supplicant.conf", file));
        QVERIFY(m_board->write("/creds.cfg", "token"));
        QSignalSpy refreshed(m_store, &ConfigurationManager::networkInfoRefreshed);
        qInstallMessageHandler(captureMessage);
        g_messages.clear();

        m_store->initializeKivoWifiConnection();
        // Checked right after the call, without running the event loop, so the file must be gone
        // by the time the call returns. The held values and the saved settings are compared the
        // same way.
        QVERIFY(!QFile::exists(m_board->filePath("/creds.cfg")));
        QCOMPARE(m_store->get_wifiSSID(), ssid);
        QCOMPARE(m_store->get_wifiPassword(), password);
        QCOMPARE(m_store->get_wifiStaticIp(), false);
        QCOMPARE(m_store->get_ethEnabled(), false);
        // Sent once, also when the name and key were refused, because the other network switches
        // have changed.
        QCOMPARE(refreshed.count(), 1);
        const QByteArray settings = m_board->read("/root/config.txt");
        QVERIFY(settings.contains("\nwifiSSID=" + ssid.toUtf8() + "\n"));
        QVERIFY(settings.contains("\nwifiPassword=" + password.toUtf8() + "\n"));
        waitForTools();
        QVERIFY(supplicant().contains("ssid=\"" + ssid.toUtf8() + "\""));
        qInstallMessageHandler(nullptr);

        // A refusal says why, and never with the key it refused.
        const bool refused = file.contains("ssid=") && ssid == QLatin1String("Old");
        QCOMPARE(g_messages.filter("Wi-Fi hand-over refused").size(), refused ? 1 : 0);
        // The refused keys contain kitchen in small letters or begin with the digits. The name
        // Kitchen, with its capital, may appear in a message.
        for (const QString& message : qAsConst(g_messages))
            QVERIFY2(!message.contains("kitchen") && !message.contains("0123456789"),
                     qPrintable(message));
    }

    // Without the hand-over file the settings stay, and are still saved and applied.
    void handOverWithoutFile()
    {
        setWifi("Old", "old-pass", "", false);
        m_store->set_ethEnabled(true);
        m_store->set_staticIPEnabled(false);
        QSignalSpy refreshed(m_store, &ConfigurationManager::networkInfoRefreshed);
        m_store->initializeKivoWifiConnection();
        QCOMPARE(m_store->get_wifiSSID(), QString("Old"));
        // Stays on here, while handOver() expects it off: the switches change only when there is a
        // file to take over.
        QCOMPARE(m_store->get_ethEnabled(), true);
        QCOMPARE(refreshed.count(), 0);
        QVERIFY(m_board->read("/root/config.txt").contains("old-pass"));
        waitForTools();
        QVERIFY(supplicant().contains("ssid=\"Old\""));
        // The same five steps in the same order as in applyOrderWithSlowTools(), so the normal
        // apply has run. The ifup calls that may follow are left out of the comparison.
        QCOMPARE(m_board->toolStarts().mid(0, 5),
                 (QStringList{ "/sbin/ifdown eth0", "/sbin/ifconfig eth0 0.0.0.0",
                               "/sbin/ifdown wlan0", "/sbin/ifconfig wlan0 0.0.0.0",
                               "/usr/sbin/wpa_cli reconfigure" }));
    }
};

// Runs with a QCoreApplication, which gives the event loop that processes and timers need without
// a display. The include after it brings in the generated code for the class, which is declared in
// a source file and not in a header.
QTEST_GUILESS_MAIN(TestNetworkConfig)
#include "tst_networkconfig.moc"
