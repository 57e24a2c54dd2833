// The menu data file importer with a real catalogue and day parts in a temporary board
// tree, fed by the generator's good and broken files: what it signals, in which order,
// and that only a good file changes anything on disk.
#include "brisoltproxy.h"
#include "configurationmanager.h"
#include "daypartmanager.h"
#include "menufilegenerator.h"
#include "menumanager.h"
#include "sysroot.h"
#include "common/boardtree.h"
#include "../errorcontrol/privatemounts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>


namespace {

// Imports generated menu files through BrisoltProxy, with a real settings store, catalogue and
// day-part manager behind it. A test writes a .jex file into the tree, builds an ImportRig, calls
// importBrisoltFile() for a manual import or start() for the automatic one, and compares the rig's
// event list and the files in /root with what it expects. The rig records signals as they are
// emitted, which makes their order testable. An old menu is put in place before each test, so both
// a replacement and an untouched /root can be recognised. This table swaps the two zones of the
// rig's 2 by 2 cabinet.
const int kMap2x2[8] = { 2, 3, 0, 1, 0, 0, 0, 0 };
// The menu in place before an import: one product, id 1. Its return in a backup, or its survival
// in /root, shows what an import did.
const QByteArray kOldProducts = "p,1,Old,1,1,1,1,Solid,Normal,1,0\n";
// Has no newline at its end, while an imported day part does, so the two can't be confused.
const QByteArray kOldMorning = "1,2,3,4";

} // namespace

// The importer with its neighbours under one parent, wired as the hub wires them.
struct ImportRig {
    // Parent of the four objects below, so they are deleted with it and the rig needs no
    // destructor. It is also the context object of the recording connections.
    QObject hub;
    ConfigurationManager* settings;
    MenuManager* menu;
    DayPartManager* dayParts;
    BrisoltProxy* proxy;
    // Signal names in the order of emission, some with their arguments appended; compared whole,
    // so an extra or misplaced signal fails a test.
    QStringList events;
    // The last configuration sent, copied out of the signal so that a test can look at it after
    // the import has returned.
    Configuration_t config;

    ImportRig()
    {
        settings = new ConfigurationManager(nullptr, nullptr, true, 0, &hub);
        settings->setObjectName("configManager");
        menu = new MenuManager(&hub);
        menu->setObjectName("menuManager");
        // Two zones of two trays; the tray count and the location table are set before an import,
        // which needs both to place the ids.
        dayParts = new DayPartManager(2, 2, menu, &hub);
        dayParts->set_numOfTrays(4);
        dayParts->set_productLocationMap(kMap2x2, 8);
        proxy = new BrisoltProxy(&hub);
        proxy->setObjectName("zqp");
        // The proxy gets its three receivers directly, so they have to exist by now.
        proxy->setHandOver(settings, menu, dayParts);
        // Connected before record(): Qt calls slots in the order of connection, so the settings
        // have handled the stamp by the time the event is noted.
        QObject::connect(proxy, &BrisoltProxy::importedMenu, settings,
                         &ConfigurationManager::processImportedMenu);
        record();
    }

    void note(const QString& event) { events << event; }

    // Turns signals into short texts in the event list. Signals whose arguments matter to the
    // tests get a lambda of their own; the rest are noted by name.
    void record()
    {
        // Takes signals of different signatures. The inner lambda has no parameters, so Qt drops
        // the signal's arguments; the name is a string literal and outlives the connection.
        auto on = [this](auto signal, const char* name) {
            QObject::connect(proxy, signal, &hub, [this, name] { note(name); });
        };
        on(&BrisoltProxy::briSoltDataImported, "imported");
        on(&BrisoltProxy::briSoltDataImportFailed, "failed");
        on(&BrisoltProxy::badHeaderCrc, "badHeaderCrc");
        on(&BrisoltProxy::invalidFileVersion, "invalidFileVersion");
        on(&BrisoltProxy::badConfigurationCrc, "badConfigurationCrc");
        on(&BrisoltProxy::badProductCrc, "badProductCrc");
        on(&BrisoltProxy::badDaypartCrc, "badDaypartCrc");
        on(&BrisoltProxy::newProductsDataList, "products");
        QObject::connect(proxy, &BrisoltProxy::newConfigData, &hub, [this](Configuration_t c) {
            config = c;
            note("config");
        });
        // The index becomes part of the name, so the two day parts appear as "dayPart0" and
        // "dayPart1" and their order can be checked.
        QObject::connect(proxy, &BrisoltProxy::newDayPartData, &hub,
                         [this](DayPart_t, int idx) { note(QString("dayPart%1").arg(idx)); });
        QObject::connect(proxy, &BrisoltProxy::importedMenu, &hub,
                         [this](const QString& value) { note("importedMenu " + value); });
        QObject::connect(menu, &MenuManager::notifyMenuUpdated, &hub,
                         [this](const QString&, int method, bool result) {
                             // Method first, then the result as 1 or 0: a successful manual import
                             // reads "menuUpdated 0 1", a failed automatic one "menuUpdated 2 0".
                             note(QString("menuUpdated %1 %2").arg(method).arg(result));
                         });
    }
};

