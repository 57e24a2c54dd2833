// Reading the weekly logs back for the "Errors Log" page: which lines come back and in
// what order, the list model, refreshing, deleting, and the export to the USB stick
// (its bytes, its name, a stick that is missing, read-only or full).
#include "configurationmanager.h"
#include "errorinfomodel.h"
#include "errorlogrig.h"
#include "privatemounts.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>

namespace {
// Each log line holds a type, a time and four tab-separated codes, with semicolons between the
// three parts. The four lines are numbered in time order, so a newest-first list shows them as 4,
// 3, 2, 1.
const QByteArray line1 = "1;2024/03/04 08:00:00;2\t0\t5\t0\n";
const QByteArray line2 = "1;2024/03/05 14:07:09;6\t19\t1\t0\n";
const QByteArray line3 = "1;2024/03/11 09:30:00;3\t1\t2\t0\n";
const QByteArray line4 = "1;2024/03/12 23:59:59;7\t0\t0\t0\n";
const QString stick = QStringLiteral("/media/usbstorage");
} // namespace

// Each test builds its own ErrorLogRig, writes weekly files into the rig's folder, lets the
// controller load them and compares the records, the model rows or the exported file with fixed
// texts. The controller keeps its list until it is cleared, so a test that expects fresh contents
// goes through refresh() rather than loading alone.
class tst_ErrorReadBack : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the settings folder stands during every test and is
    // removed at the end.
    QTemporaryDir m_settingsHome;

    // The export reads the serial number from the settings store beside it.
    static ConfigurationManager* addSettingsStore(ErrorLogRig& rig, const QString& serial)
    {
        auto* store = new ConfigurationManager(nullptr, nullptr, true, 0, &rig.hub);
        store->set_serialNumber(serial);
        return store;
    }

    // Each file is named after the Monday its week starts on: 4 and 11 March 2024 are Mondays. The
    // second file is not written if the first one fails.
    static bool twoWeeks(ErrorLogRig& rig)
    {
        return rig.writeLog("el240304.txt", line1 + line2) && rig.writeLog("el240311.txt", line3 + line4);
    }

    // Joins the cells of each row with a bar, giving date|time|codes|text. The loop counts from
    // DateRole up to DescRole, so the four roles must stay consecutive and in that order.
    static QStringList modelRows(QAbstractItemModel* model)
    {
        QStringList rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, 0);
            QStringList cells;
            for (int role = ErrorInfoModel::DateRole; role <= ErrorInfoModel::DescRole; ++role)
                cells << index.data(role).toString();
            rows << cells.join('|');
        }
        return rows;
    }

    // The time part matches the clock the export tests freeze at 2024-03-20 10:15:00; change both
    // together.
    static QString exportName(const QString& serialPart)
    {
        return "errorLog_" + serialPart + "_240320-101500.txt";
    }

