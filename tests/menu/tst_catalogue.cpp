// The product catalogue in a temporary board tree: the products file and the built-in
// list, the fingerprints peers compare, the file written by an import, and the
// cookbook's edit copies.
#include "menumanager.h"
#include "roleitemmodel.h"
#include "common/boardtree.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

// Checks MenuManager against a products file in a temporary tree. A typical test writes
// /root/productsList.txt, makes its own MenuManager, loads the file and compares the resulting
// rows or the fingerprint sent with productsMD5. Import tests go the other way: they hand over
// Product_t records and read back the text written. Cookbook tests start from editFixture, change
// the edit copies and look at those copies, or call saveEditModel to follow the changes into the
// file and the reloaded catalogue. The tests share m_tree, which init() clears, so a test relies
// on nothing left by another.
class tst_Catalogue : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;

    // Loads `content` as the products file and returns the fingerprint it emitted.
    static QString fingerprintOf(MenuManager& menu)
    {
        QSignalSpy md5(&menu, &MenuManager::productsMD5);
        menu.loadProductsMenu();
        return md5.count() == 1 ? md5.at(0).at(0).toString() : QString("<none>");
    }

    // Loads with a MenuManager of its own, so two calls share nothing but the file, which the
    // second call overwrites. qFail records the failure but does not leave this helper.
    QString fingerprintOfFile(const QByteArray& content)
    {
        // QFAIL would need a void function.
        if (!m_tree.write("/root/productsList.txt", content))
            QTest::qFail("productsList.txt not written", __FILE__, __LINE__);
        MenuManager menu;
        return fingerprintOf(menu);
    }

    // Flattens a row to plain texts so that rows can be compared when a value's type differs: a
    // bool true and the text "true" both become "true", and a member list of 3 and 5 becomes
    // "3|5".
    static QMap<QString, QString> asTexts(const QVariantMap& row)
    {
        QMap<QString, QString> texts;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it)
            texts.insert(it.key(), it.value().type() == QVariant::StringList
                                       ? it.value().toStringList().join('|')
                                       : it.value().toString());
        return texts;
    }

    // Reads one role straight from the model. The row must exist, as the item is used without a
    // check.
    static QVariant valueAt(MenuManager& menu, int row, int role)
    {
        return menu.productsModel()->item(row)->data(role);
    }

    // Builds a record as a menu data file would hand it over. In the file an import writes, lid
    // type 1 comes out as Solid, and flex 0 or 1 as False or True.
    static Product_t product(quint32 id, const QByteArray& name, quint8 flex = 0)
    {
        Product_t p;
        p.type = 'p';
        p.id = id;
        // Copies at most 64 bytes and adds no terminator, so a 64-byte name is handed over without
        // an end mark.
        std::memcpy(p.name, name.constData(), size_t(qMin(name.size(), 64)));
        p.holdTime = 600;
        p.warningTime = 60;
        p.holdTemp = 170;
        p.prodTemp = 165;
        p.lidType = 1;
        p.panSize = 2;
        p.fanSpeed = 30;
        p.flexEligible = flex;
        return p;
    }

    // A catalogue with products 1, 2 and 4 and one group of 1 and 2, edit copies built.
    void editFixture(MenuManager& menu)
    {
        // Id 3 is left free between 2 and 4, and product 4 differs from the others in hold
        // temperature, lid and pan size; later tests rely on both. The group's id 1073741830 is
        // 0x40000006. Its last fields are the default index 1, then the members 1 and 2, so
        // product 2 is the default. A failed QVERIFY here leaves this helper but not the calling
        // test.
        QVERIFY(m_tree.write("/root/productsList.txt",
                             "p,0,,0,0,185,175,None,Normal,1,0\n"
                             "p,1,One,60,20,150,140,Solid,Normal,1,50\n"
                             "p,2,Two,60,20,150,140,Solid,Normal,1,50\n"
                             "p,4,Four,60,20,160,140,Vented,Normal,2,50\n"
                             "g,1073741830,Pair,150,1,Solid,1,1,2\n"));
        // The edit models are copies of the loaded catalogue, so the load has to come first.
        menu.loadProductsMenu();
        menu.initializeEditDataModels();
        menu.initializeDayPartEditModel();
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the other tests: from here on the /root paths that MenuManager uses
        // lead into the temporary tree.
        QVERIFY(m_tree.useAsSysroot());
    }

    void init()
    {
        // Qt Test calls init() before each test function and again before each data row, so every
        // row starts with an empty /root.
        m_tree.removeFolder("/root");
        QVERIFY(m_tree.makeFolders("/root"));
    }

    // ---- the products file ----

    void emptyRootLoadsTheBuiltInList()
    {
        MenuManager menu;
        // With no products file the built-in list is loaded, and its fingerprint is pinned here. A
        // change to any fingerprinted field of that list changes this value, and with it what
        // peers compare.
        QCOMPARE(fingerprintOf(menu), QString("f68b0c1cc3cdf189ac19f1ef06f6af44"));
        QCOMPARE(menu.getRowCount(), 41);
        // getProductName() takes a product id, while getProductHoldTemp() below takes a row. The
        // 41 rows run from 0 to 40.
        QCOMPARE(menu.getProductName(40).toString(), QString("Prod l40"));
        QCOMPARE(menu.getProductHoldTemp(0).toString(), QString("185"));
        // Peers recompute this from the same text: it must be the standard CRC-32.
        QCOMPARE(menu.getProductCrc32(1), quint32(0x5b7af1b0));
        QCOMPARE(menu.getProductMd5(1).toHex(), QByteArray("14117219e8880836661f08c8b61e80f7"));
        // Falling back to the built-in list writes nothing to disk.
        QVERIFY(!QFile::exists(m_tree.filePath("/root/productsList.txt")));
    }

    void emptyProductsFileFallsBackToTheBuiltInList()
    {
        // A file of zero bytes counts as missing. A file that has text but no usable line does
        // not; see otherKindsAddNoRow.
        QVERIFY(m_tree.write("/root/productsList.txt", ""));
        MenuManager menu;
        QCOMPARE(fingerprintOf(menu), QString("f68b0c1cc3cdf189ac19f1ef06f6af44"));
        QCOMPARE(menu.getRowCount(), 41);
    }

    void productLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");

        // Ends after the pan size, so both the fan speed and the flex field are missing and take
        // their defaults, 100 and true.
        const QByteArray ten = "p,5,Fries,300,60,170,160,Solid,Normal,1\n";
        QTest::newRow("10 fields: fan speed 100") << ten << int(MenuManager::RoleTargetFanSpeed)
                                                   << QVariant("100");
        QTest::newRow("10 fields: flex true") << ten << int(MenuManager::RoleFlexEligible)
                                              << QVariant(true);
        // The ninth field also reads False here, but the flex value comes from the twelfth. Its
        // odd spelling shows that the text is kept as written, not turned into a bool.
        const QByteArray twelve = "p,5,Fries,300,60,170,160,Vented,False,3,70,FaLsE\n";
        QTest::newRow("12 fields: flex text as written")
            << twelve << int(MenuManager::RoleFlexEligible) << QVariant("FaLsE");
        QTest::newRow("12 fields: fan speed") << twelve << int(MenuManager::RoleTargetFanSpeed)
                                              << QVariant("70");
        QTest::newRow("texts stay texts") << twelve << int(MenuManager::RoleLidType)
                                          << QVariant("Vented");
        QTest::newRow("product groupID") << ten << int(MenuManager::RoleGroupId) << QVariant("0");
        // The carriage return must go along with the line end, or the last field would read "1\r".
        QTest::newRow("CRLF line end") << QByteArray("p,5,Fries,300,60,170,160,Solid,Normal,1,7,1\r\n")
                                       << int(MenuManager::RoleFlexEligible) << QVariant("1");
        // The default index 4 is out of range for the two members 3 and 5, whose positions are 0
        // and 1. The load sets it to 0 and puts "!" before the name.
        const QByteArray badDefault = "g,1073741825,Mains,170,2,Solid,4,3,5\n";
        QTest::newRow("group: invalid default is 0") << badDefault << int(MenuManager::RoleDefault)
                                                     << QVariant("0");
        QTest::newRow("group: invalid default marks the name")
            << badDefault << int(MenuManager::RoleName) << QVariant("!Mains");
        // The blank field between 3 and 5 is dropped and does not become an empty member, so the
        // list has two entries.
        QTest::newRow("group: empty member field skipped")
            << QByteArray("g,1073741825,Mains,170,2,Solid,1,3,,5\n")
            << int(MenuManager::RoleProductList) << QVariant(QStringList{ "3", "5" });
        // Index 1 is the last valid position in a group of two and stands for product 5.
        QTest::newRow("group: valid default kept")
            << QByteArray("g,1073741825,Mains,170,2,Solid,1,3,5\n") << int(MenuManager::RoleDefault)
            << QVariant("1");
        // A group line has no time fields, so its hold time reads as 0.
        QTest::newRow("group: zero times")
            << QByteArray("g,1073741825,Mains,170,2,Solid,1,3,5\n") << int(MenuManager::RoleHoldTime)
            << QVariant("0");
    }

    void productLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        // The empty product goes first, which puts the line under test in row 1.
        QVERIFY(m_tree.write("/root/productsList.txt", "p,0,,0,0,185,175,None,Normal,1,0\n" + line));
        MenuManager menu;
        menu.loadProductsMenu();
        QCOMPARE(menu.getRowCount(), 2);
        QCOMPARE(valueAt(menu, 1, role), expected);
    }

    void groupFanSpeedComesFromItsFirstMember()
    {
        // A group line has no fan speed field. The group's 45 is that of product 3, its first
        // member.
        QVERIFY(m_tree.write("/root/productsList.txt",
                             "p,3,A,1,1,1,1,Solid,Normal,1,45\ng,1073741825,G,1,1,Solid,0,3\n"));
        MenuManager menu;
        menu.loadProductsMenu();
        QCOMPARE(valueAt(menu, 1, MenuManager::RoleTargetFanSpeed), QVariant(45));
    }

    void emptyProductAlwaysHolds185()
    {
        // The file says 120 for product 0, yet the catalogue holds 185: the hold temperature in
        // that line is not used.
        QVERIFY(m_tree.write("/root/productsList.txt", "p,0,,0,0,120,175,None,Normal,1,0\n"));
        MenuManager menu;
        menu.loadProductsMenu();
        QCOMPARE(menu.getProductHoldTemp(0).toString(), QString("185"));
    }

    void fingerprint_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("same");
        // Product 0 and one ordinary product. Each row below compares this text with a variant of
        // it.
        const QByteArray base = "p,0,,0,0,185,175,None,Normal,1,0\np,1,A,60,20,150,140,Solid,Normal,1,0\n";
        QTest::newRow("comment lines") << base << ("// menu\n" + base + "//end\n") << true;
        // Only product 0 differs, in its times, temperatures, lid and pan size, and the
        // fingerprint stays the same. Boards that differ just there count as having the same menu.
        QTest::newRow("empty product line")
            << base << QByteArray("p,0,,9,9,99,99,Solid,Normal,4,0\np,1,A,60,20,150,140,Solid,Normal,1,0\n")
            << true;
        // One second more of hold time, 61 for 60, is enough to change the fingerprint.
        QTest::newRow("hold time") << base
                                   << QByteArray("p,0,,0,0,185,175,None,Normal,1,0\np,1,A,61,20,150,140,Solid,Normal,1,0\n")
                                   << false;
        // Such a line adds no row to the catalogue, as otherKindsAddNoRow shows, but it still
        // changes the fingerprint. Two boards with the same visible products can therefore differ.
        QTest::newRow("capital P packs a type-0 record")
            << base << (base + "P,8,Odd,1,1,1,1\n") << false;
        // Comment marks count at the very start of a line. With a blank before them the line is
        // packed like any other unknown kind.
        QTest::newRow("blank before // packs a type-0 record")
            << base << (base + " //,8,comment\n") << false;
        // The second file gives product 1 fan speed 77 and flex text 0, where the base has fan
        // speed 0 and no flex field. Neither difference reaches the fingerprint.
        QTest::newRow("text after 12 fields is not fingerprinted")
            << base << QByteArray("p,0,,0,0,185,175,None,Normal,1,0\np,1,A,60,20,150,140,Solid,Normal,1,77,0\n")
            << true;
    }

    void fingerprint()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, same);
        // The files are loaded one after the other from the same path. What counts is whether the
        // fingerprints agree, not their values.
        QCOMPARE(fingerprintOfFile(a) == fingerprintOfFile(b), same);
    }

    void otherKindsAddNoRow()
    {
        // An unknown kind, an indented comment, a blank line and a lone letter give no rows. As
        // the file is not empty, the built-in list does not step in either.
        QVERIFY(m_tree.write("/root/productsList.txt", "P,8,Odd,1,1,1,1\n //,9,x\n\nx\n"));
        MenuManager menu;
        menu.loadProductsMenu();
        QCOMPARE(menu.getRowCount(), 0);
    }

    void unknownIdResolvesToTheEmptyProduct()
    {
        MenuManager menu;
        menu.loadProductsMenu();
        // An id that is not in the catalogue gives row 0, the empty product, and not an error
        // value. Callers cannot tell from the index alone that the id was unknown.
        QCOMPARE(menu.getProductIndex(999), 0);
        QCOMPARE(menu.getProductName(999).toString(), QString());
        // The fingerprint bytes still begin with the requested id: "3e7" + "" + "0" + "1".
        QCOMPARE(menu.getProductCrc32(999), quint32(0x83e7f7a6));
    }

    void rowLookupsOutsideTheModelAreInvalid()
    {
        MenuManager menu;
        menu.loadProductsMenu();
        // The built-in list fills rows 0 to 40, so -1 and 41 are the nearest rows outside it.
        QVERIFY(!menu.getProductHoldTime(-1).isValid());
        QVERIFY(!menu.getProductHoldTime(41).isValid());
        QVERIFY(!menu.getProductAbreviation(1).isValid());
    }

    void unreadableFileLeavesTheCatalogueEmpty()
    {
        // A folder in the file's place makes the open fail. Unlike a missing or empty file, this
        // loads no built-in list and sends no fingerprint.
        QVERIFY(m_tree.makeFolders("/root/productsList.txt/inner"));
        MenuManager menu;
        QSignalSpy md5(&menu, &MenuManager::productsMD5);
        menu.loadProductsMenu();
        QCOMPARE(menu.getRowCount(), 0);
        QCOMPARE(md5.count(), 0);
    }

    // More than 100 packed records, or 10 group members, must not overflow: the extra
    // rows load, the fingerprint covers what fits.
    void overfullCatalogueKeepsRowsAndPacksWhatFits()
    {
        // Product 0 and the ids 1 to 100 make 101 lines. The longer file adds the ids 101 to 130,
        // which gives the 131 rows checked below.
        QByteArray hundred = "p,0,,0,0,185,175,None,Normal,1,0\n";
        for (int id = 1; id <= 100; ++id)
            hundred += QString("p,%1,P%1,60,20,150,140,Solid,Normal,1,0\n").arg(id).toUtf8();
        QByteArray more = hundred;
        for (int id = 101; id <= 130; ++id)
            more += QString("p,%1,P%1,60,20,150,140,Solid,Normal,1,0\n").arg(id).toUtf8();
        // Has to come before the next write, since fingerprintOfFile() writes to the same products
        // file.
        const QString fpHundred = fingerprintOfFile(hundred);
        QVERIFY(m_tree.write("/root/productsList.txt", more));
        MenuManager menu;
        QCOMPARE(fingerprintOf(menu), fpHundred);
        QCOMPARE(menu.getRowCount(), 131);
        QCOMPARE(menu.getProductName(130).toString(), QString("P130"));
    }

    void groupWithMoreThanTenMembers()
    {
        const QByteArray head = "p,0,,0,0,185,175,None,Normal,1,0\n";
        // The reference has exactly ten members. The file written next adds 11 and 12, which leave
        // the fingerprint as it is but stay in the member list, so that list has 12 entries. None
        // of these members is in the file as a product; the list keeps them all the same.
        const QString ten = fingerprintOfFile(head + "g,1073741825,G,1,1,Solid,0,1,2,3,4,5,6,7,8,9,10\n");
        QVERIFY(m_tree.write("/root/productsList.txt",
                             head + "g,1073741825,G,1,1,Solid,0,1,2,3,4,5,6,7,8,9,10,11,12\n"));
        MenuManager menu;
        QCOMPARE(fingerprintOf(menu), ten);
        QCOMPARE(menu.getProductGroupPList(0x40000001).toStringList().size(), 12);
    }

    void saveThenLoadGivesTheSameRows()
    {
        // Both product lines stop after the fan speed. The save writes the flex default out, which
        // is why ",true" follows in the expected text while the group line comes back unchanged.
        QVERIFY(m_tree.write("/root/productsList.txt",
                             "p,0,,0,0,185,175,None,Normal,1,0\n"
                             "p,3,Fries,300,60,170,160,Vented,False,3,70\n"
                             "g,1073741825,Mains,170,3,Vented,0,3\n"));
        MenuManager menu;
        menu.loadProductsMenu();
        menu.saveProductsMenu();
        QCOMPARE(m_tree.read("/root/productsList.txt"),
                 QByteArray("p,0,,0,0,185,175,None,Normal,1,0,true\n"
                            "p,3,Fries,300,60,170,160,Vented,False,3,70,true\n"
                            "g,1073741825,Mains,170,3,Vented,0,3\n"));
        MenuManager again;
        again.loadProductsMenu();
        QCOMPARE(again.getRowCount(), menu.getRowCount());
        // Compared as texts, because the flex value was a default in the first load and is read
        // from the file in the second.
        for (int row = 0; row < menu.getRowCount(); ++row)
            QCOMPARE(asTexts(RoleItemModel::getModelData(again.productsModel(), row)),
                     asTexts(RoleItemModel::getModelData(menu.productsModel(), row)));
        QCOMPARE(again.getProductFlexEligible(1), QVariant("true"));
    }

    void backupKeepsTheFirstVersion()
    {
        QVERIFY(m_tree.write("/root/productsList.txt", "p,1,First,1,1,1,1,Solid,Normal,1,0\n"));
        MenuManager menu;
        menu.loadProductsMenu();
        menu.saveProductsMenu();
        QVERIFY(m_tree.write("/root/productsList.txt", "p,1,Second,1,1,1,1,Solid,Normal,1,0\n"));
        menu.saveProductsMenu();
        // The backup is the file as it stood before the first save: it lacks the ",true" that the
        // save adds. The second save finds a backup in place and leaves it alone, so "Second" does
        // not get there.
        QCOMPARE(m_tree.read("/root/productsList.txt.backup"),
                 QByteArray("p,1,First,1,1,1,1,Solid,Normal,1,0\n"));
    }

    // ---- products handed over by a menu data file ----

    void importWritesTheProductsFile()
    {
        QVERIFY(m_tree.write("/root/productsList.txt", "p,1,Old,1,1,1,1,Solid,Normal,1,0\n"));
        // Takes the first backup number, so the import has to move the old file to _2 and leave
        // this one untouched.
        QVERIFY(m_tree.write("/root/productsList.txt_1", "older"));
        MenuManager menu;
        QSignalSpy md5(&menu, &MenuManager::productsMD5);
        QSignalSpy sent(&menu, &MenuManager::sendProductsFileViaCanbus);
        Product_t group;
        group.type = 'g';
        group.id = 0x40000001;
        std::memcpy(group.name, "G", 1);
        group.holdTemp = 170;
        group.panSize = 2;
        group.lidType = 2;
        // Position 1 among the members 3 and 4, so product 4 is the default. The position is
        // written to the file as it is, not the product's id.
        group.defaultIndex = 1;
        group.memberIds[0] = 3;
        group.memberIds[1] = 4;
        Product_t other = product(12, "Skipped");
        // Neither a product nor a group, so the import writes no line for it.
        other.type = 'x';
        menu.processBrisoltProductsList({ product(0, ""), product(3, "Flex", 1), product(4, "Rigid", 0),
                                          group, other });
        // Lid type 2 is written as Vented, and the group line has neither times nor fan speed.
        // Member slots that were not set add no fields.
        QCOMPARE(m_tree.read("/root/productsList.txt"),
                 QByteArray("p,0,,600,60,170,165,Solid,Normal,2,30,False\n"
                            "p,3,Flex,600,60,170,165,Solid,Normal,2,30,True\n"
                            "p,4,Rigid,600,60,170,165,Solid,Normal,2,30,False\n"
                            "g,1073741825,G,170,2,Vented,1,3,4\n"));
        QCOMPARE(m_tree.read("/root/productsList.txt_2"),
                 QByteArray("p,1,Old,1,1,1,1,Solid,Normal,1,0\n"));
        QCOMPARE(m_tree.read("/root/productsList.txt_1"), QByteArray("older"));
        // The new text is first written to this side file, which must be gone once it has taken
        // the place of the products file.
        QVERIFY(!QFile::exists(m_tree.filePath("/root/productsList.txt.new")));
        // The reload ran: the catalogue reads the new file.
        QCOMPARE(md5.count(), 1);
        QCOMPARE(menu.getProductName(3).toString(), QString("Flex"));
        QCOMPARE(sent.count(), 1);
        // The signal carries the plain /root path, not the one inside the temporary tree.
        QCOMPARE(sent.at(0), (QVariantList{ "/root/productsList.txt", 11 }));
    }

    void importedNamesCannotBreakTheFile()
    {
        MenuManager menu;
        QByteArray full(64, 'N');
        // The comma, the carriage return and the line feed each turn into one blank, so "a,b\r\nc"
        // becomes "a b  c" with two blanks before the c. Left in, they would add a field or split
        // the line. The second name fills all 64 bytes, so it must be read by length and not up to
        // a terminator.
        menu.processBrisoltProductsList({ product(1, "a,b\r\nc"), product(2, full) });
        const QList<QByteArray> lines = m_tree.read("/root/productsList.txt").split('\n');
        QCOMPARE(lines.at(0), QByteArray("p,1,a b  c,600,60,170,165,Solid,Normal,2,30,False"));
        QCOMPARE(lines.at(1), "p,2," + full + ",600,60,170,165,Solid,Normal,2,30,False");
    }

    void importWithNoProductsWritesOnlyTheEmptyProduct()
    {
        MenuManager menu;
        Product_t empty;
        empty.type = 'p';
        empty.prodTemp = 185;
        empty.panSize = 1;
        menu.processBrisoltProductsList({ empty });
        // Fields the record leaves unset come out as 0 and the lid as None. The hold temperature
        // is written as 0 too; the 185 of the empty product is applied on loading.
        QCOMPARE(m_tree.read("/root/productsList.txt"),
                 QByteArray("p,0,,0,0,0,185,None,Normal,1,0,False\n"));
    }

    void importThatCannotWriteKeepsTheOldFile()
    {
        QVERIFY(m_tree.write("/root/productsList.txt", "p,1,Old,1,1,1,1,Solid,Normal,1,0\n"));
        // A folder with something in it stands where the import writes its side file, so that
        // write fails.
        QVERIFY(m_tree.makeFolders("/root/productsList.txt.new/blocked"));
        MenuManager menu;
        QSignalSpy sent(&menu, &MenuManager::sendProductsFileViaCanbus);
        QSignalSpy reload(&menu, &MenuManager::reloadProductsFile);
        menu.processBrisoltProductsList({ product(3, "New") });
        QCOMPARE(m_tree.read("/root/productsList.txt"),
                 QByteArray("p,1,Old,1,1,1,1,Solid,Normal,1,0\n"));
        // The old file was not moved aside, so the failure is noticed before anything is renamed.
        // With no reload or send signal, the rest of the system does not learn of a menu that was
        // not written.
        QVERIFY(!QFile::exists(m_tree.filePath("/root/productsList.txt_1")));
        QCOMPARE(sent.count(), 0);
        QCOMPARE(reload.count(), 0);
    }

    // ---- cookbook edit copies ----

    void editCopiesSplitProductsAndGroups()
    {
        MenuManager menu;
        editFixture(menu);
        // The empty product is left out of the edit copies: the file has four product lines, the
        // edit model three rows.
        QCOMPARE(menu.getProductEditRowCount(), 3);
        QCOMPARE(menu.getGroupEditRowCount(), 1);
        // The day part model lists products and groups together. The three products take rows 0 to
        // 2, so the group is in row 3.
        QCOMPARE(menu.dayPartModelGetName(3), QVariant("Pair"));
        QCOMPARE(menu.getGroupEditId(0), QVariant(0x40000006));
        QCOMPARE(menu.getGroupEditIndex(0x40000006), QVariant(0));
        QCOMPARE(menu.getProductEditIndex(4), 2);
    }

    void editReadersPastTheEnd_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("past the end") << 50;
        QTest::newRow("negative") << -3;
    }

    void editReadersPastTheEnd()
    {
        QFETCH(int, row);
        MenuManager menu;
        editFixture(menu);
        // Outside the model each reader gives a fixed value of its own, such as 0, an empty text,
        // false or, for the fan speed, 100. Callers get no sign that the row was wrong.
        QCOMPARE(menu.getProductEditId(row), QVariant(0));
        QCOMPARE(menu.getProductEditName(row), QVariant(QString()));
        QCOMPARE(menu.getProductEditFlexEligible(row), QVariant(false));
        QCOMPARE(menu.getGroupEditFanSpeed(row), QVariant(100));
        QCOMPARE(menu.dayPartModelGetPanSize(row), QVariant(0));
        QCOMPARE(menu.dayPartModelGetLidType(row), QVariant(QString()));
        // Member lists read row 0 for a negative row.
        QCOMPARE(menu.getGroupEditGroupPList(row).toStringList(),
                 (row < 0 ? QStringList{ "1", "2" } : QStringList()));
        // Out-of-range rows change nothing.
        menu.deleteProductFromEdit(row);
        menu.deleteGroupFromEdit(row);
        QVERIFY(!menu.groupEditIsEmptyGroup(row));
        // The second argument is a row of the product edit model, not a product id.
        menu.groupEditAddProduct(0x40000006, row);
        QCOMPARE(menu.getProductEditRowCount(), 3);
        QCOMPARE(menu.getGroupEditRowCount(), 1);
        QCOMPARE(menu.getGroupEditGroupPList(0).toStringList(), (QStringList{ "1", "2" }));
    }

    void newProductTakesTheSmallestFreeId()
    {
        MenuManager menu;
        editFixture(menu);
        // Id 0 asks for a new product. As 1, 2 and 4 are taken it gets 3, and it is appended as
        // the last row, not sorted in by id.
        menu.saveProductEdit(0, "Three", 90, 10, 150, 140, "Solid", "Normal", "1", 50, false);
        QCOMPARE(menu.getProductEditRowCount(), 4);
        QCOMPARE(menu.getProductEditId(3), QVariant(3));
        QCOMPARE(menu.getProductEditHoldTime(3), QVariant("90"));
        QCOMPARE(menu.getProductEditFanSpeed(3), QVariant(50));
    }

    void editorsRefuseCommas()
    {
        MenuManager menu;
        editFixture(menu);
        // Commas separate the fields of the products file, so the editors turn such a name down as
        // a whole: no new product is added, and an existing product or group keeps its old name.
        menu.saveProductEdit(0, "Salt, pepper", 90, 10, 150, 140, "Solid", "Normal", "1", 50, false);
        menu.saveProductEdit(1, "On,e", 60, 20, 150, 140, "Solid", "Normal", "1", 50, false);
        menu.saveGroupEdit(0x40000006, "Pa,ir", 0);
        QCOMPARE(menu.getProductEditRowCount(), 3);
        QCOMPARE(menu.getProductEditName(0), QVariant("One"));
        QCOMPARE(menu.getGroupEditName(0), QVariant("Pair"));
    }

    void lineEndsInNamesBecomeBlanks()
    {
        MenuManager menu;
        editFixture(menu);
        // Unlike a comma, a line end does not stop the save. Its two characters become two blanks,
        // and the product stays on one line of the file.
        menu.saveProductEdit(0, "Two\r\nlines", 90, 10, 150, 140, "Solid", "Normal", "1", 50, false);
        menu.saveEditModel();
        QVERIFY(m_tree.read("/root/productsList.txt")
                    .contains("\np,3,Two  lines,90,10,150,140,Solid,Normal,1,50,false\n"));
        // Product 0, the products 1, 2 and 4, the new product 3 and the group make six. A name
        // broken over two lines would upset the record.
        QCOMPARE(menu.getRowCount(), 6);
    }

    void newGroupsTakeIdsAboveTheGroupBase()
    {
        QVERIFY(m_tree.write("/root/productsList.txt", "p,1,One,60,20,150,140,Solid,Normal,1,50\n"));
        MenuManager menu;
        menu.loadProductsMenu();
        menu.initializeEditDataModels();
        // Group ids count up from 0x40000001, which keeps them apart from the small ids of
        // products.
        QCOMPARE(menu.addNewEditGroup(), 0x40000001);
        QCOMPARE(menu.addNewEditGroup(), 0x40000002);
        // -1 stands for no default while the group has no members. The first member added turns it
        // into 0.
        QCOMPARE(menu.getGroupEditGroupsDefault(0), QVariant(-1));
        QVERIFY(menu.groupEditIsEmptyGroup(1));
    }

    void firstMemberSetsTheGroupsAttributes()
    {
        MenuManager menu;
        editFixture(menu);
        const int gid = menu.addNewEditGroup();
        menu.groupEditAddProduct(gid, 2);   // product 4
        // The same product once more: it must not appear twice in the member list.
        menu.groupEditAddProduct(gid, 2);
        QCOMPARE(menu.getGroupEditGroupPList(1).toStringList(), QStringList{ "4" });
        // The values are those of product 4, the first member; a new group has none of its own.
        QCOMPARE(menu.getGroupEditHoldTemp(1), QVariant("160"));
        QCOMPARE(menu.getGroupEditLidType(1), QVariant("Vented"));
        QCOMPARE(menu.getGroupEditPanSize(1), QVariant("2"));
        QCOMPARE(menu.getGroupEditFanSpeed(1), QVariant("50"));
        QCOMPARE(menu.getGroupEditGroupsDefault(1), QVariant(0));
    }

    // What the group editor offers is what the add takes. A group with members takes a
    // product not yet in it that shares its hold temperature, lid, pan size and, where fans
    // run and the group has one (0 sets none), its fan speed, until it has 8 members. An
    // empty group takes any product.
    void addTakesWhatIsOffered_data()
    {
        QTest::addColumn<bool>("hasFan");
        QTest::addColumn<int>("groupFanSpeed");
        // The candidate: hold temperature, lid, pan size and fan speed.
        QTest::addColumn<int>("holdTemp");
        QTest::addColumn<QString>("lid");
        QTest::addColumn<QString>("panSize");
        QTest::addColumn<int>("fanSpeed");
        // Members of the group besides its first, alike in all.
        QTest::addColumn<int>("others");
        QTest::addColumn<bool>("taken");
        QTest::newRow("alike") << true << 50 << 150 << "Solid" << "1" << 50 << 0 << true;
        QTest::newRow("other hold temperature")
            << true << 50 << 160 << "Solid" << "1" << 50 << 0 << false;
        QTest::newRow("other lid") << true << 50 << 150 << "Vented" << "1" << 50 << 0 << false;
        QTest::newRow("other pan size") << true << 50 << 150 << "Solid" << "2" << 50 << 0 << false;
        QTest::newRow("fans, group of 50: other fan speed refused")
            << true << 50 << 150 << "Solid" << "1" << 80 << 0 << false;
        QTest::newRow("no fans, group of 50: other fan speed taken")
            << false << 50 << 150 << "Solid" << "1" << 80 << 0 << true;
        QTest::newRow("fans, group of 0: other fan speed taken")
            << true << 0 << 150 << "Solid" << "1" << 80 << 0 << true;
        // The first member and six others make seven, so the candidate is the eighth.
        QTest::newRow("eighth member taken")
            << true << 50 << 150 << "Solid" << "1" << 50 << 6 << true;
        // With seven others the group already has eight members, and a candidate alike in
        // everything is still refused.
        QTest::newRow("ninth member refused")
            << true << 50 << 150 << "Solid" << "1" << 50 << 7 << false;
    }

    void addTakesWhatIsOffered()
    {
        QFETCH(bool, hasFan);
        QFETCH(int, groupFanSpeed);
        QFETCH(int, holdTemp);
        QFETCH(QString, lid);
        QFETCH(QString, panSize);
        QFETCH(int, fanSpeed);
        QFETCH(int, others);
        QFETCH(bool, taken);
        MenuManager menu;
        menu.setCabinetHasFan(hasFan);
        editFixture(menu);
        // The group's first member, then the others, all alike; the candidate last.
        const int gid = menu.addNewEditGroup();
        // The new group is appended, so it is in the last row, after the fixture's own group.
        const int groupRow = menu.getGroupEditRowCount() - 1;
        // Runs once more than `others`, as the group's first member is made here too. Id 0 adds a
        // new product each time, so these take the edit rows from 3 on, behind the fixture's
        // three.
        for (int i = 0; i <= others; ++i)
            menu.saveProductEdit(0, "Like", 60, 20, 150, 140, "Solid", "Normal", "1",
                                 groupFanSpeed, false);
        // An empty group takes even a product unlike its first member.
        QVERIFY(menu.groupEditTakesProduct(gid, 2));
        for (int i = 0; i <= others; ++i)
            QVERIFY(menu.groupEditAddProduct(gid, 3 + i));
        QCOMPARE(menu.getGroupEditFanSpeed(groupRow).toInt(), groupFanSpeed);
        menu.saveProductEdit(0, "Candidate", 60, 20, holdTemp, 140, lid, "Normal", panSize,
                             fanSpeed, false);
        // The candidate was appended last. With six others the members are in rows 3 to 9 and the
        // candidate in row 10.
        const int candidate = menu.getProductEditRowCount() - 1;
        const QStringList before = menu.getGroupEditGroupPList(groupRow).toStringList();

        QCOMPARE(menu.groupEditTakesProduct(gid, candidate), taken);
        // ignoreMessage fails the test when the message does not come, so a refused add must also
        // log its warning.
        if (!taken)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not take"));
        QCOMPARE(menu.groupEditAddProduct(gid, candidate), taken);
        const QString id = menu.getProductEditId(candidate).toString();
        QCOMPARE(menu.getGroupEditGroupPList(groupRow).toStringList(),
                 taken ? before + QStringList(id) : before);
        // A candidate with fan speed 80 that gets in must not change the group's own speed, not
        // even when that is 0.
        QCOMPARE(menu.getGroupEditFanSpeed(groupRow).toInt(), groupFanSpeed);

        // A member is neither offered nor added again.
        QVERIFY(!menu.groupEditTakesProduct(gid, 3));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not take"));
        QVERIFY(!menu.groupEditAddProduct(gid, 3));
        QCOMPARE(menu.getGroupEditGroupPList(groupRow).toStringList().count(before.first()), 1);
    }

    void removingAMemberKeepsTheDefault_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("byProductChange");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<int>("defaultIndex");
        // The group is 3, 5, 7 with default index 2, product 7. Without product 3 the default
        // moves to index 1 and still means product 7. When product 7 itself goes, the default
        // falls back to index 0.
        QTest::newRow("position 0 by index") << 0 << false << QStringList{ "5", "7" } << 1;
        QTest::newRow("position 2 by index") << 2 << false << QStringList{ "3", "5" } << 0;
        QTest::newRow("position 0 by product change") << 0 << true << QStringList{ "5", "7" } << 1;
        QTest::newRow("position 2 by product change") << 2 << true << QStringList{ "3", "5" } << 0;
    }

    void removingAMemberKeepsTheDefault()
    {
        QFETCH(int, position);
        QFETCH(bool, byProductChange);
        QFETCH(QStringList, members);
        QFETCH(int, defaultIndex);
        QVERIFY(m_tree.write("/root/productsList.txt",
                             "p,3,A,60,20,150,140,Solid,Normal,1,50\n"
                             "p,5,B,60,20,150,140,Solid,Normal,1,50\n"
                             "p,7,C,60,20,150,140,Solid,Normal,1,50\n"
                             "g,1073741825,G,150,1,Solid,2,3,5,7\n"));
        MenuManager menu;
        menu.loadProductsMenu();
        menu.initializeEditDataModels();
        const int pid = QList<int>{ 3, 5, 7 }.at(position);
        if (byProductChange) {
            // The new hold temperature 155 no longer fits the group's 150, which the check reports
            // before anything is changed.
            QVERIFY(menu.checkProductInGroups(pid, 155, "Solid", "1", 50));
            // Saving the changed product takes it out of the group. The last argument is the flex
            // setting and has no part in that.
            menu.saveProductEdit(pid, "X", 60, 20, 155, 140, "Solid", "Normal", "1", 50, true);
        } else {
            // Takes the position in the member list, where groupEditAddProduct() takes a row of
            // the product edit model.
            menu.groupEditRemoveProduct(0x40000001, position);
        }
        QCOMPARE(menu.getGroupEditGroupPList(0).toStringList(), members);
        QCOMPARE(menu.getGroupEditGroupsDefault(0).toInt(), defaultIndex);
    }

    void renamingKeepsMembership()
    {
        MenuManager menu;
        editFixture(menu);
        // Temperature, lid, pan size and fan speed are as before, so the check reports no conflict
        // and the new name alone does not cost the product its place.
        QVERIFY(!menu.checkProductInGroups(1, 150, "Solid", "1", 50));
        menu.saveProductEdit(1, "Uno", 60, 20, 150, 140, "Solid", "Normal", "1", 50, false);
        QCOMPARE(menu.getGroupEditGroupPList(0).toStringList(), (QStringList{ "1", "2" }));
    }

    void defaultIndexPastTheMembersIsZero()
    {
        MenuManager menu;
        editFixture(menu);
        // The fixture's default is 1, so the 0 read afterwards comes from this call. With two
        // members, 1 is the highest index accepted.
        menu.groupEditSetDefaultProd(0x40000006, 5);
        QCOMPARE(menu.getGroupEditGroupsDefault(0), QVariant(0));
        menu.groupEditSetDefaultProd(0x40000006, 1);
        QCOMPARE(menu.getGroupEditGroupsDefault(0), QVariant(1));
    }

    void deletingAProductLeavesItsGroups()
    {
        MenuManager menu;
        editFixture(menu);
        // The argument is a row. The product's id must also leave the group's member list, or the
        // group would refer to a product that is gone.
        menu.deleteProductFromEdit(0);   // product 1
        QCOMPARE(menu.getProductEditRowCount(), 2);
        QCOMPARE(menu.getGroupEditGroupPList(0).toStringList(), QStringList{ "2" });
    }

    void selectionListLookups()
    {
        MenuManager menu;
        editFixture(menu);
        // These lookups take an id, not a row. Id 0, the empty product, is known and has pan size
        // 1, while the unknown id 99 gives 0.
        QCOMPARE(menu.dayPartEditGetPanSize(0), QVariant(1));
        QCOMPARE(menu.dayPartEditGetFanSpeed(0), QVariant(-1));
        QCOMPARE(menu.dayPartEditGetName(0), QVariant(QString()));
        QCOMPARE(menu.dayPartEditGetPanSize(99), QVariant(0));
        QCOMPARE(menu.dayPartEditGetPanSize(4), QVariant(2));
        QCOMPARE(menu.dayPartEditGetHoldTemp(4), QVariant(160));
        QCOMPARE(menu.dayPartEditGetName(0x40000006), QVariant("Pair"));
    }

    void saveEditModel_data()
    {
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<int>("notices");
        // The IoT type decides whether a save sends the menu notice: one for this type, none for
        // KWO_KIVO.
        QTest::newRow("default IoT type") << "KWO_BRVAWS" << 1;
        QTest::newRow("KWO_KIVO") << "KWO_KIVO" << 0;
    }

    void saveEditModel()
    {
        QFETCH(QString, iotType);
        QFETCH(int, notices);
        QObject hub;
        // Declared after hub, so it is destroyed first and takes itself off hub's list of
        // children. The other way round, hub would delete an object that is on the stack.
        QObject settings(&hub);
        settings.setObjectName("configManager");
        settings.setProperty("iotType", iotType);
        // Shares its parent with the settings object, whose name and iotType property have to be
        // set by now. hub owns the menu and deletes it.
        auto* menu = new MenuManager(&hub);
        editFixture(*menu);
        const int gid = menu->addNewEditGroup();
        menu->groupEditAddProduct(gid, 2);
        menu->saveGroupEdit(gid, "Fours", 0);
        menu->saveProductEdit(0, "Three", 90, 10, 150, 140, "Solid", "Normal", "1", 50, true);
        // The spies start after the fixture's load, so they count only what the save sends.
        QSignalSpy notice(menu, &MenuManager::notifyMenuUpdated);
        QSignalSpy md5(menu, &MenuManager::productsMD5);
        menu->saveEditModel();
        QCOMPARE(notice.count(), notices);
        if (notices) {
            QCOMPARE(notice.at(0).at(1), QVariant(1));
            QCOMPARE(notice.at(0).at(2), QVariant(true));
        }
        // The save also reloads the catalogue, once, so the rows read below come from the saved
        // file.
        QCOMPARE(md5.count(), 1);
        QStringList ids;
        for (int row = 0; row < menu->getRowCount(); ++row)
            ids << menu->getProductId(row).toString();
        // Product 0 comes back first, then the products in edit order with the new 3 at the end,
        // then the groups in edit order. Nothing is sorted by id: the new group 1073741825 follows
        // the older 1073741830.
        QCOMPARE(ids, (QStringList{ "0", "1", "2", "4", "3", "1073741830", "1073741825" }));
        QCOMPARE(menu->getProductGroupPList(gid).toStringList(), QStringList{ "4" });
        QCOMPARE(menu->getProductFlexEligible(4), QVariant("true"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_Catalogue)
#include "tst_catalogue.moc"