// Each test begins with the old menu in /root and empty import folders; the tests that need a
// /root without room mount a small file system over it.
class tst_MenuImport : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;

    // Everything an import may write, to prove a bad file wrote nothing.
    QStringList rootSnapshot() const
    {
        // Lists the files directly in /root and not its subfolders, so files removed from
        // updates/menu don't count as a change.
        QStringList state;
        const QDir root(m_tree.filePath("/root"));
        for (const QString& name : root.entryList(QDir::Files, QDir::Name))
            state << name + "=" + m_tree.read("/root/" + name);
        return state;
    }

    // /root as a small file system of its own (so that it can be filled or made read-only),
    // holding the old menu; null when it could not be made.
    std::unique_ptr<TmpfsMount> oldMenuOnSmallRoot()
    {
        // The mount hides the files init() wrote, so the old menu has to be written again on the
        // new file system.
        auto root = std::make_unique<TmpfsMount>(m_tree.filePath("/root"), 256);
        if (!root->isMounted() || !m_tree.write("/root/productsList.txt", kOldProducts)
            || !m_tree.write("/root/morningDayPart.txt", kOldMorning))
            return nullptr;
        // The caller must hold on to the pointer for the length of the test, as it owns the mount
        // object.
        return root;
    }

    // A /root that takes no more files: remounted read-only, or full.
    static void refusalRows()
    {
        // Shared by the tests of a /root without room; a caller may add rows of its own after
        // these.
        QTest::addColumn<QString>("refusal");
        QTest::newRow("read-only") << "read-only";
        QTest::newRow("full") << "full";
    }

    // Cuts a good file after the given number of bytes, so everything before the cut is still
    // valid.
    static QByteArray truncated(int length)
    {
        return buildMenuFile(goodMenuLayout()).left(length);
    }

