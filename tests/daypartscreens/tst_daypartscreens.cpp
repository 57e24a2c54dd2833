// The menu-import page, the day-part pages and the product chooser on the main screen of a
// hub built in-process: menu files made by the test's generator on a stick in a private
// board tree, imported by touch, with the result in the main screen's message box; the
// automatic import at start-up reported the same way; the day-part pages' tray rules and
// the chooser's choice reaching the day parts' edit table.
#include "daypartmanager.h"
#include "menumanager.h"
#include "mainscreen/screentest.h"
#include "menu/menufilegenerator.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QSignalSpy>

namespace {

const char* const kImportStage = R"(
import QtQuick 2.15
import "qrc:/qml/widgets"
import "qrc:/qml/settings"

Item {
    width: 800
    height: 480
    UiSkin { id: uiSkin }
    ZqUsbUpdateItem { objectName: "importPage"; x: 90; itemLocked: false; holdIntervalMs: 100 }
}
)";

// The day-part pages and the chooser in a stand-in for the cookbook that hosts them.
const char* const kDayPartStage = R"(
import QtQuick 2.15
import "qrc:/qml/widgets"
import "qrc:/qml/cookbook"

Item {
    id: stage
    property int assignCalls: 0
    property string lastAssign: ""
    property string lastRemove: ""
    property int pinPadAsks: 0
    property bool openChooser: false

    width: 800
    height: 480
    UiSkin { id: uiSkin }

    QtObject {
        id: cookbookHost
        function callAssignBin(dayPart, zone, bin, holdTemp, panSize, fanSpeed) {
            stage.assignCalls++
            stage.lastAssign = [dayPart, zone, bin, holdTemp, panSize, fanSpeed].join(",")
            if (!stage.openChooser)
                return
            chooser.theDayPart = dayPart
            chooser.theZoneIndex = zone
            chooser.theBinIndex = bin
            chooser.theHoldTemp = holdTemp
            chooser.thePanSize = panSize
            chooser.theFanSpeed = fanSpeed
            chooser.loadDayPartBinInfo()
            chooser.visible = true
        }
        function callRemoveBinAssignment(dayPart, zone, bin) {
            stage.lastRemove = [dayPart, zone, bin].join(",")
        }
        function getPanSizeText(panSize) {
            return panSize >= 1 && panSize <= 4 ? String(panSize) : ""
        }
    }

    DayPartEditPanel {
        id: evening
        objectName: "eveningPage"
        x: 90
        visible: false
        dayPartIndex: 1
        host: cookbookHost
    }
    DayPartEditPanel {
        id: morning
        objectName: "morningPage"
        x: 90
        dayPartIndex: 0
        host: cookbookHost
        holdIntervalMs: 100
        onAskForPinPad: stage.pinPadAsks++
    }
    DayPartEditAssignItem {
        id: chooser
        objectName: "chooser"
        x: 90
        visible: false
        host: cookbookHost
        onAccepted: {
            daypartManager.dayPartEditSetProductId(theDayPart, theZoneIndex, theBinIndex, productId)
            morning.loadDayPartData()
            evening.loadDayPartData()
            visible = false
        }
        onCancelled: visible = false
    }
}
)";

// Every page in the size of the panel, for the warning check on every orientation.
const char* const kAllPages = R"(
import QtQuick 2.15
import "qrc:/qml/widgets"
import "qrc:/qml/settings"
import "qrc:/qml/cookbook"

Item {
    UiSkin { id: uiSkin }
    ZqUsbUpdateItem { objectName: "importPage"; itemLocked: false }
    DayPartEditPanel { objectName: "morningPage" }
    DayPartEditAssignItem { objectName: "chooser" }
}
)";

// Products for the tray rules: Patty is three trays wide, Hash shares Fries' hold
// temperature and fan speed. Group "Sides" holds Fries and Hash.
const QByteArray kProducts = "p,0,,0,0,185,175,None,Normal,1,0\n"
                             "p,1,Fries,600,60,150,140,Solid,Normal,1,50\n"
                             "p,2,Nuggets,900,60,160,150,Vented,False,1,60\n"
                             "p,3,Patty,1200,60,170,160,None,Normal,3,70\n"
                             "p,4,Hash,600,60,150,140,Solid,Normal,1,50\n"
                             "g,1073741825,Sides,150,1,Solid,0,1,4\n";
// Five zones of four trays: empty; Patty; Fries and Hash; Nuggets alone; Fries twice.
const QByteArray kDayPart = "0,0,0,0,3,0,0,0,1,4,0,0,2,0,0,0,1,1,0,0";

// The UI id of a 5 x 4 cabinet (landscape, fans, one column of zones).
const int kFiveByFour = 36;

