// The day-part bin tables in a temporary board tree: their files, the cookbook's edit
// table, day-part changes and the tables handed over by a menu data file.
#include "daypartmanager.h"
#include "dpeditproductinfo.h"
#include "menumanager.h"
#include "common/boardtree.h"
#include "../errorcontrol/privatemounts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>


// Drives DayPartManager against real files in a temporary board tree and checks the tables, the
// files and the signals that result. Data runs from a file under /root into the live table, from
// there into the edit table, and back to live table and file when the edits are saved; an imported
// record goes to live table and file directly. The tests read the tables back through liveRow and
// editZone, while twoByTwo prepares both for the edit tests. The tree is shared by the whole run,
// so /root is emptied before each test and each data row.
class tst_DayParts : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;

    // Reads a row by flat bin number through the public lookup, so the lookup's range checks apply
    // and a bin it refuses shows up as 0.
    static QList<int> liveRow(DayPartManager& dp, int row, int count = 20)
    {
        QList<int> ids;
        for (int bin = 0; bin < count; ++bin)
            ids << dp.getProdIdOnBin(row, bin);
        return ids;
    }

    // Reads one zone of the edit table, tray by tray. The list is as long as the zone, so a 2 by 2
    // manager gives two ids.
    static QList<int> editZone(DayPartManager& dp, int dayPart, int zone)
    {
        QList<int> ids;
        for (int tray = 0; tray < dp.get_traysPerZone(); ++tray)
            ids << dp.dayPartEditGetProductId(dayPart, zone, tray);
        return ids;
    }

    // Two zones of two trays; the edit table filled through the live table.
    void twoByTwo(DayPartManager& dp, const QByteArray& morning)
    {
        QVERIFY(m_tree.write("/root/morningDayPart.txt", morning));
        // Two zones of two trays make four bins, so "3,4,8,9" becomes zone 0 = 3,4 and zone 1 =
        // 8,9.
        dp.set_numOfTrays(4);
        dp.readDayPartFile("morningDayPart.txt", 0);
        // Has to follow the read: it copies the live table, which would still be all zeros before
        // it.
        dp.dayPartEditInitialize();
    }

