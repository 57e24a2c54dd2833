// Identity numbers, their hand-over from the IoT folder, IoT configuration files, the
// update check, the menu import's settings and the CAN messages of versions and identity.
#include "configtestdoubles.h"
#include "common/boardtree.h"
#include "common/postedevents.h"

#include "canbusmanager.h"
#include "cansendrequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Path as the board sees it. For direct file access the tests pass it through m_tree->filePath(),
// which gives the place inside the temporary tree.
const char kIdentityFile[] = "/root/serialModelNums.txt";

// Returns false if the file can't be opened or the time can't be set, so callers wrap it in
// QVERIFY. A stamp that silently failed would leave the newer/older cases resting on chance.
bool setModified(const QString& path, const QDateTime& when)
{
    // setFileTime() needs an open file. ReadWrite keeps the content, where WriteOnly alone would
    // truncate it, but it also creates a missing file, so write the file first.
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(when, QFileDevice::FileModificationTime);
}

// Builds the input of menuConfiguration(). The four switches are 0, 3, 1, 0, so reading useFirst
// in place of groupDots, or splitView in place of individualDayParts, gives a wrong result there.
ConfigurationTag configurationTag(quint8 language, quint8 fontSize)
{
    ConfigurationTag tag;
    tag.language = language;
    tag.useFirst = 0;
    // Neither 0 nor 1: the test expects true, so non-zero has to count as on.
    tag.groupDots = 3;
    tag.splitView = 1;
    tag.individualDayParts = 0;
    tag.labelFontSize = fontSize;
    // Gives the bytes A0, A1 up to AF. As text they must read a0a1...af, which shows up a wrong
    // byte order, a dropped byte or upper-case digits.
    for (int i = 0; i < 16; ++i)
        tag.productsHash[i] = quint8(0xA0 + i);
    return tag;
}

} // namespace

// Tests ConfigurationManager against files in a temporary board tree. init() gives each test
// function and each data row a new tree, while the QSettings folder is shared by the whole run. A
// store has to be made inside the test, after init() has switched the tree in.
class tst_ConfigIdentity : public QObject
{
    Q_OBJECT

private:
    // Replaced before each test. Paths from filePath() belong to the current tree only, so don't
    // keep them beyond one test.
    QScopedPointer<BoardTree> m_tree;
    // Lives as long as the test object, so values written to QSettings by one test are still there
    // in the next.
    QTemporaryDir m_settingsHome;

    // Reads the file anew on each call, so results taken before and after a step can be compared.
    QByteArray identityFile() const { return m_tree->read(kIdentityFile); }
    // The caller owns the result, as it has no parent; the tests hold it in a QScopedPointer.
    // Declare hub and can before the store, so that they are destroyed after it.
    static ConfigurationManager* newStore(QObject* hub = nullptr, CanbusManager* can = nullptr,
                                          bool primary = true)
    {
        return new ConfigurationManager(nullptr, can, primary, 0, hub);
    }

private slots:
    // Runs once, before the first init().
    void initTestCase()
    {
        QVERIFY(m_settingsHome.isValid());
        // Has to come before the first QSettings is made, because Qt works out the user's settings
        // path once. Otherwise the tests would write into the settings of whoever runs them.
        qputenv("XDG_CONFIG_HOME", m_settingsHome.path().toUtf8());
    }

    // QTest calls this before every test function and again for every data row, so no row sees
    // files left by another.
    void init()
    {
        // The new tree is built before reset() deletes the old one. useAsSysroot() below therefore
        // runs after the old tree is gone.
        m_tree.reset(new BoardTree);
        QVERIFY(m_tree->makeFolders("/root"));
        QVERIFY(m_tree->addNoOpSync());
        // Comes last, when the tree is ready, and before any store exists, so that the store's
        // /root paths lead into this tree.
        QVERIFY(m_tree->useAsSysroot());
    }

    // ---- identity file ----