private slots:
    void initTestCase()
    {
        // tzset() makes the C library take up the new zone. Both come before any rig is built, so
        // the times in the tests do not depend on the machine's zone.
        qputenv("TZ", "UTC");
        ::tzset();
        QVERIFY(m_settingsHome.isValid());
        // Qt looks under this folder for user settings on Linux. Setting it before any store is
        // created keeps the tests off the real user's settings.
        qputenv("XDG_CONFIG_HOME", m_settingsHome.path().toUtf8());
    }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("6.19.1.0")
            << QByteArray("1;2024/03/05 14:07:09;6\t19\t1\t0\n")
            << QStringList{ "2024/03/05 14:07:09 6.19.1.0 Operation error. 1" };
        QTest::newRow("type 3 skipped") << QByteArray("3;2024/03/05 14:07:09;6\t19\t1\t0\n") << QStringList();
        // Type 12 begins with the accepted digit 1, so the whole field has to be compared, not
        // just its first character.
        QTest::newRow("type 12 skipped") << QByteArray("12;2024/03/05 14:07:09;6\t19\t1\t0\n") << QStringList();
        QTest::newRow("code -1 skipped") << QByteArray("1;2024/03/05 14:07:09;6\t-1\t0\t0\n") << QStringList();
        QTest::newRow("four digits skipped") << QByteArray("1;2024/03/05 14:07:09;1000\t0\t0\t0\n") << QStringList();
        // Four bad lines in one file: bytes that are not text, bare separators, a type with
        // nothing after it, and a blank line.
        QTest::newRow("garbage skipped") << QByteArray("\x01\xff garbage\n;;;\n1;\n\n") << QStringList();
        // The line has the right shape, but February has no 30th day, so the date itself must be
        // checked too.
        QTest::newRow("no such day skipped") << QByteArray("1;2024/02/30 14:07:09;2\t0\t5\t0\n") << QStringList();
        QTest::newRow("leading zeros kept as written")
            << QByteArray("1;2024/03/05 14:07:09;002\t00\t5\t0\n")
            << QStringList{ "2024/03/05 14:07:09 002.00.5.0 Thermocouple 5 shorted." };
        QTest::newRow("trailing text after the codes")
            << QByteArray("1;2024/03/05 14:07:09;4\t2\t3\t0 extra\n")
            << QStringList{ "2024/03/05 14:07:09 4.2.3.0 I/O board 3 communication loss." };
        // The first line ends in CRLF and the second in nothing at all. The second is a second
        // later, so it comes first in the result.
        QTest::newRow("last line without newline, CRLF")
            << QByteArray("1;2024/03/05 14:07:09;2\t6\t0\t0\r\n1;2024/03/05 14:07:10;5\t2\t0\t0")
            << QStringList{ "2024/03/05 14:07:10 5.2.0.0 NFC board 2 communication loss.",
                            "2024/03/05 14:07:09 2.6.0.0 System over temperature error." };
    }

    void lines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, records);
        ErrorLogRig rig;
        QVERIFY(rig.ok());
        QVERIFY(rig.writeLog("el240304.txt", content));
        rig.refresh();
        QCOMPARE(rig.loaded(), records);
        // The count property has to follow the list, down to 0 when every line was skipped.
        QCOMPARE(rig.controller->get_errorsLogListCount(), records.size());
    }

    // Newest first across files; the model shows the same rows.
    void newestFirstAndModel()
    {
        ErrorLogRig rig;
        QVERIFY(rig.ok());
        QVERIFY(twoWeeks(rig));
        // Neither a file that cannot be read nor a folder among the files stops the load.
        QVERIFY(rig.tree().makeFolders("/root/errorLogs/el240305.txt"));
        ErrorInfoModel* model = rig.controller->get_errorInfoModel();
        QVERIFY(model);
        // Attached before the load, so it checks the model's signals while rows come in, not only
        // the final state. A broken model rule fails the test.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy count(rig.controller.get(), &JexErrorController::errorsLogListCountChanged);
        QSignalSpy listChanged(rig.controller.get(), &JexErrorController::errorsLogListChanged);
        QSignalSpy modelChanged(rig.controller.get(), &JexErrorController::errorInfoModelChanged);
        rig.refresh();
        QCOMPARE(rig.loaded(), QStringList({
                                   "2024/03/12 23:59:59 7.0.0.0 Undefined",
                                   "2024/03/11 09:30:00 3.1.2.0 Zone 2 Disabled. Temperature too high.",
                                   "2024/03/05 14:07:09 6.19.1.0 Operation error. 1",
                                   "2024/03/04 08:00:00 2.0.5.0 Thermocouple 5 shorted.",
                               }));
        QCOMPARE(modelRows(model), QStringList({
                                       "2024/03/12|23:59:59|7.0.0.0|Undefined",
                                       "2024/03/11|09:30:00|3.1.2.0|Zone 2 Disabled. Temperature too high.",
                                       "2024/03/05|14:07:09|6.19.1.0|Operation error. 1",
                                       "2024/03/04|08:00:00|2.0.5.0|Thermocouple 5 shorted.",
                                   }));
        // Only the last value is compared, as emptying the list may report a count as well.
        QCOMPARE(count.last().at(0).toInt(), 4);
        // Two signals cover the whole refresh although four entries are loaded, so listeners are
        // not told once per entry.
        QCOMPARE(listChanged.count(), 2);
        QCOMPARE(modelChanged.count(), 2);
        QCOMPARE(model->roleNames().value(ErrorInfoModel::CodesRole), QByteArray("codes"));
        // Qt::UserRole is 256, and the model's own roles start right after it.
        QCOMPARE(int(ErrorInfoModel::DateRole), 257);
        QVERIFY(!model->index(3, 0).data(ErrorInfoModel::DescRole).isNull());
        // Row 4 is one past the last of the four rows; asking for it must give an invalid value
        // instead of reading beyond the list.
        QVERIFY(!model->data(model->index(0, 0).sibling(4, 0), ErrorInfoModel::DateRole).isValid());
        // The model answers only for its own roles: neither the standard display role nor the
        // number after DescRole gives a value.
        QVERIFY(!model->index(0, 0).data(Qt::DisplayRole).isValid());
        QVERIFY(!model->index(0, 0).data(ErrorInfoModel::DescRole + 1).isValid());
    }

    // The page empties its list and loads again: each entry once, however often.
    void refreshTwiceShowsEachOnce()
    {
        ErrorLogRig rig;
        QVERIFY(rig.ok());
        QVERIFY(twoWeeks(rig));
        // Stays attached through both refreshes. The second one starts from a filled model, so the
        // removal of rows is checked as well.
        QAbstractItemModelTester tester(rig.controller->get_errorInfoModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        rig.refresh();
        const QStringList first = rig.loaded();
        rig.refresh();
        // Compares texts and order, so a reload that kept four entries but shuffled them would
        // fail too.
        QCOMPARE(rig.loaded(), first);
        QCOMPARE(rig.controller->get_errorInfoModel()->rowCount(), 4);
        QCOMPARE(rig.controller->get_errorsLogListCount(), 4);
    }

    void emptyOrMissingFolder_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("missing") << false;
        QTest::newRow("empty") << true;
    }

    // Nothing to load changes nothing; after the page's clear the count is 0.
    void emptyOrMissingFolder()
    {
        QFETCH(bool, folder);
        ErrorLogRig rig;
        QVERIFY(rig.ok());
        QVERIFY(twoWeeks(rig));
        // Loads four entries first, so that there is something a load from nothing could wrongly
        // drop.
        rig.refresh();
        QVERIFY(QDir(rig.logFolder()).removeRecursively());
        if (folder)
            QVERIFY(QDir().mkpath(rig.logFolder()));
        QSignalSpy listChanged(rig.controller.get(), &JexErrorController::errorsLogListChanged);
        // Loads without the clear: the four old entries stay and no change is signalled. The
        // refresh() further down clears first and so ends at 0.
        rig.controller->retrieveAllErrorLogs();
        QCOMPARE(listChanged.count(), 0);
        QCOMPARE(rig.controller->get_errorsLogListCount(), 4);
        rig.refresh();
        QCOMPARE(rig.controller->get_errorsLogListCount(), 0);
        QCOMPARE(rig.controller->get_errorInfoModel()->rowCount(), 0);
        QVERIFY(rig.controller->get_errorsLogList().isEmpty());
    }

    // "Clear All": the files go, the folder stays; the page's clear empties the list.
    void deleteThenClear()
    {
        ErrorLogRig rig;
        QVERIFY(rig.ok());
        QVERIFY(twoWeeks(rig));
        rig.refresh();
        rig.controller->deleteAllErrorLogs();
        // Deleting touches the files only; the loaded list still holds its four entries until the
        // page clears it.
        QCOMPARE(rig.controller->get_errorsLogListCount(), 4);
        QCOMPARE(rig.logNames(), QStringList());
        rig.refresh();
        QCOMPARE(rig.controller->get_errorsLogListCount(), 0);
    }

    void exportBytes_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("serialPart");
        QTest::newRow("serial") << "JX-2024_0001" << "JX-2024_0001";
        // With no serial number the name keeps both underscores: errorLog__240320-101500.txt.
        QTest::newRow("no serial") << "" << "";
        // Each dot and slash becomes an underscore, so "../x" turns into "___x" and cannot climb
        // out of the stick's folder.
        QTest::newRow("path in the serial") << "../x" << "___x";
        // "%1" is also a placeholder for QString::arg, so a serial containing it must not disturb
        // how the name is put together.
        QTest::newRow("separators and blanks") << "a/b\\c d:e*%1" << "a_b_c_d_e__1";
        // The accented letter gives one underscore, not one for each of its two UTF-8 bytes.
        QTest::newRow("not ASCII") << QString::fromUtf8("sé") << "s_";
    }

    // Every entry once, newest first, in the page's form; the name carries the serial
    // number made safe for a file name, so the file stays on the stick.
    void exportBytes()
    {
        QFETCH(QString, serial);
        QFETCH(QString, serialPart);
        ErrorLogRig rig;
        QVERIFY(rig.ok());
        addSettingsStore(rig, serial);
        QVERIFY(twoWeeks(rig));
        QVERIFY(rig.tree().makeFolders(stick));
        rig.refresh();   // the page was open: the export must not double its entries
        // Frozen before the export, because the file name is made from the current time.
        HoldClock::setFrozenTo(boardTime(2024, 3, 20, 10, 15, 0));
        rig.controller->exportErrorLog();
        const QStringList files = QDir(rig.tree().filePath(stick)).entryList(QDir::Files);
        QCOMPARE(files, QStringList{ exportName(serialPart) });
        // Four blanks separate the fields, and the codes are joined with dots instead of the log's
        // tabs.
        QCOMPARE(rig.tree().read(stick + '/' + exportName(serialPart)),
                 QByteArray("2024/03/12 23:59:59    7.0.0.0    Undefined\n"
                            "2024/03/11 09:30:00    3.1.2.0    Zone 2 Disabled. Temperature too high.\n"
                            "2024/03/05 14:07:09    6.19.1.0    Operation error. 1\n"
                            "2024/03/04 08:00:00    2.0.5.0    Thermocouple 5 shorted.\n"));
        QCOMPARE(rig.controller->get_errorsLogListCount(), 4);
        // Nothing left beside the stick's folder.
        QCOMPARE(QDir(rig.tree().filePath("/media")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{ "usbstorage" });
    }

    void exportFails_data()
    {
        QTest::addColumn<QString>("stickState");
        QTest::newRow("no stick folder") << "missing";
        QTest::newRow("read-only stick") << "read-only";
        QTest::newRow("full stick") << "full";
    }

    // The export fails with a debug line and leaves no file, whole or in part.
    void exportFails()
    {
        QFETCH(QString, stickState);
        ErrorLogRig rig;
        QVERIFY(rig.ok());
        addSettingsStore(rig, "S1");
        // Big enough not to fit in what is left of a full stick.
        QByteArray many;
        // Each exported line takes 54 bytes with its newline, so 400 of them come to 21600 bytes.
        for (int i = 0; i < 400; ++i)
            many += line2;
        QVERIFY(rig.writeLog("el240304.txt", many));
        const QString folder = rig.tree().filePath(stick);
        // Declared after the rig, so it is destroyed before the rig and its folder tree.
        std::unique_ptr<TmpfsMount> mount;
        // A missing stick needs no mount, so that row also runs without root; the other two are
        // skipped there.
        if (stickState != "missing") {
            if (!PrivateMounts::available())
                QSKIP("needs a private mount namespace (root)");
            mount.reset(new TmpfsMount(folder, 16, stickState == "read-only"));
            QVERIFY(mount->isMounted());
            if (stickState == "full")
                QVERIFY(fillUp(folder, "ballast"));
        }
        HoldClock::setFrozenTo(boardTime(2024, 3, 20, 10, 15, 0));
        const QString path = folder + '/' + exportName("S1");
        // Has to stand before the export. QtTest fails the test if the announced message never
        // comes, so this line is the check of the debug output. The path is escaped because its
        // dots would match any character.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Unable to Open File !!! \"" + QRegularExpression::escape(path) + "\"$"));
        rig.controller->exportErrorLog();
        // Listing a folder that does not exist gives an empty list, so the same check serves the
        // missing stick.
        QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        left.removeAll("ballast");
        QCOMPARE(left, QStringList());
        // The list is loaded all the same.
        QCOMPARE(rig.controller->get_errorsLogListCount(), 400);
    }
};

QTEST_MAIN(tst_ErrorReadBack)
#include "tst_errorreadback.moc"