// The generator's good menu, in US English: a good import applies the menu's language,
// and the texts compared here are the source texts.
MenuFileLayout englishMenu()
{
    MenuFileLayout layout = goodMenuLayout();
    layout.language = 0;
    return layout;
}

} // namespace

class tst_DayPartScreens : public QObject
{
    Q_OBJECT

    BoardTree m_tree;
    QByteArray m_config;
    std::unique_ptr<WarningCollector> m_collector;

    // The screens' complaints about the files under test (the rest of the main screen is
    // checked by its own tests).
    static QStringList ownWarnings(const WarningCollector& collector)
    {
        QStringList found;
        const QStringList all = collector.screenWarnings();
        for (const QString& line : all) {
            if (line.contains(QLatin1String("ZqUsbUpdateItem"))
                || line.contains(QLatin1String("DayPartEdit"))
                || line.contains(QLatin1String("SystemUpdateScreen"))
                || line.contains(QLatin1String("qrc:/tests/")))
                found << line;
        }
        return found;
    }

    // Builds a stage in the hub's engine and lays it over the main screen.
    static std::unique_ptr<QQuickItem> mount(ScreenRig& rig, const char* qml, const char* url)
    {
        QQmlComponent component(rig.view()->engine());
        component.setData(qml, QUrl(QString::fromLatin1(url)));
        QObject* made = component.create();
        for (const QQmlError& e : component.errors())
            qWarning() << e.toString();
        auto* stage = qobject_cast<QQuickItem*>(made);
        if (!stage)
            return nullptr;
        // On the turned panel, as the main screen's own overlays lie.
        QQuickItem* panel = rig.item("mainPanel");
        stage->setParent(panel);
        stage->setParentItem(panel);
        stage->setZ(100000);
        return std::unique_ptr<QQuickItem>(stage);
    }

    static QPoint centre(const QQuickItem* item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // Presses an item (at `at`, in its own coordinates) until `done` holds (the long
    // press took effect), then lets go: on a busy machine a fixed time may end before the
    // hold timer fired.
    template <typename Done>
    static bool holdAt(ScreenRig& rig, const QQuickItem* item, QPointF at, Done done)
    {
        rig.showFrame();
        const QPoint point = item->mapToScene(at).toPoint();
        QTest::mousePress(rig.view(), Qt::LeftButton, Qt::NoModifier, point);
        const bool seen = QTest::qWaitFor(done, 5000);
        QTest::mouseRelease(rig.view(), Qt::LeftButton, Qt::NoModifier, point);
        return seen;
    }

    template <typename Done>
    static bool hold(ScreenRig& rig, const QQuickItem* item, Done done)
    {
        return holdAt(rig, item, QPointF(item->width() / 2, item->height() / 2), done);
    }

    static void tapAt(ScreenRig& rig, const QQuickItem* item, QPointF at)
    {
        rig.showFrame();
        const QPoint point = item->mapToScene(at).toPoint();
        QTest::mouseClick(rig.view(), Qt::LeftButton, Qt::NoModifier, point);
        QCoreApplication::processEvents();
    }

    // An item by object name among the visual children: the delegates of views and
    // repeaters are not QObject children of their parents.
    static QQuickItem* child(const QQuickItem* parent, const QString& name)
    {
        if (QQuickItem* found = itemBelow(parent, name))
            return found;
        return parent ? parent->findChild<QQuickItem*>(name) : nullptr;
    }

    static QObject* zqp(ScreenRig& rig) { return rig.hub()->findChild<QObject*>(QStringLiteral("zqp")); }

    static DayPartManager* dayParts(ScreenRig& rig)
    {
        return rig.hub()->findChild<DayPartManager*>(QStringLiteral("daypartManager"));
    }

    static QStringList listed(ScreenRig& rig)
    {
        return zqp(rig)->property("dirContent").toStringList();
    }

    // What the home screen does when the cookbook opens: fresh edit copies.
    static void openEditCopies(ScreenRig& rig)
    {
        auto* menu = rig.hub()->findChild<MenuManager*>(QStringLiteral("menuManager"));
        dayParts(rig)->dayPartEditInitialize();
        menu->initializeEditDataModels();
        menu->initializeDayPartEditModel();
    }

    bool writeMenu(const QByteArray& morning, const QByteArray& evening)
    {
        return m_tree.write("/root/productsList.txt", kProducts)
            && m_tree.write("/root/morningDayPart.txt", morning)
            && m_tree.write("/root/eveningDayPart.txt", evening);
    }

    void clearFolders()
    {
        m_tree.removeFolder("/media/usbstorage");
        m_tree.removeFolder("/root/preloadedMenus");
        m_tree.removeFolder("/root/updates/menu");
        m_tree.makeFolders("/media/usbstorage");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(prepareScreenTree(m_tree));
        QVERIFY(m_tree.addNoOpSync());
        m_config = m_tree.read("/root/config.txt");
    }

    // A good import rewrites the menu and the settings: every case starts from the same.
    void init()
    {
        m_collector.reset(new WarningCollector);
        clearFolders();
        if (m_config == "<missing>")
            QFile::remove(m_tree.filePath("/root/config.txt"));
        else
            QVERIFY(m_tree.write("/root/config.txt", m_config));
        QVERIFY(writeMenu(kDayPart, kDayPart));
    }

    // No case may leave a complaint of the screens under test.
    void cleanup()
    {
        const QStringList warnings = ownWarnings(*m_collector);
        m_collector.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    void pagesLoadWithoutWarnings_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("rotation");
        QTest::newRow("5x4 landscape") << kFiveByFour << 0;
        QTest::newRow("5x2 portrait") << 32 << 90;
        QTest::newRow("2x2 two columns") << 12 << 0;
    }

    void pagesLoadWithoutWarnings()
    {
        QFETCH(int, uiId);
        QFETCH(int, rotation);
        ScreenRig rig(uiId, rotation);
        const std::unique_ptr<QQuickItem> owner = mount(rig, kAllPages, "qrc:/tests/allpages.qml");
        QQuickItem* stage = owner.get();
        QVERIFY(stage);
        const QSize expected = rig.portrait() ? QSize(480, 710) : QSize(710, 480);
        for (const char* name : { "importPage", "morningPage", "chooser" }) {
            QQuickItem* page = child(stage, QString::fromLatin1(name));
            QVERIFY2(page, name);
            QCOMPARE(QSize(int(page->width()), int(page->height())), expected);
        }
        QQuickItem* page = child(stage, "morningPage");
        QVERIFY(QMetaObject::invokeMethod(page, "loadDayPartData"));
        QVERIFY(QMetaObject::invokeMethod(child(stage, "chooser"), "loadDayPartBinInfo"));
        const int zones = rig.hub()->get_numberOfZones();
        QTRY_VERIFY(child(page, QStringLiteral("zone%1").arg(zones - 1)));
        // Laid out as the next frame is made.
        rig.showFrame();

        // Every zone of the cabinet lies on the page.
        QQuickItem* grid = child(page, "zoneGrid");
        const QRectF gridRect = grid->mapRectToItem(page, QRectF(0, 0, grid->width(), grid->height()));
        QVERIFY2(QRectF(0, 0, page->width(), page->height()).contains(gridRect),
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(gridRect.x()).arg(gridRect.y())
                                .arg(gridRect.width()).arg(gridRect.height())));
        QVERIFY(child(page, QStringLiteral("zone%1").arg(zones - 1)));
        QVERIFY(!child(page, QStringLiteral("zone%1").arg(zones)));
    }

