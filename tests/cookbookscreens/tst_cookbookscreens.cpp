// The cookbook on the real main screen of a hub built in-process, with the real catalogue,
// day parts and settings store in a private board tree. It is opened from the home screen
// and driven by taps on the glass: tabs, locks, codes typed on the main screen's keypad,
// the add, edit and delete buttons, the editors' accept and close keys and the shared
// yes/no dialog. What counts is what reaches the edit copies, the files and the queue of
// messages to the other controller.
#include "mainscreen/screentest.h"
#include "common/logcapture.h"
#include "common/postedevents.h"
#include "configurationmanager.h"
#include "daypartmanager.h"
#include "menumanager.h"
#include "errorcontrol/privatemounts.h"

#include <QMap>
#include <QSignalSpy>


namespace {

// The id picks the hub variant a ScreenRig is built as. Of these, 21 runs unrotated with fans, 12
// unrotated without fans, and 32 is used with rotation 270 as the portrait screen.
const int kLandscapeWithFans = 21;
const int kLandscapeWithoutFans = 12;
const int kPortraitPrimary = 32;
// The screen name expected as the first argument of passcodeEntered and programModeExited whenever
// the cookbook's locks are used.
const char kScreen[] = "MenuEditPanel";
// Group ids start at 2^30 + 1, far above the product ids in these menus, so one number in a bin
// can name either a product or a group. They match the "g" rows of kMenu, in the same order as the
// rows on the groups tab.
const int kSides = 1073741825;
const int kPies = 1073741826;
const int kPiePair = 1073741827;

// Products 1 to 5; "Sides" holds Fries and Hash, "Pies" and "Pie pair" hold only Pie.
const char* const kMenu = "p,0,,0,0,185,175,None,Normal,1,0\n"
                          "p,1,Fries,600,60,150,140,Solid,Normal,1,0\n"
                          "p,2,Nuggets,900,60,160,150,Vented,False,1,30\n"
                          "p,3,Patty,1200,60,170,160,None,Normal,2,0\n"
                          "p,4,Hash,600,60,150,140,Solid,Normal,1,0\n"
                          "p,5,Pie,600,60,180,140,None,Normal,1,0\n"
                          "g,1073741825,Sides,150,1,Solid,0,1,4\n"
                          "g,1073741826,Pies,180,1,None,0,5\n"
                          "g,1073741827,Pie pair,180,1,None,0,5\n";
// Two trays per zone: breakfast has Fries and Hash together in zone 0 and Pie in zone 1;
// lunch has Hash alone in zone 0 and the group "Pies" in zone 1.
const char* const kMorning = "1,4,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
// A bin's place in the list is zone * 2 + tray: the group id at index 2 is zone 1, tray 0. binOf()
// takes zone and tray apart, while getProdIdOnBin() takes the index itself.
const char* const kEvening = "4,0,1073741826,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";

// Codes that look like no other number the screens or the log show.
const char kManagerCode[] = "53187";
// On the products tab this is the accepted code; the groups and day parts tabs take it as well as
// the manager's and the all-pages code.
const char kServiceCode[] = "604271";
const char kAllPagesCode[] = "7193648";
// Refused when typed by itself. It matters only when another accepted code is set equal to it,
// which raises the level of that unlock to 4.
const char kLevelFourCode[] = "82405139";

} // namespace

using namespace screentest;

// Each test writes its files, builds a hub in a ScreenRig, sets the codes, opens the cookbook and
// taps its way through. The static helpers take the rig because a new hub is made for each test
// and data row, while the board tree and the captured log belong to the class and are reset in
// init(). Helpers read the edit copies unless a test asks the live catalogue or day parts
// directly.
class tst_CookbookScreens : public QObject
{
    Q_OBJECT

    BoardTree m_tree;
    // Filled by the log capture installed in initTestCase(), emptied in init() and searched by
    // leakedLines(), so a search covers the current test only.
    QStringList m_log;

    // The managers are children of the hub, so the pointers from here and from dayParts() are good
    // only as long as the rig lives.
    static MenuManager* menu(ScreenRig& rig)
    {
        return rig.hub()->findChild<MenuManager*>(QStringLiteral("menuManager"));
    }
    static DayPartManager* dayParts(ScreenRig& rig) { return rig.hub()->findChild<DayPartManager*>(); }

    // Names such as acceptButton or productRow0 occur in several lists and dialogs, so lookups
    // start from the cookbook or from one of its parts rather than from the whole screen.
    static QQuickItem* cookbook(ScreenRig& rig) { return rig.item("productsListPanel"); }
    static QQuickItem* part(ScreenRig& rig, const char* name) { return child(cookbook(rig), name); }
    // A name the item does not have gives an invalid QVariant, which reads as false. The name must
    // therefore match the property exactly, above all where a test expects false.
    static bool flag(ScreenRig& rig, const char* name)
    {
        return cookbook(rig)->property(name).toBool();
    }

    // Gives the four levels different codes and turns product editing on. It comes right after the
    // rig is built; a test that needs another value, such as a level-4 code equal to the service
    // code, sets it after this call, which would overwrite it.
    static void useCodes(ScreenRig& rig)
    {
        ConfigurationManager* codes = store(rig);
        codes->set_passwdL1(kManagerCode);
        codes->set_passwdL2(kServiceCode);
        codes->set_passwdL3(kAllPagesCode);
        codes->set_passwdL4(kLevelFourCode);
        // With this setting off the products tab shows no lock, and unlock() for tab 0 would have
        // nothing to tap.
        codes->set_productsEditEnabled(true);
    }

    // Goes in as a user does: waits out the start-up, shows the home screen and taps its cookbook
    // field. It can be called again after the cookbook was left. As in the other helpers, a failed
    // check returns from this function only; the test is marked as failed but runs on.
    static void openCookbook(ScreenRig& rig)
    {
        // The start-up's steps are over: restored, or the peer found missing.
        auto* sync = rig.hub()->findChild<MasterSync*>(QStringLiteral("syncMgr"));
        QVERIFY(sync);
        // One of the three is enough. contains() is used because the status may have other words
        // around these.
        QTRY_VERIFY(rig.hub()->get_holdRestoreReady()
                    || sync->get_syncStatus().contains("Waiting for Primary UI")
                    || sync->get_syncStatus().contains("NOT FOUND"));
        // The home screen is shown directly instead of being navigated to; the event round after
        // it lets what the change posted run before the field is looked up.
        rig.item("homeScreen")->setVisible(true);
        QCoreApplication::processEvents();
        // The home screen's content is made as it first shows; the tap makes a frame of it
        // first.
        QTRY_VERIFY(rig.item("cookbookField") && rig.item("cookbookField")->isVisible());
        tap(rig, rig.item("cookbookField"));
        QTRY_VERIFY(cookbook(rig)->isVisible());
    }

    // Tab 0 is products, 1 groups and 2 day parts, the same numbers the cookbook keeps in
    // currentTab. The number indexes the array unchecked. The comparison does not wait, so the
    // switch must be done by the time the tap returns.
    static void showTab(ScreenRig& rig, int tab)
    {
        static const char* const buttons[] = { "productsTabButton", "groupsTabButton",
                                               "dayPartsTabButton" };
        tap(rig, part(rig, buttons[tab]));
        QCOMPARE(cookbook(rig)->property("currentTab").toInt(), tab);
    }

    // Products and groups share one lock area; the day parts have a lock button of their own.
    static void tapLock(ScreenRig& rig, int tab)
    {
        tap(rig, part(rig, tab == 2 ? "dayPartLockButton" : "productsLockArea"));
    }

    // Changes the tab before it opens the lock, because the tab decides which codes are accepted.
    // The code has to be right for that tab: a refused one leaves the keypad up and the wait at
    // the end fails. The service code suits tab 0, the manager code tabs 1 and 2.
    static void unlock(ScreenRig& rig, int tab, const QString& code)
    {
        showTab(rig, tab);
        tapLock(rig, tab);
        typeCode(rig, code);
        QTRY_VERIFY(!entryPanel(rig)->isVisible());
    }

    // The dialog is shared with the rest of the main screen, so it is looked up from the rig and
    // not below the cookbook.
    static QQuickItem* question(ScreenRig& rig) { return rig.item("acceptCancelDialog"); }

    // Something must already have asked, or the first wait fails. The second wait makes sure the
    // dialog is gone before a test taps what lay under it. For the save question a cancel still
    // leaves the cookbook, without saving.
    static void answer(ScreenRig& rig, bool accept)
    {
        QTRY_VERIFY(question(rig)->isVisible());
        tap(rig, child(question(rig), accept ? "acceptButton" : "cancelButton"));
        QTRY_VERIFY(!question(rig)->isVisible());
    }

    // The row counts within the tab on show: row 3 is Hash on the products tab, and row 1 is
    // "Pies" on the groups tab. The edit and delete buttons act on the row chosen here.
    static void selectRow(ScreenRig& rig, int row)
    {
        const QByteArray name = "productRow" + QByteArray::number(row);
        tap(rig, child(part(rig, "cookbookProductsList"), name.constData()));
        QCOMPARE(part(rig, "cookbookProductsList")->property("currentIndex").toInt(), row);
    }

    // "Pies" goes, from the lunch bin it holds too.
    static void deletePies(ScreenRig& rig)
    {
        unlock(rig, 1, kManagerCode);
        selectRow(rig, 1);
        pressButton(rig, "deleteButton");
        answer(rig, true);
        // "Pie pair" holds the same product as "Pies" and must stay: a group is deleted by its own
        // id, not by its members.
        QCOMPARE(groupIds(rig), QList<int>({ kSides, kPiePair }));
        // Lunch zone 1, tray 0 held the group's id; 0 is an empty bin.
        QCOMPARE(binOf(rig, 1, 1, 0), 0);
    }

    // For buttons of the cookbook itself. Keys inside an editor or a dialog are tapped through
    // child() on that item, since their names are not unique.
    static void pressButton(ScreenRig& rig, const char* name) { tap(rig, part(rig, name)); }

