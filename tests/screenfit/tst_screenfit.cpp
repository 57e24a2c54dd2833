// Every screen and dialog the crew and a manager can open, on the real main screen of a
// hub built in-process, in English, Spanish and French: no visible text runs out of the
// item that holds it (unless it is elided or wrapped on purpose) and no two buttons, or a
// button and a text, lie on top of each other. One executable per cabinet (JEX_FIT_UI_ID),
// so that the four run side by side.
#include "fitcheck.h"
#include "mainscreen/screenrig.h"
#include "mainscreen/screentest.h"

#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "configurationmanager.h"
#include "masteriomanager.h"
#include "mastersync.h"
#include "translator.h"
#include "traybarsc.h"
#include "common/holdingscene.h"

#include <QImage>
#include <QQmlContext>

#ifndef JEX_FIT_UI_ID
#error "JEX_FIT_UI_ID names the cabinet"
#endif

namespace {

const char* const kLanguages[] = { "eng_USA", "spa", "fra" };

// Seconds left on each bin's hold: -1 leaves the bin ready, 0 sends it to discard, and
// 100 lies within every product's warning time. Every state shows on every cabinet.
const int kHoldSeconds[] = { 312, 100, -1, 0, 655, 930, -1, 100, 0, 770 };

// The settings pager's pages by slot.
const char* const kSettingsPages[] = { "preferences", "date and time", "language",
                                       "cabinet names", "networking", "zone diagnostics",
                                       "errors log", "password", "system information",
                                       "utilities" };

// The dialogs' texts, as the screens that open them put them.
QString translated(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

} // namespace

using namespace screentest;

class tst_ScreenFit : public QObject
{
    Q_OBJECT

    BoardTree m_tree;
    std::unique_ptr<ScreenRig> m_rig;
    double m_keypadX = 0;

    ScreenRig& rig() { return *m_rig; }
    QQuickItem* item(const char* name) { return rig().item(name); }

    // Positioners and loaders place what just became visible when a frame is made.
    void settle()
    {
        QCoreApplication::processEvents();
        rig().view()->grabFramebuffer();
        QCoreApplication::processEvents();
    }

    void setLanguage(const QString& id)
    {
        auto* translator = rig().view()->rootContext()->contextProperty("tro").value<Translator*>();
        QVERIFY(translator);
        translator->setLanguageByString(id);
        QCOMPARE(translator->get_languageIdString(), id);
    }

    QList<QQuickItem*> trayBars()
    {
        QList<QQuickItem*> bars;
        for (TrayBarSc* tray : rig().hub()->trays()) {
            QQuickItem* cell = itemBelow(rig().root(), "cell_" + tray->objectName());
            if (!cell)
                continue;
            for (QQuickItem* bar : cell->findChildren<QQuickItem*>()) {
                if (bar->property("cancelPanelOpen").isValid() && bar->isVisible())
                    bars << bar;
            }
        }
        return bars;
    }

    QQuickItem* dock()
    {
        return rig().leftDock() ? item("leftDock") : item("bottomDock");
    }

    QQuickItem* pager() { return item("serviceListView"); }

    // An overlay of the main screen shown as its owner shows it.
    QList<QQuickItem*> shown(const char* name)
    {
        QQuickItem* overlay = item(name);
        if (overlay)
            overlay->setVisible(true);
        return { overlay };
    }

    void openHome()
    {
        QVERIFY(item("homeScreen"));
        item("homeScreen")->setVisible(true);
        QTRY_VERIFY(item("homeScreen")->isVisible());
    }

    // The way the service tool opens a page: straight to it, whatever the page before
    // left pending.
    void openSettingsPage(int slot)
    {
        openHome();
        QVERIFY(QMetaObject::invokeMethod(item("homeScreen"), "showServicePage",
                                          Q_ARG(QVariant, slot)));
        QTRY_VERIFY(pager()->isVisible());
        QTRY_COMPARE(child(pager(), "servicePages")->property("currentIndex").toInt(), slot);
        QTRY_VERIFY(!rig().visible("bwi"));
    }

    void openCookbook(const char* tab)
    {
        openHome();
        tap(rig(), item("cookbookField"));
        QTRY_VERIFY(item("productsListPanel")->isVisible());
        tap(rig(), child(item("productsListPanel"), tab));
        settle();
    }

