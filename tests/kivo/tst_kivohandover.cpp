// The files the cloud event link hands over to the updaters and the next start: what each
// writer leaves, what is refused, the update reports read back from them, the identity
// applied at the next start (also by a real hub, primary and secondary), a log that never
// shows what came in, and a writer killed at random moments that never leaves a torn file.
#include "kivorig.h"
#include "cabinetmanager.h"
#include "sysroot.h"
#include "common/logcapture.h"
#include "common/quickstartup.h"
#include "common/tiedprocess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using kivorig::eventsOf;
using kivorig::Rig;

namespace {

const char* const kSerialFile = "/root/newSerialInfo.txt";
const char* const kModelFile = "/root/newModelInfo.txt";
const char* const kCredentials = "/creds.cfg";
const char* const kIdentityFile = "/root/serialModelNums.txt";
const char* const kMenuInfo = "/root/updates/menuUpdateInfo.txt";
const char* const kMenuStatus = "/root/updates/menuUpdateStatus.txt";
const char* const kFirmwareInfo = "/root/updates/firmwareUpdateInfo.txt";
const char* const kFirmwareResult = "/root/updates/firmwareUpdateResult.txt";
const char* const kUuid = "6f1c2d3e-aaaa-bbbb-cccc-0123456789ab";

constexpr int kPrimaryUiId = 32;
constexpr int kSecondaryUiId = 2;

enum Writer { FirmwareInfo, MenuInfo, MenuStatus, SerialNumber, ModelNumber };

QJsonObject announcement(const QString& fileName, const QJsonValue& version,
                         const QJsonValue& notBefore, const QJsonValue& checksum)
{
    return QJsonObject{ { "event", "menuUpdateAvailable" }, { "fileName", fileName },
                        { "version", version }, { "noEarlierThan", notBefore },
                        { "checksum", checksum } };
}

QJsonObject plainAnnouncement()
{
    return announcement("menu.jex", "3.1", "2026-02-01T00:00:00Z", "c0ffee");
}

void runWriter(JexKivo& kivo, Writer writer, const QJsonObject& message, const QString& value)
{
    switch (writer) {
    case FirmwareInfo: kivo.handle_event_firmwareUpdateInfo(message); break;
    case MenuInfo: kivo.handle_event_menuUpdateInfo(message); break;
    case MenuStatus: kivo.handle_event_menuUpdated("1699999990", 0, value == "true"); break;
    case SerialNumber: kivo.writeTempSerialNumber(value); break;
    case ModelNumber: kivo.writeTempModelNumber(value); break;
    }
}

QJsonObject updateStatus(const QString& type, const QString& fileName, const QString& version,
                         const QString& checksum, const QString& eventId, const QString& status,
                         const QString& detail)
{
    return QJsonObject{ { "event", "updateStatus" },   { "timestamp", 1700000001 },
                        { "modelNumber", "JX-20" },     { "serialNumber", "SN0001" },
                        { "location", "Store 42" },     { "fileName", fileName },
                        { "version", version },         { "checksumExpected", checksum },
                        { "checksumCalculated", checksum }, { "updateType", type },
                        { "updateEventId", eventId },   { "status", status },
                        { "statusDetail", detail } };
}

} // namespace

class tst_KivoHandOver : public QObject
{
    Q_OBJECT

    BoardTree m_tree;

    bool exists(const char* boardPath) const { return QFile::exists(m_tree.filePath(boardPath)); }

