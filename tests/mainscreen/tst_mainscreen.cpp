// The main screen driven through the glass of an in-process hub: where the panel and its
// docks lie for each cabinet, what taps on the trays do, the day-part chooser, the
// power-interruption prompt, the return to the grid after inactivity, the language
// button, the shared message boxes, and that every cabinet's screen loads cleanly.
#include "screenrig.h"
#include "screentest.h"

#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "configurationmanager.h"
#include "daypartmanager.h"
#include "jexerrorcontroller.h"
#include "jexnetwork.h"
#include "masteriomanager.h"
#include "mastersync.h"
#include "translator.h"
#include "traybarsc.h"
#include "zonemanager.h"
#include "common/boardtree.h"
#include "common/postedevents.h"
#include "common/testmenu.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>


namespace {

using Cm = CanbusManager;

// Builds the whole of a two-byte message, the code first and the value after it, for exact
// comparison with what the rig recorded. QByteArray(1, char) keeps a zero value as a real byte, so
// single(code, 0) is still two bytes long. Both numbers are cut to one byte.
QByteArray single(int code, int value)
{
    return QByteArray(1, char(code)) + QByteArray(1, char(value));
}

using screentest::child;
using screentest::holdByTaps;
using screentest::isHoldState;

} // namespace

// A test here builds its own ScreenRig and with it a fresh hub, so nothing in memory passes from
// one test to the next. What does last is on disk: the board tree and the hash files in the
// working directory, which init() clears. Most waits are bounded by kEventWaitMs and end the test
// through a QVERIFY when they run out.
class tst_MainScreen : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests and prepared once, in initTestCase(). Files that a hub writes below it
    // outlive that hub, which is why init() removes the ones that would change the next start.
    BoardTree m_tree;

    // A primary of 5 zones x 4 trays, landscape, dock on the left, turned upside down.
    static constexpr int kFlippedPrimary = 36;

    // Past the start-up synchronisation, whose status box covers the screen meanwhile.
    static bool ready(ScreenRig& rig)
    {
        // The order matters: the root must exist before anything is waited for, and the message
        // box is looked at last because the synchronisation may show it until the restore is
        // ready. Each step has its own full wait, and the first that fails ends the chain with
        // false. A cabinet whose missing peer leaves a box standing needs putAsidePeerBox()
        // instead.
        return rig.root() && QTest::qWaitForWindowExposed(rig.hub())
            && QTest::qWaitFor([&] { return rig.hub()->get_holdRestoreReady(); }, kEventWaitMs)
            && QTest::qWaitFor([&] { return !rig.visible("messageDialog"); }, kEventWaitMs);
    }

    // The start-up synchronisation has ended: restored on its own, or shown that the peer
    // is missing.
    static bool startUpEnded(ScreenRig& rig)
    {
        // Gives false at once when the hub has no such object, so the caller's QVERIFY fails
        // rather than the test crashing.
        auto* sync = rig.hub()->findChild<MasterSync*>("syncMgr");
        // Any of the three endings counts, so one helper serves cabinets with and without a peer.
        // The status is read afresh on each poll, as it changes while the event loop runs.
        return sync && QTest::qWaitFor([&] {
            const QString status = sync->get_syncStatus();
            return rig.hub()->get_holdRestoreReady() || status.contains("Waiting for Primary UI")
                || status.contains("NOT FOUND");
        }, kEventWaitMs);
    }

    // The screen's shared countdown tick, made quick, has fired `count` times.
    static bool ticksPassed(ScreenRig& rig, int count)
    {
        // Looked up by object name below the screen's root. Without it the result is false at once
        // instead of a wait that could not succeed.
        QObject* tick = rig.root()->findChild<QObject*>("countdownTick");
        if (!tick)
            return false;
        // The spy is attached before the interval is shortened, so the first quick tick is counted
        // too. The interval stays at 20 ms after the return: a test that calls this keeps the
        // quick tick until its rig is gone.
        QSignalSpy ticks(tick, SIGNAL(triggered()));
        tick->setProperty("interval", 20);
        return QTest::qWaitFor([&] { return ticks.count() >= count; }, kEventWaitMs);
    }

    // A timer of the screen, by its object name.
    static QObject* screenTimer(ScreenRig& rig, const char* name)
    {
        // Null when there is no object of that name, so callers check the result before they use
        // it.
        return rig.root()->findChild<QObject*>(QString::fromLatin1(name));
    }

    // Goes in two steps: the tray's cell, named "cell_" plus the tray's object name, and then the
    // panel inside that cell. Searching for the panel from the root could find the one of another
    // tray, as the panel's name does not tell which tray it belongs to.
    static QQuickItem* cancelPanelOf(ScreenRig& rig, TrayBarSc* tray)
    {
        return itemBelow(itemBelow(rig.root(), "cell_" + tray->objectName()),
                         QStringLiteral("cancelPanel"));
    }

    // The index counts from 0 over the trays of all zones in the hub's order; with 4 trays a zone,
    // index 5 is the second tray of the second zone. It must be in range, as at() does not check
    // it in a release build.
    static TrayBarSc* tray(ScreenRig& rig, int index) { return rig.hub()->trays().at(index); }

    // Products arrive some time after the hub starts, so a tray has to be waited for before its
    // taps or its pan mean anything.
    static bool hasProduct(TrayBarSc* tray)
    {
        return QTest::qWaitFor([tray] { return !tray->get_productName().isEmpty(); }, kEventWaitMs);
    }

    // A controller that expects a peer ends its start-up with a box saying the peer is
    // missing (waiting for the primary, or no secondary found); these tests put it aside.
    static bool putAsidePeerBox(ScreenRig& rig)
    {
        // The status is awaited first and the box second, since the box is the consequence of the
        // status. Hiding it before both have come would let it open later over the screen and take
        // the test's taps.
        auto* sync = rig.hub()->findChild<MasterSync*>("syncMgr");
        const bool settled = QTest::qWaitFor([&] {
            const QString status = sync->get_syncStatus();
            return status.contains("Waiting for Primary UI") || status.contains("NOT FOUND");
        }, kEventWaitMs);
        const bool shown = QTest::qWaitFor([&] { return rig.visible("messageDialog"); }, kEventWaitMs);
        // Hidden even if one of the waits ran out; the failure still reaches the caller, as both
        // results go into the return value.
        rig.item("messageDialog")->setVisible(false);
        return settled && shown && QTest::qWaitForWindowExposed(rig.hub());
    }

    // Takes the messages recorded from index `from` on and keeps those whose first byte is the
    // restoration code, whatever their value. Their order is kept, so comparing the list with {
    // block, unblock } checks the number and the order of the messages in one go.
    static QList<QByteArray> restorationBlocks(ScreenRig& rig, int from)
    {
        QList<QByteArray> blocks;
        for (const QByteArray& message : rig.canMessages(from)) {
            if (message.startsWith(char(Cm::JEXMSGSINGLE_RESTORATION_DIALOG_BLOCK)))
                blocks << message;
        }
        return blocks;
    }

    // The last tray whose zone holds only single-width pans up to it (the test menu puts
    // a double-width pan on bins 6 and 7).
    static int lastSingleWidthTray(ScreenRig& rig)
    {
        // Walks back from the last tray and, for each candidate, looks at its zone from the first
        // tray up to the candidate. With 4 trays a zone, i = 19 gives 19 - 3 = 16 as the start, so
        // trays 16 to 19 are checked. One wide pan earlier in the zone is enough to rule a tray
        // out, even if its own pan is single-width.
        const QList<TrayBarSc*>& trays = rig.hub()->trays();
        // At least 1, because the value is the divisor of the remainder below.
        const int perZone = qMax(1, rig.hub()->get_traysPerZone());
        for (int i = trays.size() - 1; i > 0; --i) {
            bool single = true;
            for (int j = i - i % perZone; j <= i; ++j)
                single = single && trays.at(j)->get_panSize() <= 1;
            if (single)
                return i;
        }
        // Reached when no other tray qualifies. Tray 0 is returned without a look at its own pan.
        return 0;
    }

    // A null item, or a property that does not exist, reads as an empty string. An equality check
    // against a real text then fails cleanly, but a check that the text differs would pass, so the
    // item has to be verified before such a check.
    static QString property(QQuickItem* item, const char* name)
    {
        return item ? item->property(name).toString() : QString();
    }

    // Null when the tray has no cell or the cell has no such label; callers verify the result
    // before reading its text.
    static QQuickItem* timeLabelOf(ScreenRig& rig, TrayBarSc* tray)
    {
        // Among the visual children, where the grid's repeaters put the trays' cells.
        QQuickItem* cell = itemBelow(rig.root(), "cell_" + tray->objectName());
        return cell ? cell->findChild<QQuickItem*>("timeLabel") : nullptr;
    }