    // A tap at a point of an item, such as near its edge.
    static void tapAt(ScreenRig& rig, const QQuickItem* item, const QPointF& local)
    {
        QVERIFY(item->isVisible());
        // The frame is made before the point is mapped, so that the item has its final place and
        // size when its coordinates are read.
        rig.showFrame();
        QTest::mouseClick(rig.view(), Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(local).toPoint());
        // Runs what the click posted, so that callers can compare properties right after the tap.
        QCoreApplication::processEvents();
    }

    // The same editor item serves the add and the edit button; adding finds it with an empty name
    // and default times, editing with the selected product's values.
    static QQuickItem* productEditor(ScreenRig& rig) { return part(rig, "productEditor"); }
    static QQuickItem* groupEditor(ScreenRig& rig) { return part(rig, "groupEditor"); }

    // Writes the field's value directly, without the keyboard. A name, time or temperature set
    // this way reaches the edit copy only when the editor is accepted or closed by its key.
    static void setField(QQuickItem* editor, const char* field, const QVariant& value)
    {
        QQuickItem* item = child(editor, field);
        QVERIFY(item);
        // setProperty() returns false when the item declares no property of that name, so a
        // renamed field fails here instead of silently gaining a dynamic property.
        QVERIFY(item->setProperty("value", value));
    }

    // Reads the edit copy, where day part 0 is breakfast and 1 is lunch. The answer is a product
    // id, a group id or 0 for an empty bin. The live assignment is read with getProdIdOnBin(),
    // which changes only on a successful save.
    static int binOf(ScreenRig& rig, int dayPart, int zone, int tray)
    {
        return dayParts(rig)->dayPartEditGetProductId(dayPart, zone, tray);
    }

    // Names in row order from the edit copy, so the index in the list is the row number that
    // selectRow() takes.
    static QStringList productNames(ScreenRig& rig)
    {
        QStringList names;
        for (int row = 0; row < menu(rig)->getProductEditRowCount(); ++row)
            names << menu(rig)->getProductEditName(row).toString();
        return names;
    }

    // Ids in row order from the edit copy. An added group is in it before it has a name or a
    // member.
    static QList<int> groupIds(ScreenRig& rig)
    {
        QList<int> ids;
        for (int row = 0; row < menu(rig)->getGroupEditRowCount(); ++row)
            ids << menu(rig)->getGroupEditId(row).toInt();
        return ids;
    }

    // The kinds of the messages for the other controller queued from `from` on that the
    // cookbook sends: file transfers as their multi-packet kind, message 11 as -11.
    static QList<int> cookbookMessages(ScreenRig& rig, int from)
    {
        // Single messages are kept as negative numbers so that they cannot be confused with the id
        // of a multi-packet transfer in the same list.
        static const QList<int> kinds = { CanbusManager::JEX_MULTI_FILE_TRANSFER_PRODS,
                                          CanbusManager::JEX_MULTI_FILE_TRANSFER_DPS_M,
                                          CanbusManager::JEX_MULTI_FILE_TRANSFER_DPS_E,
                                          -CanbusManager::JEXMSGSINGLE_ZQ_UPDATE_PROCESS };
        QList<int> found;
        // `from` is a queue size noted earlier, so it points at the first newer message only while
        // nothing is taken off the queue. The tests that call this check rig.canHeld() first,
        // right after building the rig.
        const QList<CanSendRequest*> queue = queuedCanRequests(rig.hub());
        for (int i = from; i < queue.size(); ++i) {
            const CanSendRequest* request = queue.at(i);
            // The first data byte is the kind of a single message. char may be signed, hence the
            // cast: a byte of 200 would otherwise read as -56 and be turned into 56 instead of
            // -200.
            const int kind = request->get_multi() ? request->get_multiId()
                                                  : -int(quint8(request->get_data().at(0)));
            // Other traffic of the hub is skipped, but the queue's order is kept, so a caller can
            // compare the result with an ordered list.
            if (kinds.contains(kind))
                found << kind;
        }
        return found;
    }

    // No line logged holds a code, unless as part of a longer number.
    QStringList leakedLines() const
    {
        return linesWithCodes(m_log,
                              { kManagerCode, kServiceCode, kAllPagesCode, kLevelFourCode });
    }

private slots:
    // Runs once. The tree's fixed content is prepared here; the files the tests change are written
    // afresh in init().
    void initTestCase()
    {
        QVERIFY(prepareScreenTree(m_tree));
        logcapture::install(&m_log, false);
    }

    // The capture writes into m_log through a pointer, so it is taken off while this object still
    // exists.
    void cleanupTestCase() { logcapture::remove(); }

    // Runs before each test function and each data row. The files have to be in place before a
    // ScreenRig is built, because its hub loads them as it starts; a test with a menu of its own
    // overwrites the products file before it makes its rig.
    void init()
    {
        // Settings stored by one test, and a backup of its catalogue, must not reach the hub of
        // the next.
        QFile::remove(m_tree.filePath("/root/config.txt"));
        QFile::remove(m_tree.filePath("/root/productsList.txt.backup"));
        QVERIFY(m_tree.write("/root/productsList.txt", kMenu));
        QVERIFY(m_tree.write("/root/morningDayPart.txt", kMorning));
        QVERIFY(m_tree.write("/root/eveningDayPart.txt", kEvening));
        m_log.clear();
    }

    // Loading --------------------------------------------------------------------------