    // Every hand-over file and folder gone, the update folders made afresh.
    void clearHandOvers()
    {
        QVERIFY(m_tree.removeFolder("/root/updates"));
        for (const char* file : { kSerialFile, kModelFile, kCredentials, kIdentityFile })
            QFile::remove(m_tree.filePath(file));
        QDir().rmdir(m_tree.filePath(kModelFile));
        QVERIFY(m_tree.makeFolders("/root/updates/menu"));
        QVERIFY(m_tree.makeFolders("/root/updates/firmware"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(kivorig::prepareTree(m_tree));
        Sysroot::redirectUserFolders();
        QVERIFY(QDir::setCurrent(m_tree.filePath("/root")));
    }

    void cleanupTestCase() { HoldClock::useSystemClock(); }

    void init() { clearHandOvers(); }

    // ---- the writers ----

    // Each writer replaces a longer file left before it whole, with its lines in order.
    void writerLeavesItsLines_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");

        const QByteArray info("fileName=menu.jex\nfileVersion=3.1\n"
                              "attemptedAt=2026-02-01T00:00:00Z\nchecksumExpected=c0ffee\n");
        QTest::newRow("firmware announced") << int(FirmwareInfo) << plainAnnouncement()
                                            << QString() << kFirmwareInfo << info;
        QTest::newRow("menu announced")
            << int(MenuInfo) << plainAnnouncement() << QString() << kMenuInfo << info;
        QTest::newRow("announcement of other types and gaps")
            << int(MenuInfo)
            << QJsonObject{ { "fileName", "m.jex" }, { "version", 3 }, { "checksum", true } }
            << QString() << kMenuInfo
            << QByteArray("fileName=m.jex\nfileVersion=\nattemptedAt=\nchecksumExpected=\n");
        QTest::newRow("no file name") << int(MenuInfo) << QJsonObject{ { "version", "4" } }
                                      << QString() << kMenuInfo
                                      << QByteArray("fileName=\nfileVersion=4\nattemptedAt=\n"
                                                    "checksumExpected=\n");
        QTest::newRow("menu imported") << int(MenuStatus) << QJsonObject() << "true"
                                       << kMenuStatus
                                       << QByteArray("status=updated\nstatusDetail=updated\n");
        QTest::newRow("menu refused")
            << int(MenuStatus) << QJsonObject() << "false" << kMenuStatus
            << QByteArray("status=update failed\nstatusDetail=Invalid menu file\n");
        QTest::newRow("serial number") << int(SerialNumber) << QJsonObject() << "SN-77 x"
                                       << kSerialFile << QByteArray("serialNumber=SN-77 x\n");
        QTest::newRow("model number") << int(ModelNumber) << QJsonObject() << "QPD35RWG7B"
                                      << kModelFile << QByteArray("modelNumber=QPD35RWG7B\n");
    }

    void writerLeavesItsLines()
    {
        QFETCH(int, writer);
        QFETCH(QJsonObject, message);
        QFETCH(QString, value);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QVERIFY(m_tree.write(file, QByteArray(400, 'o') + "\nfileName=old\n"));

        Rig rig;
        rig.kivo.handle_event_powerOn();
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        runWriter(rig.kivo, Writer(writer), message, value);
        QCOMPARE(m_tree.read(file), content);
        QCOMPARE(sent.count(), 0);
        // Written beside the file and renamed over it: no staging file is left.
        const QFileInfo target(m_tree.filePath(file));
        QCOMPARE(target.dir().entryList({ target.fileName() + "*" }, QDir::Files),
                 QStringList{ target.fileName() });
    }

    // What cannot be handed over whole is not written at all, and a pending file stays as
    // it was. Nothing of the message reaches the log.
    void writerRefuses_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("logged");

        const QString secret = "Zq7secret";
        const auto menu = [&](const char* name, const QString& fileName, const QString& version,
                              const QString& notBefore, const QString& checksum) {
            QTest::newRow(name) << int(MenuInfo)
                                << announcement(fileName, version, notBefore, checksum)
                                << QString() << kMenuInfo << "not a plain name";
        };
        menu("file name with a folder", "../" + secret, "1", "2", "3");
        menu("file name an absolute path", "/etc/" + secret, "1", "2", "3");
        menu("file name '.'", ".", secret, "2", "3");
        menu("file name '..'", "..", secret, "2", "3");
        menu("file name with a control character", secret + QChar(0), "1", "2", "3");
        QTest::newRow("line feed in the version")
            << int(MenuInfo) << announcement("m.jex", secret + "\nstatus=updated", "2", "3")
            << QString() << kMenuInfo << "line break";
        QTest::newRow("carriage return in the checksum")
            << int(FirmwareInfo) << announcement("fw.bin", "1", "2", secret + "\r")
            << QString() << kFirmwareInfo << "line break";
        QTest::newRow("line feed in the time")
            << int(FirmwareInfo) << announcement("fw.bin", "1", "\n" + secret, "3")
            << QString() << kFirmwareInfo << "line break";
        QTest::newRow("firmware file name a path")
            << int(FirmwareInfo) << announcement(secret + "/fw.bin", "1", "2", "3")
            << QString() << kFirmwareInfo << "not a plain name";
        QTest::newRow("empty serial number")
            << int(SerialNumber) << QJsonObject() << QString() << kSerialFile << "refused";
        QTest::newRow("serial number with '='")
            << int(SerialNumber) << QJsonObject() << secret + "=1" << kSerialFile << "refused";
        QTest::newRow("serial number with a line feed")
            << int(SerialNumber) << QJsonObject() << secret + "\nmodelNumber=X" << kSerialFile
            << "refused";
        QTest::newRow("model number with a carriage return")
            << int(ModelNumber) << QJsonObject() << secret + "\r" << kModelFile << "refused";
    }