    // Opens a scene and gives the items to look over; an empty list skips the scene here.
    QList<QQuickItem*> open(const QString& scene)
    {
        CabinetManager* hub = rig().hub();
        QQuickItem* panel = item("mainPanel");
        if (scene == "grid")
            return { panel };
        if (scene == "grid asking reset") {
            for (QQuickItem* bar : trayBars()) {
                const int state = bar->property("thestate").toInt();
                if (state == TrayBarSc::TRAY_STATE_STANDARD || state == TrayBarSc::TRAY_STATE_WARNING)
                    rig().tapItem(child(bar, "background"));
            }
            return { panel };
        }
        if (scene == "grid with mismatches") {
            for (int bin = 0; bin < 3; ++bin)
                hub->showProductMismatch(quint8(bin), true, bin + 1);
            return { panel };
        }
        if (scene == "cabinets on the network") {
            QQuickItem* wifi = itemBelow(dock(), "wifiButton");
            if (!wifi || !wifi->isVisible())
                return {};
            tap(rig(), itemBelow(dock(), "wifiButton"));
            return { dock() };
        }
        if (scene == "day-part chooser") {
            tap(rig(), itemBelow(dock(), "dayPartButton"));
            return { dock(), item(rig().leftDock() ? "dayPartSelectLandscape" : "dayPartSelectPortrait") };
        }
        if (scene == "pans not in bins") {
            return shown("tagsNotInCabinet");
        }
        if (scene == "home") {
            openHome();
            return { item("homeScreen") };
        }
        if (scene == "import refused while holding") {
            openHome();
            tap(rig(), item("usbField"));
            return { item("messageDialog") };
        }
        if (scene == "lock") {
            return shown("lockScreen");
        }
        if (scene == "power-interruption prompt") {
            hub->set_restoreHoldingFlag(false);
            hub->set_restoreHoldingFlag(true);
            return { item("restorHoldingDialog") };
        }
        if (scene == "waiting for restoration") {
            emit hub->holdRestorationDialogBlockEnabled(true);
            return { item("holdRestorationDialog") };
        }
        if (scene == "over-temperature alarm") {
            auto* io = rig().view()->rootContext()->contextProperty("masterIOmanager").value<MasterIoManager*>();
            if (!io)
                return {};
            emit io->ambientTemperatureAlarm();
            return { item("ambientTempAlarmDialog") };
        }
        if (scene == "firmware transfer" || scene == "menu transfer") {
            auto* cbm = hub->findChild<CanbusManager*>("cbm");
            cbm->set_fileTxfrName(scene == "firmware transfer" ? "jexlfb.tar" : "menu.txt");
            cbm->set_fileTxfrSize(1000);
            cbm->set_fileTxfrRcvd(500);
            cbm->set_fileTxfrActive(true);
            return { item("progressDialog") };
        }
        if (scene == "invalid id") {
            return shown("orientationIdDialog");
        }
        if (scene == "delete question") {
            QQuickItem* dialog = item("acceptCancelDialog");
            dialog->setProperty("theTitle", translated("ProductsListPanel", "Delete product"));
            dialog->setProperty("theText", translated("ProductsListPanel",
                                "Product will be removed from day-part(s)<br>assignments"));
            dialog->setVisible(true);
            return { dialog };
        }
        if (scene == "busy") {
            return shown("bwi");
        }
        if (scene == "serial and model numbers") {
            emit store(rig())->showSerialModelNumbersDialog();
            return { item("serialModelNumbersDialog") };
        }
        if (scene == "wi-fi settings") {
            return shown("wifiNetworkConfig");
        }
        if (scene == "display test") {
            return shown("screenColorTestPanel");
        }
        if (scene == "keyboard") {
            return shown("alphakb");
        }
        if (scene == "keypad") {
            return shown("numericKeypad");
        }
        if (scene == "keypad dragged left" || scene == "keypad dragged right") {
            // A finger on the keypad's bar, drawn to the panel's edge.
            QQuickItem* keypad = shown("numericKeypad").first();
            settle();
            m_keypadX = keypad->x();
            QQuickItem* panel = item("mainPanel");
            const QPointF bar = keypad->mapToItem(panel, QPointF(keypad->width() / 2, 25));
            const double edge = scene.endsWith("left") ? 5 : panel->width() - 5;
            // Through the view's own coordinates, which the turned panel maps to.
            QQuickWidget* view = rig().view();
            const auto onGlass = [&](double x) { return panel->mapToScene(QPointF(x, bar.y())).toPoint(); };
            QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, onGlass(bar.x()));
            for (int step = 1; step <= 12; ++step)
                QTest::mouseMove(view, onGlass(bar.x() + (edge - bar.x()) * step / 12));
            QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, onGlass(edge));
            return { keypad };
        }
        if (scene == "numeric entry") {
            return shown("numericInputPanel");
        }
        if (scene.startsWith("settings: ")) {
            const int slot = 1 + int(std::find_if(std::begin(kSettingsPages), std::end(kSettingsPages),
                                                  [&](const char* page) { return scene.endsWith(page); })
                                     - std::begin(kSettingsPages));
            openSettingsPage(slot);
            return { pager() };
        }
        if (scene == "cookbook: products") {
            openCookbook("productsTabButton");
            return { item("productsListPanel") };
        }
        if (scene == "cookbook: groups") {
            openCookbook("groupsTabButton");
            return { item("productsListPanel") };
        }
        if (scene == "cookbook: day parts") {
            openCookbook("dayPartsTabButton");
            return { item("productsListPanel") };
        }
        return {};
    }

    void close(const QString& scene)
    {
        CabinetManager* hub = rig().hub();
        for (TrayBarSc* tray : hub->trays())
            emit tray->closeCancelPanel();
        if (scene == "grid with mismatches") {
            for (int bin = 0; bin < 3; ++bin)
                hub->showProductMismatch(quint8(bin), false, bin + 1);
        }
        if (scene == "firmware transfer" || scene == "menu transfer")
            hub->findChild<CanbusManager*>("cbm")->set_fileTxfrActive(false);
        if (scene == "waiting for restoration")
            emit hub->holdRestorationDialogBlockEnabled(false);
        if (scene == "power-interruption prompt" && item("restorHoldingDialog")->isVisible())
            tap(rig(), child(item("restorHoldingDialog"), "acceptButton"));
        rig().root()->setProperty("dayPartSelectorOpen", false);
        // The cabinets indicator gives the Wi-Fi icon its place back by itself.
        if (QQuickItem* indicator = itemBelow(dock(), "cabinetsIndicator"))
            QTRY_VERIFY(!indicator->isVisible());
        for (const char* name : { "tagsNotInCabinet", "messageDialog", "lockScreen",
                                  "ambientTempAlarmDialog", "orientationIdDialog",
                                  "acceptCancelDialog", "bwi", "serialModelNumbersDialog",
                                  "wifiNetworkConfig", "screenColorTestPanel", "alphakb",
                                  "numericKeypad", "numericInputPanel" }) {
            if (QQuickItem* shown = item(name))
                shown->setVisible(false);
        }
        if (scene.startsWith("keypad dragged"))
            item("numericKeypad")->setX(m_keypadX);
        if (pager())
            pager()->setVisible(false);
        for (const char* name : { "productsListPanel", "homeScreen" }) {
            if (QQuickItem* shown = item(name))
                shown->setVisible(false);
        }
        settle();
    }

    // White digits need a dark ground: the lock screen's count is read on what lies
    // behind it, here grabbed with the count hidden.
    void checkLockCountReadable(QStringList& faults)
    {
        QQuickItem* count = itemBelow(item("lockScreen"), "countText");
        if (!count) {
            faults << "lock screen without its count";
            return;
        }
        const QRectF letters = FitCheck::paintedRect(count);
        count->setVisible(false);
        settle();
        const QImage ground = rig().view()->grabFramebuffer();
        count->setVisible(true);
        settle();
        double sum = 0;
        int n = 0;
        const QRect r = letters.toAlignedRect().intersected(ground.rect());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                sum += qGray(ground.pixel(x, y));
                ++n;
            }
        }
        if (n == 0 || sum / n > 110)
            faults << QStringLiteral("lock screen: white count on a light ground (mean grey %1)")
                          .arg(n ? sum / n : -1);
    }

    // The chooser's stem, above the bottom dock, runs into the dock in the dock's colour
    // (no line or gap where they meet), and the chooser lays nothing over the dock: the
    // dock looks the same with it open and closed.
    void checkDayPartStemMeetsDock(QStringList& faults)
    {
        QQuickItem* panel = item("dayPartSelectPortrait");
        QQuickItem* bottom = item("bottomDock");
        const QImage open = rig().view()->grabFramebuffer();
        rig().root()->setProperty("dayPartSelectorOpen", false);
        settle();
        const QImage closed = rig().view()->grabFramebuffer();
        rig().root()->setProperty("dayPartSelectorOpen", true);
        settle();
        const QColor dockColour = bottom->property("color").value<QColor>();
        // Panel coordinates: the dock's top edge, and the stem 64 past the area's 30-pixel
        // inset, 90 wide.
        const double top = bottom->mapToItem(panel, QPointF(0, 0)).y();
        const double left = 30 + 64;
        const double right = left + 90;
        const auto at = [&](double x, double y) {
            return panel->mapToScene(QPointF(x, y + 0.5)).toPoint();
        };
        QStringList seam;
        QStringList laidOver;
        for (double x = left - 20; x <= right + 20; x += 2) {
            for (double y = top - 12; y < top; y += 1) {
                const QPoint p = at(x, y);
                const QColor c(open.pixel(p));
                const bool inStem = x >= left + 2 && x <= right - 2;
                if (inStem && (qAbs(c.red() - dockColour.red()) > 8 || qAbs(c.green() - dockColour.green()) > 8
                               || qAbs(c.blue() - dockColour.blue()) > 8))
                    seam << QStringLiteral("(%1,%2)").arg(x).arg(y - top);
            }
            for (double y = top; y < top + 16; y += 1) {
                const QPoint p = at(x, y);
                if (open.pixel(p) != closed.pixel(p))
                    laidOver << QStringLiteral("(%1,%2)").arg(x).arg(y - top);
            }
        }
        if (!seam.isEmpty())
            faults << QStringLiteral("day-part chooser: the stem is not in the dock's colour just "
                                     "above the dock (panel x, y from the dock's top): %1")
                          .arg(seam.mid(0, 12).join(' '));
        if (!laidOver.isEmpty())
            faults << QStringLiteral("day-part chooser: draws over the dock (panel x, y from the "
                                     "dock's top): %1").arg(laidOver.mid(0, 12).join(' '));
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<trayInfo>("trayInfo");
        QVERIFY(holdingscene::prepare(m_tree));
        QVERIFY(QDir::setCurrent(m_tree.filePath("/root")));
        m_rig.reset(new ScreenRig(JEX_FIT_UI_ID, 0));
        QVERIFY(rig().root());
        QVERIFY(QTest::qWaitForWindowExposed(rig().hub()));
        QVERIFY(holdingscene::waitForStartUp(rig().hub()));
        // A controller that expects a peer says at the end of its start-up that none came.
        if (rig().hub()->get_hasMirrorDisplay() || rig().hub()->get_hasSecondaryDisplay()) {
            auto* sync = rig().hub()->findChild<MasterSync*>("syncMgr");
            QTRY_VERIFY(sync->get_syncStatus().contains("NOT FOUND"));
        }
        item("messageDialog")->setVisible(false);
        const QList<TrayBarSc*>& trays = rig().hub()->trays();
        for (int i = 0; i < trays.size(); ++i) {
            const int seconds = kHoldSeconds[i % int(std::size(kHoldSeconds))];
            if (seconds >= 0)
                QVERIFY(holdingscene::startHold(rig().hub(), trays.at(i)->get_binNumber(), seconds));
        }
        // The warnings show at the first tick.
        QTRY_VERIFY(std::any_of(trays.begin(), trays.end(), [](TrayBarSc* t) {
            return t->get_trayState() == TrayBarSc::TRAY_STATE_WARNING; }));
    }

    void cleanupTestCase() { m_rig.reset(); }

    void screen_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("language");
        QStringList scenes{ "grid", "grid asking reset", "grid with mismatches",
                            "cabinets on the network", "day-part chooser", "pans not in bins",
                            "home", "import refused while holding", "lock",
                            "power-interruption prompt", "waiting for restoration",
                            "over-temperature alarm", "firmware transfer", "menu transfer",
                            "invalid id", "delete question", "busy", "serial and model numbers",
                            "wi-fi settings", "display test", "keyboard", "keypad",
                            "keypad dragged left", "keypad dragged right", "numeric entry" };
        for (const char* page : kSettingsPages)
            scenes << QStringLiteral("settings: ") + page;
        scenes << "cookbook: products" << "cookbook: groups" << "cookbook: day parts";
        for (const char* language : kLanguages) {
            for (const QString& scene : scenes)
                QTest::newRow(qPrintable(scene + ", " + language)) << scene << QString(language);
        }
    }

    void screen()
    {
        QFETCH(QString, scene);
        QFETCH(QString, language);
        setLanguage(language);
        const QList<QQuickItem*> roots = open(scene);
        if (roots.isEmpty()) {
            close(scene);
            QSKIP("not on this cabinet");
        }
        for (QQuickItem* root : roots) {
            QVERIFY2(root, qPrintable(scene + ": an item of it is missing"));
            QTRY_VERIFY2(root->isVisible(), qPrintable(scene));
        }
        settle();
        FitCheck fit(item("mainPanel"));
        QStringList faults = fit.check(roots);
        // The dock's icons stay in sight beside the transfer's card, which stays up for
        // minutes.
        if (scene.endsWith("transfer")) {
            QQuickItem* icons = dock();
            faults << fit.boxesOver(icons->mapRectToScene(QRectF(0, 0, icons->width(), icons->height())),
                                    "the dock's icons");
        }
        if (scene == "lock")
            checkLockCountReadable(faults);
        if (scene == "day-part chooser" && !rig().leftDock())
            checkDayPartStemMeetsDock(faults);
        close(scene);
        for (QString& fault : faults)
            fault.prepend(QStringLiteral("UI id %1, %2, %3: ").arg(JEX_FIT_UI_ID).arg(scene, language));
        QVERIFY2(faults.isEmpty(), qPrintable('\n' + faults.join('\n')));
    }
};

QTEST_MAIN(tst_ScreenFit)
#include "tst_screenfit.moc"