    void missingFileAsksAndMakesLastingUuid()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        // The spy has to exist before the load, which emits during the call; the count is checked
        // without running an event loop.
        QSignalSpy dialog(store.data(), &ConfigurationManager::showSerialModelNumbersDialog);
        store->loadCabinetSerialModelNumbers();
        QCOMPARE(dialog.count(), 1);
        const QString uuid = store->get_uuidNumber();
        // Lower-case digits without braces. QUuid::toString() adds braces by default, and those
        // would fail here.
        QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                    .match(uuid)
                    .hasMatch());
        // Serial and model number are still empty, yet their lines are written too: the UUID has
        // to be on disk before anyone answers the dialog.
        const QByteArray written = identityFile();
        QCOMPARE(written, "serialNumber=\nmodelNumber=\nuuidNumber=" + uuid.toLatin1() + "\n");

        // A second store on the same tree stands for a restart. Equal UUID and equal bytes show
        // that it took the saved UUID and did not make another.
        QScopedPointer<ConfigurationManager> restarted(newStore());
        restarted->loadCabinetSerialModelNumbers();
        QCOMPARE(restarted->get_uuidNumber(), uuid);
        QCOMPARE(identityFile(), written);
    }

    void fileSetsOnlyItsThreeKeys()
    {
        // The serial number contains "=" itself, so a line must be split at its first "=" only:
        // "serialNumber=SN-1=2" gives "SN-1=2". The last line has no "=" and must be passed over.
        QVERIFY(m_tree->write(kIdentityFile,
                              "serialNumber=SN-1=2\nmodelNumber=JX-5\nuuidNumber=u-1\n"
                              "passwdL1=0000\nobjectName=x\nstoreNumber=9\ngarbage\n"));
        QScopedPointer<ConfigurationManager> store(newStore());
        QSignalSpy dialog(store.data(), &ConfigurationManager::showSerialModelNumbersDialog);
        // These three calls are checks as well: QTest fails the test if an announced message does
        // not arrive. They have to stand before the load that prints them.
        QTest::ignoreMessage(QtWarningMsg, "Unable to set JEX config property: \"passwdL1\"");
        QTest::ignoreMessage(QtWarningMsg, "Unable to set JEX config property: \"objectName\"");
        QTest::ignoreMessage(QtWarningMsg, "Unable to set JEX config property: \"storeNumber\"");
        store->loadCabinetSerialModelNumbers();
        QCOMPARE(store->get_serialNumber(), QStringLiteral("SN-1=2"));
        QCOMPARE(store->get_modelNumber(), QStringLiteral("JX-5"));
        QCOMPARE(store->get_uuidNumber(), QStringLiteral("u-1"));
        // A refused key must leave its property alone, so this and the next two lines expect the
        // values of a new store, not those in the file.
        QCOMPARE(store->get_passwdL1(), QStringLiteral("7915"));
        QCOMPARE(store->get_storeNumber(), QStringLiteral("N.A."));
        QCOMPARE(store->objectName(), QString());
        QCOMPARE(dialog.count(), 0);
    }

    void emptySerialAsksForTheDialog()
    {
        // Model number and UUID are present, so the empty serial number alone has to bring up the
        // dialog.
        QVERIFY(m_tree->write(kIdentityFile,
                              "serialNumber=\nmodelNumber=JX-5\nuuidNumber=u-1\n"));
        QScopedPointer<ConfigurationManager> store(newStore());
        QSignalSpy dialog(store.data(), &ConfigurationManager::showSerialModelNumbersDialog);
        store->loadCabinetSerialModelNumbers();
        QCOMPARE(store->get_serialNumber(), QString());
        QCOMPARE(dialog.count(), 1);
    }

    void savedValuesStayOnTheirLine()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        // Written as it is, the line break would start a second uuidNumber line in the file.
        // Saving drops the break, so the rest stays part of the serial number.
        store->set_serialNumber(QStringLiteral("SN\nuuidNumber=evil"));
        // A carriage return must go as well: "M\r1" is saved as "M1".
        store->set_modelNumber(QStringLiteral("M\r1"));
        store->set_uuidNumber(QStringLiteral("u-2"));
        store->saveCabinetSerialModelNumbers();
        QCOMPARE(identityFile(), QByteArray("serialNumber=SNuuidNumber=evil\nmodelNumber=M1\n"
                                            "uuidNumber=u-2\n"));
    }

    // Written or handed over, the identity file is the owner's alone, like config.txt.
    void identityFileIsOwnerOnly()
    {
        // Mask of the group and other bits. A file is the owner's alone when its permissions ANDed
        // with this give nothing.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther;
        QScopedPointer<ConfigurationManager> store(newStore());
        store->set_serialNumber(QStringLiteral("SN-7"));
        store->saveCabinetSerialModelNumbers();
        QCOMPARE(QFileInfo(m_tree->filePath(kIdentityFile)).permissions() & others,
                 QFileDevice::Permissions());

        const QString candidate = m_tree->filePath("/root/jex_iot/YourCert/serialModelNums.txt");
        QVERIFY(m_tree->write("/root/jex_iot/YourCert/serialModelNums.txt",
                              "serialNumber=NEW\nmodelNumber=M9\nuuidNumber=u-new\n"));
        // 0x6644 in Qt's flags is read and write for the owner, read for group and others. The
        // candidate is thus readable by all, and the check after the hand-over shows that this
        // mode was not copied with the content.
        QVERIFY(QFile::setPermissions(candidate, QFileDevice::Permissions(0x6644)));
        // The live file was written a moment ago, and only a newer candidate is taken. Moving it
        // back 500 seconds avoids a tie between the two time stamps.
        QVERIFY(setModified(m_tree->filePath(kIdentityFile),
                            QDateTime::currentDateTime().addSecs(-500)));
        store->processIotSerialModelNumber(m_tree->filePath("/root/jex_iot/"));
        QCOMPARE(store->get_serialNumber(), QStringLiteral("NEW"));
        QCOMPARE(QFileInfo(m_tree->filePath(kIdentityFile)).permissions() & others,
                 QFileDevice::Permissions());
    }

    // Saving the numbers the file already holds leaves the file as it is: same inode, same
    // time stamp, no write and no sync. Other numbers replace it.
    void unchangedIdentityFileIsNotRewritten_data()
    {
        // "rewritten" is the expected answer for inode and time stamp alike: both change or
        // neither does.
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("same numbers") << "SN-1" << false;
        QTest::newRow("another serial number") << "SN-2" << true;
    }

    void unchangedIdentityFileIsNotRewritten()
    {
        QFETCH(QString, serial);
        QFETCH(bool, rewritten);
        const QByteArray held("serialNumber=SN-1\nmodelNumber=JX-5\nuuidNumber=u-1\n");
        const QString path = m_tree->filePath(kIdentityFile);
        QVERIFY(m_tree->write(kIdentityFile, held));
        // A saved file has no group or other rights, so the prepared one gets none either. Only
        // the content then differs between the two rows.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // Lies in the past so that a rewrite shows: with a current stamp, old and new time could
        // be too close to tell apart.
        const QDateTime stamp = QDateTime::currentDateTime().addSecs(-500);
        QVERIFY(setModified(path, stamp));
        struct stat before;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

        QScopedPointer<ConfigurationManager> store(newStore());
        // Loading first fills in model number and UUID from the file, so the serial number is the
        // only thing that can differ on saving.
        store->loadCabinetSerialModelNumbers();
        store->set_serialNumber(serial);
        store->saveCabinetSerialModelNumbers();

        struct stat after;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        // A replaced file is a new file under the old name and has another inode. Writing into the
        // old file would keep the inode and fail the second row.
        QCOMPARE(after.st_ino != before.st_ino, rewritten);
        QCOMPARE(QFileInfo(path).lastModified() != stamp, rewritten);
        QCOMPARE(identityFile(), rewritten ? QByteArray("serialNumber=" + serial.toLatin1()
                                                         + "\nmodelNumber=JX-5\nuuidNumber=u-1\n")
                                           : held);
    }

    void serialNumberIsCopiedToSettings()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        QSignalSpy spy(store.data(), &ConfigurationManager::serialNumberChanged);
        store->set_serialNumber(QStringLiteral("SN-77"));
        // Setting the same value again must not emit, hence a count of 1 after two calls.
        store->set_serialNumber(QStringLiteral("SN-77"));
        QCOMPARE(spy.count(), 1);
        // The default constructor finds the store's settings through the organization and
        // application names set in main().
        QCOMPARE(QSettings().value(QStringLiteral("sysInfo/serialNumber")).toString(),
                 QStringLiteral("SN-77"));
    }

    // ---- hand-over from the IoT folder ----

    void handOver_data()
    {
        // Age relative to the live file, not to the clock: a negative age means the candidate is
        // newer.
        QTest::addColumn<int>("candidateAgeSecs");
        QTest::addColumn<bool>("taken");
        QTest::newRow("newer candidate") << -100 << true;
        QTest::newRow("older candidate") << 100 << false;
    }

    void handOver()
    {
        QFETCH(int, candidateAgeSecs);
        QFETCH(bool, taken);
        const QByteArray old = "serialNumber=OLD\nmodelNumber=M0\nuuidNumber=u-old\n";
        const QByteArray fresh = "serialNumber=NEW\nmodelNumber=M9\nuuidNumber=u-new\n";
        QVERIFY(m_tree->write(kIdentityFile, old));
        QVERIFY(m_tree->write("/root/jex_iot/YourCert/serialModelNums.txt", fresh));
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(setModified(m_tree->filePath(kIdentityFile), now));
        // The sign is turned round here: age -100 gives now + 100 seconds, a newer candidate, and
        // age 100 gives now - 100, an older one.
        QVERIFY(setModified(m_tree->filePath("/root/jex_iot/YourCert/serialModelNums.txt"),
                            now.addSecs(-candidateAgeSecs)));

        QScopedPointer<ConfigurationManager> store(newStore());
        // Loads the old numbers first, so that "OLD" in the second row proves they were kept.
        store->loadCabinetSerialModelNumbers();
        // Set up after the load, so the counts below hold only what the hand-over itself emits.
        QSignalSpy hide(store.data(), &ConfigurationManager::hideSerialModelNumbersDialog);
        QSignalSpy message(store.data(), &ConfigurationManager::invokeSimpleDialog);
        store->processIotSerialModelNumber(m_tree->filePath("/root/jex_iot/"));

        QCOMPARE(identityFile(), taken ? fresh : old);
        QCOMPARE(store->get_serialNumber(), QString::fromLatin1(taken ? "NEW" : "OLD"));
        QCOMPARE(hide.count(), taken ? 1 : 0);
        QCOMPARE(message.count(), taken ? 1 : 0);
        if (taken) {
            QCOMPARE(message.at(0).at(0).toString(),
                     QStringLiteral("Serial & Model Numbers configured. \n\nSerial#: NEW\nModel#: M9"));
            QCOMPARE(message.at(0).at(1).toBool(), true);
            // The candidate is copied, not moved: it has to be still in the IoT folder afterwards.
            QVERIFY(QFile::exists(m_tree->filePath("/root/jex_iot/YourCert/serialModelNums.txt")));
        }
    }

    // An identity file handed over without a UUID must not cost the cabinet its UUID.
    void handOverWithoutUuidKeepsTheUuid()
    {
        QVERIFY(m_tree->write(kIdentityFile,
                              "serialNumber=OLD\nmodelNumber=M0\nuuidNumber=u-old\n"));
        // Has no uuidNumber line, so the UUID expected below can only come from the numbers held
        // before the hand-over.
        QVERIFY(m_tree->write("/root/jex_iot/YourCert/serialModelNums.txt",
                              "serialNumber=NEW\nmodelNumber=M9\n"));
        QVERIFY(setModified(m_tree->filePath(kIdentityFile),
                            QDateTime::currentDateTime().addSecs(-500)));
        QScopedPointer<ConfigurationManager> store(newStore());
        store->loadCabinetSerialModelNumbers();
        store->processIotSerialModelNumber(m_tree->filePath("/root/jex_iot/"));
        QCOMPARE(identityFile(), QByteArray("serialNumber=NEW\nmodelNumber=M9\nuuidNumber=u-old\n"));
        // And after a restart.
        QScopedPointer<ConfigurationManager> restarted(newStore());
        // Checks the file and not just the first store's memory: this store knows only what was
        // written.
        restarted->loadCabinetSerialModelNumbers();
        QCOMPARE(restarted->get_uuidNumber(), QString("u-old"));
    }

    // The candidate cannot be read (here: a folder in its place); nothing may be lost.
    void failedCopyKeepsOldFile()
    {
        const QByteArray old = "serialNumber=OLD\nmodelNumber=M0\nuuidNumber=u-old\n";
        QVERIFY(m_tree->write(kIdentityFile, old));
        // Makes the candidate the newer one, so the hand-over isn't turned down for its age before
        // it tries to read.
        QVERIFY(setModified(m_tree->filePath(kIdentityFile),
                            QDateTime::currentDateTime().addSecs(-500)));
        // A folder at the candidate's path exists but can't be read as a file, which makes the
        // copy fail even when the tests run as root; removed read rights would not.
        QVERIFY(m_tree->makeFolders("/root/jex_iot/YourCert/serialModelNums.txt"));
        QScopedPointer<ConfigurationManager> store(newStore());
        QSignalSpy message(store.data(), &ConfigurationManager::invokeSimpleDialog);
        store->processIotSerialModelNumber(m_tree->filePath("/root/jex_iot/"));
        QCOMPARE(identityFile(), old);
        QCOMPARE(message.count(), 0);
    }

    void noCandidateChangesNothing()
    {
        QVERIFY(m_tree->makeFolders("/root/jex_iot"));
        QScopedPointer<ConfigurationManager> store(newStore());
        QSignalSpy message(store.data(), &ConfigurationManager::invokeSimpleDialog);
        store->processIotSerialModelNumber(m_tree->filePath("/root/jex_iot/"));
        // Without a candidate the hand-over must not create an identity file either, unlike a
        // load, which writes one with a new UUID.
        QVERIFY(!QFile::exists(m_tree->filePath(kIdentityFile)));
        QCOMPARE(message.count(), 0);
    }

    // The watcher sees the folder's own entries: the sub-folder arriving whole is reported.
    void watchedFolderHandsOver()
    {
        // The folder is there before the store is made. The test never calls the hand-over itself,
        // so the store has to notice the arrival.
        QVERIFY(m_tree->makeFolders("/root/jex_iot"));
        QScopedPointer<ConfigurationManager> store(newStore());
        QSignalSpy hide(store.data(), &ConfigurationManager::hideSerialModelNumbersDialog);
        QVERIFY(m_tree->write("/staging/YourCert/serialModelNums.txt",
                              "serialNumber=W1\nmodelNumber=W2\nuuidNumber=u-w\n"));
        // The rename makes the sub-folder appear in one step with its file already complete.
        // Created in place, the folder could be reported while the file is still missing.
        QVERIFY(QDir().rename(m_tree->filePath("/staging/YourCert"),
                              m_tree->filePath("/root/jex_iot/YourCert")));
        // The report comes through the event loop, which QTRY_COMPARE runs while it waits. No
        // identity file exists yet, so the candidate is taken with nothing to compare its age
        // with.
        QTRY_COMPARE(hide.count(), 1);
        QCOMPARE(store->get_serialNumber(), QStringLiteral("W1"));
    }

    // ---- IoT configuration ----

    void iotTypeIsOneOfTwo_data()
    {
        // Only the exact text KWO_KIVO selects that type. Everything else tried here, lower case
        // and empty text included, ends up as KWO_BRVAWS.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("kivo") << "KWO_KIVO" << "KWO_KIVO";
        QTest::newRow("brvaws") << "KWO_BRVAWS" << "KWO_BRVAWS";
        QTest::newRow("lower case") << "kwo_kivo" << "KWO_BRVAWS";
        QTest::newRow("empty") << "" << "KWO_BRVAWS";
    }

    void iotTypeIsOneOfTwo()
    {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        QScopedPointer<ConfigurationManager> store(newStore());
        QSignalSpy spy(store.data(), &ConfigurationManager::iotTypeChanged);
        store->set_iotType(value);
        QCOMPARE(store->get_iotType(), stored);
        // Holds for all rows, so one signal is due even when the given text was replaced by the
        // fallback.
        QCOMPARE(spy.count(), 1);
    }

    void iotConfigFileByFlavour_data()
    {
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<QString>("software");
        QTest::addColumn<QString>("sdk");
        QTest::newRow("default flavour") << "KWO_BRVAWS" << "1.4.2" << "3.0";
        // The SDK line in the second file is "x=y" after its key, so it has two "=" and is
        // skipped. The version keeps the "?.?.?" of a new store.
        QTest::newRow("customer cloud") << "KWO_KIVO" << "9.9.9" << "?.?.?";
    }

    void iotConfigFileByFlavour()
    {
        QFETCH(QString, iotType);
        QFETCH(QString, software);
        QFETCH(QString, sdk);
        // A value ends at its first zero byte; a line with two "=" is not a setting here.
        static const char raw[] = "iotSoftwareVersion=1.4.2\nkivoSdkVersion=3.0\0junk\n"
                                  "other=1\niotSoftwareVersion=a=b\n";
        // The explicit length carries the zero byte inside the text into the file; a QByteArray
        // made from the bare pointer would end there. The -1 leaves out the literal's own closing
        // zero.
        QVERIFY(m_tree->write("/root/iotConfig", QByteArray(raw, sizeof raw - 1)));
        // Both files exist in both rows with different versions, so reading the wrong one shows at
        // once.
        QVERIFY(m_tree->write("/root/iotConfig_kivo",
                              "iotSoftwareVersion=9.9.9\nkivoSdkVersion=x=y\n"));
        QScopedPointer<ConfigurationManager> store(newStore());
        // The type selects the file, so it has to be set before the read.
        store->set_iotType(iotType);
        store->readIotConfigFile();
        QCOMPARE(store->get_iotSoftwareVersion(), software);
        QCOMPARE(store->get_iotSdkVersion(), sdk);
    }

    void missingIotConfigKeepsVersions()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        // Also a check: the test fails if this warning is not printed.
        QTest::ignoreMessage(QtWarningMsg, "Unable to Open File !!! No config defaults.");
        store->readIotConfigFile();
        QCOMPARE(store->get_iotSoftwareVersion(), QStringLiteral("?.?.?"));
    }

    void conversionMarkerSwitchesToCustomerCloud()
    {
        // The marker is empty, so its presence alone has to trigger the switch.
        QVERIFY(m_tree->write("/root/convert_to_kivo.txt", ""));
        QVERIFY(m_tree->write("/root/config.txt",
                              "wifiSSID=Store\nwifiPassword=pa=ss=word\n"));
        FakeHub hub;
        RecordingStore store(nullptr, nullptr, true, 1, &hub);
        // Has to run before start(): the Wi-Fi name and password must be loaded before the switch
        // can put them aside as the restore values.
        store.readConfigFile();
        QSignalSpy notified(&store, &ConfigurationManager::notifyIotTypeChanged);
        store.start();
        // The request is made only once the event loop runs. The checks after it don't wait, so
        // this line has to stay in front of them.
        QTRY_COMPARE(store.requests.size(), 1);
        QCOMPARE(notified.count(), 1);
        QCOMPARE(notified.at(0).at(0).toString(), QStringLiteral("KWO_KIVO"));
        QCOMPARE(store.get_iotType(), QStringLiteral("KWO_KIVO"));
        QCOMPARE(store.get_wifiSSIDRestore(), QStringLiteral("Store"));
        QCOMPARE(store.get_wifiPasswordRestore(), QStringLiteral("pa=ss=word"));
        // The marker must be gone, or the next start would find it and switch again.
        QVERIFY(!QFile::exists(m_tree->filePath("/root/convert_to_kivo.txt")));
        const QByteArray config = m_tree->read("/root/config.txt");
        // The line breaks at both ends pin a whole line; without them a longer key or value could
        // match too.
        QVERIFY(config.contains("\niotType=KWO_KIVO\n"));
        QVERIFY(config.contains("\nwifiPasswordRestore=pa=ss=word\n"));
    }

    // ---- update check, menu import ----

    void firmwareUpdateReportedOnce()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        QSignalSpy spy(store.data(), &ConfigurationManager::notifyFirmwareUpdateDone);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        // A new store without config.txt does not yet hold the running version, so the first check
        // counts as a finished update.
        store->checkFirmwareUpdateDone();
        QCOMPARE(spy.count(), 1);
        const QList<QVariant> args = spy.at(0);
        // The first argument is a time in seconds, sent as text. It is compared with a time taken
        // before the call, since the exact second can't be known.
        QVERIFY(args.at(0).toString().toLongLong() >= before);
        QCOMPARE(args.at(1).toString(), QStringLiteral("KIVO-2625"));
        QCOMPARE(args.at(2).toString(), QString());
        QCOMPARE(args.at(3).toInt(), 0);
        QCOMPARE(args.at(4).toBool(), true);
        QVERIFY(m_tree->read("/root/config.txt").contains("\nfirmwareVersion=KIVO-2625\n"));
        // The first call stored the version, so the second finds nothing new and the count stays
        // at 1.
        store->checkFirmwareUpdateDone();
        QCOMPARE(spy.count(), 1);
    }

    void firmwareUpdateOnCustomerCloud_data()
    {
        QTest::addColumn<bool>("infoFile");
        QTest::newRow("update info left") << true;
        QTest::newRow("no update info") << false;
    }

    void firmwareUpdateOnCustomerCloud()
    {
        QFETCH(bool, infoFile);
        if (infoFile)
            QVERIFY(m_tree->write("/root/updates/firmwareUpdateInfo.txt", "x"));
        QScopedPointer<ConfigurationManager> store(newStore());
        store->set_iotType(QStringLiteral("KWO_KIVO"));
        // Same version as the one running, so a version change can't be the cause of the signal.
        // Only the info file differs between the rows.
        store->set_firmwareVersion(QStringLiteral("KIVO-2625"));
        QSignalSpy spy(store.data(), &ConfigurationManager::notifyFirmwareUpdateDone);
        store->checkFirmwareUpdateDone();
        QCOMPARE(spy.count(), infoFile ? 1 : 0);
    }

    void menuConfiguration_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("languageId");
        QTest::addColumn<int>("fontSize");
        QTest::newRow("Spanish") << 1 << "spa" << 18;
        QTest::newRow("French") << 2 << "fra" << 30;
        // Code 7 stands for any code without its own row here and gives English. Font size 200
        // lies above 127: read as a signed byte it would become -56.
        QTest::newRow("other code") << 7 << "eng_USA" << 200;
    }

    void menuConfiguration()
    {
        QFETCH(int, language);
        QFETCH(QString, languageId);
        QFETCH(int, fontSize);
        QScopedPointer<ConfigurationManager> store(newStore());
        // A value that no row expects, so the English row can't pass merely because the language
        // was left untouched.
        store->set_languageId(QStringLiteral("xx"));
        QSignalSpy imported(store.data(), &ConfigurationManager::newConfigImported);
        QSignalSpy sendFile(store.data(), &ConfigurationManager::sendConfigurationFileViaCanbus);
        store->processBrisoltConfigData(configurationTag(quint8(language), quint8(fontSize)));
        QCOMPARE(store->get_languageId(), languageId);
        QCOMPARE(store->get_useFirstEnabled(), false);
        QCOMPARE(store->get_groupDotsEnabled(), true);
        QCOMPARE(store->get_splitViewEnabled(), true);
        QCOMPARE(store->get_individualDPEnabled(), false);
        QCOMPARE(store->get_labelFontSize(), fontSize);
        QCOMPARE(store->get_productsHashCode(), QStringLiteral("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf"));
        QCOMPARE(imported.count(), 1);
        QCOMPARE(sendFile.count(), 1);
        // The signal carries the board's path, without the temporary tree in front.
        QCOMPARE(sendFile.at(0).at(0).toString(), QStringLiteral("/root/config.txt"));
        QCOMPARE(sendFile.at(0).at(1).toInt(), 12);
        QVERIFY(m_tree->read("/root/config.txt")
                    .contains("\nproductsHashCode=a0a1a2a3a4a5a6a7a8a9aaabacadaeaf\n"));
    }

    void importedMenuSavedOnlyWhenNew()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        store->processImportedMenu(QStringLiteral("defaults|1501787353"));
        // The absence of config.txt proves that nothing was saved, as init() starts with a tree
        // that has none.
        QVERIFY(!QFile::exists(m_tree->filePath("/root/config.txt")));
        store->processImportedMenu(QStringLiteral("menu.dat|1700000000"));
        QVERIFY(m_tree->read("/root/config.txt").contains("\nimportedMenu=menu.dat|1700000000\n"));
    }

    void productsHashTimeStamp()
    {
        QScopedPointer<ConfigurationManager> store(newStore());
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        // The argument must have no effect: the stored value is the current time in seconds.
        store->saveProductsHashCodeTs(QStringLiteral("ignored"));
        const qint64 stamp = store->get_productsHashCodeTs().toLongLong();
        // The five seconds allow for a slow machine while still ruling out a fixed or wrong time.
        QVERIFY(stamp >= before && stamp <= before + 5);
        QVERIFY(m_tree->read("/root/config.txt")
                    .contains("\nproductsHashCodeTs=" + store->get_productsHashCodeTs().toLatin1() + "\n"));
    }

    // ---- CAN messages ----

    void primaryWithPeerSendsIdentityAndVersions()
    {
        FakeHub hub;
        // Set before the store is made, so the peer is known from the first message on.
        hub.hasSecondaryDisplay = true;
        CanbusManager can;
        QScopedPointer<ConfigurationManager> store(newStore(&hub, &can));
        store->set_modelNumber(QStringLiteral("JX-5"));
        // Messages are queued, and each change is waited for before the next is made. That gives
        // each its own request and makes the positions 1 and 2 used below reliable.
        QTRY_COMPARE(can.pendingRequests().size(), 1);
        store->set_serialNumber(QStringLiteral("SN-1"));
        QTRY_COMPARE(can.pendingRequests().size(), 2);
        const CanSendRequest* identity = can.pendingRequests().at(1);
        QCOMPARE(identity->get_multiId(), 25);
        QCOMPARE(identity->get_frameId(), 1);
        QVERIFY(identity->get_multi());
        // Serial number first, then model number, each ended by a line break. The model number set
        // earlier goes out again with it.
        QCOMPARE(identity->get_data(), QByteArray("SN-1\nJX-5\n"));

        store->set_readerFirmwareVersion2(QStringLiteral("4.5.6"));
        QTRY_COMPARE(can.pendingRequests().size(), 3);
        const CanSendRequest* versions = can.pendingRequests().at(2);
        QCOMPARE(versions->get_multiId(), 7);
        // Nine lines in fixed order, found by position alone. The reader version just set is the
        // seventh; the others still hold their starting values, 0.0.0 for the sixth.
        QCOMPARE(versions->get_data(),
                 QByteArray("?.?.?\n?.?.?\n?.?.?\n?.?.?\n?.?.?\n0.0.0\n4.5.6\n?.?.?\n?.?.?\n"));
    }

    void primaryWithoutPeerSendsNothing()
    {
        FakeHub hub;
        CanbusManager can;
        QScopedPointer<ConfigurationManager> store(newStore(&hub, &can));
        store->set_serialNumber(QStringLiteral("SN-1"));
        store->set_readerFirmwareVersion1(QStringLiteral("1.1.1"));
        // The queued senders have run.
        QVERIFY(postedEventsHandled());
        QCOMPARE(can.pendingRequests().size(), 0);
    }

    void otherControllerReportsItsVersionOnce()
    {
        FakeHub hub;
        CanbusManager can;
        // The last argument makes this store the one that is not primary; it answers the hub's
        // signal instead of sending on changes of its own.
        QScopedPointer<ConfigurationManager> store(newStore(&hub, &can, false));
        emit hub.masterUiWasFound();
        // The first report has to be queued before the signal comes again. The second emission
        // then tests "once", not the merging of two pending calls.
        QTRY_COMPARE(can.pendingRequests().size(), 1);
        emit hub.masterUiWasFound();
        QVERIFY(postedEventsHandled());
        QCOMPARE(can.pendingRequests().size(), 1);
        const CanSendRequest* request = can.pendingRequests().at(0);
        QCOMPARE(request->get_multiId(), 26);
        QCOMPARE(request->get_frameId(), 2);
        // The bare version, without the closing line break that the identity and version messages
        // carry.
        QCOMPARE(request->get_data(), QByteArray("KIVO-2625"));
    }
};

// Written out instead of using QTEST_MAIN, so that both names are set before any test runs:
// QSettings() derives its file from them. The result of qExec() becomes the exit code and is
// non-zero when a test fails.
int main(int argc, char** argv)
{
    // Needed before the tests start: queued signals and the QTRY checks depend on its event
    // handling.
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brovask"));
    QCoreApplication::setApplicationName(QStringLiteral("JEX"));
    tst_ConfigIdentity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_configidentity.moc"