    void writerRefuses()
    {
        QFETCH(int, writer);
        QFETCH(QJsonObject, message);
        QFETCH(QString, value);
        QFETCH(QString, file);
        QFETCH(QString, logged);
        const QByteArray pending("pending=1\n");
        QVERIFY(m_tree.write(file, pending));

        Rig rig;
        QStringList lines;
        logcapture::install(&lines, false);
        runWriter(rig.kivo, Writer(writer), message, value);
        logcapture::remove();
        QCOMPARE(m_tree.read(file), pending);
        QCOMPARE(lines.filter(logged).size(), 1);
        for (const QString& line : qAsConst(lines))
            QVERIFY2(!line.contains("Zq7"), qPrintable(line));
    }

    // Without the agent's update folder an announcement leaves nothing and says so.
    void announcementWithoutFolder_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("logged");
        QTest::newRow("menu") << int(MenuInfo) << "/root/updates/menu" << kMenuInfo
                              << "updates/menu directory is missing!";
        QTest::newRow("firmware") << int(FirmwareInfo) << "/root/updates/firmware"
                                  << kFirmwareInfo << "updates/firmware directory is missing!";
    }

    void announcementWithoutFolder()
    {
        QFETCH(int, writer);
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(QString, logged);
        QVERIFY(m_tree.removeFolder(folder));
        Rig rig;
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        QStringList lines;
        logcapture::install(&lines, false);
        runWriter(rig.kivo, Writer(writer), plainAnnouncement(), QString());
        logcapture::remove();
        QVERIFY(!QFile::exists(m_tree.filePath(file)));
        QCOMPARE(lines.filter(logged).size(), 1);
        QCOMPARE(sent.count(), 0);
    }

    // ---- the update reports ----

    // Announced, imported (or not), then reported at "connected": both files go, the
    // announced version becomes the imported menu's record whatever the outcome.
    void menuUpdateReported_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("imported");   // -1: the import never ran
        QTest::addColumn<QJsonObject>("report");
        const QString id = "menu.jex3.1SN00012026-02-01T00:00:00Z";
        QTest::newRow("imported") << "menu.jex" << 1
                                  << updateStatus("menu", "menu.jex", "3.1", "c0ffee", id,
                                                  "updated", "updated");
        QTest::newRow("refused") << "menu.jex" << 0
                                 << updateStatus("menu", "menu.jex", "3.1", "c0ffee", id,
                                                 "update failed", "Invalid menu file");
        QTest::newRow("import never ran")
            << "menu.jex" << -1
            << updateStatus("menu", "menu.jex", "3.1", "c0ffee", id, "update failed",
                            "Menu update did not start");
        // The stored line holds two "=": it is no line to the report.
        QTest::newRow("'=' in the file name")
            << "menu=2.jex" << 1
            << updateStatus("menu", "", "3.1", "c0ffee", "3.1SN00012026-02-01T00:00:00Z",
                            "updated", "updated");
    }

    void menuUpdateReported()
    {
        QFETCH(QString, fileName);
        QFETCH(int, imported);
        QFETCH(QJsonObject, report);
        Rig rig;
        rig.kivo.handle_event_powerOn();
        rig.kivo.handle_event_menuUpdateInfo(
            announcement(fileName, "3.1", "2026-02-01T00:00:00Z", "c0ffee"));
        if (imported >= 0)
            rig.kivo.handle_event_menuUpdated("1699999990", 0, imported == 1);
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        rig.kivo.checkMenuUpdateDone();

        QCOMPARE(eventsOf(sent), QList<QJsonObject>{ report });
        QVERIFY(!exists(kMenuInfo));
        QVERIFY(!exists(kMenuStatus));
        QCOMPARE(rig.store.get_importedMenu(), QString("3.1"));
        QVERIFY(m_tree.read("/root/config.txt").contains("\nimportedMenu=3.1\n"));

        // Reported once: the next "connected" finds nothing pending.
        QStringList lines;
        logcapture::install(&lines, false);
        rig.kivo.checkMenuUpdateDone();
        logcapture::remove();
        QCOMPARE(sent.count(), 1);
        QCOMPARE(lines.filter("Unable to Open File !!!").size(), 1);
        QVERIFY(lines.filter("Unable to Open File !!!").first().contains("menuUpdateInfo.txt"));
    }

    // A status file left without an announcement is not reported and stays.
    void menuStatusWithoutAnnouncement()
    {
        Rig rig;
        rig.kivo.handle_event_menuUpdated("1699999990", 0, true);
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        rig.kivo.checkMenuUpdateDone();
        QCOMPARE(sent.count(), 0);
        QVERIFY(exists(kMenuStatus));
        QCOMPARE(rig.store.get_importedMenu(), QString("Spring.JEX"));
    }

    // Announced through the writer, installed outside, reported once from the files.
    void firmwareUpdateReported_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("detail");
        QTest::newRow("successful, then another result")
            << QByteArray("updateResult=successful\nresultDetail=done\nupdateResult=failed\n")
            << "updated" << "done";
        QTest::newRow("failed") << QByteArray("updateResult=failed\nresultDetail=bad image\n")
                                << "update failed" << "bad image";
        QTest::newRow("result in another case")
            << QByteArray("updateResult=Successful\n") << "update failed"
            << "Firmware update did not start";
        QTest::newRow("nothing installed") << QByteArray() << "update failed"
                                           << "Firmware update did not start";
    }

    void firmwareUpdateReported()
    {
        QFETCH(QByteArray, result);
        QFETCH(QString, status);
        QFETCH(QString, detail);
        Rig rig;
        rig.kivo.handle_event_powerOn();
        QJsonObject message = announcement("fw.bin", "2.0", "1700000000", "beef");
        message["event"] = "firmwareUpdateAvailable";
        rig.kivo.handle_event_firmwareUpdateInfo(message);
        if (!result.isEmpty())
            QVERIFY(m_tree.write(kFirmwareResult, result));
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        rig.kivo.handle_event_firmwareUpdated("1", "KIVO-2625", "KIVO-2600", 0, true);
        rig.kivo.handle_event_firmwareUpdated("1", "KIVO-2625", "KIVO-2600", 0, true);

        QCOMPARE(eventsOf(sent),
                 QList<QJsonObject>{ updateStatus("firmware", "fw.bin", "2.0", "beef",
                                                  "fw.bin2.0SN00011700000000", status, detail) });
        QVERIFY(!exists(kFirmwareInfo));
        QVERIFY(!exists(kFirmwareResult));
    }

    // ---- the identity ----

    // Handed over on command, applied at the next start: the numbers reach the store and
    // its identity file, the hand-over files go, and with them the agent's credentials.
    void identityAppliedAtNextStart_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("model");
        QTest::newRow("both") << "SN-NEW-7" << "QPD35RWG7B";
        QTest::newRow("serial only") << "SN-NEW-7" << QString();
        // The longest serial number the cloud may hand in is kept whole.
        QTest::newRow("64-character serial") << QString(64, QLatin1Char('7')) << QString();
        QTest::newRow("model only") << QString() << "QPD61RWG4B";
        QTest::newRow("neither") << QString() << QString();
    }

    void identityAppliedAtNextStart()
    {
        QFETCH(QString, serial);
        QFETCH(QString, model);
        QVERIFY(m_tree.write(kCredentials, "token=abc\n"));
        {
            Rig running;
            if (!serial.isEmpty())
                running.kivo.writeTempSerialNumber(serial);
            if (!model.isEmpty())
                running.kivo.writeTempModelNumber(model);
            // Nothing changes in this run.
            QCOMPARE(running.store.get_serialNumber(), QString("SN0001"));
            QCOMPARE(running.store.get_modelNumber(), QString("JX-20"));
        }
        QCOMPARE(exists(kSerialFile), !serial.isEmpty());
        QCOMPARE(exists(kModelFile), !model.isEmpty());

        Rig next;
        QSignalSpy sent(&next.kivo, &JexKivo::sendKivoInfo);
        next.kivo.checkModelSerialUpdates();
        const QString newSerial = serial.isEmpty() ? "SN0001" : serial;
        const QString newModel = model.isEmpty() ? "JX-20" : model;
        QCOMPARE(next.store.get_serialNumber(), newSerial);
        QCOMPARE(next.store.get_modelNumber(), newModel);
        QVERIFY(!exists(kSerialFile));
        QVERIFY(!exists(kModelFile));
        const bool handedOver = !serial.isEmpty() || !model.isEmpty();
        QCOMPARE(exists(kCredentials), !handedOver);
        QCOMPARE(m_tree.read(kIdentityFile),
                 handedOver ? QByteArray("serialNumber=" + newSerial.toUtf8() + "\nmodelNumber="
                                         + newModel.toUtf8() + "\nuuidNumber=" + kUuid + "\n")
                            : QByteArray("<missing>"));
        QCOMPARE(sent.count(), 0);
    }

    // A file that hands over no usable number is deleted with a log line and changes
    // nothing: no number is blanked and the credentials stay.
    void identityFileWithoutValue_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty model number") << kModelFile << QByteArray("modelNumber=\n");
        QTest::newRow("no model line") << kModelFile << QByteArray("serialNumber=SN9\n");
        QTest::newRow("model line with two '='") << kModelFile << QByteArray("modelNumber=A=B\n");
        QTest::newRow("model in another case") << kModelFile << QByteArray("ModelNumber=Q\n");
        QTest::newRow("empty file") << kSerialFile << QByteArray();
        QTest::newRow("empty serial number") << kSerialFile << QByteArray("serialNumber=\n");
        QTest::newRow("serial number with a control character")
            << kSerialFile << QByteArray("serialNumber=SN\r\n");
    }

    void identityFileWithoutValue()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QVERIFY(m_tree.write(file, content));
        QVERIFY(m_tree.write(kCredentials, "token=abc\n"));
        Rig next;
        QStringList lines;
        logcapture::install(&lines, false);
        next.kivo.checkModelSerialUpdates();
        logcapture::remove();
        QVERIFY(!exists(qPrintable(file)));
        QCOMPARE(lines.filter("without a usable value").size(), 1);
        QCOMPARE(next.store.get_serialNumber(), QString("SN0001"));
        QCOMPARE(next.store.get_modelNumber(), QString("JX-20"));
        QVERIFY(exists(kCredentials));
        QVERIFY(!exists(kIdentityFile));
    }

    // An empty model file beside a good serial file: the serial number still applies.
    void identityOneGoodOneEmpty()
    {
        QVERIFY(m_tree.write(kModelFile, "modelNumber=\n"));
        QVERIFY(m_tree.write(kSerialFile, "serialNumber=SN-5\n"));
        QVERIFY(m_tree.write(kCredentials, "token=abc\n"));
        Rig next;
        next.kivo.checkModelSerialUpdates();
        QCOMPARE(next.store.get_modelNumber(), QString("JX-20"));
        QCOMPARE(next.store.get_serialNumber(), QString("SN-5"));
        QVERIFY(!exists(kCredentials));
        QVERIFY(!exists(kModelFile));
        QVERIFY(!exists(kSerialFile));
    }

    // A number the settings store does not take (longer than it keeps) changes nothing and
    // leaves the credentials.
    void identityNotTakenKeepsCredentials()
    {
        QVERIFY(m_tree.write(kSerialFile, "serialNumber=" + QByteArray(65, 'S') + "\n"));
        QVERIFY(m_tree.write(kCredentials, "token=abc\n"));
        Rig next;
        QStringList lines;
        logcapture::install(&lines, false);
        next.kivo.checkModelSerialUpdates();
        logcapture::remove();
        QCOMPARE(next.store.get_serialNumber(), QString("SN0001"));
        QVERIFY(!exists(kSerialFile));
        QVERIFY(exists(kCredentials));
        QCOMPARE(lines.filter("not taken").size(), 1);
        for (const QString& line : qAsConst(lines))
            QVERIFY2(!line.contains("SSSS"), qPrintable(line));
    }

    // Handed-over values never reach the log, on any path.
    void noHandedOverValueLogged()
    {
        Rig rig;
        rig.kivo.handle_event_powerOn();
        QStringList lines;
        logcapture::install(&lines, false);
        rig.kivo.handle_event_menuUpdateInfo(announcement("Qx1.jex", "Qx2", "Qx3", "Qx4"));
        rig.kivo.handle_event_menuUpdated("1699999990", 0, true);
        rig.kivo.checkMenuUpdateDone();
        rig.kivo.handle_event_firmwareUpdateInfo(announcement("Qx5.bin", "Qx6", "Qx7", "Qx8"));
        QVERIFY(m_tree.write(kFirmwareResult, "updateResult=Qx9\nresultDetail=Qx0\n"));
        rig.kivo.handle_event_firmwareUpdated("1", "KIVO-2625", "KIVO-2600", 0, true);
        rig.kivo.writeTempSerialNumber("QxSerial");
        rig.kivo.writeTempModelNumber("QxModel");
        rig.kivo.checkModelSerialUpdates();
        logcapture::remove();
        QCOMPARE(rig.store.get_serialNumber(), QString("QxSerial"));
        QVERIFY(!lines.isEmpty());
        for (const QString& line : qAsConst(lines))
            QVERIFY2(!line.contains("Qx"), qPrintable(line));
    }

    // A model file that cannot be read ends the check: everything stays for the next start.
    void unreadableIdentityFileEndsTheCheck()
    {
        QVERIFY(m_tree.makeFolders(kModelFile));
        QVERIFY(m_tree.write(kSerialFile, "serialNumber=SN-5\n"));
        QVERIFY(m_tree.write(kCredentials, "token=abc\n"));
        Rig next;
        QStringList lines;
        logcapture::install(&lines, false);
        next.kivo.checkModelSerialUpdates();
        logcapture::remove();
        QCOMPARE(lines.filter("Unable to Open File !!!").size(), 1);
        QCOMPARE(next.store.get_serialNumber(), QString("SN0001"));
        QVERIFY(exists(kSerialFile));
        QVERIFY(exists(kCredentials));
    }

    // The hub applies the hand-over as it starts, on the primary and on the secondary.
    void hubAppliesIdentityAtStart_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::newRow("primary") << kPrimaryUiId;
        QTest::newRow("secondary") << kSecondaryUiId;
    }

    void hubAppliesIdentityAtStart()
    {
        QFETCH(int, uiId);
        {
            Rig running;
            running.kivo.writeTempSerialNumber("SN-HUB-" + QString::number(uiId));
            running.kivo.writeTempModelNumber("QPD31RWK4B");
        }
        QVERIFY(m_tree.write(kCredentials, "token=abc\n"));
        std::unique_ptr<CabinetManager> hub(new CabinetManager(7, uiId, QStringList{ "jex" }));
        quickStartUp(hub.get());
        auto* config = hub->findChild<ConfigurationManager*>("configManager");
        QVERIFY(config);
        QCOMPARE(config->get_serialNumber(), "SN-HUB-" + QString::number(uiId));
        QCOMPARE(config->get_modelNumber(), QString("QPD31RWK4B"));
        QVERIFY(m_tree.read(kIdentityFile)
                    .startsWith("serialNumber=SN-HUB-" + QByteArray::number(uiId)
                                + "\nmodelNumber=QPD31RWK4B\nuuidNumber="));
        QVERIFY(!exists(kSerialFile));
        QVERIFY(!exists(kModelFile));
        QVERIFY(!exists(kCredentials));
    }

    // ---- power cuts ----

    // A writer killed at any moment leaves each hand-over file whole: one generation's
    // lines, never a mix, a cut line or an empty file.
    void killedWriterLeavesWholeFiles()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_LOGGING_RULES", "*.warning=false");
        const QRegularExpression serialLine("^serialNumber=(\\d+)(x*)\\n$");
        const QRegularExpression infoLines("^fileName=menu(\\d+x*)\\.jex\\nfileVersion=(\\d+x*)\\n"
                                           "attemptedAt=(\\d+x*)\\nchecksumExpected=(\\d+x*)\\n$");
        for (int round = 0; round < 30; ++round) {
            QFile::remove(m_tree.filePath(kSerialFile));
            QFile::remove(m_tree.filePath(kMenuInfo));
            TiedProcess writer;
            writer.setProcessEnvironment(env);
            writer.setStandardErrorFile(QProcess::nullDevice());
            writer.start(HANDOVERWRITER_PATH, QStringList());
            QVERIFY(writer.waitForStarted());
            // Killed while it writes: after its first files, at a random moment.
            QTRY_VERIFY_WITH_TIMEOUT(exists(kSerialFile) && exists(kMenuInfo), 10000);
            QTest::qWait(int(QRandomGenerator::global()->bounded(0, 40)));
            writer.kill();
            QVERIFY(writer.waitForFinished());

            const QRegularExpressionMatch serial =
                serialLine.match(QString::fromUtf8(m_tree.read(kSerialFile)));
            QVERIFY2(serial.hasMatch(), m_tree.read(kSerialFile).constData());
            QCOMPARE(serial.captured(2).size(), serial.captured(1).toInt() % 97);
            const QRegularExpressionMatch info =
                infoLines.match(QString::fromUtf8(m_tree.read(kMenuInfo)));
            QVERIFY2(info.hasMatch(), m_tree.read(kMenuInfo).constData());
            QCOMPARE(info.captured(2), info.captured(1));
            QCOMPARE(info.captured(3), info.captured(1));
            QCOMPARE(info.captured(4), info.captured(1));
        }
    }
};

QTEST_MAIN(tst_KivoHandOver)
#include "tst_kivohandover.moc"
