// The list of pans the cabinet owns but no bin shows, on the main screen of a primary
// with the real pan registry: opened from the dock, refreshed while nothing is selected,
// and a de-registration that forgets the pan and stops its bin's hold.
#include "screenrig.h"
#include "screentest.h"

#include "cabinetmanager.h"
#include "nfcmanager.h"
#include "nfctagitem2.h"
#include "traybarsc.h"
#include "common/boardtree.h"
#include "common/postedevents.h"
#include "common/testmenu.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr quint64 kHiddenPan = 0xabcdef01;
constexpr int kBin = 3;

using screentest::isHoldState;

} // namespace

class tst_HiddenTags : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;

    // The overlay lies over the grid (480 x 710 above the bottom dock of a portrait
    // screen); its panel is 450 wide, 50 from the top and the bottom.
    static QPointF rowCentre(int row) { return QPointF(15 + 20 + 209, 148 + 44 * row + 12); }
    static QPointF deregisterButton() { return QPointF(240, 660 - 20 - 24); }
    static QPointF closeImage() { return QPointF(15 + 15 + 20, 50 + 15 + 20); }

    // A pan held in a bin whose reader does not see it.
    static bool holdHiddenPan(ScreenRig& rig, NFCmanager* registry)
    {
        TrayBarSc* tray = rig.hub()->trays().at(kBin);
        if (!QTest::qWaitFor([tray] { return !tray->get_productName().isEmpty(); }, kEventWaitMs))
            return false;
        if (tray->get_trayState() == TrayBarSc::TRAY_STATE_PREHEATING)
            emit tray->userClicked();
        if (!QTest::qWaitFor(
                [tray] { return tray->get_trayState() == TrayBarSc::TRAY_STATE_READY2HOLD; }, kEventWaitMs))
            return false;
        auto* pan = new NfcTagItem2;
        pan->setUid(kHiddenPan);
        pan->setPosition(quint8(kBin));
        pan->setProductId(2);
        registry->registerTag2(pan);
        rig.hub()->startBinTimer(quint8(kBin), 900, kHiddenPan);
        return QTest::qWaitFor([tray] { return isHoldState(tray->get_trayState()); }, kEventWaitMs);
    }

    // Tap the Wi-Fi icon, then hold the cabinets indicator that takes its place until the
    // list shows: how long that takes on a busy machine is not known beforehand.
    static bool openFromDock(ScreenRig& rig)
    {
        rig.tap(rig.dockButton(4));
        if (!QTest::qWaitFor([&rig] { return rig.visible("cabinetsIndicator"); }, kEventWaitMs))
            return false;
        rig.press(rig.dockButton(4));
        QQuickItem* view = rig.item("tagsNotInCabinet");
        const bool shown = QTest::qWaitFor([view] { return view->isVisible(); }, kEventWaitMs);
        rig.release(rig.dockButton(4));
        return shown;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(prepareScreenTree(m_tree));
    }

    void init()
    {
        QFile::remove(m_tree.filePath("/root/trayBarInfo.txt"));
        QFile::remove(QStringLiteral("SavedHash2.dat"));
        QFile::remove(QStringLiteral("SavedHash2.bak"));
    }

    void selectionHoldsTheListAndDeregistrationForgets()
    {
        ScreenRig rig(32, 270);
        QVERIFY(rig.root());
        QVERIFY(QTest::qWaitForWindowExposed(rig.hub()));
        QTRY_VERIFY(rig.hub()->get_holdRestoreReady());
        QTRY_VERIFY(!rig.visible("messageDialog"));
        auto* registry = rig.hub()->findChild<NFCmanager*>("nfcManager");
        QVERIFY(registry);
        QVERIFY(holdHiddenPan(rig, registry));
        QQuickItem* view = rig.item("tagsNotInCabinet");
        view->setProperty("refreshIntervalMs", 40);
        QSignalSpy rebuilt(registry, &NFCmanager::tagsNotFoundInBinsChanged);

        QVERIFY(openFromDock(rig));
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(registry->get_tagBinModel()->rowCount(), 1);
        const QModelIndex first = registry->get_tagBinModel()->index(0);
        QCOMPARE(first.data(TagBinModel::TagNumRole).toString(), QString("abcdef01"));
        QCOMPARE(first.data(TagBinModel::BinNumRole).toInt(), kBin);
        // Nothing selected: the registry rebuilds the list again and again.
        QTRY_VERIFY(rebuilt.count() >= 3);

        rig.tap(rowCentre(0));
        QTRY_COMPARE(view->property("currentIndex").toInt(), 0);
        QCOMPARE(view->property("currentTag").toString(), QString("0xabcdef01"));
        QVERIFY(view->findChild<QQuickItem*>("deregisterButton")->isVisible());
        // The refresh stops with the selection; nothing posted before rebuilds the list.
        const int whileSelected = rebuilt.count();
        QVERIFY(!view->findChild<QObject*>("hiddenTagsRefresh")->property("running").toBool());
        QVERIFY(postedEventsHandled());
        QCOMPARE(rebuilt.count(), whileSelected);

        // A tap on the selected row lets go of it, and the refresh runs again.
        rig.tap(rowCentre(0));
        QTRY_COMPARE(view->property("currentIndex").toInt(), -1);
        QCOMPARE(view->property("currentTag").toString(), QString());
        QVERIFY(!view->findChild<QQuickItem*>("deregisterButton")->isVisible());
        QTRY_VERIFY(rebuilt.count() >= whileSelected + 3);

        rig.tap(rowCentre(0));
        QTRY_COMPARE(view->property("currentIndex").toInt(), 0);
        rig.tap(deregisterButton());
        QTRY_VERIFY(!registry->doWeOwnThisTag2(kHiddenPan));
        QTRY_VERIFY(!isHoldState(rig.hub()->trays().at(kBin)->get_trayState()));
        QCOMPARE(view->property("currentIndex").toInt(), -1);
        QCOMPARE(view->property("currentTag").toString(), QString("0xabcdef01"));
        QTRY_COMPARE(registry->get_tagBinModel()->rowCount(), 0);

        // The close image hides the list.
        rig.tap(closeImage());
        QTRY_VERIFY(!view->isVisible());
    }

    void indicatorTapHidesTheList()
    {
        ScreenRig rig(32, 270);
        QVERIFY(rig.root());
        QVERIFY(QTest::qWaitForWindowExposed(rig.hub()));
        QTRY_VERIFY(!rig.visible("messageDialog"));
        QQuickItem* view = rig.item("tagsNotInCabinet");
        QVERIFY(openFromDock(rig));
        QTRY_VERIFY(view->isVisible());
        // A tap anywhere on the shade leaves it open.
        rig.tap(QPointF(5, 700));
        QVERIFY(postedEventsHandled());
        QVERIFY(view->isVisible());
        rig.tap(rig.dockButton(4));
        QTRY_VERIFY(rig.visible("cabinetsIndicator"));
        rig.tap(rig.dockButton(4));
        QTRY_VERIFY(!view->isVisible());
    }

    // Only the primary has the registry; elsewhere the list has no model.
    void noListOffThePrimary()
    {
        WarningCollector warnings;
        {
            ScreenRig rig(2, 0);
            QVERIFY(rig.root());
            QQuickItem* view = rig.item("tagsNotInCabinet");
            view->setProperty("refreshIntervalMs", 20);
            QSignalSpy refreshed(view->findChild<QObject*>("hiddenTagsRefresh"),
                                 SIGNAL(triggered()));
            view->setVisible(true);
            // The list is made and its refresh comes round a few times.
            QTRY_VERIFY(view->findChild<QQuickItem*>("hiddenTagsList"));
            QTRY_VERIFY(refreshed.count() >= 3);
            QQuickItem* list = view->findChild<QQuickItem*>("hiddenTagsList");
            QVERIFY(!list->property("model").value<QObject*>());
            QCOMPARE(list->property("count").toInt(), 0);
        }
        QVERIFY2(warnings.screenWarnings().isEmpty(),
                 qPrintable(warnings.screenWarnings().join('\n')));
    }
};

QTEST_MAIN(tst_HiddenTags)
#include "tst_hiddentags.moc"