private slots:
    // When this fails, Qt Test runs none of the test functions, so no hub starts on a
    // half-prepared tree.
    void initTestCase()
    {
        QVERIFY(prepareScreenTree(m_tree));
    }

    // Each hub starts as after a clean shutdown: no records to restore, first language.
    void init()
    {
        // Runs before every test function and every data row. A missing file is no error, as the
        // result of remove() is ignored. The record file would bring old holds back, and
        // config.txt carries the language that the language test leaves behind.
        QFile::remove(m_tree.filePath("/root/trayBarInfo.txt"));
        QFile::remove(m_tree.filePath("/root/config.txt"));
        // These two are named without the tree's path, so they lie in the working directory of the
        // test program.
        QFile::remove(QStringLiteral("SavedHash2.dat"));
        QFile::remove(QStringLiteral("SavedHash2.bak"));
    }

    // Loading ----------------------------------------------------------------------

    void everyCabinetLoadsCleanly_data()
    {
        // The ids double as row names, so a single cabinet can be run from the command line by its
        // number.
        QTest::addColumn<int>("uiId");
        for (int id : { 1, 2, 9, 10, 12, 13, 14, 17, 18, 19, 20, 21, 24, 32, 33, 34, 36, 40 })
            QTest::newRow(qPrintable(QString::number(id))) << id;
    }

    // Loads one cabinet, lets its start-up and its ticks run, destroys it and only then asks for
    // warnings. The collector is made before the rig and outlives the inner block, so warnings
    // from loading, running and taking down the screen are all counted.
    void everyCabinetLoadsCleanly()
    {
        QFETCH(int, uiId);
        WarningCollector warnings;
        {
            // Nothing is tapped here, so rotation 0 will do for every id, also for those that
            // other tests run at 270.
            ScreenRig rig(uiId, 0);
            QVERIFY(rig.root());
            QCOMPARE(rig.root()->objectName(), QString("jexDisplay"));
            // The expected version is spelled out, so this line has to change together with the
            // version the screen reports.
            QCOMPARE(rig.root()->property("applicationVersion").toString(), QString("KIVO-2625"));
            QVERIFY(!rig.visible("orientationIdDialog"));
            // The start-up synchronisation, its message boxes and the first ticks.
            QVERIFY(startUpEnded(rig));
            // Code that runs only at the countdown tick can warn as well, so two ticks have to
            // pass before the rig goes.
            QVERIFY(ticksPassed(rig, 2));
        }
        QVERIFY2(warnings.screenWarnings().isEmpty(),
                 qPrintable(warnings.screenWarnings().join('\n')));
    }

    void invalidIdBlocksTheScreen_data()
    {
        // One id at each kind of edge: the lowest value, a gap between valid ids (2 and 9 load in
        // the test above, 3 does not) and one past 40, the highest id loaded there.
        QTest::addColumn<int>("uiId");
        QTest::newRow("0") << 0;
        QTest::newRow("3, not in the table") << 3;
        QTest::newRow("41, beyond the table") << 41;
    }

    // The box must name the rejected id on its last line, "<br>41" for 41, and offer no close
    // button, so a user cannot get past it.
    void invalidIdBlocksTheScreen()
    {
        QFETCH(int, uiId);
        WarningCollector warnings;
        {
            ScreenRig rig(uiId, 0);
            QVERIFY(rig.visible("orientationIdDialog"));
            QQuickItem* box = rig.item("orientationIdDialog");
            const QString text = property(box, "theText");
            QVERIFY2(text.startsWith("Invalid ID connector!"), qPrintable(text));
            QVERIFY2(text.endsWith("<br>" + QString::number(uiId)), qPrintable(text));
            QCOMPARE(box->property("showCloseButton").toBool(), false);
            // It stays through the start-up and the ticks that follow.
            QVERIFY(startUpEnded(rig));
            // The start-up still runs on an invalid id; its own boxes and the ticks must neither
            // replace nor hide this one. That is why visibility is checked a second time
            // afterwards.
            QVERIFY(ticksPassed(rig, 2));
            QVERIFY(rig.visible("orientationIdDialog"));
        }
        QVERIFY2(warnings.screenWarnings().isEmpty(),
                 qPrintable(warnings.screenWarnings().join('\n')));
    }

    // Start-up makes nothing of what the hidden overlays show: each makes it when it first
    // shows and keeps it when it hides again.
    void hiddenOverlaysAreMadeOnFirstShow()
    {
        // Only the root is needed, not ready(): the overlays are shown directly by property and
        // nothing is tapped.
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(rig.root());
        // Each pair is an overlay and an item that exists only once the overlay's content has been
        // made. Give a new overlay an item that is not part of its outer shell, or the check
        // before the first show fails.
        const QList<QPair<const char*, const char*>> overlays = {
            { "dayPartSelectLandscape", "breakfastButton" },
            { "dayPartSelectPortrait", "lunchDinnerButton" },
            { "tagsNotInCabinet", "hiddenTagsList" },
            { "productsListPanel", "productsArea" },
            { "wifiNetworkConfig", "ssidField" },
            { "nfcAccsTestPanel", "valueBox" },
            { "serialModelNumbersDialog", "serialField" },
            { "screenColorTestPanel", "pictureList" },
            { "platformInfoDialog", "bodyFlickable" },
            { "numericInputPanel", "acceptButton" },
            { "alphakb", "backspaceKey" },
        };
        for (const auto& o : overlays) {
            QQuickItem* overlay = rig.item(o.first);
            QVERIFY2(overlay, o.first);
            QVERIFY2(!overlay->isVisible(), o.first);
            // Three looks at the same item: absent before the first show, present right after it,
            // and still present once hidden. There is no wait after setVisible(), so the content
            // must be complete when that call returns.
            QVERIFY2(!child(overlay, o.second), o.first);
            overlay->setVisible(true);
            QVERIFY2(child(overlay, o.second), o.first);
            // Hiding each overlay before the next is shown also keeps the keyboard and the numeric
            // entry, which close each other, from interfering.
            overlay->setVisible(false);
            QVERIFY2(child(overlay, o.second), o.first);
        }
    }

    // Orientation and docks --------------------------------------------------------

    void panelTurnsAndDocksSit_data()
    {
        // The rotation is the one that holds after the flip. Cabinet 17 lies at 270; flipped it is
        // 270 + 180 = 450, which is 90.
        QTest::addColumn<int>("uiId");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("flip");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QString>("dock");
        QTest::newRow("17 portrait") << 17 << QStringList() << false << 270 << "bottomDock";
        QTest::newRow("17 portrait flipped") << 17 << QStringList() << true << 90 << "bottomDock";
        QTest::newRow("36 landscape flipped") << 36 << QStringList{ "-singledisplay" } << false
                                              << 180 << "leftDock";
        QTest::newRow("32 portrait 5 rows") << 32 << QStringList() << false << 270
                                            << "bottomDock";
        QTest::newRow("21 landscape") << 21 << QStringList() << false << 0 << "leftDock";
        QTest::newRow("9 two zones a row, dock at the bottom")
            << 9 << QStringList{ "-singledisplay" } << false << 0 << "bottomDock";
    }

    void panelTurnsAndDocksSit()
    {
        QFETCH(int, uiId);
        QFETCH(QStringList, options);
        QFETCH(bool, flip);
        QFETCH(int, rotation);
        QFETCH(QString, dock);
        ScreenRig rig(uiId, rotation, options);
        QVERIFY(ready(rig));
        // The flip is set on a running screen, before any tap. The rig was already built with the
        // rotation that results from it, so tapping earlier would use the wrong rotation.
        if (flip)
            rig.hub()->set_verticalFlip(true);
        QVERIFY(rig.visible(qPrintable(dock)));
        // Exactly one of the two docks may show, so the other one is checked to be hidden.
        QVERIFY(!rig.visible(dock == "leftDock" ? "bottomDock" : "leftDock"));

        // The first and last tray of the grid take their taps where they should be.
        QVERIFY(hasProduct(rig.hub()->trays().last()));
        // The list is built once, before the loop, so lastSingleWidthTray() reads the pan sizes
        // only after the last tray has its product. Without that wait it could judge trays that
        // have not got their pans yet.
        for (int index : { 1, lastSingleWidthTray(rig) }) {
            TrayBarSc* t = tray(rig, index);
            QVERIFY(hasProduct(t));
            // Made anew for each tray and before its tap. A tap that landed on a neighbouring bar
            // leaves this count at 0 and fails the test.
            QSignalSpy clicked(t, &TrayBarSc::userClicked);
            rig.tap(rig.binRect(index).center());
            QTRY_COMPARE(clicked.count(), 1);
        }

        // So does the dock's language button.
        QSignalSpy cancelEdits(rig.root(), SIGNAL(cancelEdits()));
        rig.tap(rig.dockButton(3));
        QTRY_COMPARE(cancelEdits.count(), 1);
    }

    // The Wi-Fi icon and the cabinets indicator belong to a primary with NFC.
    void networkIconsOnlyOnPrimaryWithNfc_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<bool>("shown");
        QTest::newRow("32 primary with NFC") << 32 << true;
        QTest::newRow("21 primary without NFC") << 21 << false;
        QTest::newRow("2 secondary") << 2 << false;
        QTest::newRow("10 mirror") << 10 << false;
    }

    // Both docks exist as items, so the icons are looked up in the one this cabinet uses. The
    // indicator stays hidden everywhere at first, as only a tap on the Wi-Fi icon brings it up.
    void networkIconsOnlyOnPrimaryWithNfc()
    {
        QFETCH(int, uiId);
        QFETCH(bool, shown);
        ScreenRig rig(uiId, 0);
        QVERIFY(rig.root());
        const char* dock = rig.leftDock() ? "leftDock" : "bottomDock";
        QQuickItem* wifi = rig.item(dock)->findChild<QQuickItem*>("wifiButton");
        QQuickItem* indicator = rig.item(dock)->findChild<QQuickItem*>("cabinetsIndicator");
        QCOMPARE(wifi->isVisible(), shown);
        QVERIFY(!indicator->isVisible());
    }

    void wifiTapShowsCabinetsForAMoment()
    {
        ScreenRig rig(32, 270);
        QVERIFY(ready(rig));
        QQuickItem* dock = rig.item("bottomDock");
        // Shortens the time the indicator stays up. It must still outlast the polling of
        // QTRY_VERIFY, or the indicator could come and go between two looks.
        dock->setProperty("networkIndicatorMs", 300);
        QQuickItem* indicator = dock->findChild<QQuickItem*>("cabinetsIndicator");
        QCOMPARE(property(indicator->findChild<QQuickItem*>("cabinetsCount"), "text"),
                 QString("0"));
        QVERIFY(property(indicator, "source").endsWith("RedCircleButton.png"));

        rig.tap(rig.dockButton(4));
        QTRY_VERIFY(indicator->isVisible());
        QVERIFY(!dock->findChild<QQuickItem*>("wifiButton")->isVisible());
        QTRY_VERIFY(!indicator->isVisible());
        QVERIFY(dock->findChild<QQuickItem*>("wifiButton")->isVisible());

        // The discovery's count and link state.
        auto* network = rig.hub()->findChild<JEXnetwork*>();
        QVERIFY(network);
        // The signals are sent by hand, so no real network is needed. The texts are compared
        // without a wait, and they must follow even though the indicator is hidden at this point.
        emit network->numCabinetsOnNetworkChanged(3);
        emit network->networkConnectionChanged(true);
        QCOMPARE(property(indicator->findChild<QQuickItem*>("cabinetsCount"), "text"),
                 QString("3"));
        // The slash matters: "RedCircleButton.png" also ends in "CircleButton.png", so without it
        // the check would pass on the red picture too.
        QVERIFY(property(indicator, "source").endsWith("/CircleButton.png"));
    }

    // Taps on the trays -------------------------------------------------------------

    void readyTapStartsARecordedHold()
    {
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        QVERIFY(holdByTaps(rig, 2));
        QTRY_VERIFY(rig.hub()->get_activelyHolding());
        // A copy, taken only after the hub reports an active hold, so later changes to the hub's
        // list do not alter what is checked.
        const trayInfo record = rig.hub()->trayBarInfoList().at(2);
        QVERIFY2(record.activity >= 2 && record.activity <= 5, qPrintable(QString::number(record.activity)));
        QCOMPARE(record.productId, 1);
        // The records are saved soon after the change.
        QTRY_VERIFY(QFile::exists(m_tree.filePath("/root/trayBarInfo.txt")));
    }

    void standardTapOnlyOpensTheCancelPanel()
    {
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        TrayBarSc* t = tray(rig, 1);
        QVERIFY(holdByTaps(rig, 1));
        QCOMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_STANDARD));
        const QRectF bar = rig.binRect(1);
        // The spies come after the hold has started, because the taps that started it also count
        // as clicks. From here on the four taps on the bar must add none.
        QSignalSpy clicked(t, &TrayBarSc::userClicked);
        QSignalSpy cancelled(t, &TrayBarSc::cancelHolding);
        QQuickItem* panel = cancelPanelOf(rig, t);
        QVERIFY(panel);
        QVERIFY(!panel->isVisible());

        rig.tap(bar.center());
        QTRY_VERIFY(panel->isVisible());
        // Nothing can be waited for when a signal must not come. Posted events are handled first,
        // so a click still on its way would have arrived before the count is read.
        QVERIFY(postedEventsHandled());
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_STANDARD));

        // The cross on the right closes the panel only.
        rig.tap(QPointF(bar.right() - 30, bar.center().y()));
        QTRY_VERIFY(!panel->isVisible());
        QVERIFY(postedEventsHandled());
        QCOMPARE(cancelled.count(), 0);
        QCOMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_STANDARD));

        // Open again; the check on the left cancels the hold.
        rig.tap(bar.center());
        QTRY_VERIFY(panel->isVisible());
        rig.tap(QPointF(bar.left() + 30, bar.center().y()));
        QTRY_COMPARE(cancelled.count(), 1);
        // A cancelled hold leaves the tray ready to hold again, without another preheating.
        QTRY_COMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_READY2HOLD));
        QCOMPARE(clicked.count(), 0);
    }

    void discardTapAcknowledges()
    {
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        TrayBarSc* t = tray(rig, 2);
        // A quick tick and the last seconds of the hold.
        t->setTimerIntervalsMs(20, 900000);
        QVERIFY(holdByTaps(rig, 2));
        // Set only once the hold is running, as it is that hold's remaining time which has to run
        // out. With the quick tick the tray gets to the discard state within the wait.
        t->set_remainingTime(5);
        QTRY_COMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_DISCARD));
        rig.tap(rig.binRect(2).center());
        // A single tap is enough: unlike a tap during the standard state, it opens no cancel panel
        // and needs no confirmation.
        QTRY_COMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_READY2HOLD));
    }

    // The bars show their trays' countdowns at the screen's one tick, all in the same
    // frame, rather than each at its own tray's moment.
    void barsShowTheTimeAtTheSharedTick()
    {
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        QObject* tick = rig.root()->findChild<QObject*>("countdownTick");
        QVERIFY(tick);
        // With the shared tick stopped, the labels can change only when the test fires the tick
        // itself.
        tick->setProperty("running", false);
        QList<QQuickItem*> labels;
        for (int i : { 0, 1 }) {
            // The trays count only when told to here.
            tray(rig, i)->setTimerIntervalsMs(3600000, 900000);
            QVERIFY(holdByTaps(rig, i));
            labels << timeLabelOf(rig, tray(rig, i));
            QVERIFY(labels.last());
        }
        // 125 seconds are 2 minutes and 5 seconds and must read "-2:05"; 65 seconds must read
        // "-1:05". Different values for the two trays also show that each label follows its own
        // tray.
        tray(rig, 0)->set_remainingTime(125);
        tray(rig, 1)->set_remainingTime(65);
        QVERIFY(postedEventsHandled());
        // The new times must not show yet, even with all posted events handled. A bar that
        // followed its tray directly would fail here.
        QVERIFY(property(labels.at(0), "text") != QLatin1String("-2:05"));
        QVERIFY(property(labels.at(1), "text") != QLatin1String("-1:05"));
        // Fires the timer's signal by hand. Screen and test share a thread, so the handlers have
        // run when the call returns and both labels can be compared without a wait.
        QVERIFY(QMetaObject::invokeMethod(tick, "triggered"));
        QCOMPARE(property(labels.at(0), "text"), QString("-2:05"));
        QCOMPARE(property(labels.at(1), "text"), QString("-1:05"));
    }

    void disabledZoneSwallowsTaps()
    {
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        // With 4 trays a zone, zone 1 holds trays 4 to 7, so tray 5 lies under its overlay.
        ZoneManager* zone = rig.hub()->zones().at(1);
        TrayBarSc* t = tray(rig, 5);
        QVERIFY(hasProduct(t));
        QSignalSpy clicked(t, &TrayBarSc::userClicked);
        QQuickItem* zoneCell = itemBelow(rig.root(), "cell_" + t->objectName());
        // Climbs from the tray's cell to the nearest ancestor that has the overlay somewhere below
        // it. Stopping at the nearest one matters: further up, the search could find the overlay
        // of another zone.
        while (zoneCell && !itemBelow(zoneCell, QStringLiteral("disabledOverlay")))
            zoneCell = zoneCell->parentItem();
        QVERIFY(zoneCell);
        QQuickItem* overlay = itemBelow(zoneCell, QStringLiteral("disabledOverlay"));

        zone->set_disabledFlag(true);
        // The overlay being visible is not enough; the touch area inside it must exist as well
        // before the tap is sent.
        QTRY_VERIFY(overlay->isVisible() && itemBelow(overlay, QStringLiteral("disabledTouchArea")));
        rig.tap(rig.binRect(5).center());
        QVERIFY(postedEventsHandled());
        QCOMPARE(clicked.count(), 0);

        zone->set_disabledFlag(false);
        QTRY_VERIFY(!overlay->isVisible());
        // The same tap as before, now counted. It shows that the place was right and that the
        // overlay alone had stopped the first tap.
        rig.tap(rig.binRect(5).center());
        QTRY_COMPARE(clicked.count(), 1);
    }

    void swipeOnGroupPicksTheNextMember()
    {
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        TrayBarSc* t = tray(rig, 0);
        QTRY_VERIFY(t->get_groupID() > 0);
        // Ends the preheating through the tray's own signal; if the tray is already past it,
        // nothing is sent.
        if (t->get_trayState() == TrayBarSc::TRAY_STATE_PREHEATING)
            emit t->userClicked();
        QTRY_COMPARE(t->get_trayState(), int(TrayBarSc::TRAY_STATE_READY2HOLD));
        QCOMPARE(t->get_groupIndex(), 0);
        // The bar's member list shows the first member, in place: its entries are the
        // last member, the members, then the first again.
        QQuickItem* list = itemBelow(itemBelow(rig.root(), "cell_" + t->objectName()),
                                     QStringLiteral("groupList"));
        QVERIFY(list);
        // For members A and B the entries are B, A, B, A. Member A is entry 1, so the list rests
        // one width in. A swipe begun while the list is still moving would start from an unknown
        // place, hence the wait for all four conditions.
        QTRY_VERIFY(list->isVisible() && list->property("currentIndex").toInt() == 1
                    && !list->property("moving").toBool()
                    && qFuzzyCompare(list->property("contentX").toReal(), list->width()));

        // Right to left across the bar brings the next member.
        const QRectF bar = rig.binRect(0);
        rig.swipe(QPointF(bar.right() - 20, bar.center().y()),
                  QPointF(bar.left() + 20, bar.center().y()));
        // A swipe moves the group on by one member, from index 0 to 1, and the tray takes over
        // that member's product.
        QTRY_COMPARE(t->get_groupIndex(), 1);
        QCOMPARE(t->get_productId(), 2);
    }

    // Day-part chooser --------------------------------------------------------------

    void dayPartChooserOnThePrimary()
    {
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        auto* dayParts = rig.hub()->findChild<DayPartManager*>("daypartManager");
        QTRY_COMPARE(dayParts->get_nextDayPart(), 0);
        // Attached only after the next part has settled at 0, so that start-up changes are not
        // counted.
        QSignalSpy changes(dayParts, &DayPartManager::nextDayPartChanged);
        // Left dock: the selector opens at (-4, 80) in the grid area.
        const QPointF panel = rig.gridOrigin() + QPointF(-4, 80);
        // The middle of a button 330 wide and 50 high whose corner is (60, 35) inside the panel.
        // Seen from the grid's origin that is (221, 140). The lunch button lies one button and a
        // gap of 20 lower, at (221, 210).
        const QPointF breakfast = panel + QPointF(60 + 165, 35 + 25);
        const QPointF lunch = panel + QPointF(60 + 165, 35 + 50 + 20 + 25);

        rig.tap(rig.dockButton(1));
        QTRY_VERIFY(rig.visible("dayPartSelectLandscape"));
        // Home and padlock wait while it is open.
        rig.tap(rig.dockButton(0));
        QVERIFY(postedEventsHandled());
        QVERIFY(!rig.visible("homeScreen"));

        rig.tap(breakfast);
        QTRY_VERIFY(!rig.visible("dayPartSelectLandscape"));
        QVERIFY(postedEventsHandled());
        // Breakfast is part 0 and already next, so choosing it closes the chooser without
        // reporting a change.
        QCOMPARE(changes.count(), 0);

        rig.tap(rig.dockButton(1));
        QTRY_VERIFY(rig.visible("dayPartSelectLandscape"));
        rig.tap(lunch);
        QTRY_COMPARE(dayParts->get_nextDayPart(), 1);
        QCOMPARE(changes.count(), 1);
        QVERIFY(!rig.visible("dayPartSelectLandscape"));

        // A tap on the shade closes it without a choice; the dock button toggles it.
        rig.tap(rig.dockButton(1));
        QTRY_VERIFY(rig.visible("dayPartSelectLandscape"));
        rig.tap(QPointF(700, 400));
        QTRY_VERIFY(!rig.visible("dayPartSelectLandscape"));
        rig.tap(rig.dockButton(1));
        QTRY_VERIFY(rig.visible("dayPartSelectLandscape"));
        rig.tap(rig.dockButton(1));
        QTRY_VERIFY(!rig.visible("dayPartSelectLandscape"));
        // Still the one change from the lunch button: neither closing by the shade nor by the dock
        // button may choose anything.
        QCOMPARE(changes.count(), 1);
        // The same button that did nothing while the chooser was open now works, which shows that
        // the open chooser was what held it back.
        rig.tap(rig.dockButton(0));
        QTRY_VERIFY(rig.visible("homeScreen"));
    }

    void dayPartChooserAboveTheBottomDock()
    {
        ScreenRig rig(17, 270);
        QVERIFY(ready(rig));
        auto* dayParts = rig.hub()->findChild<DayPartManager*>("daypartManager");
        QTRY_COMPARE(dayParts->get_nextDayPart(), 0);
        // 195 high, its 40-pixel stem down to 40 pixels above the dock.
        const QPointF panel(-4, 800 - 90 - 40 - 195);
        rig.tap(rig.dockButton(1));
        QTRY_VERIFY(rig.visible("dayPartSelectPortrait"));
        // The panel's top is at 800 - 90 - 40 - 195 = 475, so the lunch button is tapped at (221,
        // 605).
        rig.tap(panel + QPointF(60 + 165, 35 + 50 + 20 + 25));
        QTRY_COMPARE(dayParts->get_nextDayPart(), 1);
        QVERIFY(!rig.visible("dayPartSelectPortrait"));
    }

    void dayPartRequestFromTheSecondary()
    {
        ScreenRig rig(2, 0);
        QVERIFY(rig.root());
        QVERIFY(rig.canHeld());
        // Used in place of ready(), as this cabinet's start-up ends with the box about the missing
        // primary, which would cover the dock.
        QVERIFY(putAsidePeerBox(rig));
        auto* dayParts = rig.hub()->findChild<DayPartManager*>("daypartManager");

        // Taken before the first tap, so that messages from the start-up cannot pass for the
        // request.
        const int before = rig.canCount();
        const QPointF panel = rig.gridOrigin() + QPointF(-4, 80);
        rig.tap(rig.dockButton(1));
        QTRY_VERIFY(rig.visible("dayPartSelectLandscape"));
        // The part already next still goes to the primary, which decides.
        rig.tap(panel + QPointF(60 + 165, 35 + 25));
        QTRY_VERIFY(rig.canMessages(before).contains(single(Cm::JEXMSGSINGLE_DAYPART_REQUEST, 0)));
        QCOMPARE(dayParts->get_nextDayPart(), 0);
        QVERIFY(!rig.visible("dayPartSelectLandscape"));
    }

    // Power-interruption prompt -----------------------------------------------------

    void restorePromptKeepKeepsTheHolds()
    {
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        // A hold has to be running first, or keeping the timers would have nothing to keep.
        QVERIFY(holdByTaps(rig, 2));
        const int before = rig.canCount();

        rig.hub()->set_restoreHoldingFlag(true);
        QTRY_VERIFY(rig.visible("restorHoldingDialog"));
        QQuickItem* dialog = rig.item("restorHoldingDialog");
        QCOMPARE(property(dialog, "theTitle"), QString("Power Interrupted"));
        QCOMPARE(property(dialog, "theAcceptText"), QString("Keep active timers"));
        QCOMPARE(property(dialog, "theCancelText"), QString("Clear active timers"));
        const QByteArray block = single(Cm::JEXMSGSINGLE_RESTORATION_DIALOG_BLOCK, 1);
        const QByteArray unblock = single(Cm::JEXMSGSINGLE_RESTORATION_DIALOG_BLOCK, 0);
        QCOMPARE(restorationBlocks(rig, before), QList<QByteArray>{ block });

        // The flag flapping while the prompt is open attaches nothing twice.
        rig.hub()->set_restoreHoldingFlag(false);
        // Had the prompt's handlers been attached a second time, the accept below would send the
        // unblock message twice and the exact comparison would fail.
        rig.hub()->set_restoreHoldingFlag(true);

        // The accept button sits just above the centre of the 400 x 400 box.
        rig.tap(QPointF(400, 240 - 30));
        QTRY_VERIFY(!rig.visible("restorHoldingDialog"));
        QTRY_COMPARE(restorationBlocks(rig, before), (QList<QByteArray>{ block, unblock }));
        QVERIFY(postedEventsHandled());
        // The comparison above passes as soon as the two messages are there. Repeating it after
        // the posted events catches a third one that comes late.
        QCOMPARE(restorationBlocks(rig, before), (QList<QByteArray>{ block, unblock }));
        QVERIFY(isHoldState(tray(rig, 2)->get_trayState()));
        QVERIFY(rig.hub()->get_activelyHolding());
    }

    void restorePromptClearEndsTheHolds_data()
    {
        QTest::addColumn<bool>("byTimeout");
        QTest::newRow("Clear pressed") << false;
        QTest::newRow("no answer in time") << true;
    }

    // Both rows must end alike: holds gone, next day part announced as 0, and one block followed
    // by one unblock. Only the way the prompt ends differs.
    void restorePromptClearEndsTheHolds()
    {
        QFETCH(bool, byTimeout);
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        QVERIFY(holdByTaps(rig, 2));
        auto* dayParts = rig.hub()->findChild<DayPartManager*>("daypartManager");
        QSignalSpy dayPartLoads(dayParts, &DayPartManager::nextDayPartChanged);
        // Set before the prompt opens. 200 ms lets the timer give the answer soon, while 60000 ms
        // keeps it out of the way of the tap.
        rig.root()->setProperty("restorePromptTimeoutMs", byTimeout ? 200 : 60000);
        const int before = rig.canCount();

        rig.hub()->set_restoreHoldingFlag(true);
        QTRY_VERIFY(rig.visible("restorHoldingDialog"));
        if (!byTimeout)
            rig.tap(QPointF(400, 240 + 40 + 30));   // 40 below the accept button
        QTRY_VERIFY(!rig.visible("restorHoldingDialog"));
        QTRY_VERIFY(!isHoldState(tray(rig, 2)->get_trayState()));
        QTRY_VERIFY(!rig.hub()->get_activelyHolding());
        // At least one signal must have come before last() is read, as last() on an empty list is
        // not allowed.
        QVERIFY(dayPartLoads.count() >= 1);
        QCOMPARE(dayPartLoads.last().at(0).toInt(), 0);
        const QList<QByteArray> blocks{ single(Cm::JEXMSGSINGLE_RESTORATION_DIALOG_BLOCK, 1),
                                        single(Cm::JEXMSGSINGLE_RESTORATION_DIALOG_BLOCK, 0) };
        QTRY_COMPARE(restorationBlocks(rig, before), blocks);
        // Answered once: the timer does not clear again.
        QObject* promptTimer = screenTimer(rig, "restorePromptTimer");
        QVERIFY(promptTimer);
        // A timer left running after the Clear button would clear once more later and end holds
        // started in the meantime.
        QVERIFY(!promptTimer->property("running").toBool());
        QVERIFY(postedEventsHandled());
        QCOMPARE(restorationBlocks(rig, before), blocks);
    }

    void peerShowsTheWaitingBox()
    {
        ScreenRig rig(2, 0);
        QVERIFY(rig.root());
        // A peer never asks the question itself.
        rig.hub()->set_restoreHoldingFlag(true);
        QVERIFY(postedEventsHandled());
        QVERIFY(!rig.visible("restorHoldingDialog"));

        // The box follows this signal alone. It has no close button, so only the same signal with
        // false takes it away.
        emit rig.hub()->holdRestorationDialogBlockEnabled(true);
        QTRY_VERIFY(rig.visible("holdRestorationDialog"));
        QQuickItem* box = rig.item("holdRestorationDialog");
        QCOMPARE(property(box, "theText"),
                 QString("<b>Waiting for hold<br>restoration confirmation</b>"));
        QCOMPARE(box->property("showCloseButton").toBool(), false);
        emit rig.hub()->holdRestorationDialogBlockEnabled(false);
        QTRY_VERIFY(!rig.visible("holdRestorationDialog"));
    }

    // Inactivity --------------------------------------------------------------------

    void inactivityReturnsToTheGrid_data()
    {
        // Two rows for each of the 8 panels, 16 in all: one that the inactivity must close and one
        // where ignoreNoUserInteraction holds it open.
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("ignore");
        QTest::addColumn<bool>("closed");
        for (const char* panel : { "homeScreen", "screenColorTestPanel", "productsListPanel",
                                   "alphakb", "numericKeypad", "numericInputPanel",
                                   "uiSkinPanel", "wifiNetworkConfig" }) {
            QTest::newRow(panel) << panel << false << true;
            QTest::newRow(qPrintable(QString(panel) + " held open")) << panel << true << false;
        }
    }

    void inactivityReturnsToTheGrid()
    {
        QFETCH(QString, panel);
        QFETCH(bool, ignore);
        QFETCH(bool, closed);
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        rig.root()->setProperty("ignoreNoUserInteraction", ignore);
        // The boxes first: a box that opens ends the typing of what is under it.
        for (const char* stays : { "messageDialog", "lockScreen", "restorHoldingDialog" })
            rig.item(stays)->setVisible(true);
        rig.item(qPrintable(panel))->setVisible(true);

        // The signal is sent directly and the panel looked at without a wait, so the return to the
        // grid must be done when emit returns. The three boxes have to stay in both kinds of row.
        emit rig.hub()->noUserInteraction();
        QCOMPARE(rig.visible(qPrintable(panel)), !closed);
        for (const char* stays : { "messageDialog", "lockScreen", "restorHoldingDialog" })
            QVERIFY2(rig.visible(stays), stays);
        QVERIFY(rig.visible("pgMainGrid"));
    }

    // The hub's own timer, armed by a touch, brings the same return.
    void inactivityTimerClosesTheHomeScreen()
    {
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        // The hub notices touches as an event filter on the application. The filter and the short
        // timeout must be in place before the tap, as it is the tap that arms the timer.
        qApp->installEventFilter(rig.hub());
        rig.hub()->setUserInteractionTimeoutMs(300);
        // On a busy machine the screen may already be gone again when first looked at:
        // its opening is seen as a change.
        QSignalSpy changed(rig.item("homeScreen"), SIGNAL(visibleChanged()));
        rig.tap(rig.dockButton(0));
        QTRY_VERIFY(changed.count() >= 1);
        QTRY_VERIFY(!rig.visible("homeScreen"));
        // One change for showing and one for hiding; any more would mean that the screen opened
        // again.
        QCOMPARE(changed.count(), 2);
        qApp->removeEventFilter(rig.hub());
    }

    // The numeric entry, the keyboard and the keypad never show together.
    void keyboardsExcludeEachOther()
    {
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(rig.root());
        QQuickItem* entry = rig.item("numericInputPanel");
        // Counts how often the entry is closed from outside: once by the keyboard and once by the
        // keypad, so 2 at the end. The checks have no wait, as showing one panel must hide the
        // others before setVisible() returns.
        QSignalSpy cancelled(entry, SIGNAL(cancelled()));
        entry->setVisible(true);
        rig.item("alphakb")->setVisible(true);
        QVERIFY(!entry->isVisible());
        QCOMPARE(cancelled.count(), 1);
        rig.item("numericKeypad")->setVisible(true);
        QVERIFY(!rig.visible("alphakb"));
        entry->setVisible(true);
        QVERIFY(!rig.visible("numericKeypad"));
        QVERIFY(!rig.visible("alphakb"));
        rig.item("numericKeypad")->setVisible(true);
        QVERIFY(!entry->isVisible());
        QCOMPARE(cancelled.count(), 2);
    }

    // Language button ---------------------------------------------------------------

    void languageButtonCycles_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<bool>("peerFollows");
        QTest::newRow("single primary") << kFlippedPrimary << QStringList{ "-singledisplay" }
                                        << 180 << false;
        QTest::newRow("primary with a mirror") << 33 << QStringList() << 270 << true;
        QTest::newRow("secondary") << 2 << QStringList() << 0 << true;
    }

    void languageButtonCycles()
    {
        QFETCH(int, uiId);
        QFETCH(QStringList, options);
        QFETCH(int, rotation);
        QFETCH(bool, peerFollows);
        ScreenRig rig(uiId, rotation, options);
        QVERIFY(rig.root());
        // A cabinet that expects a peer ends its start-up with a box that has to be put aside; the
        // single one gets through ready().
        if (peerFollows)
            QVERIFY(putAsidePeerBox(rig));
        else
            QVERIFY(ready(rig));
        auto* translator = rig.hub()->findChild<Translator*>();
        QCOMPARE(translator->languageId(), 0);
        QSignalSpy cancelEdits(rig.root(), SIGNAL(cancelEdits()));
        // Only the code byte is compared, as the settings data behind it differ from step to step.
        const QByteArray settingsCode(1, char(Cm::JEXMSGSINGLE_ZQ_CONFIG_SETTINGS_DATA));
        QQuickItem* name = rig.item(rig.leftDock() ? "leftDock" : "bottomDock")
                               ->findChild<QQuickItem*>("languageName");

        // Starting from language 0, three taps lead to 1, 2 and back to 0. The second entry is the
        // code expected in the configuration file.
        const QList<QPair<int, QByteArray>> cycle{ { 1, "spa" }, { 2, "fra" }, { 0, "eng_USA" } };
        for (const auto& step : cycle) {
            const int before = rig.canCount();
            rig.tap(rig.dockButton(3));
            QTRY_COMPARE(translator->languageId(), step.first);
            // One signal for each tap so far: the step's place in the list plus one, so 1, 2 and
            // 3. This works because no two steps are equal.
            QCOMPARE(cancelEdits.count(), cycle.indexOf(step) + 1);
            // Split into lines so that the entry has to match a whole line. There is no wait, so
            // the file must be written by the time the new language is reported.
            QVERIFY(m_tree.read("/root/config.txt").split('\n').contains("languageId=" + step.second));
            QCOMPARE(property(name, "text"), translator->getLanguageName(step.first));
            bool sent = false;
            for (const QByteArray& message : rig.canMessages(before))
                sent = sent || message.startsWith(settingsCode);
            // Checks both ways: a cabinet with a peer must send its settings at every step, and a
            // single one must send none.
            QCOMPARE(sent, peerFollows);
        }
    }


    // Message boxes -----------------------------------------------------------------

    void transferFailureBoxesGoWhenClosed()
    {
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        auto* can = rig.hub()->findChild<CanbusManager*>("cbm");
        // The failure boxes are recognised as visible direct children of the main panel at z 999.
        // They come in the order they were added, so first() is the older box and last() the one
        // drawn on top.
        auto boxes = [&] {
            QList<QQuickItem*> found;
            for (QQuickItem* child : rig.item("mainPanel")->childItems()) {
                if (qFuzzyCompare(child->z(), 999) && child->isVisible())
                    found << child;
            }
            return found;
        };
        emit can->fileTxFailed("File transfer failed:<br><img src=x>%1.txt<br>File CRC error!");
        emit can->fileTxFailed("File transfer failed:<br>b.txt<br>File CRC error!");
        QTRY_COMPARE(boxes().size(), 2);
        // A name from the peer shows as typed; the program's own line breaks stay.
        const QString text = boxes().first()->property("theText").toString();
        // The tag in the file name is escaped while the <br> around it is kept. The %1 also has to
        // come through untouched, so the name must not be used as a format in which %1 is
        // replaced.
        QCOMPARE(text, QString("File transfer failed:<br>&lt;img src=x&gt;%1.txt<br>File CRC error!"));

        // The close button, 20 above the bottom of the centred box, of the box on top.
        QPointer<QQuickItem> top = boxes().last();
        rig.tap(QPointF(400, 240 + 200 - 20 - 24));
        // The guarded pointer turns null only when the box is destroyed, so hiding it would not be
        // enough. Afterwards the same point belongs to the box that lay beneath.
        QTRY_VERIFY(top.isNull());
        QCOMPARE(boxes().size(), 1);
        rig.tap(QPointF(400, 240 + 200 - 20 - 24));
        QTRY_VERIFY(boxes().isEmpty());
    }

    void programMessagesAndAlarms()
    {
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        auto* errors = rig.hub()->findChild<JexErrorController*>();
        errors->set_sibLinkBroken(true);
        QTRY_VERIFY(rig.visible("messageDialog"));
        QCOMPARE(property(rig.item("messageDialog"), "theText"),
                 QString("<b>System Error:</b><br>Modbus Link Broken."));
        // The next message uses the same box, so it is closed here to start from a hidden one.
        rig.item("messageDialog")->setVisible(false);

        auto* settings = rig.hub()->findChild<ConfigurationManager*>();
        // The program hands over plain text: its tags must be escaped so that they show as typed,
        // and its newline becomes a <br>.
        emit settings->invokeSimpleDialog("Serial#: <i>7</i>\nModel#: M", true);
        QCOMPARE(property(rig.item("messageDialog"), "theText"),
                 QString("Serial#: &lt;i&gt;7&lt;/i&gt;<br>Model#: M"));

        auto* io = rig.hub()->findChild<MasterIoManager*>();
        QSignalSpy stop(rig.hub(), &CabinetManager::stopAmbientTempAlarm);
        emit io->ambientTemperatureAlarm();
        QTRY_VERIFY(rig.visible("ambientTempAlarmDialog"));
        // Above the 999 of the transfer failure boxes, so those cannot cover the alarm.
        QCOMPARE(rig.item("ambientTempAlarmDialog")->z(), 10000.0);
        rig.tap(QPointF(400, 240 + 200 - 20 - 24));
        // Closing the box is what asks the hub to stop the alarm, and it must do so exactly once.
        QTRY_COMPARE(stop.count(), 1);
        QTRY_VERIFY(!rig.visible("ambientTempAlarmDialog"));
    }

    void serialModelNumbersDialog()
    {
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(rig.root());
        auto* settings = rig.hub()->findChild<ConfigurationManager*>();
        settings->set_modelNumber("MODEL-1");
        QQuickItem* dialog = rig.item("serialModelNumbersDialog");
        emit settings->showSerialModelNumbersDialog();
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(property(dialog, "modelNumber"), QString("MODEL-1"));
        QVERIFY(dialog->property("allowSerialModelEditing").toBool());

        // Stands in for the user's confirmation. The arguments are the serial number, the model
        // number and the store number, in that order; swapping two would still run, as all are
        // strings.
        QVERIFY(QMetaObject::invokeMethod(dialog, "accepted", Q_ARG(QString, "SN-9"),
                                          Q_ARG(QString, "MODEL-2"), Q_ARG(QString, "4711")));
        QCOMPARE(settings->get_serialNumber(), QString("SN-9"));
        QCOMPARE(settings->get_modelNumber(), QString("MODEL-2"));
        QCOMPARE(settings->get_storeNumber(), QString("4711"));
        // Confirming ends the editing that was allowed when the dialog opened.
        QVERIFY(!dialog->property("allowSerialModelEditing").toBool());
        // The numbers go to different files: the serial number to its own, the store number to the
        // general configuration. The newline in the searched text keeps a longer value such as
        // SN-99 from matching.
        QVERIFY(m_tree.read("/root/serialModelNums.txt").contains("serialNumber=SN-9\n"));
        QVERIFY(m_tree.read("/root/config.txt").contains("storeNumber=4711\n"));

        emit settings->hideSerialModelNumbersDialog();
        QTRY_VERIFY(!dialog->isVisible());
    }

    void transferProgress()
    {
        ScreenRig rig(kFlippedPrimary, 180, { "-singledisplay" });
        QVERIFY(rig.root());
        auto* can = rig.hub()->findChild<CanbusManager*>("cbm");
        // Set before the transfer starts, so that the progress timer runs at the quick pace from
        // its first reading.
        rig.root()->setProperty("progressTickMs", 20);
        can->set_fileTxfrName("/root/jexlfb.tgz");
        can->set_fileTxfrSize(0);
        can->set_fileTxfrRcvd(0);
        can->set_fileTxfrActive(true);
        QQuickItem* dialog = rig.item("progressDialog");
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(property(dialog, "theText"), QString("Firmware update in progress..."));
        // No size known yet: the first 50 % stays through the next readings.
        QObject* progressTimer = screenTimer(rig, "progressTimer");
        QVERIFY(progressTimer);
        QSignalSpy readings(progressTimer, SIGNAL(triggered()));
        // The timer must have fired before the 50 % says anything, as otherwise it could be just
        // the starting value.
        QTRY_VERIFY(readings.count() >= 2);
        QCOMPARE(dialog->property("percentComplete").toDouble(), 50.0);
        can->set_fileTxfrSize(200);
        can->set_fileTxfrRcvd(50);
        // 50 of 200 bytes received gives 25 %, which replaces the 50 % shown while the size was 0.
        QTRY_COMPARE(dialog->property("percentComplete").toDouble(), 25.0);
        // Reporting the transfer as active once more must not put the bar back to 50 %. Two fresh
        // readings have to pass before that is certain.
        can->set_fileTxfrActive(true);
        readings.clear();
        QTRY_VERIFY(readings.count() >= 2);
        QCOMPARE(dialog->property("percentComplete").toDouble(), 25.0);
        can->set_fileTxfrName("/root/productsList.txt");
        // The text follows the file's name even in mid-transfer: the products list counts as a
        // menu update, the archive before it as firmware.
        QCOMPARE(property(dialog, "theText"), QString("Menu update in progress..."));
        can->set_fileTxfrActive(false);
        QTRY_VERIFY(!dialog->isVisible());
    }
};

// Supplies main() with an application object and runs the private slots as tests. The class is
// declared in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(tst_MainScreen)
#include "tst_mainscreen.moc"