private slots:
    void initTestCase()
    {
        // Comes first: the rigs open their files by absolute board paths, which have to lead into
        // the tree.
        QVERIFY(m_tree.useAsSysroot());
        // The settings store syncs its QSettings with every save.
        Sysroot::redirectUserFolders();
    }

    void init()
    {
        // /media goes as well, or a menu file of one test would turn up in the folder listing of
        // the next.
        for (const char* dir : { "/root", "/media" })
            m_tree.removeFolder(dir);
        // The three folders menus come from: the hand-over folder for the automatic import, the
        // preloaded menus and the USB storage.
        for (const char* dir : { "/root/updates/menu", "/root/preloadedMenus", "/media/usbstorage" })
            QVERIFY(m_tree.makeFolders(dir));
        // Product id 1 and bins 1,2,3,4 are the state a refused import has to leave behind.
        QVERIFY(m_tree.write("/root/productsList.txt", kOldProducts));
        QVERIFY(m_tree.write("/root/morningDayPart.txt", kOldMorning));
    }

    // Follows one good file to its end: the signals and their order, the files and their backups,
    // the live tables, and the files sent on.
    void goodFile()
    {
        QVERIFY(m_tree.write("/media/usbstorage/good.jex", buildMenuFile(goodMenuLayout())));
        ImportRig rig;
        QSignalSpy productsSent(rig.menu, &MenuManager::sendProductsFileViaCanbus);
        QSignalSpy dayPartsSent(rig.dayParts, &DayPartManager::sendDayPartsFileViaCanbus);
        rig.proxy->set_zqImportFilename("good.jex");
        rig.proxy->importBrisoltFile("good.jex");

        // Checked before at(5), which must not be used on a shorter list.
        QCOMPARE(rig.events.size(), 7);
        // The time of the import can't be known beforehand, so it is taken from the event, checked
        // to be within two seconds of now, and put back into the expected list.
        const QString secs = rig.events.at(5).section('|', 1);
        QVERIFY(qAbs(secs.toLongLong() - QDateTime::currentSecsSinceEpoch()) <= 2);
        // Both the "imported" signal and the stamp come after the data, and the notice for the
        // cloud comes last.
        QCOMPARE(rig.events, (QStringList{ "config", "products", "dayPart0", "dayPart1", "imported",
                                           "importedMenu good.jex|" + secs, "menuUpdated 0 1" }));
        QCOMPARE(rig.config.language, quint8(2));
        QCOMPARE(rig.config.useFirst, quint8(1));
        QCOMPARE(rig.config.labelFontSize, quint8(14));
        // The hash is sixteen raw bytes without a terminating zero, so the length is given.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(rig.config.productsHash), 16),
                 QByteArray(16, '\x11'));

        // Product 0 leads the file, the products follow and the group, with its member ids 7 and 9
        // at the end of the line, comes last.
        QCOMPARE(m_tree.read("/root/productsList.txt"),
                 QByteArray("p,0,,0,0,0,185,None,Normal,1,0,False\n"
                            "p,7,Nuggets,1200,240,170,160,Solid,False,2,40,True\n"
                            "p,9,Patty,900,120,180,175,Vented,Normal,1,0,False\n"
                            "g,1073741825,Mains,170,2,Solid,1,7,9\n"));
        // The old products file is kept under a number, while a day-part file is kept as .backup.
        QCOMPARE(m_tree.read("/root/productsList.txt_1"), kOldProducts);
        QCOMPARE(m_tree.read("/root/morningDayPart.txt"), QByteArray("9,7,9,7\n"));
        QCOMPARE(m_tree.read("/root/morningDayPart.txt.backup"), kOldMorning);
        QCOMPARE(m_tree.read("/root/eveningDayPart.txt"),
                 QByteArray("1073741825,1073741825,1073741825,1073741825\n"));
        QCOMPARE(rig.menu->getProductName(7).toString(), QString("Nuggets"));
        // The live table holds the new ids as well, without the file being read again.
        QCOMPARE(rig.dayParts->getProdIdOnBin(0, 1), 7);
        QCOMPARE(productsSent.count(), 1);
        QCOMPARE(dayPartsSent.count(), 2);
        // The morning file is sent first with 13, the evening file second with 14.
        QCOMPARE(dayPartsSent.at(0).at(1), QVariant(13));
        QCOMPARE(dayPartsSent.at(1).at(1), QVariant(14));
    }

    // A menu without products still replaces the catalogue: the old product is gone and the row
    // for product 0 is written by itself.
    void goodFileWithoutProducts()
    {
        MenuFileLayout layout = goodMenuLayout();
        layout.products.clear();
        QVERIFY(m_tree.write("/root/preloadedMenus/none.jex", buildMenuFile(layout)));
        ImportRig rig;
        // Source 1 makes the importer read from /root/preloadedMenus/, where the file was just
        // written.
        rig.proxy->set_importSource(1);
        rig.proxy->importBrisoltFile("none.jex");
        QVERIFY(rig.events.contains("imported"));
        QCOMPARE(m_tree.read("/root/productsList.txt"),
                 QByteArray("p,0,,0,0,0,185,None,Normal,1,0,False\n"));
    }

    // More records than the fingerprint holds: every row is written and loaded.
    void goodFileWithManyProducts()
    {
        MenuFileLayout layout = goodMenuLayout();
        layout.products.clear();
        // Ids run from 1 to 120 and the names are derived from them, so the last row can be
        // checked by name. The other fields keep the generator's defaults.
        for (quint32 id = 1; id <= 120; ++id) {
            GenProduct p;
            p.id = id;
            p.name = "P" + QByteArray::number(id);
            layout.products << p;
        }
        QVERIFY(m_tree.write("/media/usbstorage/many.jex", buildMenuFile(layout)));
        ImportRig rig;
        QSignalSpy md5(rig.menu, &MenuManager::productsMD5);
        rig.proxy->importBrisoltFile("many.jex");
        QVERIFY(rig.events.contains("imported"));
        // The fingerprint is sent once for the whole import, not once per record.
        QCOMPARE(md5.count(), 1);
        // The 120 products of the file and the row for product 0.
        QCOMPARE(rig.menu->getRowCount(), 121);
        QCOMPARE(rig.menu->getProductName(120).toString(), QString("P120"));
    }

    // Names and file names are outside text: a "%1" in them must not swallow the numbers
    // written after them.
    void percentSignsInNames()
    {
        MenuFileLayout layout = goodMenuLayout();
        // If the line were built by chained arg() calls, the name's own "%1" would be the lowest
        // marker left and take the next number: 1200 would give "Wings 501200 off".
        layout.products[0].name = "Wings 50%1 off";
        layout.products[1].name = "%2 for %%";
        layout.products[2].name = "Mix %1%2";
        QVERIFY(m_tree.write("/media/usbstorage/deal%1.jex", buildMenuFile(layout)));
        ImportRig rig;
        // The name goes into the stamp in front of the time, so the percent sign has to survive
        // there too.
        rig.proxy->set_zqImportFilename("deal%1.jex");
        rig.proxy->importBrisoltFile("deal%1.jex");

        QCOMPARE(m_tree.read("/root/productsList.txt"),
                 QByteArray("p,0,,0,0,0,185,None,Normal,1,0,False\n"
                            "p,7,Wings 50%1 off,1200,240,170,160,Solid,False,2,40,True\n"
                            "p,9,%2 for %%,900,120,180,175,Vented,Normal,1,0,False\n"
                            "g,1073741825,Mix %1%2,170,2,Solid,1,7,9\n"));
        QCOMPARE(rig.menu->getProductName(7).toString(), QString("Wings 50%1 off"));
        QCOMPARE(rig.menu->getProductName(9).toString(), QString("%2 for %%"));
        // value(0) gives an empty text when no such event was noted, so the check below fails with
        // a message and not with an index out of range.
        const QString stamp = rig.events.filter("importedMenu ").value(0);
        QVERIFY2(stamp.startsWith("importedMenu deal%1.jex|"), qPrintable(stamp));

        // What was written loads back the same.
        MenuManager reloaded;
        // A second manager knows just what the file says, so this checks the written text and not
        // the state left by the import.
        reloaded.loadProductsMenu();
        QCOMPARE(reloaded.getProductName(7).toString(), QString("Wings 50%1 off"));
        QCOMPARE(reloaded.getProductName(9).toString(), QString("%2 for %%"));
        // 0x40000001 is 1073741825, the group id in the "g" line above.
        QCOMPARE(reloaded.getProductName(0x40000001).toString(), QString("Mix %1%2"));
    }

    // The events column holds the complete list expected, so a row also fails when data is handed
    // over before the fault is noticed.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("events");
        // The usual end of a failed manual import: the signal for the screens, then the notice
        // with method 0 and result 0.
        const QStringList failed{ "failed", "menuUpdated 0 0" };

        // The layout is reset to a good one before each fault, so a row differs from a valid file
        // in that fault alone.
        MenuFileLayout s = goodMenuLayout();
        s.badHeaderCrc = true;
        QTest::newRow("bad header crc") << buildMenuFile(s) << (QStringList{ "badHeaderCrc" } + failed);
        s = goodMenuLayout();
        s.version = 4;
        // An unsupported version has a signal of its own, without the usual "failed" and
        // "menuUpdated" after it.
        QTest::newRow("version 4") << buildMenuFile(s) << QStringList{ "invalidFileVersion" };
        s = goodMenuLayout();
        s.badConfigurationCrc = true;
        QTest::newRow("bad configuration crc") << buildMenuFile(s)
                                               << (QStringList{ "badConfigurationCrc" } + failed);
        s = goodMenuLayout();
        // The number picks the record whose checksum is spoiled, here the second product.
        s.badProduct = 1;
        QTest::newRow("bad product crc") << buildMenuFile(s) << (QStringList{ "badProductCrc" } + failed);
        s = goodMenuLayout();
        s.badDayPart = 1;
        QTest::newRow("bad day-part crc") << buildMenuFile(s) << (QStringList{ "badDaypartCrc" } + failed);
        s = goodMenuLayout();
        s.badConfigurationCrc = true;
        s.badProduct = 0;
        s.badDayPart = 0;
        // A bad section does not end the checking: configuration, products and day parts are each
        // reported once, and the failure follows a single time.
        QTest::newRow("every record bad")
            << buildMenuFile(s)
            << (QStringList{ "badConfigurationCrc", "badProductCrc", "badDaypartCrc" } + failed);

        // Cuts are made near the start, in the middle and at the end; full - 1 lacks a single
        // byte. A cut file gives the plain failure and no checksum signal.
        const int full = buildMenuFile(goodMenuLayout()).size();
        for (int length : { 0, 1, 17, 18, 40, 120, 220, full - 134, full - 1 })
            QTest::newRow(qPrintable(QString("truncated to %1").arg(length))) << truncated(length) << failed;

        s = goodMenuLayout();
        // 0xFFFFFFF0 plus 16 wraps to 0 in 32 bits, so a bounds check that adds offset and size at
        // that width would accept it.
        s.configurationOffset = 0xFFFFFFF0u;
        QTest::newRow("configuration offset near 4 GiB") << buildMenuFile(s) << failed;
        s = goodMenuLayout();
        s.productsOffset = 0xFFFFFFFFu;
        QTest::newRow("products offset 4 GiB") << buildMenuFile(s) << failed;
        s = goodMenuLayout();
        // The largest signed 32-bit value: one more turns negative in an int.
        s.dayPartsOffset = 0x7FFFFFFFu;
        QTest::newRow("day-parts offset 2 GiB") << buildMenuFile(s) << failed;
        s = goodMenuLayout();
        // The count comes from the file and can't be relied on; reading 255 records would run past
        // the three that are there.
        s.declaredProductCount = 255;
        QTest::newRow("255 products declared, 3 present") << buildMenuFile(s) << failed;
        // The menu in front is valid and 1100 * 1024 = 1126400 zero bytes follow it, so it is the
        // length that gets this file refused.
        QTest::newRow("larger than any menu")
            << (buildMenuFile(goodMenuLayout()) + QByteArray(1100 * 1024, '\0')) << failed;
    }

    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, events);
        QVERIFY(m_tree.write("/media/usbstorage/bad.jex", bytes));
        // Taken before the rig is built, so a write by one of the constructors would be noticed
        // too.
        const QStringList before = rootSnapshot();
        ImportRig rig;
        rig.proxy->importBrisoltFile("bad.jex");
        QCOMPARE(rig.events, events);
        QCOMPARE(rootSnapshot(), before);
    }

    // Names that must not be opened, whether or not a file is found behind them.
    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "nothing.jex";
        // From the USB folder this path leads back to the good file the test writes, so the name
        // itself is what gets refused.
        QTest::newRow("climbs out of the folder") << "../usbstorage/good.jex";
        QTest::newRow("absolute") << "/media/usbstorage/good.jex";
        QTest::newRow("the folder itself") << "";
    }

    // The valid menu is really there, and still these names produce a failure and leave /root
    // alone.
    void refusedNames()
    {
        QFETCH(QString, name);
        QVERIFY(m_tree.write("/media/usbstorage/good.jex", buildMenuFile(goodMenuLayout())));
        const QStringList before = rootSnapshot();
        ImportRig rig;
        rig.proxy->importBrisoltFile(name);
        QCOMPARE(rig.events, (QStringList{ "failed", "menuUpdated 0 0" }));
        QCOMPARE(rootSnapshot(), before);
    }

    // The extension matches in either case, while other files and symbolic links are left out. The
    // result is sorted by name and its first entry becomes the selected file.
    void listingAFolder()
    {
        QVERIFY(m_tree.write("/media/usbstorage/b.JEX", "x"));
        QVERIFY(m_tree.write("/media/usbstorage/c.jex", "x"));
        QVERIFY(m_tree.write("/media/usbstorage/A.jex", "x"));
        QVERIFY(m_tree.write("/media/usbstorage/notes.txt", "x"));
        // The link points to a file that is itself listed, so d.jex is missing from the result
        // because it is a link and not because its target is unsuitable.
        QVERIFY(QFile::link(m_tree.filePath("/media/usbstorage/c.jex"),
                            m_tree.filePath("/media/usbstorage/d.jex")));
        ImportRig rig;
        rig.proxy->getZqImportDirList();
        QCOMPARE(rig.proxy->get_dirContent(), (QStringList{ "A.jex", "b.JEX", "c.jex" }));
        QCOMPARE(rig.proxy->get_numOfFiles(), 3);
        QVERIFY(rig.proxy->get_zqImportFound());
        QCOMPARE(rig.proxy->get_zqImportFilename(), QString("A.jex"));
    }

    void listingAnEmptyLocalFolder()
    {
        ImportRig rig;
        QSignalSpy numOfFiles(rig.proxy, &BrisoltProxy::numOfFilesChanged);
        // Changing the source changes the folder at once, before a listing is asked for.
        rig.proxy->set_importSource(1);
        QCOMPARE(rig.proxy->get_zqImportDir(), QString("/root/preloadedMenus/"));
        rig.proxy->getZqImportDirList();
        QVERIFY(rig.proxy->get_dirContent().isEmpty());
        QCOMPARE(rig.proxy->get_numOfFiles(), 0);
        QVERIFY(!rig.proxy->get_zqImportFound());
        QCOMPARE(numOfFiles.count(), 1);   // emitted even though it stayed 0
    }

    // ---- the automatic import at start-up ----

    void autoImport_data()
    {
        // The stamps lie a minute back and an hour ahead, far enough from now that a slow run
        // can't turn a row's result around.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("imports");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QString>("stamp");
        // The name of the .txt file is the time in epoch seconds from which the menu may be
        // imported. Once it is, both files are removed.
        QTest::newRow("stamp passed") << QStringList{ "menu.jex", QString("%1.txt").arg(now - 60) }
                                      << true << QStringList() << QString("%1.txt").arg(now - 60);
        // The menu has to wait: nothing is imported or removed, though the stamp is already
        // announced.
        QTest::newRow("stamp in the future")
            << QStringList{ "menu.jex", QString("%1.txt").arg(now + 3600) } << false
            << QStringList{ QString("%1.txt").arg(now + 3600), "menu.jex" } << QString("%1.txt").arg(now + 3600);
        QTest::newRow("no stamp") << QStringList{ "menu.jex" } << true << QStringList() << QString();
        // The automatic import looks for the lower-case extension alone, unlike the listing for
        // manual imports. The stamp is announced even so.
        QTest::newRow("capital extension only") << QStringList{ "MENU.JEX", "100.txt" } << false
                                                << QStringList{ "100.txt", "MENU.JEX" } << QString("100.txt");
        // Names are compared as text, so "100.txt" sorts before "99.txt". It becomes the stamp and
        // is removed, and the other one stays.
        QTest::newRow("first stamp by name") << QStringList{ "menu.jex", "99.txt", "100.txt" } << true
                                             << QStringList{ "99.txt" } << QString("100.txt");
        // A text file whose name is not a number is no stamp: it neither delays the import nor
        // gets removed.
        QTest::newRow("stamp that is not digits")
            << QStringList{ "menu.jex", "readme.txt" } << true << QStringList{ "readme.txt" } << QString();
    }

    void autoImport()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, imports);
        QFETCH(QStringList, remaining);
        QFETCH(QString, stamp);
        for (const QString& name : files) {
            // Capital letters count here as well, so MENU.JEX gets valid content and is passed
            // over for its name alone.
            const bool menuFile = name.endsWith("jex", Qt::CaseInsensitive);
            QVERIFY(m_tree.write("/root/updates/menu/" + name,
                                 menuFile ? buildMenuFile(goodMenuLayout()) : QByteArray()));
        }
        ImportRig rig;
        QSignalSpy nothing(rig.proxy, &BrisoltProxy::noZqAutoImport);
        QSignalSpy done(rig.proxy, &BrisoltProxy::doneImporting);
        // All spies are in place before start(), so a signal sent during the call is not lost.
        QSignalSpy stampSeen(rig.proxy, &BrisoltProxy::updateMenuTimeStampChanged);
        rig.proxy->start();
        // The test waits until one of the two possible endings is reported; the sum must be 1, so
        // both together would fail.
        QTRY_COMPARE(nothing.count() + done.count(), 1);
        QCOMPARE(done.count(), imports ? 1 : 0);
        // Method 2 marks an automatic import.
        QCOMPARE(rig.events.contains("menuUpdated 2 1"), imports);
        QCOMPARE(stampSeen.isEmpty() ? QString() : stampSeen.first().first().toString(), stamp);
        // The clean-up may run after the end has been signalled, so the folder is polled until it
        // matches.
        QTRY_COMPARE(QDir(m_tree.filePath("/root/updates/menu"))
                         .entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
                     remaining);
        // Folder and file name are back at their defaults, so a manual import that follows does
        // not look in the hand-over folder.
        QCOMPARE(rig.proxy->get_zqImportDir(), QString("/media/usbstorage/"));
        QCOMPARE(rig.proxy->get_zqImportFilename(), QString());
        QVERIFY(!rig.proxy->get_zqImportFound());
    }

    // A damaged file would fail in the same way at each start, so it is removed with its stamp
    // although nothing was imported.
    void autoImportOfABadFileStillRemovesIt()
    {
        MenuFileLayout s = goodMenuLayout();
        s.badDayPart = 0;
        QVERIFY(m_tree.write("/root/updates/menu/menu.jex", buildMenuFile(s)));
        // Five seconds after the epoch has long passed, so the stamp does not hold the import
        // back.
        QVERIFY(m_tree.write("/root/updates/menu/5.txt", ""));
        const QStringList before = rootSnapshot();
        ImportRig rig;
        QSignalSpy done(rig.proxy, &BrisoltProxy::doneImporting);
        rig.proxy->start();
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(rig.events, (QStringList{ "badDaypartCrc", "failed", "menuUpdated 2 0" }));
        QTRY_VERIFY(QDir(m_tree.filePath("/root/updates/menu")).isEmpty());
        // The snapshot leaves out subfolders, so the clean-up of updates/menu does not disturb
        // this comparison.
        QCOMPARE(rootSnapshot(), before);
    }

    void autoImportThatCannotStoreKeepsTheFile_data() { refusalRows(); }

    // A good menu that this controller could not store (its /root full or read-only) is
    // not the file's fault: the menu the cloud delivered and its stamp stay in the hand-over
    // folder, and the next start, with room again, imports it and then removes both.
    void autoImportThatCannotStoreKeepsTheFile()
    {
        QFETCH(QString, refusal);
        if (!PrivateMounts::available())
            QSKIP("needs a mount namespace of its own (root)");
        const QString rootPath = m_tree.filePath("/root");
        const auto root = oldMenuOnSmallRoot();
        QVERIFY(root);
        const QByteArray menu = buildMenuFile(goodMenuLayout());
        // The small file system started out empty, without the folders of init(), so the hand-over
        // folder is created again by this write.
        QVERIFY(m_tree.write("/root/updates/menu/menu.jex", menu));
        QVERIFY(m_tree.write("/root/updates/menu/5.txt", ""));
        const QStringList handOver{ "5.txt", "menu.jex" };
        // Reads the folder anew at each call, as it is compared after both starts.
        const auto waiting = [&] {
            return QDir(m_tree.filePath("/root/updates/menu")).entryList(QDir::Files, QDir::Name);
        };
        WriteRefusal refused(rootPath);
        {
            ImportRig rig;
            // Refused after the rig is built and the files are placed, so that just the import
            // meets a /root without room.
            QVERIFY(refused.refuse(refusal));
            QSignalSpy done(rig.proxy, &BrisoltProxy::doneImporting);
            rig.proxy->start();
            // The clean-up of the hand-over folder has run once the file name is cleared.
            QTRY_VERIFY(done.count() == 1 && rig.proxy->get_zqImportFilename().isEmpty());
            // No checksum signal: the file was found good and the storing failed.
            QCOMPARE(rig.events, (QStringList{ "failed", "menuUpdated 2 0" }));
            QCOMPARE(waiting(), handOver);
            QCOMPARE(m_tree.read("/root/updates/menu/menu.jex"), menu);
        }
        QVERIFY(refused.lift());
        // A new rig plays the next start of the controller, with no memory of the failed attempt.
        ImportRig next;
        QSignalSpy done(next.proxy, &BrisoltProxy::doneImporting);
        next.proxy->start();
        QTRY_VERIFY(done.count() == 1 && next.proxy->get_zqImportFilename().isEmpty());
        QVERIFY(next.events.contains("menuUpdated 2 1"));
        QCOMPARE(waiting(), QStringList());
        QCOMPARE(m_tree.read("/root/morningDayPart.txt"), QByteArray("9,7,9,7\n"));
    }

    // Without the folder the proxy reports that there is nothing to import instead of a failure,
    // and it stays ready for manual imports.
    void noAutoImportFolder()
    {
        m_tree.removeFolder("/root/updates");
        ImportRig rig;
        QSignalSpy nothing(rig.proxy, &BrisoltProxy::noZqAutoImport);
        rig.proxy->start();
        QTRY_COMPARE(nothing.count(), 1);
        // Manual imports work in any state.
        QVERIFY(m_tree.write("/media/usbstorage/good.jex", buildMenuFile(goodMenuLayout())));
        rig.proxy->importBrisoltFile("good.jex");
        QVERIFY(rig.events.contains("menuUpdated 0 1"));
    }

    // ---- a menu that cannot be stored ----

    void unstorableMenuChangesNothing_data()
    {
        // Adds to the shared rows two cases that fail later, after part of the work has been done
        // and has to be undone.
        refusalRows();
        // The settings and the products file fit; the breakfast file's backup does not.
        QTest::newRow("room for two files") << "room for two files";
        // Every file is written; the lunch file cannot take its place (a folder is there),
        // so the files already in place go back.
        QTest::newRow("lunch file cannot be replaced") << "lunch file is a folder";
    }

    // A good menu on a /root that takes no more files (a file system of its own, read-only
    // or full): the settings, the catalogue, the day parts and their files stay as they
    // were, nothing is sent on, and the screens and the cloud hear of a failure. Once
    // /root takes files again, the same menu imports, and the old products file is kept
    // under the first number.
    void unstorableMenuChangesNothing()
    {
        QFETCH(QString, refusal);
        if (!PrivateMounts::available())
            QSKIP("needs a mount namespace of its own (root)");
        const QString rootPath = m_tree.filePath("/root");
        const auto root = oldMenuOnSmallRoot();
        QVERIFY(root);
        QVERIFY(m_tree.write("/media/usbstorage/good.jex", buildMenuFile(goodMenuLayout())));
        ImportRig rig;
        // Writes the settings file and loads catalogue and day parts first, so memory and files
        // agree before the import and either one can show a change.
        rig.settings->saveConfigFile();
        rig.menu->loadProductsMenu();
        rig.dayParts->readDayPartFiles();
        if (refusal == "lunch file is a folder") {
            // Writing a file below this path makes eveningDayPart.txt a folder, and a file can't
            // be renamed over a folder.
            QVERIFY(m_tree.write("/root/eveningDayPart.txt/inside", "x"));
            // With a backup already present none has to be made, and this one must come through
            // both attempts unchanged.
            QVERIFY(m_tree.write("/root/eveningDayPart.txt.backup", "first lunch"));
        }

        WriteRefusal refused(rootPath);
        const bool folderInTheWay = refusal == "lunch file is a folder";
        // The folder alone blocks the last case. The others refuse writes, one of them after two
        // more files.
        if (!folderInTheWay)
            QVERIFY(refused.refuse(refusal, refusal == "room for two files" ? 2 : 0));
        const QStringList before = rootSnapshot();
        // The spies start after the loading above, so their counts belong to the imports alone.
        QSignalSpy reloads(rig.menu, &MenuManager::reloadProductsFile);
        QSignalSpy productsSent(rig.menu, &MenuManager::sendProductsFileViaCanbus);
        QSignalSpy dayPartsSent(rig.dayParts, &DayPartManager::sendDayPartsFileViaCanbus);
        QSignalSpy definitions(rig.dayParts, &DayPartManager::newDayPartDefinition);
        QSignalSpy configImported(rig.settings, &ConfigurationManager::newConfigImported);
        QSignalSpy configSent(rig.settings, &ConfigurationManager::sendConfigurationFileViaCanbus);

        rig.proxy->set_zqImportFilename("good.jex");
        rig.proxy->importBrisoltFile("good.jex");

        QCOMPARE(rig.events, (QStringList{ "failed", "menuUpdated 0 0" }));
        // Names and contents are the same as before, so no temporary file, backup or half-finished
        // set is left over.
        QCOMPARE(rootSnapshot(), before);
        QCOMPARE(rig.menu->getRowCount(), 1);
        QCOMPARE(rig.menu->getProductName(1).toString(), QString("Old"));
        // Bin 1 still holds the 2 of "1,2,3,4"; the new menu would put 7 there.
        QCOMPARE(rig.dayParts->getProdIdOnBin(0, 1), 2);
        QCOMPARE(rig.dayParts->getProdIdOnBin(1, 0), 0);
        // These are the defaults: the menu brings language 2 and font size 14, so a configuration
        // applied too early would show here.
        QCOMPARE(rig.settings->get_languageId(), QString("eng_USA"));
        QCOMPARE(rig.settings->get_labelFontSize(), 24);
        QCOMPARE(rig.settings->get_productsHashCode(), QString());
        QCOMPARE(rig.settings->get_importedMenu(), QString("defaults|1501787353"));
        // Nothing may be sent on before all files are stored, so each of these counts has to be
        // zero.
        for (const QSignalSpy* spy : { &reloads, &productsSent, &dayPartsSent, &definitions,
                                       &configImported, &configSent })
            QCOMPARE(spy->count(), 0);

        if (folderInTheWay)
            QVERIFY(QDir(rootPath + "/eveningDayPart.txt").removeRecursively());
        else
            QVERIFY(refused.lift());
        // Emptied so that position 4 counts from the second attempt: config, products, two day
        // parts, then "imported".
        rig.events.clear();
        rig.proxy->importBrisoltFile("good.jex");
        QCOMPARE(rig.events.value(4), QString("imported"));
        QCOMPARE(m_tree.read("/root/productsList.txt_1"), kOldProducts);
        // The failed attempt did not use up a number, so the old file is kept as _1 and there is
        // no _2.
        QVERIFY(!QFile::exists(rootPath + "/productsList.txt_2"));
        QCOMPARE(m_tree.read("/root/morningDayPart.txt"), QByteArray("9,7,9,7\n"));
        QCOMPARE(m_tree.read("/root/morningDayPart.txt.backup"), kOldMorning);
        // The line breaks on both sides make this match the whole line. Language 2 of the menu is
        // stored as "fra".
        QVERIFY(m_tree.read("/root/config.txt").contains("\nlanguageId=fra\n"));
        QCOMPARE(rig.menu->getProductName(7).toString(), QString("Nuggets"));
        QCOMPARE(rig.dayParts->getProdIdOnBin(0, 1), 7);
        QCOMPARE(rig.settings->get_languageId(), QString("fra"));
        // Two attempts, but one set of files sent: the settings once, the products once and the
        // two day parts.
        QCOMPARE(configSent.count(), 1);
        QCOMPARE(productsSent.count(), 1);
        QCOMPARE(dayPartsSent.count(), 2);
        // The older backup is not replaced, in line with the rule that the first version is kept.
        if (refusal == "lunch file is a folder")
            QCOMPARE(m_tree.read("/root/eveningDayPart.txt.backup"), QByteArray("first lunch"));
    }
};

// The importer and its neighbours need an event loop for start() but no display, so a core
// application is enough.
QTEST_GUILESS_MAIN(tst_MenuImport)
#include "tst_menuimport.moc"