private slots:
    void initTestCase()
    {
        // Must succeed before a manager opens a file, because it makes "/root/..." resolve inside
        // the temporary tree.
        QVERIFY(m_tree.useAsSysroot());
    }

    void init()
    {
        // Backups have to go too: an existing .backup file is not replaced, so one left by an
        // earlier test would change what later saves leave behind.
        m_tree.removeFolder("/root");
        QVERIFY(m_tree.makeFolders("/root"));
    }

    // Absent files are no error and leave both rows at 0. Zone 4, tray 3 is the last bin of a 5 by
    // 4 cabinet: 4 * 4 + 3 = 19.
    void noFilesGiveEmptyTables()
    {
        DayPartManager dp(5, 4, nullptr);
        dp.readDayPartFile("morningDayPart.txt", 0);
        dp.readDayPartFile("eveningDayPart.txt", 1);
        QCOMPARE(liveRow(dp, 0), QVector<int>(20, 0).toList());
        QCOMPARE(liveRow(dp, 1), QVector<int>(20, 0).toList());
        QCOMPARE(dp.dayPartGetProductId(1, 4, 3), 0);
    }

    // The expected lists start from a row of ones, so a 1 marks a bin that the content did not
    // reach.
    void readingAFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<int>>("expected");
        // Reading ends at the field that is no number: 5 and 7 are stored, and the 9 behind the x
        // is not.
        QTest::newRow("stops at x, keeps the rest") << QByteArray("5,7,x,9") << QList<int>{ 5, 7, 1, 1, 1, 1 };
        QTest::newRow("empty field ends the line") << QByteArray("5,,9") << QList<int>{ 5, 1, 1, 1, 1, 1 };
        QTest::newRow("comment ignored") << QByteArray("// breakfast\n4,3,2\n") << QList<int>{ 4, 3, 2, 1, 1, 1 };
        // A new line starts at bin 0 again, so 8 replaces the 4 while 3 and 2 stay from the line
        // before.
        QTest::newRow("later line overrides") << QByteArray("4,3,2\n8\n") << QList<int>{ 8, 3, 2, 1, 1, 1 };
        QTest::newRow("CRLF") << QByteArray("4,3\r\n") << QList<int>{ 4, 3, 1, 1, 1, 1 };
        // Ids are stored as signed numbers without a range check here; 1073741825 is 0x40000001.
        QTest::newRow("negative and group ids") << QByteArray("-2,1073741825")
                                                << QList<int>{ -2, 1073741825, 1, 1, 1, 1 };
    }

    // Reads two files into the same manager, which shows that a read overwrites just the bins it
    // has numbers for and does not clear the row first.
    void readingAFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<int>, expected);
        DayPartManager dp(5, 4, nullptr);
        QVERIFY(m_tree.write("/root/morningDayPart.txt",
                             QByteArray("1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1")));
        dp.readDayPartFile("morningDayPart.txt", 0);
        QVERIFY(m_tree.write("/root/morningDayPart.txt", content));
        dp.readDayPartFile("morningDayPart.txt", 0);
        QCOMPARE(liveRow(dp, 0, 6), expected);
    }

    // Of 25 numbers the first 20 are stored, so bin 19 holds 20 and 21 to 25 are dropped. Row 0
    // stays at zero, so the surplus does not spill into the other day part.
    void onlyTwentyNumbersAreRead()
    {
        QByteArray line;
        for (int i = 1; i <= 25; ++i)
            line += QByteArray::number(i) + (i < 25 ? "," : "");
        QVERIFY(m_tree.write("/root/eveningDayPart.txt", line));
        DayPartManager dp(5, 4, nullptr);
        dp.readDayPartFile("eveningDayPart.txt", 1);
        QCOMPARE(dp.getProdIdOnBin(1, 19), 20);
        QCOMPARE(liveRow(dp, 0), QVector<int>(20, 0).toList());
    }

    // Day parts are 0 and 1. The file exists and is valid, so the zeros come from the refused
    // index and not from a failed read.
    void badDayPartIndexReadsNothing()
    {
        QVERIFY(m_tree.write("/root/morningDayPart.txt", "3,3,3"));
        DayPartManager dp(5, 4, nullptr);
        dp.readDayPartFile("morningDayPart.txt", 2);
        dp.readDayPartFile("morningDayPart.txt", -1);
        QCOMPARE(liveRow(dp, 0), QVector<int>(20, 0).toList());
    }

    // With 2 zones of 2 trays the valid ranges are day part 0-1, bin 0-3, zone 0-1 and tray 0-1.
    // The calls step outside one range at a time and expect 0.
    void lookupsOutOfRange()
    {
        DayPartManager dp(2, 2, nullptr);
        dp.set_numOfTrays(4);
        QCOMPARE(dp.getProdIdOnBin(2, 0), 0);
        QCOMPARE(dp.getProdIdOnBin(0, 20), 0);
        // Bin 4 lies inside the twenty-wide table but past the four trays in use.
        QCOMPARE(dp.getProdIdOnBin(0, 4), 0);
        QCOMPARE(dp.getProdIdOnBin(0, -1), 0);
        QCOMPARE(dp.dayPartGetProductId(0, 2, 0), 0);
        // Tray 2 of zone 0 would be flat bin 2, which belongs to zone 1, so the tray has to be
        // checked against the zone and not just against the table.
        QCOMPARE(dp.dayPartGetProductId(0, 0, 2), 0);
        QCOMPARE(dp.dayPartEditGetProductId(-1, 0, 0), 0);
        // Trays are bounded too: 21 bins can never be set.
        dp.set_numOfTrays(21);
        // A count that is too large is ignored, not cut down to 20: the earlier 4 remains.
        QCOMPARE(dp.get_numOfTrays(), 4);
    }

    // Every row starts from zone 0 = 3,4 and zone 1 = 8,9. Product id 0 means remove.
    void editSetAndRemove_data()
    {
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("tray");
        QTest::addColumn<int>("prodId");
        QTest::addColumn<QList<int>>("zone0");
        QTest::addColumn<QList<int>>("zone1");
        // The 4 moves up to tray 0 and a 0 fills the end. Packing stops at the zone's edge, so the
        // 8 of zone 1 is not pulled over.
        QTest::newRow("remove tray 0 packs the zone") << 0 << 0 << 0 << QList<int>{ 4, 0 } << QList<int>{ 8, 9 };
        QTest::newRow("remove the last tray") << 0 << 1 << 0 << QList<int>{ 3, 0 } << QList<int>{ 8, 9 };
        QTest::newRow("assign") << 1 << 0 << 6 << QList<int>{ 3, 4 } << QList<int>{ 6, 9 };
        // Without a tray check, zone 0 tray 2 would land on flat bin 2 and remove the 8 of zone 1.
        QTest::newRow("tray past the zone") << 0 << 2 << 0 << QList<int>{ 3, 4 } << QList<int>{ 8, 9 };
        QTest::newRow("negative tray") << 0 << -1 << 5 << QList<int>{ 3, 4 } << QList<int>{ 8, 9 };
        QTest::newRow("zone past the cabinet") << 2 << 0 << 5 << QList<int>{ 3, 4 } << QList<int>{ 8, 9 };
    }

    // Both zones are compared after each change, so an edit that leaks into the neighbouring zone
    // fails the row as well.
    void editSetAndRemove()
    {
        QFETCH(int, zone);
        QFETCH(int, tray);
        QFETCH(int, prodId);
        QFETCH(QList<int>, zone0);
        QFETCH(QList<int>, zone1);
        DayPartManager dp(2, 2, nullptr);
        twoByTwo(dp, "3,4,8,9");
        dp.dayPartEditSetProductId(0, zone, tray, prodId);
        QCOMPARE(editZone(dp, 0, 0), zone0);
        QCOMPARE(editZone(dp, 0, 1), zone1);
        // The live table is untouched until the edit save.
        QCOMPARE(dp.dayPartGetProductId(0, 0, 0), 3);
    }

    // An edit for day part 2 or -1 is dropped; zone 0 of day part 0 would show it if the index
    // were bent into range.
    void editSetRefusesABadDayPart()
    {
        DayPartManager dp(2, 2, nullptr);
        twoByTwo(dp, "3,4,8,9");
        dp.dayPartEditSetProductId(2, 0, 0, 5);
        dp.dayPartEditSetProductId(-1, 0, 0, 5);
        QCOMPARE(editZone(dp, 0, 0), (QList<int>{ 3, 4 }));
    }

    // Zone 0 holds the id twice in a row. Removing the first 3 moves the second into its tray, so
    // that tray has to be looked at again; otherwise one 3 would survive. Zone 1 goes from 3,5 to
    // 5,0.
    void deleteAnIdEverywhere()
    {
        DayPartManager dp(2, 2, nullptr);
        twoByTwo(dp, "3,3,3,5");
        dp.deleteProductGroupFromDayParts(3);
        QCOMPARE(editZone(dp, 0, 0), (QList<int>{ 0, 0 }));
        QCOMPARE(editZone(dp, 0, 1), (QList<int>{ 5, 0 }));
    }

    // A save writes both day parts as twenty numbers whatever the cabinet's size, copies an
    // existing file to .backup first, and makes the edits live.
    void editSaveWritesTwentyNumbers()
    {
        DayPartManager dp(4, 2, nullptr);
        dp.set_numOfTrays(8);
        QVERIFY(m_tree.write("/root/morningDayPart.txt", "1,2,3,4,5,6,7,8,9,10,11,12"));
        dp.readDayPartFile("morningDayPart.txt", 0);
        dp.dayPartEditInitialize();
        // Zone 3, tray 1 is flat bin 3 * 2 + 1 = 7, the place where 42 appears in the evening file
        // and in the live row.
        dp.dayPartEditSetProductId(1, 3, 1, 42);
        QSignalSpy definition(&dp, &DayPartManager::newDayPartDefinition);
        dp.dayPartEditSave();
        // The file named twelve products, but the cabinet has eight bins: 9 to 12 are written as
        // zeros and survive only in the backup.
        QCOMPARE(m_tree.read("/root/morningDayPart.txt"),
                 QByteArray("1,2,3,4,5,6,7,8,0,0,0,0,0,0,0,0,0,0,0,0"));
        QCOMPARE(m_tree.read("/root/eveningDayPart.txt"),
                 QByteArray("0,0,0,0,0,0,0,42,0,0,0,0,0,0,0,0,0,0,0,0"));
        QCOMPARE(m_tree.read("/root/morningDayPart.txt.backup"),
                 QByteArray("1,2,3,4,5,6,7,8,9,10,11,12"));
        QCOMPARE(dp.getProdIdOnBin(1, 7), 42);
        // Two files are saved but one signal is sent, carrying the running day part, here still 0.
        QCOMPARE(definition.count(), 1);
        QCOMPARE(definition.at(0).at(0), QVariant(0));
    }

    // The backup is made by the first save and then left alone, so the second save does not
    // replace "first" with "second". The text is stored as given, without being parsed as ids.
    void backupKeepsTheFirstVersion()
    {
        QVERIFY(m_tree.write("/root/eveningDayPart.txt", "first"));
        DayPartManager dp(5, 4, nullptr);
        dp.saveDayPartFile("eveningDayPart.txt", "second");
        dp.saveDayPartFile("eveningDayPart.txt", "third");
        QCOMPARE(m_tree.read("/root/eveningDayPart.txt"), QByteArray("third"));
        QCOMPARE(m_tree.read("/root/eveningDayPart.txt.backup"), QByteArray("first"));
    }

    void nextDayPartNotifications()
    {
        DayPartManager dp(5, 4, nullptr);
        QSignalSpy changed(&dp, &DayPartManager::nextDayPartChanged);
        dp.set_nextDayPart(1);
        dp.set_nextDayPart(1);
        // Neither the repeated 1 nor the invalid 7 emits, so three calls give one signal.
        dp.set_nextDayPart(7);
        QCOMPARE(changed.count(), 1);
        // Unlike the setter, loading the default announces day part 0 each time, even when it is
        // already set: 1 + 2 = 3 signals.
        dp.loadDefaultDayPart();
        dp.loadDefaultDayPart();
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.at(2).at(0), QVariant(0));
    }

    // The running day part follows every change, so each notice names the one before.
    void changeNoticesNameThePreviousDayPart()
    {
        DayPartManager dp(5, 4, nullptr);
        // Fixes the starting day part before the spy exists, so the first notice has a known
        // previous name.
        dp.set_partOfDay(0);
        QSignalSpy notice(&dp, &DayPartManager::notifyDayPartChange);
        dp.set_nextDayPart(1);
        QCOMPARE(dp.get_partOfDay(), 1);
        dp.set_nextDayPart(0);
        QCOMPARE(dp.get_partOfDay(), 0);
        QCOMPARE(notice.count(), 2);
        // Argument 0 is the time, 1 the day part being left and 2 the new one.
        QCOMPARE(notice.at(0).at(1), QVariant("morning"));
        QCOMPARE(notice.at(0).at(2), QVariant("evening/lunch"));
        QCOMPARE(notice.at(1).at(1), QVariant("evening/lunch"));
        QCOMPARE(notice.at(1).at(2), QVariant("morning"));
        const qint64 stamp = notice.at(1).at(0).toString().toLongLong();
        // The time is sent as text in epoch seconds; two seconds of slack cover the delay between
        // the signal and this check.
        QVERIFY(qAbs(stamp - QDateTime::currentSecsSinceEpoch()) <= 2);
    }

    // Reading both files sends a single definition signal, for the day part that is running and
    // not for each file. The absent morning file does not stop the evening one.
    void readDayPartFilesAnnouncesTheRunningDayPart()
    {
        QVERIFY(m_tree.write("/root/eveningDayPart.txt", "6,6"));
        DayPartManager dp(5, 4, nullptr);
        dp.set_nextDayPart(1);
        QSignalSpy definition(&dp, &DayPartManager::newDayPartDefinition);
        dp.readDayPartFiles();
        QCOMPARE(definition.count(), 1);
        QCOMPARE(definition.at(0).at(0), QVariant(1));
        QCOMPARE(dp.getProdIdOnBin(1, 1), 6);
    }

    // The edit grid exists right after construction, with one entry per zone and one item per
    // tray. Zone 3 and day part 2 are one past the end and give empty lists.
    void editGrid()
    {
        DayPartManager dp(3, 2, nullptr);
        QCOMPARE(dp.get_dayPartEdit0Model().size(), 3);
        const QVariantList zone = dp.get_zoneDPEditList(1, 2);
        QCOMPARE(zone.size(), 2);
        // The list carries items as QObject pointers; the cast gives null for another type, hence
        // the check before use.
        auto* item = qobject_cast<DPEditProductInfo*>(zone.at(0).value<QObject*>());
        QVERIFY(item);
        QCOMPARE(item->get_pName(), QString(" "));
        QCOMPARE(item->get_panSize(), 1);
        QVERIFY(dp.get_zoneDPEditList(1, 3).isEmpty());
        QVERIFY(dp.get_zoneDPEditList(2, 0).isEmpty());
    }

    void importedDayPartFollowsTheLocationTable()
    {
        // Entry b names the record position that bin b takes: bin 0 gets ids[2] = 12, bin 1 gets
        // 13, bin 2 gets ids[0] = 10 and bin 3 gets 11.
        static const int map2x2[8] = { 2, 3, 0, 1, 0, 0, 0, 0 };
        DayPartManager dp(2, 2, nullptr);
        dp.set_numOfTrays(4);
        dp.set_productLocationMap(map2x2, 8);
        dp.set_nextDayPart(1);
        // Seven old ids, more than the four bins in use, so that clearing the rest of the row can
        // be checked.
        QVERIFY(m_tree.write("/root/eveningDayPart.txt", "9,9,9,9,9,9,9"));
        dp.readDayPartFile("eveningDayPart.txt", 1);
        QSignalSpy sent(&dp, &DayPartManager::sendDayPartsFileViaCanbus);
        QSignalSpy definition(&dp, &DayPartManager::newDayPartDefinition);
        DayPart_t record;
        for (int k = 0; k < 20; ++k)
            record.ids[k] = 10 + k;
        dp.processBrisoltDayPart(record, 1);
        QCOMPARE(liveRow(dp, 1, 4), (QList<int>{ 12, 13, 10, 11 }));
        // Positions past the cabinet are cleared.
        dp.set_numOfTrays(20);
        QCOMPARE(dp.getProdIdOnBin(1, 5), 0);
        // An import writes just the bins in use and a newline, where an edit save writes twenty
        // numbers.
        QCOMPARE(m_tree.read("/root/eveningDayPart.txt"), QByteArray("12,13,10,11\n"));
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0), (QVariantList{ "/root/eveningDayPart.txt", 14 }));
        QCOMPARE(definition.count(), 1);
        // Day part 0 is not running, so its file is written and sent but no new definition is
        // announced.
        dp.processBrisoltDayPart(record, 0);
        QCOMPARE(definition.count(), 1);
        QCOMPARE(sent.at(1), (QVariantList{ "/root/morningDayPart.txt", 13 }));
    }

    void importedDayPartWithAShortOrBadTable()
    {
        // Bin 0 takes ids[1] = 101. Entries 25 and -4 fall outside the twenty ids and bin 3 has no
        // entry, so those bins become 0.
        static const int badMap[3] = { 1, 25, -4 };
        DayPartManager dp(1, 4, nullptr);
        dp.set_numOfTrays(4);
        dp.set_productLocationMap(badMap, 3);
        DayPart_t record;
        for (int k = 0; k < 20; ++k)
            record.ids[k] = 100 + k;
        dp.processBrisoltDayPart(record, 0);
        QCOMPARE(liveRow(dp, 0, 4), (QList<int>{ 101, 0, 0, 0 }));
        // There is no day part 2: the record is dropped and no evening file appears.
        dp.processBrisoltDayPart(record, 2);
        QVERIFY(!QFile::exists(m_tree.filePath("/root/eveningDayPart.txt")));
    }

    // ---- the cookbook's save ----

    void cookbookSaveIsWholeOrNothing_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("read-only") << "read-only";
        QTest::newRow("full") << "full";
        // The products file and its backup fit, the breakfast file's backup does not.
        QTest::newRow("room for the products file") << "room for the products file";
    }

    // The cookbook's save (the catalogue's copies and both day parts) on a /root that takes
    // no more files: the files, the catalogue and the live day parts stay as they were, the
    // edits stay in the copies, and the cloud hears of a failure, never of a success. Once
    // /root takes files again, the same edits save.
    void cookbookSaveIsWholeOrNothing()
    {
        QFETCH(QString, refusal);
        if (!PrivateMounts::available())
            QSKIP("needs a mount namespace of its own (root)");
        const QString rootPath = m_tree.filePath("/root");
        // Mounted before the files are written, because a mount hides what its folder held.
        TmpfsMount root(rootPath, 256);
        QVERIFY(root.isMounted());
        const QByteArray products = "p,0,,0,0,185,175,None,Normal,1,0\n"
                                    "p,1,Fries,600,60,150,140,Solid,Normal,1,0\n";
        QVERIFY(m_tree.write("/root/productsList.txt", products));
        QVERIFY(m_tree.write("/root/morningDayPart.txt", "1,0,0,0"));
        QObject hub;
        auto* menu = new MenuManager(&hub);
        // The manager sits on the stack with hub as its parent. Declared after hub, it is
        // destroyed first and leaves hub's children, so hub deletes only the menu, which outlives
        // this manager.
        DayPartManager dp(2, 2, menu, &hub);
        dp.set_numOfTrays(4);
        menu->loadProductsMenu();
        dp.readDayPartFiles();
        menu->initializeEditDataModels();
        // The edit copies are taken after catalogue and day parts are loaded, since they start
        // from the live data.
        dp.dayPartEditInitialize();
        // A new product, Hash (id 2), beside Fries at breakfast.
        menu->saveProductEdit(0, "Hash", 600, 60, 150, 140, "Solid", "Normal", "1", 0, true);
        dp.dayPartEditSetProductId(0, 0, 1, 2);

        WriteRefusal refused(rootPath);
        QVERIFY(refused.refuse(refusal, refusal == "room for the products file" ? 2 : 0));
        // Lists names and contents, so a stray extra file counts as a change just as altered bytes
        // do.
        auto snapshot = [&] {
            QStringList state;
            for (const QString& name : QDir(rootPath).entryList(QDir::Files, QDir::Name))
                state << name + "=" + m_tree.read("/root/" + name);
            return state;
        };
        // Taken after the refusal is in place, so whatever that left in /root is part of the
        // starting state.
        const QStringList before = snapshot();
        QSignalSpy notices(menu, &MenuManager::notifyMenuUpdated);
        QSignalSpy md5(menu, &MenuManager::productsMD5);
        QSignalSpy definitions(&dp, &DayPartManager::newDayPartDefinition);

        QVERIFY(!dp.saveCookbookEdits());
        QCOMPARE(snapshot(), before);
        QCOMPARE(menu->getRowCount(), 2);
        QCOMPARE(menu->getProductName(2).toString(), QString());
        QCOMPARE(liveRow(dp, 0, 4), (QList<int>{ 1, 0, 0, 0 }));
        QCOMPARE(md5.count(), 0);
        QCOMPARE(definitions.count(), 0);
        QCOMPARE(notices.count(), 1);
        // Method 1 stands for the cookbook's save; the import tests see 0 and 2 in the same
        // argument.
        QCOMPARE(notices.at(0).at(1), QVariant(1));
        QCOMPARE(notices.at(0).at(2), QVariant(false));
        QCOMPARE(menu->getProductEditName(1).toString(), QString("Hash"));
        QCOMPARE(editZone(dp, 0, 0), (QList<int>{ 1, 2 }));

        QVERIFY(refused.lift());
        // No edit is repeated: the save works from the copies that the failed attempt left alone.
        QVERIFY(dp.saveCookbookEdits());
        QVERIFY(m_tree.read("/root/productsList.txt").contains("\np,2,Hash,600,60,150,"));
        // The backup holds the text from before both attempts, as the failed one left no backup
        // behind.
        QCOMPARE(m_tree.read("/root/productsList.txt.backup"), products);
        QVERIFY(m_tree.read("/root/morningDayPart.txt").startsWith("1,2,0,0,0,"));
        QCOMPARE(m_tree.read("/root/morningDayPart.txt.backup"), QByteArray("1,0,0,0"));
        QCOMPARE(menu->getProductName(2).toString(), QString("Hash"));
        QCOMPARE(liveRow(dp, 0, 4), (QList<int>{ 1, 2, 0, 0 }));
        QCOMPARE(notices.count(), 2);
        QCOMPARE(notices.at(1).at(2), QVariant(true));
        // One signal for two attempts: the refused save announced nothing.
        QCOMPARE(definitions.count(), 1);
    }
};

// Runs the tests with a core application, without a display. The .moc include is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_DayParts)
#include "tst_dayparts.moc"