    void everyScreenLoadsCleanly_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("rotation");
        QTest::newRow("21 landscape with fans") << kLandscapeWithFans << 0;
        QTest::newRow("32 portrait") << kPortraitPrimary << 270;
    }

    // One walk through the three tabs, both editors and the bin chooser, in both orientations,
    // which must not give a single screen warning.
    void everyScreenLoadsCleanly()
    {
        QFETCH(int, uiId);
        QFETCH(int, rotation);
        // The collector is made before the rig and outlives the inner block, so warnings given
        // while the hub and its screens are torn down are counted too.
        WarningCollector warnings;
        {
            ScreenRig rig(uiId, rotation);
            useCodes(rig);
            openCookbook(rig);
            QQuickItem* area = part(rig, "productsArea");
            // The same area turned: 710 by 480 in landscape, 480 by 710 in portrait.
            QCOMPARE(area->width(), rig.portrait() ? 480.0 : 710.0);
            QCOMPARE(area->height(), rig.portrait() ? 710.0 : 480.0);
            // kMenu has six product rows, but product 0 is not listed. That leaves 5, and row 0 is
            // Fries.
            QCOMPARE(cookbook(rig)->property("productsCount").toInt(), 5);
            QCOMPARE(cookbook(rig)->property("groupsCount").toInt(), 3);
            // The first product is shown.
            QCOMPARE(text(child(part(rig, "infoName"), "infoValue"), "text"), QString("Fries"));

            unlock(rig, 0, kServiceCode);
            pressButton(rig, "editButton");
            QVERIFY(productEditor(rig)->isVisible());
            QCOMPARE(productEditor(rig)->width(), rig.portrait() ? 480.0 : 710.0);
            tap(rig, child(productEditor(rig), "editorCancel"));
            QVERIFY(!productEditor(rig)->isVisible());

            showTab(rig, 1);
            // The service code typed on the products tab holds for the groups as well, so no
            // second unlock is needed.
            QVERIFY(!flag(rig, "productsLocked"));
            pressButton(rig, "editButton");
            QVERIFY(groupEditor(rig)->isVisible());
            // Members are the product ids as strings, here Fries and Hash.
            QCOMPARE(groupEditor(rig)->property("members").toStringList(),
                     QStringList({ "1", "4" }));
            tap(rig, child(groupEditor(rig), "groupEditorClose"));
            QVERIFY(!groupEditor(rig)->isVisible());

            showTab(rig, 2);
            QVERIFY(part(rig, "dayPartsArea")->isVisible());
            QVERIFY(!part(rig, "productsArea")->isVisible());
            // Page 1 of the carousel is breakfast. Its trays are named by zone and tray, so
            // tray0_0 is the first bin.
            QCOMPARE(part(rig, "dayPartCarousel")->property("page").toInt(), 1);
            // The chooser of a bin opens over the panel and goes again.
            tap(rig, child(part(rig, "dayPartPage1"), "tray0_0"));
            // The chooser belongs to the panel and not to the page whose bin was tapped, so it is
            // looked up from the cookbook.
            QQuickItem* chooser = part(rig, "dayPartAssignItem");
            QTRY_VERIFY(chooser->isVisible());
            QVERIFY(part(rig, "editorBackdrop")->isVisible());
            tap(rig, child(child(chooser, "chooserAcceptCancel"), "cancelButton"));
            QTRY_VERIFY(!chooser->isVisible());
            // The cancelled choice leaves Fries in the bin.
            QCOMPARE(binOf(rig, 0, 0, 0), 1);
            // The group editor's close saved the group: leaving asks.
            tap(rig, part(rig, "returnButton"));
            answer(rig, false);
            QTRY_VERIFY(!cookbook(rig)->isVisible());
            // The main screen is back on the glass and what the closing posted has run.
            rig.showFrame();
            QVERIFY(postedEventsHandled());
        }
        // The collected texts go into the failure message, so a failing run shows which warning it
        // was.
        QVERIFY2(warnings.screenWarnings().isEmpty(),
                 qPrintable(warnings.screenWarnings().join('\n')));
    }

    // The day-part pages go round one at a time: breakfast, lunch, breakfast again.
    void dayPartCarouselGoesRound()
    {
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        openCookbook(rig);
        showTab(rig, 2);
        QQuickItem* carousel = part(rig, "dayPartCarousel");
        auto shownDayPart = [&] {
            // The page item is looked up afresh at each call, since a swipe changes which page is
            // current.
            const int page = carousel->property("page").toInt();
            const QByteArray name = "dayPartPage" + QByteArray::number(page);
            return child(cookbook(rig), name.constData())->property("dayPartIndex").toInt();
        };
        QCOMPARE(shownDayPart(), 0);
        // The swipe starts in the middle of the carousel's width, 60 below its top edge, and goes
        // 480 to the left each time.
        const QPointF centre = carousel->mapToScene(QPointF(carousel->width() / 2, 60));
        // Three swipes the same way: the second has to come back to breakfast, and the third shows
        // that the round goes on from there.
        for (int expected : { 1, 0, 1 }) {
            // Unturned, the panel's points are the scene's.
            rig.swipe(centre, centre - QPointF(480, 0));
            // Both flags must be down: after the movement ends the carousel may still be settling
            // on its page, and the position is not final until then.
            QTRY_VERIFY(!carousel->property("moving").toBool()
                        && !carousel->property("settling").toBool());
            // A page is 710 wide, so at rest the content stands at a whole multiple of it, with no
            // part of a neighbouring page in view.
            QCOMPARE(qRound(carousel->property("contentX").toDouble()) % 710, 0);
            QCOMPARE(shownDayPart(), expected);
            const int page = carousel->property("page").toInt();
            // Only pages 1 and 2 are resting places. However often the round is made, the number
            // must not run on to 3.
            QVERIFY2(page == 1 || page == 2, qPrintable(QString::number(page)));
        }
    }

    // Portrait: the bar between list and info box sits where each tab puts it.
    void portraitBarFollowsTheTabs()
    {
        ScreenRig rig(kPortraitPrimary, 270);
        useCodes(rig);
        openCookbook(rig);
        QQuickItem* bar = part(rig, "cookbookDragBar");
        // On the products tab the list gets 350 of the height, on the groups tab 250; the bar
        // starts where the list ends.
        QCOMPARE(bar->y(), 350.0);
        showTab(rig, 1);
        QCOMPARE(bar->y(), 250.0);
        QCOMPARE(part(rig, "cookbookProductsList")->height(), 250.0);
        // The info box starts 40 below the top of the bar: 250 + 40 = 290.
        QCOMPARE(part(rig, "productInfoBox")->y(), 290.0);
        showTab(rig, 0);
        QCOMPARE(bar->y(), 350.0);
    }

    // Access ---------------------------------------------------------------------------

    void unlockRulesPerTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("typed");
        // The level-4 code is made equal to this one first, unless empty.
        QTest::addColumn<QString>("levelFourAs");
        // 0: refused.
        QTest::addColumn<int>("level");

        // The products tab takes the service code alone and refuses the manager's and the
        // all-pages code, although both open the other two tabs.
        QTest::newRow("products: service code") << 0 << kServiceCode << "" << 2;
        QTest::newRow("products: manager code refused") << 0 << kManagerCode << "" << 0;
        QTest::newRow("products: all-pages code refused") << 0 << kAllPagesCode << "" << 0;
        // The typed code is the same as in the first row; being equal to the level-4 code lifts
        // the level from 2 to 4.
        QTest::newRow("products: service code equal to level 4")
            << 0 << kServiceCode << kServiceCode << 4;
        QTest::newRow("groups: manager code") << 1 << kManagerCode << "" << 1;
        QTest::newRow("groups: service code") << 1 << kServiceCode << "" << 2;
        QTest::newRow("groups: all-pages code") << 1 << kAllPagesCode << "" << 3;
        QTest::newRow("groups: manager code equal to level 4")
            << 1 << kManagerCode << kManagerCode << 4;
        QTest::newRow("groups: level-4 code alone refused") << 1 << kLevelFourCode << "" << 0;
        QTest::newRow("groups: wrong code refused") << 1 << "1234" << "" << 0;
        // Accepting the keypad with nothing typed counts as a wrong code, not as a cancel.
        QTest::newRow("groups: empty entry refused") << 1 << "" << "" << 0;
        QTest::newRow("day parts: manager code") << 2 << kManagerCode << "" << 1;
        QTest::newRow("day parts: all-pages code") << 2 << kAllPagesCode << "" << 3;
    }

    // Each row gives the tab, the typed code and the level to expect. A refused code must be
    // announced, leave both areas locked and the keypad up; an accepted one must open both areas
    // at its level, and a second tap on the lock must close them again.
    void unlockRulesPerTab()
    {
        QFETCH(int, tab);
        QFETCH(QString, typed);
        QFETCH(QString, levelFourAs);
        QFETCH(int, level);

        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        // After useCodes(), which sets a level-4 code of its own.
        if (!levelFourAs.isEmpty())
            store(rig)->set_passwdL4(levelFourAs);
        // Both spies are set before the cookbook opens, so the counts below also prove that
        // opening it and changing tabs announce nothing.
        QSignalSpy entered(store(rig), &ConfigurationManager::passcodeEntered);
        QSignalSpy exited(store(rig), &ConfigurationManager::programModeExited);
        openCookbook(rig);
        showTab(rig, tab);
        QVERIFY(flag(rig, "productsLocked"));
        QVERIFY(flag(rig, "dayPartsLocked"));

        tapLock(rig, tab);
        QTRY_VERIFY(entryPanel(rig)->isVisible());
        QCOMPARE(text(entryPanel(rig), "input_text"), QString("PIN #"));
        typeCode(rig, typed);

        // An attempt is announced once whether it succeeds or not; the third argument tells which.
        QCOMPARE(entered.count(), 1);
        QCOMPARE(entered.at(0).at(0).toString(), QString(kScreen));
        if (level == 0) {
            // For a refusal the second argument is a fixed 1 and not the number of failures:
            // sixthFailureEndsCodeEntry() gets the same 1 for each of its six.
            QCOMPARE(entered.at(0).at(1).toInt(), 1);
            QCOMPARE(entered.at(0).at(2).toBool(), false);
            QVERIFY(flag(rig, "productsLocked"));
            QVERIFY(flag(rig, "dayPartsLocked"));
            // The keypad stays for another try, with ERROR in place of the prompt.
            QVERIFY(entryPanel(rig)->isVisible());
            QCOMPARE(text(entryPanel(rig), "input_text"), QString("ERROR"));
            QCOMPARE(cookbook(rig)->property("attempts").toInt(), 1);
            QCOMPARE(cookbook(rig)->property("userUnlockLevel").toInt(), 0);
            // What follows needs an open lock, which a refused code does not give.
            return;
        }
        QCOMPARE(entered.at(0).at(1).toInt(), level);
        QCOMPARE(entered.at(0).at(2).toBool(), true);
        QTRY_VERIFY(!entryPanel(rig)->isVisible());
        QVERIFY(!flag(rig, "productsLocked"));
        QVERIFY(!flag(rig, "dayPartsLocked"));
        QCOMPARE(cookbook(rig)->property("userUnlockLevel").toInt(), level);
        QCOMPARE(cookbook(rig)->property("attempts").toInt(), 0);

        // The open lock closes both areas and reports the level it was opened with.
        tapLock(rig, tab);
        // Closing an open lock needs no code, so the keypad must not come up.
        QVERIFY(!entryPanel(rig)->isVisible());
        QVERIFY(flag(rig, "productsLocked"));
        QVERIFY(flag(rig, "dayPartsLocked"));
        QCOMPARE(exited.count(), 1);
        QCOMPARE(exited.at(0).at(0).toString(), QString(kScreen));
        // The level is reported as it was at the unlock, although the panel's own level is already
        // back to 0 afterwards.
        QCOMPARE(exited.at(0).at(1).toInt(), level);
        QCOMPARE(cookbook(rig)->property("userUnlockLevel").toInt(), 0);
        QVERIFY2(leakedLines().isEmpty(), qPrintable(leakedLines().join('\n')));
    }

    // A manager's unlock of the groups stops at the products tab, and the day parts stay
    // open to it.
    void managerLevelStopsAtTheProductsTab()
    {
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        openCookbook(rig);
        unlock(rig, 1, kManagerCode);
        QVERIFY(part(rig, "addButton")->isVisible());

        showTab(rig, 0);
        // The products and groups tabs share this flag, and it follows the tab on show: with level
        // 1 it is locked on products and open on groups.
        QVERIFY(flag(rig, "productsLocked"));
        QVERIFY(!part(rig, "addButton")->isVisible());
        showTab(rig, 2);
        QVERIFY(!flag(rig, "dayPartsLocked"));
        showTab(rig, 1);
        // Back on the groups the manager's level still counts, without typing the code again.
        QVERIFY(!flag(rig, "productsLocked"));

        // The service code on the products tab opens it, and it stays open across tabs.
        showTab(rig, 0);
        tapLock(rig, 0);
        typeCode(rig, kServiceCode);
        QTRY_VERIFY(!entryPanel(rig)->isVisible());
        QVERIFY(!flag(rig, "productsLocked"));
        // Level 2 is enough for both tabs, so going to the groups and back must not lock the
        // products.
        showTab(rig, 1);
        showTab(rig, 0);
        QVERIFY(!flag(rig, "productsLocked"));
    }

    // The products tab offers the lock and the buttons only with product editing enabled;
    // the groups tab always.
    void productEditingSettingHidesTheProductsLock()
    {
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        // Overrides useCodes(), which has just turned the setting on.
        store(rig)->set_productsEditEnabled(false);
        openCookbook(rig);
        QVERIFY(!part(rig, "productsLockArea")->isVisible());
        showTab(rig, 1);
        QVERIFY(part(rig, "productsLockArea")->isVisible());
    }

    // Five wrong codes only show ERROR. The sixth closes the keypad and puts up a message, and
    // from then on no lock of the cookbook opens the keypad again.
    void sixthFailureEndsCodeEntry()
    {
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        QSignalSpy entered(store(rig), &ConfigurationManager::passcodeEntered);
        openCookbook(rig);
        showTab(rig, 1);
        tapLock(rig, 1);
        for (int failure = 1; failure <= 5; ++failure) {
            typeCode(rig, QStringLiteral("999"));
            QCOMPARE(text(entryPanel(rig), "input_text"), QString("ERROR"));
        }
        QVERIFY(message(rig).isEmpty());
        // A different wrong code: the failures add up whatever was typed.
        typeCode(rig, QStringLiteral("998"));
        QTRY_VERIFY(!entryPanel(rig)->isVisible());
        QCOMPARE(message(rig), QString("Too many failed attempts.<br>Call service."));
        QCOMPARE(entered.count(), 6);
        // Each refusal is announced with the same values, the sixth included.
        for (const QList<QVariant>& call : qAsConst(entered))
            QCOMPARE(call, QList<QVariant>({ kScreen, 1, false }));

        // For the rest of the run, on every lock and also after leaving and coming back.
        closeMessage(rig);
        // Nothing was changed, so the cookbook closes without a question and can be opened again
        // at once.
        tap(rig, part(rig, "returnButton"));
        openCookbook(rig);
        for (int tab : { 0, 1, 2 }) {
            showTab(rig, tab);
            tapLock(rig, tab);
            QVERIFY(!entryPanel(rig)->isVisible());
            QCOMPARE(message(rig), QString("Too many failed attempts.<br>Call service."));
            closeMessage(rig);
        }
        // The blocked locks ask for no code, so they announce no further attempt.
        QCOMPARE(entered.count(), 6);
        QVERIFY(flag(rig, "productsLocked"));
        QVERIFY2(leakedLines().isEmpty(), qPrintable(leakedLines().join('\n')));
    }

    void holdingRefusesTheLocks_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("expected");
        QTest::newRow("products") << 0 << "Product Editing Unavailable<br>while timers are active!";
        QTest::newRow("groups") << 1 << "Product Editing Unavailable<br>while timers are active!";
        QTest::newRow("day parts") << 2 << "DayPart Editing Unavailable<br>while timers are active!";
    }

    void holdingRefusesTheLocks()
    {
        QFETCH(int, tab);
        QFETCH(QString, expected);
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        openCookbook(rig);
        showTab(rig, tab);
        // Set after the tab is open and just before the tap, so it is the lock itself that has to
        // look at the flag.
        rig.hub()->set_activelyHolding(true);
        tapLock(rig, tab);
        QVERIFY(!entryPanel(rig)->isVisible());
        QCOMPARE(message(rig), expected);
        // A lock refused for holding is not a failed code and must not bring the limit of attempts
        // nearer.
        QCOMPARE(cookbook(rig)->property("attempts").toInt(), 0);
        rig.hub()->set_activelyHolding(false);
    }

    // Adding ---------------------------------------------------------------------------

    // A product added in the cookbook and put on a breakfast bin is, after "Save", in the
    // products file and in the breakfast file; both files and the lunch file have gone to
    // the other controller before the message that tells it to take them.
    void addedProductIsSavedAndAnnounced_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("rotation");
        // The fan speed is asked for only where there are fans.
        QTest::addColumn<QByteArray>("fanSpeed");
        // The same 80 is entered in both runs, but the row saved on the portrait hub must have a
        // fan speed of 0.
        QTest::newRow("21 landscape with fans") << kLandscapeWithFans << 0 << QByteArray("80");
        QTest::newRow("32 portrait") << kPortraitPrimary << 270 << QByteArray("0");
    }

    // Follows one new product the whole way: editor, edit copy, info box, delete question, bin
    // chooser, save, the two files, the live catalogue and the queue. Its name has markup
    // characters and an ampersand, so each place that shows or stores it must treat it as plain
    // text.
    void addedProductIsSavedAndAnnounced()
    {
        QFETCH(int, uiId);
        QFETCH(int, rotation);
        QFETCH(QByteArray, fanSpeed);
        ScreenRig rig(uiId, rotation);
        QVERIFY(rig.canHeld());
        useCodes(rig);
        openCookbook(rig);
        unlock(rig, 0, kServiceCode);
        pressButton(rig, "addButton");
        QQuickItem* editor = productEditor(rig);
        QTRY_VERIFY(editor->isVisible());
        QCOMPARE(text(child(editor, "nameField"), "value"), QString());
        // The defaults come back in the saved row as seconds: 00:30:00 is 1800 and 00:05:00 is
        // 300.
        QCOMPARE(text(child(editor, "holdTimeField"), "value"), QString("00:30:00"));
        QCOMPARE(text(child(editor, "warningTimeField"), "value"), QString("00:05:00"));
        QCOMPARE(child(editor, "holdTempField")->property("value").toInt(), 225);
        setField(editor, "nameField", "Churros & <b>Co</b>");
        setField(editor, "holdTempField", 150);
        setField(editor, "prodTempField", 140);
        // Set in both runs; on the hub without fans the value must not get into the file.
        setField(editor, "fanSpeedField", 80);
        tap(rig, child(editor, "editorAccept"));
        QVERIFY(!editor->isVisible());
        QVERIFY(message(rig).isEmpty());

        // Ids 1 to 5 are taken: the new product is 6, shown and selected as the last row.
        QCOMPARE(productNames(rig).last(), QString("Churros & <b>Co</b>"));
        // Row 5 is the sixth row, one past the five products of kMenu.
        QCOMPARE(menu(rig)->getProductEditId(5).toInt(), 6);
        QCOMPARE(cookbook(rig)->property("productsCount").toInt(), 6);
        QCOMPARE(part(rig, "cookbookProductsList")->property("currentIndex").toInt(), 5);
        QCOMPARE(text(child(part(rig, "infoName"), "infoValue"), "text"),
                 QString("Churros & <b>Co</b>"));
        // Plain text keeps the tags in the name visible; with another format the label could take
        // them as markup.
        QCOMPARE(child(part(rig, "infoName"), "infoValue")->property("textFormat").toInt(),
                 int(Qt::PlainText));
        QVERIFY(flag(rig, "saveBeforeExit"));

        // Its name is shown as typed in the delete question.
        pressButton(rig, "deleteButton");
        // The question itself uses <br>, so its text is read as markup and the name has to be
        // escaped in it. In the file and in the lists the name stays as typed.
        QCOMPARE(text(question(rig), "theText"),
                 QString("Delete product<br>\"Churros &amp; &lt;b&gt;Co&lt;/b&gt;\"?"));
        answer(rig, false);

        // Onto breakfast zone 2, tray 0, through the breakfast page of the carousel and the
        // product chooser it opens.
        showTab(rig, 2);
        // The service level opens the day parts too, so the lock is not touched here.
        QVERIFY(!flag(rig, "dayPartsLocked"));
        QQuickItem* breakfast = part(rig, "dayPartPage1");
        QCOMPARE(breakfast->property("dayPartIndex").toInt(), 0);
        tap(rig, child(breakfast, "tray2_0"));
        QQuickItem* chooser = part(rig, "dayPartAssignItem");
        QTRY_VERIFY(chooser->isVisible());
        // The row is looked up inside the chooser's own list, because the cookbook's product list
        // has a row of the same name.
        tap(rig, child(child(chooser, "chooserList"), "productRow5"));
        tap(rig, child(child(chooser, "chooserAcceptCancel"), "acceptButton"));
        QTRY_VERIFY(!chooser->isVisible());
        QCOMPARE(binOf(rig, 0, 2, 0), 6);
        QCOMPARE(text(child(child(breakfast, "tray2_0"), "trayName"), "text"),
                 QString("Churros & <b>Co</b>"));

        // The file's content and the queue's length are noted just before leaving, so that what is
        // found afterwards comes from the save.
        const QByteArray productsBefore = m_tree.read("/root/productsList.txt");
        const int queuedBefore = queuedCanRequests(rig.hub()).size();
        tap(rig, part(rig, "returnButton"));
        QCOMPARE(text(question(rig), "theText"), QString("Save changes?"));
        // The panel stays until the question is answered.
        QVERIFY(cookbook(rig)->isVisible());
        answer(rig, true);
        QVERIFY(!cookbook(rig)->isVisible());

        const QByteArray products = m_tree.read("/root/productsList.txt");
        QVERIFY(products != productsBefore);
        // The newline in front and the ",true" with a newline behind pin the whole row, so an
        // extra or missing field fails too. 1800 and 300 are the default times in seconds; None,
        // Normal and 1 are what the editor gives when left alone.
        QVERIFY2(products.contains("\np,6,Churros & <b>Co</b>,1800,300,150,140,None,Normal,1,"
                                   + fanSpeed + ",true\n"),
                 products.constData());
        // Zone 2, tray 0 is at index 2 * 2 + 0 = 4, after Fries, Hash, Pie and an empty bin.
        QVERIFY(m_tree.read("/root/morningDayPart.txt").startsWith("1,4,5,0,6,"));
        // getProductName() takes an id and reads the live catalogue, which must have taken over
        // the edit copy by now.
        QCOMPARE(menu(rig)->getProductName(6).toString(), QString("Churros & <b>Co</b>"));

        // The order matters as much as the set: the other controller is told to take the files
        // only after the three transfers. Lunch is sent although nothing in it changed.
        QCOMPARE(cookbookMessages(rig, queuedBefore),
                 QList<int>({ CanbusManager::JEX_MULTI_FILE_TRANSFER_PRODS,
                              CanbusManager::JEX_MULTI_FILE_TRANSFER_DPS_M,
                              CanbusManager::JEX_MULTI_FILE_TRANSFER_DPS_E,
                              -CanbusManager::JEXMSGSINGLE_ZQ_UPDATE_PROCESS }));
        // What went is what was written.
        const QList<CanSendRequest*> queue = queuedCanRequests(rig.hub());
        for (int i = queuedBefore; i < queue.size(); ++i) {
            const CanSendRequest* request = queue.at(i);
            if (!request->get_multi())
                continue;
            // The file's bytes are the end of the transfer's data; whatever comes before them is
            // not compared.
            if (request->get_multiId() == CanbusManager::JEX_MULTI_FILE_TRANSFER_PRODS)
                QVERIFY(request->get_data().endsWith(products));
            if (request->get_multiId() == CanbusManager::JEX_MULTI_FILE_TRANSFER_DPS_M)
                QVERIFY(request->get_data().contains("1,4,5,0,6,"));
        }
    }

    // A group is built from nothing: it takes its hold temperature and its fan filter from the
    // first product added, and its editor cannot be closed before it has both a member and a name.
    void addedGroupTakesItsFirstMember()
    {
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        openCookbook(rig);
        unlock(rig, 1, kManagerCode);
        pressButton(rig, "addButton");
        QQuickItem* editor = groupEditor(rig);
        QVERIFY(editor->isVisible());
        // Unlike a new product, a new group is in the edit copy as soon as the add button is
        // tapped, before it has a name or a member.
        QCOMPARE(cookbook(rig)->property("groupsCount").toInt(), 4);
        QCOMPARE(part(rig, "cookbookProductsList")->property("currentIndex").toInt(), 3);
        const int gid = menu(rig)->getGroupEditId(3).toInt();
        // The new id is one past the highest group id in the menu.
        QCOMPARE(gid, kPiePair + 1);

        // The close key refuses a group without members, then one without a name.
        tap(rig, child(editor, "groupEditorClose"));
        QCOMPARE(message(rig), QString("No products added to the group!"));
        closeMessage(rig);

        QQuickItem* list = child(editor, "groupProductsList");
        // Row 1 is Nuggets, id 2. Adding takes two steps: the row is chosen first, then the add
        // key takes the chosen one.
        tap(rig, child(list, "productRow1"));
        tap(rig, child(editor, "addMemberButton"));
        QCOMPARE(editor->property("members").toStringList(), QStringList({ "2" }));
        // Only products like Nuggets may join now, and Nuggets is in.
        QCOMPARE(child(list, "productRow0")->property("selectable").toBool(), false);
        QCOMPARE(child(list, "productRow1")->property("selectable").toBool(), false);
        tap(rig, child(list, "productRow0"));
        // -1 is no selection: a tap on a row that may not join chooses nothing.
        QCOMPARE(list->property("currentIndex").toInt(), -1);

        tap(rig, child(editor, "groupEditorClose"));
        QCOMPARE(message(rig), QString("Group has invalid name!"));
        closeMessage(rig);
        QVERIFY(editor->isVisible());

        setField(editor, "groupNameField", "Chicken");
        tap(rig, child(editor, "groupEditorClose"));
        QVERIFY(!editor->isVisible());
        QCOMPARE(menu(rig)->getGroupEditName(3).toString(), QString("Chicken"));
        // The 160 was never entered; it is the hold temperature of Nuggets.
        QCOMPARE(menu(rig)->getGroupEditHoldTemp(3).toInt(), 160);
        QVERIFY(flag(rig, "saveBeforeExit"));
        QCOMPARE(text(child(part(rig, "infoName"), "infoValue"), "text"), QString("Chicken"));

        // The next group starts without the fan speed Nuggets brought into this one: every
        // product may join it.
        pressButton(rig, "addButton");
        QTRY_VERIFY(editor->isVisible());
        // A filter of 0 restricts nothing, so the value 30 left by Nuggets must be gone when the
        // editor opens again.
        QCOMPARE(editor->property("fanFilter").toInt(), 0);
        QCOMPARE(child(list, "productRow0")->property("selectable").toBool(), true);
        QCOMPARE(child(list, "productRow1")->property("selectable").toBool(), true);
    }

    // The catalogue is filled with 99 products and one group, which together reach the limit, so
    // neither tab may add anything. The default product 0 is a row of the file as well.
    void fullCatalogueRefusesAdding()
    {
        QByteArray many = "p,0,,0,0,185,175,None,Normal,1,0\n";
        for (int id = 1; id <= 99; ++id)
            many += "p," + QByteArray::number(id) + ",P" + QByteArray::number(id)
                    + ",600,60,150,140,Solid,Normal,1,0\n";
        many += "g,1073741825,All,150,1,Solid,0,1\n";
        // Written before the rig is made, so that the hub starts with the full catalogue.
        QVERIFY(m_tree.write("/root/productsList.txt", many));
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        openCookbook(rig);
        unlock(rig, 0, kServiceCode);
        pressButton(rig, "addButton");
        QCOMPARE(message(rig), QString("Max products/groups reached. Can't add new products/groups!"));
        QVERIFY(!productEditor(rig)->isVisible());
        closeMessage(rig);
        showTab(rig, 1);
        pressButton(rig, "addButton");
        QVERIFY(!groupEditor(rig)->isVisible());
        // Also shows that the refused group was not left behind in the edit copy, where a new
        // group is otherwise put at once.
        QCOMPARE(menu(rig)->getGroupEditRowCount(), 1);
    }

    // Names the editor or the catalogue refuses keep the editor open with its message.
    void refusedNameKeepsTheEditorOpen_data()
    {
        QTest::addColumn<QString>("name");
        // The comma separates the fields of the products file, so a name with one would shift the
        // fields after it.
        QTest::newRow("a comma") << "Salt, pepper";
        // The euro sign takes three bytes in UTF-8, so these 22 characters come to 66 bytes.
        QTest::newRow("longer than the catalogue holds") << QString(22, QChar(0x20ac));
        QTest::newRow("only blanks") << "   ";
        QTest::newRow("no letter or digit") << "-*-";
        QTest::newRow("empty") << "";
    }

    // Each name is tried three times: on a new product, on Nuggets and on the group "Sides". The
    // refusal must leave the editor up for correction and the edit copy untouched.
    void refusedNameKeepsTheEditorOpen()
    {
        QFETCH(QString, name);
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        openCookbook(rig);
        unlock(rig, 0, kServiceCode);

        // A new product.
        pressButton(rig, "addButton");
        setField(productEditor(rig), "nameField", name);
        tap(rig, child(productEditor(rig), "editorAccept"));
        QCOMPARE(message(rig), QString("Invalid product name!"));
        QVERIFY(productEditor(rig)->isVisible());
        // The new product is put into the edit copy only when it is accepted, so the refused one
        // leaves no empty row.
        QCOMPARE(menu(rig)->getProductEditRowCount(), 5);
        closeMessage(rig);
        tap(rig, child(productEditor(rig), "editorCancel"));

        // A product being renamed.
        selectRow(rig, 1);
        pressButton(rig, "editButton");
        setField(productEditor(rig), "nameField", name);
        tap(rig, child(productEditor(rig), "editorAccept"));
        QCOMPARE(message(rig), QString("Invalid product name!"));
        QVERIFY(productEditor(rig)->isVisible());
        QCOMPARE(menu(rig)->getProductEditName(1).toString(), QString("Nuggets"));
        // A refused rename is no change, so leaving now would not ask to save.
        QVERIFY(!flag(rig, "saveBeforeExit"));
        closeMessage(rig);

        // A group being renamed.
        tap(rig, child(productEditor(rig), "editorCancel"));
        showTab(rig, 1);
        pressButton(rig, "editButton");
        setField(groupEditor(rig), "groupNameField", name);
        tap(rig, child(groupEditor(rig), "groupEditorClose"));
        // The group editor has a message of its own, and its close key does the check that the
        // accept key does for products.
        QCOMPARE(message(rig), QString("Group has invalid name!"));
        QVERIFY(groupEditor(rig)->isVisible());
        QCOMPARE(menu(rig)->getGroupEditName(0).toString(), QString("Sides"));
    }

    void badTimesKeepTheEditorOpen_data()
    {
        QTest::addColumn<QString>("holdTime");
        QTest::addColumn<QString>("warningTime");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hours past 23") << "24:00:00" << "00:01:00" << "Invalid hold time value!";
        QTest::newRow("minutes past 59") << "00:60:00" << "00:01:00" << "Invalid hold time value!";
        // Equal times are refused too: the warning has to be strictly shorter than the hold time.
        QTest::newRow("warning not below hold")
            << "00:10:00" << "00:10:00" << "Invalid warn time value!";
        // 60 seconds would fit well under the hold time of 600, so it is the range of the seconds
        // field that refuses it.
        QTest::newRow("warning seconds past 59")
            << "00:10:00" << "00:00:60" << "Invalid warn time value!";
    }

    // Both times are set on Fries and only one of them is wrong, so the message tells which check
    // refused it.
    void badTimesKeepTheEditorOpen()
    {
        QFETCH(QString, holdTime);
        QFETCH(QString, warningTime);
        QFETCH(QString, expected);
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        openCookbook(rig);
        unlock(rig, 0, kServiceCode);
        pressButton(rig, "editButton");
        setField(productEditor(rig), "holdTimeField", holdTime);
        setField(productEditor(rig), "warningTimeField", warningTime);
        tap(rig, child(productEditor(rig), "editorAccept"));
        QCOMPARE(message(rig), expected);
        QVERIFY(productEditor(rig)->isVisible());
        // The edit copy keeps the time in seconds: still 600, the 00:10:00 Fries had before.
        QCOMPARE(menu(rig)->getProductEditHoldTime(0).toString(), QString("600"));
    }

    // Editing --------------------------------------------------------------------------

    // Hash at a new hold temperature leaves its group first, then the breakfast bin it
    // shared with Fries; alone in its lunch zone it stays.
    void editedProductLeavesGroupsAndSharedBins()
    {
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        openCookbook(rig);
        unlock(rig, 0, kServiceCode);
        selectRow(rig, 3);
        pressButton(rig, "editButton");
        QQuickItem* editor = productEditor(rig);
        QCOMPARE(text(child(editor, "nameField"), "value"), QString("Hash"));
        // Fries stays at 150, so the two no longer go together in a group or in one zone.
        setField(editor, "holdTempField", 165);
        tap(rig, child(editor, "editorAccept"));
        QVERIFY(!editor->isVisible());
        // Both removals are told in one message, the groups first.
        QCOMPARE(message(rig), QString("Product will be removed from group(s)<br>products list"
                                       "<br>Product will be removed from day-part(s)<br>assignments"));
        QCOMPARE(menu(rig)->getGroupEditGroupPList(0).toStringList(), QStringList({ "1" }));
        // Fries keeps tray 0 and only tray 1, where Hash was, is emptied. Lunch still has 4
        // because no other product shares that zone.
        QCOMPARE(binOf(rig, 0, 0, 0), 1);
        QCOMPARE(binOf(rig, 0, 0, 1), 0);
        QCOMPARE(binOf(rig, 1, 0, 0), 4);
        QCOMPARE(text(child(part(rig, "infoHoldTemp"), "infoValue"), "text"), QString("165"));
        QVERIFY(flag(rig, "saveBeforeExit"));
    }

    // A new name alone does not change what a product can be put with, so there is no message and
    // both the group and the shared bin keep it.
    void renamedProductKeepsItsPlaces()
    {
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        openCookbook(rig);
        unlock(rig, 0, kServiceCode);
        selectRow(rig, 3);
        pressButton(rig, "editButton");
        setField(productEditor(rig), "nameField", "Hash brown");
        tap(rig, child(productEditor(rig), "editorAccept"));
        QVERIFY(message(rig).isEmpty());
        QCOMPARE(menu(rig)->getProductEditName(3).toString(), QString("Hash brown"));
        QCOMPARE(menu(rig)->getGroupEditGroupPList(0).toStringList(), QStringList({ "1", "4" }));
        QCOMPARE(binOf(rig, 0, 0, 1), 4);
    }

    // Deleting -------------------------------------------------------------------------

    // Pie is the only member of two neighbouring groups: both go, from the day parts too.
    void deletingTheOnlyMemberDeletesItsGroups()
    {
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        openCookbook(rig);
        unlock(rig, 0, kServiceCode);
        selectRow(rig, 4);
        pressButton(rig, "deleteButton");
        QCOMPARE(text(question(rig), "theTitle"), QString("Delete"));
        QCOMPARE(text(question(rig), "theText"), QString("Delete product<br>\"Pie\"?"));
        answer(rig, true);

        // Only Pie's row goes; the others keep their order.
        QCOMPARE(productNames(rig), QStringList({ "Fries", "Nuggets", "Patty", "Hash" }));
        // The two groups stand next to each other in the list, so removing the first must not make
        // the loop over the groups step past the second.
        QCOMPARE(groupIds(rig), QList<int>({ kSides }));
        QCOMPARE(message(rig), QString("Empty groups are deleted"));
        // Breakfast held the product itself and lunch the group "Pies"; both bins must be cleared
        // by the one delete.
        QCOMPARE(binOf(rig, 0, 1, 0), 0);
        QCOMPARE(binOf(rig, 1, 1, 0), 0);
        QCOMPARE(binOf(rig, 0, 0, 0), 1);
        QCOMPARE(cookbook(rig)->property("productsCount").toInt(), 4);
        QCOMPARE(cookbook(rig)->property("groupsCount").toInt(), 1);
        // The selection stays at the row, now the last one.
        QCOMPARE(part(rig, "cookbookProductsList")->property("currentIndex").toInt(), 3);
        QVERIFY(flag(rig, "saveBeforeExit"));
    }

    void cancelledDeleteChangesNothing()
    {
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        openCookbook(rig);
        unlock(rig, 1, kManagerCode);
        // No row was tapped: the tab starts with its first group selected, which is "Sides".
        pressButton(rig, "deleteButton");
        QCOMPARE(text(question(rig), "theText"), QString("Delete group<br>\"Sides\"?"));
        answer(rig, false);
        QCOMPARE(groupIds(rig), QList<int>({ kSides, kPies, kPiePair }));
        // Asking is not a change; only an accepted delete makes the cookbook want to save.
        QVERIFY(!flag(rig, "saveBeforeExit"));
    }

    void deletingAGroupClearsItsBins()
    {
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        openCookbook(rig);
        deletePies(rig);
        // The group goes without its product: Pie is still in the list, which has its five rows.
        QCOMPARE(productNames(rig).size(), 5);
        QVERIFY(message(rig).isEmpty());
    }

    // A long press on a bin of a day-part page asks before it empties the bin.
    void longPressRemovesABinAssignment()
    {
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        openCookbook(rig);
        unlock(rig, 2, kManagerCode);
        // Breakfast zone 1, tray 0, which holds Pie.
        QQuickItem* tray = child(part(rig, "dayPartPage1"), "tray1_0");
        QVERIFY(tray);
        rig.showFrame();
        const QPoint centre =
            tray->mapToScene(QPointF(tray->width() / 2, tray->height() / 2)).toPoint();
        // Cancel comes first, as the accepted round empties the bin and leaves nothing to ask
        // about.
        for (bool accept : { false, true }) {
            // The button stays down while the wait runs the event loop, so the press can grow into
            // a long one; a click would open the chooser instead.
            QTest::mousePress(rig.view(), Qt::LeftButton, Qt::NoModifier, centre);
            QTRY_VERIFY(question(rig)->isVisible());
            QTest::mouseRelease(rig.view(), Qt::LeftButton, Qt::NoModifier, centre);
            QCOMPARE(text(question(rig), "theText"), QString("Remove Bin day-part assignment?"));
            // Checked after the release, which must not count as a tap on the bin as well.
            QVERIFY(!part(rig, "dayPartAssignItem")->isVisible());
            answer(rig, accept);
            // The bin keeps Pie, id 5, after the cancel and is empty after the accept.
            QCOMPARE(binOf(rig, 0, 1, 0), accept ? 0 : 5);
            QCOMPARE(flag(rig, "saveBeforeExit"), accept);
        }
        QCOMPARE(text(child(tray, "trayName"), "text"), QString());
    }

    // Leaving --------------------------------------------------------------------------

    void leavingWithoutSaving_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("no changes: no question") << false;
        QTest::newRow("changes dropped on cancel") << true;
    }

    // The cookbook is left once without and once with a change. Either way the files stay as they
    // were, byte for byte, and nothing is sent.
    void leavingWithoutSaving()
    {
        QFETCH(bool, changed);
        ScreenRig rig(kLandscapeWithFans, 0);
        QVERIFY(rig.canHeld());
        useCodes(rig);
        openCookbook(rig);
        if (changed) {
            unlock(rig, 1, kManagerCode);
            // The selected row is the first one, so "Sides" is deleted here.
            pressButton(rig, "deleteButton");
            answer(rig, true);
        }
        const int queuedBefore = queuedCanRequests(rig.hub()).size();
        tap(rig, part(rig, "returnButton"));
        // Without a change there is no dialog to answer; the checks below then show that none came
        // up.
        if (changed)
            answer(rig, false);
        QVERIFY(!question(rig)->isVisible());
        QVERIFY(!cookbook(rig)->isVisible());
        QCOMPARE(m_tree.read("/root/productsList.txt"), QByteArray(kMenu));
        QCOMPARE(m_tree.read("/root/eveningDayPart.txt"), QByteArray(kEvening));
        QVERIFY(cookbookMessages(rig, queuedBefore).isEmpty());

        // The next visit starts from the catalogue again.
        openCookbook(rig);
        // The dropped delete must not live on in the edit copy: the three groups are back and
        // there is nothing to save.
        QCOMPARE(groupIds(rig), QList<int>({ kSides, kPies, kPiePair }));
        QVERIFY(!flag(rig, "saveBeforeExit"));
    }

    void failedSaveKeepsTheCookbookOpen_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("read-only") << "read-only";
        QTest::newRow("full") << "full";
    }

    // With /root on a file system of its own that takes no more files, "Save" leaves the
    // cookbook open on the same edits and says that they were not saved: the files, the
    // catalogue and the live day parts stay as they were, the cloud hears of no success
    // and the other controller gets nothing. Once /root takes files again, "Save" stores
    // the same edits and sends them.
    void failedSaveKeepsTheCookbookOpen()
    {
        QFETCH(QString, refusal);
        // Mounting a file system needs a mount namespace and the rights for it, so the test is
        // skipped where these are not to be had.
        if (!PrivateMounts::available())
            QSKIP("needs a mount namespace of its own (root)");
        const QString rootPath = m_tree.filePath("/root");
        // Mounting over /root hides what the tree and init() put there, so the files are read
        // first and written back onto the new file system.
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(rootPath).entryList(QDir::Files))
            files.insert(name, m_tree.read("/root/" + name));
        // Declared before the rig, so it is destroyed after it: the hub is gone by the time the
        // file system is taken off.
        TmpfsMount root(rootPath, 1024);
        QVERIFY(root.isMounted());
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QVERIFY(m_tree.write("/root/" + it.key(), it.value()));

        ScreenRig rig(kLandscapeWithFans, 0);
        QVERIFY(rig.canHeld());
        useCodes(rig);
        openCookbook(rig);
        deletePies(rig);

        // Refused only now, after the hub has started and the edit is made, so the save is the
        // first thing to run into it.
        WriteRefusal refused(rootPath);
        QVERIFY(refused.refuse(refusal));
        QSignalSpy notices(menu(rig), &MenuManager::notifyMenuUpdated);
        const int queuedBefore = queuedCanRequests(rig.hub()).size();
        tap(rig, part(rig, "returnButton"));
        answer(rig, true);
        QTRY_COMPARE(message(rig),
                     QString("Changes could not be saved!<br>Try again or call service."));
        QVERIFY(cookbook(rig)->isVisible());
        // The edit is still pending, so the next tap on the return button asks again and the same
        // change can be saved.
        QVERIFY(flag(rig, "saveBeforeExit"));
        QCOMPARE(groupIds(rig), QList<int>({ kSides, kPiePair }));
        QCOMPARE(binOf(rig, 1, 1, 0), 0);
        QCOMPARE(m_tree.read("/root/productsList.txt"), QByteArray(kMenu));
        QCOMPARE(m_tree.read("/root/eveningDayPart.txt"), QByteArray(kEvening));
        // The live catalogue still has the group although the edit copy has lost it.
        QCOMPARE(menu(rig)->getProductName(kPies).toString(), QString("Pies"));
        // Bin 2 is zone 1, tray 0 of lunch, counted as zone * 2 + tray.
        QCOMPARE(dayParts(rig)->getProdIdOnBin(1, 2), kPies);
        QVERIFY(cookbookMessages(rig, queuedBefore).isEmpty());
        // The third argument tells of success. A notice of failure is allowed but not required;
        // only one that claims success fails the test.
        for (const QList<QVariant>& notice : qAsConst(notices))
            QVERIFY(!notice.at(2).toBool());

        closeMessage(rig);
        QVERIFY(refused.lift());
        tap(rig, part(rig, "returnButton"));
        answer(rig, true);
        QTRY_VERIFY(!cookbook(rig)->isVisible());
        QVERIFY(message(rig).isEmpty());
        QVERIFY(!m_tree.read("/root/productsList.txt").contains(",Pies,"));
        // The third value was the id of "Pies" and is now 0.
        QVERIFY(m_tree.read("/root/eveningDayPart.txt").startsWith("4,0,0,"));
        QCOMPARE(dayParts(rig)->getProdIdOnBin(1, 2), 0);
        // Counted from before the first attempt, so one set of messages also proves that the
        // failed save queued nothing.
        QCOMPARE(cookbookMessages(rig, queuedBefore),
                 QList<int>({ CanbusManager::JEX_MULTI_FILE_TRANSFER_PRODS,
                              CanbusManager::JEX_MULTI_FILE_TRANSFER_DPS_M,
                              CanbusManager::JEX_MULTI_FILE_TRANSFER_DPS_E,
                              -CanbusManager::JEXMSGSINGLE_ZQ_UPDATE_PROCESS }));
    }

    // A group with members opens its editor on its own fan speed. Where fans run, a
    // product alike in all but the fan speed is not offered; without fans, or in a group
    // of fan speed 0, it is offered, and whatever the list offers the add key takes. A
    // product the add key keeps out is kept out with a word on the screen.
    void groupEditorTakesWhatItOffers_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("groupRow");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<int>("fanFilter");
        // A product alike in all but the fan speed, and whether it is offered.
        QTest::addColumn<int>("productRow");
        QTest::addColumn<bool>("offered");

        // "Crispy" holds Rings (fan speed 30); Fries has none. "Sides" (Fries and Hash)
        // has fan speed 0; Rings has 30.
        QTest::newRow("fans: Fries kept from Crispy")
            << kLandscapeWithFans << 3 << QStringList({ "6" }) << 30 << 0 << false;
        // The same group and product as in the first row; only the hub has no fans, so the
        // difference between 0 and 30 no longer keeps Fries out.
        QTest::newRow("no fans: Fries joins Crispy")
            << kLandscapeWithoutFans << 3 << QStringList({ "6" }) << 30 << 0 << true;
        QTest::newRow("fans: Rings joins Sides of fan speed 0")
            << kLandscapeWithFans << 0 << QStringList({ "1", "4" }) << 0 << 5 << true;
    }

    // For each row the list's offer, the choice by tap and the effect of the add key must agree,
    // both in the editor and in the edit copy.
    void groupEditorTakesWhatItOffers()
    {
        QFETCH(int, uiId);
        QFETCH(int, groupRow);
        QFETCH(QStringList, members);
        QFETCH(int, fanFilter);
        QFETCH(int, productRow);
        QFETCH(bool, offered);
        // Rings and Strips are like Fries and Hash but for their fan speed; "Crispy" holds
        // Rings.
        QByteArray menuWithFans(kMenu);
        // Put in front of the first group row, so Rings and Strips become product rows 5 and 6.
        // "Crispy" is appended behind the three groups and becomes group row 3.
        menuWithFans.insert(menuWithFans.indexOf("g,"),
                            "p,6,Rings,600,60,150,140,Solid,Normal,1,30\n"
                            "p,7,Strips,600,60,150,140,Solid,Normal,1,30\n");
        menuWithFans += "g,1073741828,Crispy,150,1,Solid,0,6\n";
        QVERIFY(m_tree.write("/root/productsList.txt", menuWithFans));
        ScreenRig rig(uiId, 0);
        // Makes sure that the two ids really differ in their fans, on which the expected results
        // depend.
        QCOMPARE(rig.hub()->get_hasFan(), uiId == kLandscapeWithFans);
        useCodes(rig);
        openCookbook(rig);
        unlock(rig, 1, kManagerCode);
        selectRow(rig, groupRow);
        pressButton(rig, "editButton");
        QQuickItem* editor = groupEditor(rig);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->property("members").toStringList(), members);
        QCOMPARE(editor->property("fanFilter").toInt(), fanFilter);
        QQuickItem* list = child(editor, "groupProductsList");
        const QByteArray row = "productRow" + QByteArray::number(productRow);
        QCOMPARE(child(list, row.constData())->property("selectable").toBool(), offered);

        tap(rig, child(list, row.constData()));
        // Compares two truths: the tapped row is the current one exactly when it was offered.
        QCOMPARE(list->property("currentIndex").toInt() == productRow, offered);
        tap(rig, child(editor, "addMemberButton"));
        const QString id = menu(rig)->getProductEditId(productRow).toString();
        const QStringList after = offered ? members + QStringList(id) : members;
        QCOMPARE(editor->property("members").toStringList(), after);
        // A member joins the edit copy as soon as the add key is tapped, without closing the
        // editor.
        QCOMPARE(menu(rig)->getGroupEditGroupPList(groupRow).toStringList(), after);
        QVERIFY(message(rig).isEmpty());

        // Strips is offered to Crispy everywhere.
        if (groupRow == 3) {
            tap(rig, child(list, "productRow6"));
            QCOMPARE(list->property("currentIndex").toInt(), 6);
            tap(rig, child(editor, "addMemberButton"));
            QCOMPARE(editor->property("members").toStringList(), after + QStringList("7"));
        }

        // A member is not offered again.
        const int memberRow = menu(rig)->getProductEditIndex(members.first().toInt());
        const QByteArray memberName = "productRow" + QByteArray::number(memberRow);
        QVERIFY(!child(list, memberName.constData())->property("selectable").toBool());
        tap(rig, child(list, memberName.constData()));
        QCOMPARE(list->property("currentIndex").toInt(), -1);
    }

    // The group editor's list offers only what its add key takes: no member, nothing
    // unlike the group, and nothing more once the group has 8 members. A product added by
    // taps leaves the offered rows; removed, it comes back. The taps land near the edges of
    // the rows and keys.
    void groupEditorOffersOnlyWhatAddTakes_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("rotation");
        QTest::newRow("21 landscape") << kLandscapeWithFans << 0;
        QTest::newRow("32 portrait") << kPortraitPrimary << 270;
    }

    // Starts with seven members, so one more fills the group. The list's offer is checked before
    // the add, when the group is full and after the member is taken out again.
    void groupEditorOffersOnlyWhatAddTakes()
    {
        QFETCH(int, uiId);
        QFETCH(int, rotation);
        // Skins and Rosti are like the seven members of "Sides"; Nuggets is not.
        QVERIFY(m_tree.write("/root/productsList.txt",
                             "p,0,,0,0,185,175,None,Normal,1,0\n"
                             "p,11,Skins,600,60,150,140,Solid,Normal,1,0\n"
                             "p,12,Rosti,600,60,150,140,Solid,Normal,1,0\n"
                             "p,1,Fries,600,60,150,140,Solid,Normal,1,0\n"
                             "p,2,Nuggets,900,60,160,150,Vented,False,1,30\n"
                             "p,4,Hash,600,60,150,140,Solid,Normal,1,0\n"
                             "p,6,Wedges,600,60,150,140,Solid,Normal,1,0\n"
                             "p,7,Tots,600,60,150,140,Solid,Normal,1,0\n"
                             "p,8,Chips,600,60,150,140,Solid,Normal,1,0\n"
                             "p,9,Curly,600,60,150,140,Solid,Normal,1,0\n"
                             "p,10,Spuds,600,60,150,140,Solid,Normal,1,0\n"
                             "g,1073741825,Sides,150,1,Solid,0,1,4,6,7,8,9,10\n"));
        // Skins and Rosti are left out. They stand first in the file, so the products that may
        // join are rows 0 and 1.
        const QStringList sides = { "1", "4", "6", "7", "8", "9", "10" };
        ScreenRig rig(uiId, rotation);
        useCodes(rig);
        openCookbook(rig);
        unlock(rig, 1, kManagerCode);
        selectRow(rig, 0);
        pressButton(rig, "editButton");
        QQuickItem* editor = groupEditor(rig);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->property("members").toStringList(), sides);
        QQuickItem* list = child(editor, "groupProductsList");
        QQuickItem* add = child(editor, "addMemberButton");
        // The rows of Skins, Rosti, Fries and Nuggets.
        const auto offered = [&]() {
            QList<int> rows;
            for (int row = 0; row < 4; ++row) {
                const QByteArray name = "productRow" + QByteArray::number(row);
                // A list may not have made the item of a row that is out of view, so a missing one
                // counts as not offered.
                const QQuickItem* item = child(list, name.constData());
                if (item && item->property("selectable").toBool())
                    rows << row;
            }
            return rows;
        };
        const auto tapRow = [&](int row) {
            const QByteArray name = "productRow" + QByteArray::number(row);
            QQuickItem* item = child(list, name.constData());
            // Within the lambda a failed check leaves only the lambda; the test goes on, already
            // marked as failed.
            QVERIFY(item && item->isVisible());
            // The lower left corner, 4 from either edge, to show that the whole row takes the tap
            // and not just its text.
            tapAt(rig, item, QPointF(4, item->height() - 4));
        };
        QCOMPARE(offered(), QList<int>({ 0, 1 }));

        // Fries, a member, cannot be chosen, so the add key takes nothing.
        tapRow(2);
        QCOMPARE(list->property("currentIndex").toInt(), -1);
        tapAt(rig, add, QPointF(3, add->height() / 2));
        QCOMPARE(editor->property("members").toStringList(), sides);

        // Skins joins as the eighth member: the group is full.
        tapRow(0);
        QCOMPARE(list->property("currentIndex").toInt(), 0);
        tapAt(rig, add, QPointF(add->width() - 3, add->height() / 2));
        // A new member goes to the end of the list: 11, though product row 0, comes eighth.
        const QStringList full = sides + QStringList("11");
        QCOMPARE(editor->property("members").toStringList(), full);
        QCOMPARE(menu(rig)->getGroupEditGroupPList(0).toStringList(), full);
        // With eight members nothing is offered, not even Rosti, which is like the others.
        QCOMPARE(offered(), QList<int>());
        tapRow(1);
        QCOMPARE(list->property("currentIndex").toInt(), -1);
        tapAt(rig, add, QPointF(add->width() / 2, 3));
        QCOMPARE(editor->property("members").toStringList(), full);

        // Taken out again, Skins is offered again, and so is Rosti.
        QQuickItem* memberList = child(child(editor, "groupMembersList"), "membersList");
        QQuickItem* skins = nullptr;
        // itemAtIndex() is called by name because the list view's class is not part of Qt's public
        // C++ interface. It gives null for an item that has not been made. Index 7 is the eighth
        // member, Skins.
        QVERIFY(QMetaObject::invokeMethod(memberList, "itemAtIndex",
                                          Q_RETURN_ARG(QQuickItem*, skins), Q_ARG(int, 7)));
        QVERIFY(skins && skins->isVisible());
        tapAt(rig, skins, QPointF(skins->width() - 4, 4));
        QCOMPARE(memberList->property("currentIndex").toInt(), 7);
        QQuickItem* remove = child(editor, "removeMemberButton");
        tapAt(rig, remove, QPointF(remove->width() / 2, remove->height() - 3));
        QCOMPARE(editor->property("members").toStringList(), sides);
        // Back to seven members, the offer is the same as at the start.
        QCOMPARE(offered(), QList<int>({ 0, 1 }));
        QVERIFY(message(rig).isEmpty());
    }

    // When the main screen closes the cookbook while a product field is being typed into,
    // its keypad or keyboard goes with it and leaves the grid free.
    void closingTheCookbookClosesItsKeyboards_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keyboard");
        QTest::addColumn<QString>("how");
        // Both ways of closing are tried with each kind of keyboard, which makes four rows.
        for (const char* how : { "inactivity", "test start" }) {
            QTest::newRow(qPrintable(QString("keypad, ") + how))
                << "holdTempField" << "numericKeypad" << how;
            QTest::newRow(qPrintable(QString("keyboard, ") + how))
                << "nameField" << "alphakb" << how;
        }
    }

    void closingTheCookbookClosesItsKeyboards()
    {
        QFETCH(QString, field);
        QFETCH(QString, keyboard);
        QFETCH(QString, how);
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        openCookbook(rig);
        unlock(rig, 0, kServiceCode);
        selectRow(rig, 0);
        pressButton(rig, "editButton");
        QQuickItem* editor = productEditor(rig);
        QVERIFY(editor->isVisible());
        // A real tap on the input, unlike setField(), because the keyboard opens only when the
        // field is typed into.
        tap(rig, child(child(editor, qPrintable(field)), "fieldInput"));
        QTRY_VERIFY(rig.visible(qPrintable(keyboard)));

        // The hub's signals are emitted directly, so the test waits neither for the idle time nor
        // for a real test to start.
        if (how == QLatin1String("inactivity"))
            emit rig.hub()->noUserInteraction();
        else
            emit rig.hub()->nfcTestStart();
        QTRY_VERIFY(!cookbook(rig)->isVisible());
        // Both are checked whichever was open, so one cannot be left up in place of the other.
        QVERIFY(!rig.visible("numericKeypad"));
        QVERIFY(!rig.visible("alphakb"));
        QVERIFY(rig.visible("pgMainGrid"));
    }

    // A keyboard another screen opened is that screen's: holding that starts meanwhile
    // leaves it; the cookbook's own closes with the cookbook.
    void holdStartLeavesOtherScreensKeyboard_data()
    {
        QTest::addColumn<bool>("inCookbook");
        QTest::newRow("serial number dialog") << false;
        QTest::newRow("cookbook") << true;
    }

    void holdStartLeavesOtherScreensKeyboard()
    {
        QFETCH(bool, inCookbook);
        ScreenRig rig(kLandscapeWithFans, 0);
        useCodes(rig);
        // In one branch the keyboard belongs to the cookbook's name field, in the other to the
        // serial number dialog, with the cookbook never opened.
        if (inCookbook) {
            openCookbook(rig);
            unlock(rig, 0, kServiceCode);
            selectRow(rig, 0);
            pressButton(rig, "editButton");
            tap(rig, child(child(productEditor(rig), "nameField"), "fieldInput"));
        } else {
            // Up, with no start-up message over the dialog.
            QVERIFY(QTest::qWaitForWindowExposed(rig.hub()));
            QVERIFY(QTest::qWaitFor([&] { return rig.hub()->get_holdRestoreReady(); }, kEventWaitMs));
            QVERIFY(QTest::qWaitFor([&] { return !rig.visible("messageDialog"); }, kEventWaitMs));
            QQuickItem* dialog = rig.item("serialModelNumbersDialog");
            // The dialog is opened by the signal it listens to, without going through the screens
            // that lead to it.
            emit store(rig)->showSerialModelNumbersDialog();
            QTRY_VERIFY(dialog->isVisible());
            tap(rig, child(dialog, "serialField"));
        }
        QTRY_VERIFY(rig.visible("alphakb"));

        rig.hub()->set_activelyHolding(true);
        QCoreApplication::processEvents();
        // The keyboard stays exactly when it is not the cookbook's.
        QCOMPARE(rig.visible("alphakb"), !inCookbook);
        if (!inCookbook) {
            // Being visible is not enough: the keyboard must still feed the field, so a number is
            // typed, accepted and found in the settings store.
            QTest::keyClicks(rig.view(), QStringLiteral("SN-77"));
            QTest::keyClick(rig.view(), Qt::Key_Return);
            QTRY_VERIFY(!rig.visible("alphakb"));
            tap(rig, child(rig.item("serialModelNumbersDialog"), "acceptButton"));
            QTRY_COMPARE(store(rig)->get_serialNumber(), QStringLiteral("SN-77"));
        }
        rig.hub()->set_activelyHolding(false);
    }

    // Holding starts while the cookbook is open.
    void holdStartLocksAndDropsChanges_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("asking");
        QTest::addColumn<bool>("editing");
        QTest::newRow("unchanged: only locks") << false << false << false;
        QTest::newRow("changed: closes without saving") << true << false << false;
        QTest::newRow("changed, save question open: withdrawn") << true << true << false;
        QTest::newRow("group editor open: closes without saving") << false << false << true;
    }

    // A start of holding always locks the cookbook. If there is something unsaved or a group
    // editor is open, it also closes the cookbook, drops the changes and says why; an unchanged
    // cookbook stays open without a message.
    void holdStartLocksAndDropsChanges()
    {
        QFETCH(bool, changed);
        QFETCH(bool, asking);
        QFETCH(bool, editing);
        ScreenRig rig(kLandscapeWithFans, 0);
        QVERIFY(rig.canHeld());
        useCodes(rig);
        QSignalSpy exited(store(rig), &ConfigurationManager::programModeExited);
        openCookbook(rig);
        // The all-pages code gives level 3, the level that the end of program mode has to report
        // below.
        unlock(rig, 1, kAllPagesCode);
        if (changed) {
            selectRow(rig, 2);
            pressButton(rig, "deleteButton");
            answer(rig, true);
        }
        if (asking) {
            // The save question is left unanswered, so it is on the screen when holding starts.
            tap(rig, part(rig, "returnButton"));
            QVERIFY(question(rig)->isVisible());
        }
        if (editing) {
            pressButton(rig, "editButton");
            QVERIFY(groupEditor(rig)->isVisible());
        }
        // Noted after the edits and before holding starts, so that only what the closing sends is
        // looked at.
        const int queuedBefore = queuedCanRequests(rig.hub()).size();

        rig.hub()->set_activelyHolding(true);
        QCoreApplication::processEvents();
        QCOMPARE(exited.count(), 1);
        // The level is the one before the lock was closed, though the panel's own is 0 by the time
        // it is read below.
        QCOMPARE(exited.at(0), QList<QVariant>({ kScreen, 3 }));
        QVERIFY(flag(rig, "productsLocked"));
        QVERIFY(flag(rig, "dayPartsLocked"));
        QCOMPARE(cookbook(rig)->property("userUnlockLevel").toInt(), 0);
        // The question must go too: answering it later could save changes that have been dropped.
        QVERIFY(!question(rig)->isVisible());
        QVERIFY(!groupEditor(rig)->isVisible());
        if (changed || editing) {
            QVERIFY(!cookbook(rig)->isVisible());
            // With the flag cleared, the next visit does not ask about changes that are gone.
            QVERIFY(!flag(rig, "saveBeforeExit"));
            QCOMPARE(message(rig), QString("Products Editing Cancelled<br>due to active timers."));
        } else {
            QVERIFY(cookbook(rig)->isVisible());
            QVERIFY(message(rig).isEmpty());
        }
        // In all four cases the products file is byte for byte as init() wrote it and the other
        // controller is told nothing.
        QCOMPARE(m_tree.read("/root/productsList.txt"), QByteArray(kMenu));
        QVERIFY(cookbookMessages(rig, queuedBefore).isEmpty());
        rig.hub()->set_activelyHolding(false);
    }
};

QTEST_MAIN(tst_CookbookScreens)
#include "tst_cookbookscreens.moc"