    void importFromStickShowsResult_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("menuChanged");

        const QString name = QStringLiteral("Menu & <spring> %1.jex");
        const QString escaped = QStringLiteral("Menu &amp; &lt;spring&gt; %1.jex");
        MenuFileLayout layout = englishMenu();
        QTest::newRow("good") << buildMenuFile(layout)
                              << QStringLiteral("Brisolt file imported: ") + escaped << true;
        layout = englishMenu();
        layout.version = 4;
        QTest::newRow("wrong version")
            << buildMenuFile(layout) << QStringLiteral("File version is not supported: ") + escaped
            << false;
        layout = englishMenu();
        layout.badHeaderCrc = true;
        QTest::newRow("corrupt header")
            << buildMenuFile(layout) << QStringLiteral("Brisolt file import failed: ") + escaped
            << false;
        layout = englishMenu();
        layout.badDayPart = 1;
        QTest::newRow("corrupt day part")
            << buildMenuFile(layout) << QStringLiteral("Brisolt file import failed: ") + escaped
            << false;
        QTest::newRow("cut short") << buildMenuFile(englishMenu()).left(40)
                                   << QStringLiteral("Brisolt file import failed: ") + escaped
                                   << false;
    }

    void importFromStickShowsResult()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        QFETCH(bool, menuChanged);
        const QString name = QStringLiteral("Menu & <spring> %1.jex");
        QVERIFY(m_tree.write("/media/usbstorage/" + name, file));
        QVERIFY(m_tree.write("/media/usbstorage/notes.txt", "not a menu"));

        ScreenRig rig(kFiveByFour, 0);
        const std::unique_ptr<QQuickItem> owner = mount(rig, kImportStage, "qrc:/tests/importstage.qml");
        QQuickItem* stage = owner.get();
        QVERIFY(stage);
        QQuickItem* page = child(stage, "importPage");
        QQuickItem* accept = child(page, "zqAcceptButton");
        QQuickItem* dialog = rig.item("menuUpdateDialog");
        QVERIFY(page && accept && dialog);

        // Opening lists nothing by itself; accept waits for a choice.
        QCOMPARE(child(page, "zqNoFiles")->isVisible(), true);
        QVERIFY(!accept->isEnabled());
        rig.tapItem(accept);
        QVERIFY(!dialog->isVisible());

        rig.tapItem(child(page, "zqRefreshButton"));
        QCOMPARE(listed(rig), QStringList{ name });
        QTRY_VERIFY(child(page, "zqFileRow0"));
        QQuickItem* row = child(page, "zqFileRow0");
        QCOMPARE(child(row, "zqFileName")->property("text").toString(), name);
        QCOMPARE(child(row, "zqFileName")->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(!child(page, "zqNoFiles")->isVisible());

        rig.tapItem(row);
        QVERIFY(accept->isEnabled());
        rig.tapItem(accept);

        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->property("theText").toString(), expected);
        QVERIFY(dialog->property("showCloseButton").toBool());
        const QByteArray products = m_tree.read("/root/productsList.txt");
        QCOMPARE(products.contains("Nuggets,1200"), menuChanged);
        QCOMPARE(products == kProducts, !menuChanged);
        QCOMPARE(m_tree.read("/root/morningDayPart.txt") == kDayPart, !menuChanged);

    }

    void longPressOnRefreshSwitchesFolder()
    {
        QVERIFY(m_tree.write("/media/usbstorage/stick.jex", buildMenuFile(englishMenu())));
        QVERIFY(m_tree.write("/root/preloadedMenus/Preloaded.JEX", buildMenuFile(englishMenu())));
        QVERIFY(m_tree.write("/root/preloadedMenus/breakfast.jex", buildMenuFile(englishMenu())));

        ScreenRig rig(kFiveByFour, 0);
        const std::unique_ptr<QQuickItem> owner = mount(rig, kImportStage, "qrc:/tests/importstage.qml");
        QQuickItem* stage = owner.get();
        QVERIFY(stage);
        QQuickItem* page = child(stage, "importPage");
        QQuickItem* refresh = child(page, "zqRefreshButton");
        QQuickItem* localFrame = child(page, "zqLocalFrame");
        QVERIFY(refresh && localFrame);

        rig.tapItem(refresh);
        QCOMPARE(listed(rig), QStringList{ "stick.jex" });
        QTRY_VERIFY(child(page, "zqFileRow0"));
        rig.tapItem(child(page, "zqFileRow0"));
        QCOMPARE(page->property("selectedName").toString(), QStringLiteral("stick.jex"));
        QVERIFY(!localFrame->isVisible());

        // The red frame: only the page's own switch shows it.
        QVERIFY(hold(rig, refresh, [&] { return localFrame->isVisible(); }));
        QCOMPARE(zqp(rig)->property("zqImportDir").toString(), QStringLiteral("/root/preloadedMenus/"));
        QCOMPARE(listed(rig), (QStringList{ "breakfast.jex", "Preloaded.JEX" }));
        QCOMPARE(zqp(rig)->property("numOfFiles").toInt(), 2);
        QVERIFY(localFrame->isVisible());
        QCOMPARE(page->property("selectedName").toString(), QString());
        QVERIFY(!child(page, "zqAcceptButton")->isEnabled());

        // A plain tap lists the chosen folder again and keeps it.
        rig.tapItem(refresh);
        QCOMPARE(zqp(rig)->property("zqImportDir").toString(), QStringLiteral("/root/preloadedMenus/"));
        QVERIFY(localFrame->isVisible());

        QVERIFY(hold(rig, refresh, [&] { return !localFrame->isVisible(); }));
        QCOMPARE(zqp(rig)->property("zqImportDir").toString(), QStringLiteral("/media/usbstorage/"));
        QCOMPARE(listed(rig), QStringList{ "stick.jex" });
        QVERIFY(!localFrame->isVisible());

    }

    // The updates pager of the real main screen: the folder the import page shows (its
    // red frame) is the importer's at every step, also when the crew switched to the
    // preloaded menus while the start-up synchronisation still looked for the other
    // controller. The synchronisation's check of the hand-over folder, with or without a
    // menu waiting there, leaves the page's folder alone, so the chosen name is imported
    // from the folder the page listed, not from the stick.
    void importerKeepsThePagesFolder_data()
    {
        QTest::addColumn<bool>("menuWaiting");
        QTest::newRow("nothing waiting") << false;
        QTest::newRow("menu waiting") << true;
    }

    void importerKeepsThePagesFolder()
    {
        QFETCH(bool, menuWaiting);
        MenuFileLayout broken = englishMenu();
        broken.badHeaderCrc = true;
        QVERIFY(m_tree.write("/media/usbstorage/breakfast.jex", buildMenuFile(broken)));
        QVERIFY(m_tree.write("/root/preloadedMenus/breakfast.jex", buildMenuFile(englishMenu())));
        QVERIFY(m_tree.write("/root/preloadedMenus/Preloaded.JEX", buildMenuFile(englishMenu())));
        if (menuWaiting)
            QVERIFY(m_tree.write("/root/updates/menu/auto.jex", buildMenuFile(englishMenu())));
        const QStringList stick{ "breakfast.jex" };
        const QStringList preloaded{ "breakfast.jex", "Preloaded.JEX" };

        // The primary of the 5 x 4 cabinet: its panel is turned over, its peer is waited for.
        ScreenRig rig(kFiveByFour, 180, {}, true);
        QVERIFY(QTest::qWaitForWindowExposed(rig.hub()));
        auto* sync = rig.hub()->findChild<MasterSync*>(QStringLiteral("syncMgr"));
        QTRY_VERIFY(sync->get_syncStatus().startsWith(QLatin1String("Communicating with")));
        QVERIFY(!zqp(rig)->property("isRunning").toBool());
        // The search's message covers the glass: put aside, so that the taps reach the screen.
        screentest::closeMessage(rig);

        rig.tap(rig.dockButton(0));
        QTRY_VERIFY(rig.visible("homeScreen"));
        screentest::tap(rig, rig.item("usbField"));
        QQuickItem* pager = rig.item("updatesListView");
        QTRY_VERIFY(pager->isVisible());
        screentest::tap(rig, screentest::child(pager, "pageLock"));
        screentest::typeCode(rig, screentest::store(rig)->get_passwdL1());
        QQuickItem* page = rig.item("zqUsbUpdateItem");
        QTRY_VERIFY(!rig.visible("numericInputPanel"));
        QVERIFY(!page->property("itemLocked").toBool());
        QQuickItem* refresh = child(page, "zqRefreshButton");
        QQuickItem* localFrame = child(page, "zqLocalFrame");
        QQuickItem* accept = child(page, "zqAcceptButton");
        QQuickItem* dialog = rig.item("menuUpdateDialog");
        QVERIFY(refresh && localFrame && accept && dialog);
        const auto importerFolder = [&] { return zqp(rig)->property("zqImportDir").toString(); };
        const auto shownFolder = [&] {
            return QString::fromLatin1(localFrame->isVisible() ? "/root/preloadedMenus/"
                                                               : "/media/usbstorage/");
        };
        const QPointF leftEdge(2, refresh->height() / 2);
        const QPointF rightEdge(refresh->width() - 2, refresh->height() / 2);
        const QPointF bottomEdge(refresh->width() / 2, refresh->height() - 2);
        QCOMPARE(importerFolder(), shownFolder());

        // To the preloaded menus before the synchronisation's menu-import step.
        QVERIFY(holdAt(rig, refresh, leftEdge, [&] { return localFrame->isVisible(); }));
        QCOMPARE(importerFolder(), shownFolder());
        QCOMPARE(listed(rig), preloaded);

        // The other controller answers: the synchronisation goes on and checks the
        // hand-over folder.
        QSignalSpy nothingWaiting(zqp(rig), SIGNAL(noZqAutoImport()));
        QSignalSpy imported(zqp(rig), SIGNAL(doneImporting()));
        emit rig.hub()->slaveUiWasFound();
        QTRY_COMPARE(nothingWaiting.count() + imported.count(), 1);
        QCOMPARE(imported.count(), menuWaiting ? 1 : 0);
        QTRY_VERIFY(rig.hub()->get_holdRestoreReady());
        QTRY_VERIFY(!rig.visible("messageDialog"));
        if (menuWaiting) {
            QTRY_VERIFY(dialog->isVisible());
            QCOMPARE(dialog->property("theText").toString(),
                     QStringLiteral("Brisolt file imported: auto.jex"));
            screentest::tap(rig, screentest::child(dialog, "closeButton"));
            QVERIFY(!dialog->isVisible());
        }
        QVERIFY(pager->isVisible());
        QVERIFY(localFrame->isVisible());
        QCOMPARE(importerFolder(), shownFolder());

        // A plain tap lists the folder the page shows; its file is the one imported.
        tapAt(rig, refresh, rightEdge);
        QCOMPARE(importerFolder(), shownFolder());
        QCOMPARE(listed(rig), preloaded);
        QTRY_VERIFY(child(page, "zqFileRow0"));
        rig.tapItem(child(page, "zqFileRow0"));
        QCOMPARE(page->property("selectedName").toString(), QStringLiteral("breakfast.jex"));
        rig.tapItem(accept);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->property("theText").toString(),
                 QStringLiteral("Brisolt file imported: breakfast.jex"));
        screentest::tap(rig, screentest::child(dialog, "closeButton"));

        // And back to the stick.
        QVERIFY(holdAt(rig, refresh, bottomEdge, [&] { return !localFrame->isVisible(); }));
        QCOMPARE(importerFolder(), shownFolder());
        QCOMPARE(listed(rig), stick);
    }

    void startUpImportShowsResult_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("expected");
        MenuFileLayout layout = englishMenu();
        QTest::newRow("good") << buildMenuFile(layout)
                              << QStringLiteral("Brisolt file imported: auto<1>.jex");
        layout.version = 6;
        QTest::newRow("wrong version")
            << buildMenuFile(layout) << QStringLiteral("File version is not supported: auto<1>.jex");
        layout = englishMenu();
        layout.badConfigurationCrc = true;
        QTest::newRow("corrupt") << buildMenuFile(layout)
                                 << QStringLiteral("Brisolt file import failed: auto<1>.jex");
    }

    void startUpImportShowsResult()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        QVERIFY(m_tree.write("/root/updates/menu/auto<1>.jex", file));
        QVERIFY(m_tree.write("/root/updates/menu/100.txt", ""));

        ScreenRig rig(kFiveByFour, 0);
        QQuickItem* dialog = rig.item("menuUpdateDialog");
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 10000);
        expected.replace(QLatin1String("<"), QLatin1String("&lt;"))
            .replace(QLatin1String(">"), QLatin1String("&gt;"));
        QCOMPARE(dialog->property("theText").toString(), expected);
        QTRY_VERIFY(!QFile::exists(m_tree.filePath("/root/updates/menu/auto<1>.jex")));
    }

    // Which trays open the chooser, and with which filters.
    void trayTapOpensChooser_data()
    {
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("tray");
        QTest::addColumn<QString>("call");   // empty: nothing opens

        QTest::newRow("first tray of an empty zone") << 0 << 0 << "0,0,0,0,4,0";
        QTest::newRow("second tray after an empty one") << 0 << 1 << "";
        QTest::newRow("after a three-wide product") << 1 << 1 << "0,1,1,170,1,70";
        QTest::newRow("the wide product itself") << 1 << 0 << "0,1,0,0,4,0";
        QTest::newRow("beside two products") << 2 << 2 << "0,2,2,150,2,50";
        QTest::newRow("assigned, sharing its zone") << 2 << 1 << "0,2,1,150,3,50";
        QTest::newRow("assigned, alone") << 3 << 0 << "0,3,0,0,4,0";
        QTest::newRow("beside the same product twice") << 4 << 2 << "0,4,2,150,2,50";
        QTest::newRow("fourth tray after an empty one") << 4 << 3 << "";
    }

    void trayTapOpensChooser()
    {
        QFETCH(int, zone);
        QFETCH(int, tray);
        QFETCH(QString, call);
        ScreenRig rig(kFiveByFour, 0);
        openEditCopies(rig);
        const std::unique_ptr<QQuickItem> owner = mount(rig, kDayPartStage, "qrc:/tests/daypartstage.qml");
        QQuickItem* stage = owner.get();
        QVERIFY(stage);
        QQuickItem* page = child(stage, "morningPage");
        QVERIFY(QMetaObject::invokeMethod(page, "loadDayPartData"));

        QCOMPARE(child(child(page, "tray1_0"), "trayName")->property("text").toString(),
                 QStringLiteral("Patty"));
        QCOMPARE(child(page, "tray1_0")->width(), 3 * 166 + 2 * 4.0);
        // The tray after the wide one moves along at the next layout.
        QTRY_COMPARE(child(page, "tray1_1")->x(), 3 * 166 + 3 * 4.0);
        QCOMPARE(child(page, "tray1_1")->opacity(), 0.4);

        rig.tapItem(child(page, QStringLiteral("tray%1_%2").arg(zone).arg(tray)));
        QCOMPARE(stage->property("assignCalls").toInt(), call.isEmpty() ? 0 : 1);
        QCOMPARE(stage->property("lastAssign").toString(), call);

    }

    // A held tray asks the host to clear it; a locked page asks only for the code.
    void heldAndLockedTrays()
    {
        ScreenRig rig(kFiveByFour, 0);
        openEditCopies(rig);
        const std::unique_ptr<QQuickItem> owner = mount(rig, kDayPartStage, "qrc:/tests/daypartstage.qml");
        QQuickItem* stage = owner.get();
        QVERIFY(stage);
        QQuickItem* page = child(stage, "morningPage");
        QVERIFY(QMetaObject::invokeMethod(page, "loadDayPartData"));

        QVERIFY(hold(rig, child(page, "tray2_1"),
                     [&] { return stage->property("lastRemove").toString() == "0,2,1"; }));
        QCOMPARE(stage->property("lastRemove").toString(), QStringLiteral("0,2,1"));
        QCOMPARE(stage->property("assignCalls").toInt(), 0);

        page->setProperty("itemLocked", true);
        rig.tapItem(child(page, "tray0_0"));
        QVERIFY(hold(rig, child(page, "tray2_0"),
                     [&] { return stage->property("pinPadAsks").toInt() == 2; }));
        QCOMPARE(stage->property("pinPadAsks").toInt(), 2);
        QCOMPARE(stage->property("assignCalls").toInt(), 0);
        QCOMPARE(stage->property("lastRemove").toString(), QStringLiteral("0,2,1"));
    }

    // A changed product leaves the zones it shares with others, in both day parts; a
    // product alone in its zone (or only beside itself), or a change that keeps it
    // fitting, stays.
    void validateDropsWhatNoLongerFits_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<int>("holdTemp");
        QTest::addColumn<int>("panSize");
        QTest::addColumn<int>("fanSpeed");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("after");   // zones 2 and 4 of either day part
        QTest::addColumn<bool>("asText");     // the values as an editor's field texts

        QTest::newRow("hold temperature changed") << 1 << 155 << 1 << 50 << true << "4,0,0,0|1,1,0,0" << false;
        QTest::newRow("fan speed changed") << 1 << 150 << 1 << 80 << true << "4,0,0,0|1,1,0,0" << false;
        QTest::newRow("nothing that matters") << 1 << 150 << 1 << 50 << false << "1,4,0,0|1,1,0,0" << false;
        QTest::newRow("nothing, as texts") << 1 << 150 << 1 << 50 << false << "1,4,0,0|1,1,0,0" << true;
        QTest::newRow("hold temperature, as texts") << 1 << 155 << 1 << 50 << true << "4,0,0,0|1,1,0,0"
                                                    << true;
        // Wider: beside Hash it fits up to three trays; of two trays of it, only the first
        // keeps its place.
        QTest::newRow("four trays wide") << 1 << 150 << 4 << 50 << true << "4,0,0,0|1,0,0,0" << false;
        QTest::newRow("three trays wide") << 1 << 150 << 3 << 50 << true << "1,4,0,0|1,0,0,0" << false;
        QTest::newRow("Hash changed beside Fries") << 4 << 120 << 1 << 50 << true << "1,0,0,0|1,1,0,0" << false;
    }

    void validateDropsWhatNoLongerFits()
    {
        QFETCH(int, pid);
        QFETCH(int, holdTemp);
        QFETCH(int, panSize);
        QFETCH(int, fanSpeed);
        QFETCH(bool, removed);
        QFETCH(QString, after);
        QFETCH(bool, asText);
        auto value = [asText](int v) { return asText ? QVariant(QString::number(v)) : QVariant(v); };
        ScreenRig rig(kFiveByFour, 0);
        openEditCopies(rig);
        const std::unique_ptr<QQuickItem> owner = mount(rig, kDayPartStage, "qrc:/tests/daypartstage.qml");
        QQuickItem* stage = owner.get();
        QVERIFY(stage);

        for (const char* name : { "morningPage", "eveningPage" }) {
            QQuickItem* page = child(stage, QString::fromLatin1(name));
            QVERIFY(QMetaObject::invokeMethod(page, "loadDayPartData"));
            QVariant result;
            QVERIFY(QMetaObject::invokeMethod(page, "validateProductInDayParts",
                                              Q_RETURN_ARG(QVariant, result),
                                              Q_ARG(QVariant, value(pid)),
                                              Q_ARG(QVariant, value(holdTemp)),
                                              Q_ARG(QVariant, value(panSize)),
                                              Q_ARG(QVariant, value(fanSpeed))));
            QCOMPARE(result.toBool(), removed);
        }
        DayPartManager* dp = dayParts(rig);
        for (int d = 0; d < 2; ++d) {
            QStringList zones;
            for (int z : { 2, 4 }) {
                QStringList ids;
                for (int t = 0; t < 4; ++t)
                    ids << QString::number(dp->dayPartEditGetProductId(d, z, t));
                zones << ids.join(',');
            }
            QCOMPARE(zones.join('|'), after);
        }
        // The page shows the edit table.
        QQuickItem* page = child(stage, "morningPage");
        QCOMPARE(child(child(page, "tray2_0"), "trayName")->property("text").toString(),
                 after.startsWith(QLatin1String("1,")) ? QStringLiteral("Fries") : QStringLiteral("Hash"));
    }

    // Portrait: the bar between the chooser's list and its information box is dragged
    // within its bounds and settles on a whole number of list rows.
    void chooserDragBarInPortrait()
    {
        ScreenRig rig(32, 270);
        openEditCopies(rig);
        const std::unique_ptr<QQuickItem> owner = mount(rig, kAllPages, "qrc:/tests/allpages.qml");
        QQuickItem* chooser = child(owner.get(), "chooser");
        QVERIFY(chooser);
        chooser->setZ(10);
        QVERIFY(QMetaObject::invokeMethod(chooser, "loadDayPartBinInfo"));
        QQuickItem* bar = child(chooser, "chooserDragBar");
        QQuickItem* list = child(chooser, "chooserList");
        QVERIFY(bar && bar->isVisible() && list);
        QCOMPARE(bar->y(), 300.0);

        auto drag = [&](double dy) {
            const QPointF from(bar->width() / 2, bar->y() + bar->height() / 2);
            QTest::mousePress(rig.view(), Qt::LeftButton, Qt::NoModifier,
                              chooser->mapToScene(from).toPoint());
            for (int i = 1; i <= 10; ++i) {
                QTest::mouseMove(rig.view(), chooser->mapToScene(from + QPointF(0, dy * i / 10)).toPoint(),
                                 10);
            }
            QTest::mouseRelease(rig.view(), Qt::LeftButton, Qt::NoModifier,
                                chooser->mapToScene(from + QPointF(0, dy)).toPoint());
        };
        drag(110);
        QCOMPARE(bar->y(), 400.0);
        QCOMPARE(list->height(), 400.0);
        drag(-400);
        QCOMPARE(bar->y(), 200.0);
        drag(420);
        QCOMPARE(bar->y(), 590.0);
    }

    void chooserAssignmentReachesEditTable()
    {
        ScreenRig rig(kFiveByFour, 0);
        openEditCopies(rig);
        const std::unique_ptr<QQuickItem> owner = mount(rig, kDayPartStage, "qrc:/tests/daypartstage.qml");
        QQuickItem* stage = owner.get();
        QVERIFY(stage);
        stage->setProperty("openChooser", true);
        QQuickItem* page = child(stage, "morningPage");
        QQuickItem* chooser = child(stage, "chooser");
        QVERIFY(QMetaObject::invokeMethod(page, "loadDayPartData"));

        // Beside Patty only what is one tray wide and held at 170 degrees with fan 70 fits:
        // nothing of this menu.
        rig.tapItem(child(page, "tray1_1"));
        QVERIFY(chooser->isVisible());
        QQuickItem* accept = child(chooser, "acceptButton");
        QTRY_VERIFY(child(chooser, "productRow0"));
        rig.tapItem(child(chooser, "productRow0"));
        QCOMPARE(chooser->property("selectedRow").toInt(), -1);
        QVERIFY(!accept->isEnabled());
        rig.tapItem(child(chooser, "cancelButton"));
        QVERIFY(!chooser->isVisible());

        // An empty zone takes anything; Nuggets is the second row of the list.
        rig.tapItem(child(page, "tray0_0"));
        QVERIFY(chooser->isVisible());
        QTRY_VERIFY(child(chooser, "productRow1"));
        rig.tapItem(child(chooser, "productRow1"));
        QCOMPARE(chooser->property("selectedRow").toInt(), 1);
        QCOMPARE(child(chooser, "infoName")->property("value").toString(), QStringLiteral("Nuggets"));
        QCOMPARE(child(chooser, "infoHoldTime")->property("value").toString(),
                 QStringLiteral("00:15:00"));
        QCOMPARE(child(chooser, "infoBottomType")->property("value").toString(),
                 QStringLiteral("False"));
        QCOMPARE(child(chooser, "infoLidType")->property("value").toString(), QStringLiteral("Vented"));
        QVERIFY(accept->isEnabled());
        rig.tapItem(accept);

        QVERIFY(!chooser->isVisible());
        QCOMPARE(dayParts(rig)->dayPartEditGetProductId(0, 0, 0), 2);
        QCOMPARE(dayParts(rig)->dayPartEditGetProductId(1, 0, 0), 0);
        QCOMPARE(child(child(page, "tray0_0"), "trayName")->property("text").toString(),
                 QStringLiteral("Nuggets"));
        // The live table changes only when the cookbook saves.
        QCOMPARE(dayParts(rig)->dayPartGetProductId(0, 0, 0), 0);

        // The group row shows its members and its pan size from the group copy.
        rig.tapItem(child(page, "tray0_1"));
        QVERIFY(chooser->isVisible());
        const int groupRow = 4;
        QTRY_VERIFY(child(chooser, QStringLiteral("productRow%1").arg(groupRow)));
        QVERIFY(QMetaObject::invokeMethod(chooser, "showRow", Q_ARG(QVariant, groupRow)));
        QCOMPARE(child(chooser, "infoName")->property("value").toString(), QStringLiteral("Sides"));
        QVERIFY(!child(chooser, "infoHoldTime")->isVisible());
        QCOMPARE(child(chooser, "infoPanSize")->property("value").toString(), QStringLiteral("1"));
        QCOMPARE(child(chooser, "infoMembers")->property("count").toInt(), 2);
    }
};

QTEST_MAIN(tst_DayPartScreens)
#include "tst_daypartscreens.moc"
