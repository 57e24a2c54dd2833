// The settings pager and the updates pager on the real main screen of a hub built
// in-process, with the real settings store in a private board tree: pages are reached,
// unlocked and relocked by taps on the glass, codes are typed on the main screen's
// numeric panel. Every decision must reach the store as passcodeEntered or
// programModeExited, and no typed or stored code may appear in a log line or in the
// cloud events of the entries.
#include "mainscreen/screentest.h"
#include "common/touchtaker.h"
#include "common/logcapture.h"
#include "common/postedevents.h"
#include "bininfo.h"
#include "configurationmanager.h"
#include "jexkivo.h"
#include "masteriomanager.h"
#include "translator.h"

#include <QQmlContext>
#include <QSignalSpy>

namespace {

const int kLandscapePrimary = 21;
const int kPortraitPrimary = 17;
const int kSecondary = 2;
const int kNfcLandscapePrimary = 12;
const int kNfcPortraitPrimary = 32;
// Stored Wi-Fi settings: a network that gives the address.
const char* const kWifiByDhcp = "wifiSSID=Kitchen\nwifiEnabled=1\nwifiStaticIp=0\n";
// A network with an address of its own: the address boxes take the keypad.
const char* const kWifiStatic = "wifiSSID=Kitchen\nwifiEnabled=1\nwifiStaticIp=1\n"
                                "wifiIpAddr=192.168.1.20\nwifiNetmask=255.255.255.0\n"
                                "wifiGateway=192.168.1.1\n";

// The pages of the settings pager by slot; the ends are copies of their own.
const char* const kSlotPages[12] = {
    "utilitiesCopyPage", "preferencesPage",     "dateTimePage",     "languagePage",
    "cabinetNamePanel2", "networkingPage",      "heaterServicePanel", "errorLogPanel",
    "passwordPage",      "systemInformationPage", "utilitiesPage",  "preferencesCopyPage"
};

} // namespace

using namespace screentest;

class tst_PagerScreens : public QObject
{
    Q_OBJECT

    BoardTree m_tree;
    QStringList m_log;

    // Every access code the store holds now.
    static QStringList codesOf(ScreenRig& rig)
    {
        ConfigurationManager* codes = store(rig);
        return { codes->get_passwdL1(), codes->get_passwdL2(),     codes->get_passwdL3(),
                 codes->get_passwdL4(), codes->get_passwdKwoAccess(), codes->get_passwdKwoKIvO() };
    }

    static QQuickItem* settingsPager(ScreenRig& rig) { return rig.item("serviceListView"); }
    static QQuickItem* updatesPager(ScreenRig& rig) { return rig.item("updatesListView"); }
    static QQuickItem* pages(ScreenRig& rig) { return child(settingsPager(rig), "servicePages"); }
    static int currentSlot(ScreenRig& rig) { return pages(rig)->property("currentIndex").toInt(); }

    // Up, synchronised (a secondary without its primary gives up waiting), and no
    // start-up message over the screen.
    static void waitReady(ScreenRig& rig)
    {
        QVERIFY(rig.root());
        QVERIFY(QTest::qWaitForWindowExposed(rig.hub()));
        if (rig.hub()->get_iAmMaster()) {
            QVERIFY(QTest::qWaitFor([&] { return rig.hub()->get_holdRestoreReady(); }, kEventWaitMs));
            if (QTest::qWaitFor([&] { return !rig.visible("messageDialog"); }, 5000))
                return;
        } else {
            auto* sync = rig.hub()->findChild<MasterSync*>(QStringLiteral("syncMgr"));
            QVERIFY(QTest::qWaitFor([&] {
                const QString status = sync->get_syncStatus();
                return status.contains("Waiting for Primary UI") || status.contains("NOT FOUND");
            }, kEventWaitMs));
            // The box that says so shows as the status is set.
        }
        closeMessage(rig);
    }

    static void openHome(ScreenRig& rig)
    {
        waitReady(rig);
        rig.item("homeScreen")->setVisible(true);
        QCoreApplication::processEvents();
    }

    static void openSettings(ScreenRig& rig)
    {
        openHome(rig);
        tap(rig, rig.item("settingsField"));
        QTRY_VERIFY(settingsPager(rig)->isVisible());
    }

    static void openUpdates(ScreenRig& rig)
    {
        openHome(rig);
        tap(rig, rig.item("usbField"));
        QTRY_VERIFY(updatesPager(rig)->isVisible());
    }

    // Through the chooser under the dots: its button i shows slot i + 1.
    static void goToSlot(ScreenRig& rig, int slot)
    {
        tap(rig, child(settingsPager(rig), "pageDotsArea"));
        QObject* current = pages(rig)->property("currentItem").value<QObject*>();
        QTRY_VERIFY2(child(settingsPager(rig), "pageChooser")->isVisible(),
                     qPrintable(QString::number(currentSlot(rig)) + " "
                                + text(current, "objectName") + " modified "
                                + text(current, "itemModified")));
        const QByteArray button = "chooserButton" + QByteArray::number(slot - 1);
        tap(rig, child(settingsPager(rig), button.constData()));
        QTRY_COMPARE(currentSlot(rig), slot);
        QTRY_VERIFY(!child(settingsPager(rig), "pageChooser")->isVisible());
        // The Errors Log page reads the log behind the busy indicator.
        QTRY_VERIFY(!rig.visible("bwi"));
    }

    static void tapLock(ScreenRig& rig, QQuickItem* pager) { tap(rig, child(pager, "pageLock")); }

    // The Wi-Fi Networking page, unlocked with the service code.
    static void openWifiPage(ScreenRig& rig)
    {
        openSettings(rig);
        goToSlot(rig, 5);
        tapLock(rig, settingsPager(rig));
        typeCode(rig, store(rig)->get_passwdL2());
        QTRY_VERIFY(!rig.visible("numericInputPanel"));
    }

    // The cloud events of code entries and relocking, as the link would send them.
    static QStringList entryEvents(const QSignalSpy& sent)
    {
        QStringList events;
        for (const QList<QVariant>& call : sent) {
            const QString event = call.at(0).toString();
            if (event.contains(QLatin1String("passcodeEntered"))
                || event.contains(QLatin1String("programMode")))
                events << event;
        }
        return events;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(prepareScreenTree(m_tree));
        QVERIFY(m_tree.addNoOpSync());
        logcapture::install(&m_log, false);
    }

    void cleanupTestCase() { logcapture::remove(); }

    void init()
    {
        QFile::remove(m_tree.filePath("/root/config.txt"));
        QFile::remove(m_tree.filePath("/root/trayBarInfo.txt"));
    }

    // Loading ----------------------------------------------------------------------

    void everyPageLoadsCleanly_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("rotation");
        QTest::newRow("21 landscape primary") << kLandscapePrimary << 0;
        QTest::newRow("17 portrait primary") << kPortraitPrimary << 270;
        QTest::newRow("2 secondary") << kSecondary << 0;
        QTest::newRow("32 portrait primary with NFC") << 32 << 270;
    }

    void everyPageLoadsCleanly()
    {
        QFETCH(int, uiId);
        QFETCH(int, rotation);
        WarningCollector warnings;
        {
            ScreenRig rig(uiId, rotation);
            QVERIFY(rig.root());
            openSettings(rig);
            QCOMPARE(currentSlot(rig), 1);
            for (int slot = 1; slot <= 10; ++slot) {
                goToSlot(rig, slot);
                if (QTest::currentTestFailed())
                    return;
                QVERIFY(!rig.visible("numericInputPanel"));
                // The pages fill what the dock leaves.
                QQuickItem* list = pages(rig);
                QCOMPARE(list->width(), rig.portrait() ? 480.0 : 710.0);
                QCOMPARE(list->height(), rig.portrait() ? 710.0 : 480.0);
            }
            // The dock: a column on the left, or a bar under the pages in portrait.
            QQuickItem* dock = rig.item("serviceDock");
            QCOMPARE(dock->y(), rig.portrait() ? 710.0 : 0.0);
            QCOMPARE(dock->width(), rig.portrait() ? 480.0 : 90.0);
            tap(rig, child(rig.item("serviceDock"), "returnButton"));
            QTRY_VERIFY(!settingsPager(rig)->isVisible());
            openUpdates(rig);
            tap(rig, child(rig.item("updatesDock"), "returnButton"));
            QTRY_VERIFY(!updatesPager(rig)->isVisible());
            // The main screen is back on the glass and what the closing posted has run.
            rig.showFrame();
            QVERIFY(postedEventsHandled());
        }
        QVERIFY2(warnings.screenWarnings().isEmpty(),
                 qPrintable(warnings.screenWarnings().join('\n')));
    }

    // Access levels of the settings pager --------------------------------------------

    void settingsLevels_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("code");
        // A code made equal to the one named here before the entry, or nothing.
        QTest::addColumn<QString>("sameAs");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("itemName");

        QTest::newRow("cloud code on Utilities gives 6")
            << 10 << "passwdKwoKIvO" << "" << 6 << "UtilitiesPanel";
        QTest::newRow("access code on Utilities gives 5")
            << 10 << "passwdKwoAccess" << "" << 5 << "UtilitiesPanel";
        QTest::newRow("access code equal to the level-2 code gives 2")
            << 10 << "passwdKwoAccess" << "passwdL2" << 2 << "UtilitiesPanel";
        QTest::newRow("cloud code elsewhere fails")
            << 9 << "passwdKwoKIvO" << "" << 0 << "SystemInformationPanel";
        QTest::newRow("manager code opens Date & Time")
            << 2 << "passwdL1" << "" << 1 << "DateTimePanel";
        QTest::newRow("manager code is short of level 2")
            << 9 << "passwdL1" << "" << 0 << "SystemInformationPanel";
        QTest::newRow("service code opens System Information")
            << 9 << "passwdL2" << "" << 2 << "SystemInformationPanel";
        QTest::newRow("service code opens Errors Log") << 7 << "passwdL2" << "" << 2
                                                       << "ErrorsLogPanel";
        QTest::newRow("level-4 code opens nothing")
            << 2 << "passwdL4" << "" << 0 << "DateTimePanel";
        QTest::newRow("empty entry fails") << 8 << "" << "" << 0 << "PasswordPanel";
        QTest::newRow("wrong code fails") << 4 << "1234" << "" << 0 << "CabinetNamesPanel";
    }

    void settingsLevels()
    {
        QFETCH(int, slot);
        QFETCH(QString, code);
        QFETCH(QString, sameAs);
        QFETCH(int, level);
        QFETCH(QString, itemName);

        ScreenRig rig(kLandscapePrimary, 0);
        ConfigurationManager* codes = store(rig);
        if (!sameAs.isEmpty())
            codes->setProperty(qPrintable(code), codes->property(qPrintable(sameAs)));
        const QString typed =
            code.startsWith(QLatin1String("passwd")) ? codes->property(qPrintable(code)).toString()
                                                     : code;
        QSignalSpy entered(codes, &ConfigurationManager::passcodeEntered);
        QSignalSpy exited(codes, &ConfigurationManager::programModeExited);

        openSettings(rig);
        goToSlot(rig, slot);
        QObject* page = pages(rig)->property("currentItem").value<QObject*>();
        QVERIFY(page);
        QCOMPARE(text(page, "itemName"), itemName);
        QVERIFY(page->property("itemLocked").toBool());
        const int lockLevel = page->property("lockLevel").toInt();

        tapLock(rig, settingsPager(rig));
        typeCode(rig, typed);

        QCOMPARE(entered.count(), 1);
        QCOMPARE(entered.at(0).at(0).toString(), itemName);
        if (level > 0) {
            QCOMPARE(entered.at(0).at(1).toInt(), level);
            QCOMPARE(entered.at(0).at(2).toBool(), true);
            QVERIFY(!page->property("itemLocked").toBool());
            QCOMPARE(page->property("unlockedLevel").toInt(), level);
            QTRY_VERIFY(!rig.visible("numericInputPanel"));
            QCOMPARE(settingsPager(rig)->property("attempts").toInt(), 0);

            // The lock closes the page again and reports the level it was opened with.
            tapLock(rig, settingsPager(rig));
            QVERIFY(page->property("itemLocked").toBool());
            QCOMPARE(page->property("unlockedLevel").toInt(), 0);
            QCOMPARE(exited.count(), 1);
            QCOMPARE(exited.at(0).at(0).toString(), itemName);
            QCOMPARE(exited.at(0).at(1).toInt(), level);
        } else {
            QCOMPARE(entered.at(0).at(1).toInt(), lockLevel);
            QCOMPARE(entered.at(0).at(2).toBool(), false);
            QVERIFY(page->property("itemLocked").toBool());
            QVERIFY(rig.visible("numericInputPanel"));
            QCOMPARE(text(entryPanel(rig), "input_text"), QString("ERROR"));
            QCOMPARE(settingsPager(rig)->property("attempts").toInt(), 1);
        }
    }

    // The customer codes unlock the Utilities page's own options, level 6 the cloud one.
    void levelThreeUnlocksEveryLockablePage_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::newRow("primary") << kLandscapePrimary;
        QTest::newRow("secondary: the dimmed locks stay shut") << kSecondary;
    }

    void levelThreeUnlocksEveryLockablePage()
    {
        QFETCH(int, uiId);
        ScreenRig rig(uiId, 0);
        ConfigurationManager* codes = store(rig);
        QSignalSpy entered(codes, &ConfigurationManager::passcodeEntered);
        openSettings(rig);
        goToSlot(rig, 8);
        tapLock(rig, settingsPager(rig));
        typeCode(rig, codes->get_passwdL3());

        QCOMPARE(entered.count(), 1);
        QCOMPARE(entered.at(0).at(1).toInt(), 3);
        QCOMPARE(message(rig), QString("All service panels unlocked!"));
        QCOMPARE(currentSlot(rig), 8);
        QTRY_VERIFY(!rig.visible("numericInputPanel"));

        const bool primary = uiId == kLandscapePrimary;
        for (int slot = 0; slot < 12; ++slot) {
            QObject* page = rig.item(kSlotPages[slot]);
            QVERIFY2(page, kSlotPages[slot]);
            const int lockLevel = page->property("lockLevel").toInt();
            if (lockLevel > 0) {
                QVERIFY2(!page->property("itemLocked").toBool(), kSlotPages[slot]);
                QCOMPARE(page->property("unlockedLevel").toInt(), 3);
            } else if (lockLevel < 0) {
                QVERIFY2(page->property("itemLocked").toBool(), kSlotPages[slot]);
            }
        }
        for (int slot : { 0, 10 })
            QCOMPARE(rig.item(kSlotPages[slot])->property("itemLocked").toBool(), !primary);
    }

    // A dimmed lock does nothing, and neither does a tap on its page.
    void secondaryUtilitiesCannotBeUnlocked()
    {
        ScreenRig rig(kSecondary, 0);
        openSettings(rig);
        goToSlot(rig, 10);
        QQuickItem* lock = child(settingsPager(rig), "pageLock");
        QVERIFY(lock->isVisible());
        // The touch area's own switch: the item itself stays enabled.
        QVERIFY(!lock->property("enabled").toBool());
        tap(rig, lock);
        QObject* page = pages(rig)->property("currentItem").value<QObject*>();
        tap(rig, qobject_cast<QQuickItem*>(page));
        QVERIFY(postedEventsHandled());
        QVERIFY(!rig.visible("numericInputPanel"));
        QVERIFY(page->property("itemLocked").toBool());
    }

    void sixthFailureEndsCodeEntry()
    {
        ScreenRig rig(kLandscapePrimary, 0);
        ConfigurationManager* codes = store(rig);
        QSignalSpy entered(codes, &ConfigurationManager::passcodeEntered);
        openSettings(rig);
        goToSlot(rig, 2);
        tapLock(rig, settingsPager(rig));
        for (int i = 1; i <= 5; ++i) {
            typeCode(rig, QStringLiteral("13579"));
            QCOMPARE(text(entryPanel(rig), "input_text"), QString("ERROR"));
            QVERIFY(rig.visible("numericInputPanel"));
        }
        typeCode(rig, QStringLiteral("13579"));
        QTRY_VERIFY(!rig.visible("numericInputPanel"));
        QCOMPARE(message(rig), QString("Too many failed attempts.<br>Call service."));
        QCOMPARE(entered.count(), 6);
        for (const QList<QVariant>& call : entered)
            QCOMPARE(call.at(2).toBool(), false);
        closeMessage(rig);

        // From now on the lock shows the message instead of the entry, on every page.
        goToSlot(rig, 9);
        tapLock(rig, settingsPager(rig));
        QVERIFY(postedEventsHandled());
        QVERIFY(!rig.visible("numericInputPanel"));
        QCOMPARE(message(rig), QString("Too many failed attempts.<br>Call service."));
        QCOMPARE(entered.count(), 6);

        // The updates pager counts on its own.
        closeMessage(rig);
        tap(rig, child(rig.item("serviceDock"), "returnButton"));
        openUpdates(rig);
        tapLock(rig, updatesPager(rig));
        QTRY_VERIFY(rig.visible("numericInputPanel"));
    }

    void acceptedCodeResetsTheCount()
    {
        ScreenRig rig(kLandscapePrimary, 0);
        openSettings(rig);
        goToSlot(rig, 2);
        tapLock(rig, settingsPager(rig));
        for (int i = 0; i < 5; ++i)
            typeCode(rig, QStringLiteral("13579"));
        QCOMPARE(settingsPager(rig)->property("attempts").toInt(), 5);
        typeCode(rig, store(rig)->get_passwdL1());
        QCOMPARE(settingsPager(rig)->property("attempts").toInt(), 0);
        QTRY_VERIFY(!rig.visible("numericInputPanel"));
    }

    // Relocking a page with changes pending is refused; cancelling the entry changes
    // nothing.
    void relockNeedsChangesSettled()
    {
        ScreenRig rig(kLandscapePrimary, 0);
        ConfigurationManager* codes = store(rig);
        QSignalSpy entered(codes, &ConfigurationManager::passcodeEntered);
        QSignalSpy exited(codes, &ConfigurationManager::programModeExited);
        openSettings(rig);
        goToSlot(rig, 8);
        tapLock(rig, settingsPager(rig));
        QTRY_VERIFY(rig.visible("numericInputPanel"));
        tap(rig, child(entryPanel(rig), "cancelButton"));
        QTRY_VERIFY(!rig.visible("numericInputPanel"));
        QCOMPARE(entered.count(), 0);

        tapLock(rig, settingsPager(rig));
        typeCode(rig, codes->get_passwdL1());
        QObject* page = rig.item("passwordPage");
        QVERIFY(!page->property("itemLocked").toBool());
        page->setProperty("itemModified", true);
        QVERIFY(!rig.item("serviceDock")->property("returnEnabled").toBool());
        tapLock(rig, settingsPager(rig));
        QCOMPARE(message(rig), QString("Changes pending. Please accept or cancel before re-locking."));
        QVERIFY(!page->property("itemLocked").toBool());
        QCOMPARE(exited.count(), 0);
    }

    // The heater page: no code entry while products are held; a test in force holds the
    // lock, the return button and the inactivity return.
    void zoneDiagnosticsGuards()
    {
        ScreenRig rig(kLandscapePrimary, 0);
        openSettings(rig);
        goToSlot(rig, 6);
        QQuickItem* page = rig.item("heaterServicePanel");
        QQuickItem* lock = child(settingsPager(rig), "pageLock");
        rig.hub()->setProperty("activelyHolding", true);
        tap(rig, lock);
        QCOMPARE(message(rig), QString("Heater test unavailable<br>while timers are active!"));
        QVERIFY(!rig.visible("numericInputPanel"));
        closeMessage(rig);
        rig.hub()->setProperty("activelyHolding", false);

        tap(rig, lock);
        typeCode(rig, store(rig)->get_passwdL2());
        QTRY_VERIFY(!page->property("itemLocked").toBool());
        page->setProperty("itemModified", true);
        QVERIFY(!lock->property("enabled").toBool());
        QVERIFY(!rig.item("serviceDock")->property("returnEnabled").toBool());
        QVERIFY(rig.root()->property("ignoreNoUserInteraction").toBool());
        emit rig.hub()->noUserInteraction();
        QVERIFY(settingsPager(rig)->isVisible());
        page->setProperty("itemModified", false);
        QVERIFY(!rig.root()->property("ignoreNoUserInteraction").toBool());
        QVERIFY(lock->property("enabled").toBool());
    }

    // Products held: the all-pages code opens every lockable page but the heater page,
    // which says why when touched, so nothing typed there reaches the heaters or fans.
    // Without a hold the same code opens it and typed values go to the bins.
    void levelThreeAndZoneDiagnostics_data()
    {
        QTest::addColumn<bool>("holding");
        QTest::newRow("hold running: stays shut") << true;
        QTest::newRow("no hold: opens") << false;
    }

    void levelThreeAndZoneDiagnostics()
    {
        QFETCH(bool, holding);
        const int heldBin = 2;
        ScreenRig rig(kLandscapePrimary, 0);
        waitReady(rig);
        if (holding) {
            QVERIFY(holdByTaps(rig, heldBin));
            QTRY_VERIFY(rig.hub()->get_activelyHolding());
        }
        ConfigurationManager* codes = store(rig);
        openSettings(rig);
        goToSlot(rig, 8);
        tapLock(rig, settingsPager(rig));
        typeCode(rig, codes->get_passwdL3());
        QCOMPARE(message(rig), QString("All service panels unlocked!"));
        QTRY_VERIFY(!rig.visible("numericInputPanel"));
        closeMessage(rig);
        for (const char* other : { "passwordPage", "systemInformationPage", "errorLogPanel" })
            QVERIFY2(!rig.item(other)->property("itemLocked").toBool(), other);

        QQuickItem* heaters = rig.item("heaterServicePanel");
        QCOMPARE(heaters->property("itemLocked").toBool(), holding);
        QCOMPARE(heaters->property("unlockedLevel").toInt(), holding ? 0 : 3);

        goToSlot(rig, 6);
        auto* io = rig.hub()->findChild<MasterIoManager*>(QStringLiteral("masterIoManager"));
        QVERIFY(io);
        QQuickItem* box = child(heaters, "heaterBox0");
        QVERIFY(box);
        BinInfo* bin = io->binInfo(box->property("firstBin").toInt());
        // A value no hold sets; a fan speed the cabinet has no reason to pick.
        const QString setpoint = QStringLiteral("123");
        const QString fanSpeed = QStringLiteral("37");

        if (holding) {
            // The holds may move the targets; the page's test temperature never comes.
            const int testTemp = io->cabinetConfig().binTestTempList.at(bin->get_binNumber());
            QSignalSpy targets(bin, SIGNAL(targetTempChanged(int)));
            for (const char* touched : { "setpoint0", "setpoint1", "fanSetpoint" }) {
                tap(rig, child(box, touched));
                QTRY_COMPARE(message(rig),
                             QString("Heater test unavailable<br>while timers are active!"));
                QVERIFY2(!rig.visible("numericInputPanel"), touched);
                closeMessage(rig);
            }
            tap(rig, child(heaters, "serviceTestButton"));
            QTRY_COMPARE(message(rig),
                         QString("Heater test unavailable<br>while timers are active!"));
            closeMessage(rig);
            tapLock(rig, settingsPager(rig));
            QCOMPARE(message(rig), QString("Heater test unavailable<br>while timers are active!"));
            QVERIFY(!rig.visible("numericInputPanel"));
            QVERIFY(heaters->property("itemLocked").toBool());
            QVERIFY(!heaters->property("itemModified").toBool());
            for (const QList<QVariant>& change : targets)
                QVERIFY(change.at(0).toInt() != testTemp);
            QVERIFY(bin->get_targetTemp() != testTemp);
            return;
        }

        tap(rig, child(box, "setpoint0"));
        typeCode(rig, setpoint);
        QTRY_COMPARE(bin->get_targetTemp(), setpoint.toInt());
        QVERIFY(heaters->property("itemModified").toBool());
        tap(rig, child(box, "fanSetpoint"));
        typeCode(rig, fanSpeed);
        QTRY_COMPARE(bin->get_targetFanSpeed(), fanSpeed.toInt());
        // "Cancel Test" brings the normal values back.
        tap(rig, child(heaters, "serviceTestButton"));
        QTRY_VERIFY(!heaters->property("itemModified").toBool());
    }

    // Holding that starts while the heater page is in use shuts it: a set point being
    // typed is dropped, and a code being typed no longer opens the page.
    void holdStartShutsZoneDiagnostics_data()
    {
        QTest::addColumn<bool>("typingCode");
        QTest::newRow("set point being typed") << false;
        QTest::newRow("code being typed") << true;
    }

    void holdStartShutsZoneDiagnostics()
    {
        QFETCH(bool, typingCode);
        const int heldBin = 2;
        ScreenRig rig(kLandscapePrimary, 0);
        waitReady(rig);
        QVERIFY(readyByTap(rig, heldBin));
        ConfigurationManager* codes = store(rig);
        QSignalSpy entered(codes, &ConfigurationManager::passcodeEntered);
        openSettings(rig);
        goToSlot(rig, 6);
        QQuickItem* heaters = rig.item("heaterServicePanel");
        QQuickItem* box = child(heaters, "heaterBox0");
        QVERIFY(box);
        QQuickItem* panel = entryPanel(rig);

        tapLock(rig, settingsPager(rig));
        if (!typingCode) {
            typeCode(rig, codes->get_passwdL2());
            QTRY_VERIFY(!heaters->property("itemLocked").toBool());
            QTRY_VERIFY(!panel->isVisible());
            tap(rig, child(box, "setpoint0"));
        }
        QTRY_VERIFY(panel->isVisible());
        entered.clear();
        if (!typingCode) {
            tap(rig, child(panel, "digitKey1"));
            tap(rig, child(panel, "digitKey2"));
        }

        // The hold starts from elsewhere (a pan, the cloud): the pager covers the grid.
        rig.hub()->startBinTimer(quint8(heldBin), 600, 0);
        QTRY_VERIFY(rig.hub()->get_activelyHolding());

        if (typingCode) {
            // The whole code only now, so that it would open the page but for the hold.
            typeCode(rig, codes->get_passwdL3());
            QTRY_COMPARE(message(rig),
                         QString("Heater test unavailable<br>while timers are active!"));
            QCOMPARE(entered.count(), 0);
            QCOMPARE(settingsPager(rig)->property("attempts").toInt(), 0);
        }
        QTRY_VERIFY(!panel->isVisible());
        QVERIFY(heaters->property("itemLocked").toBool());
        QCOMPARE(heaters->property("unlockedLevel").toInt(), 0);
        QVERIFY(!heaters->property("itemModified").toBool());
    }

    // Navigation ---------------------------------------------------------------------

    void carouselWrapsAround()
    {
        ScreenRig rig(kLandscapePrimary, 0);
        openSettings(rig);
        settingsPager(rig)->setProperty("pageMoveMs", 10);
        QCOMPARE(currentSlot(rig), 1);
        QQuickItem* dots = child(settingsPager(rig), "pageDots");
        QCOMPARE(dots->property("current").toInt(), 0);

        // Back from Preferences: the Utilities copy, then the Utilities page itself.
        rig.swipe(QPointF(120, 20), QPointF(700, 20));
        QTRY_COMPARE(currentSlot(rig), 10);
        QCOMPARE(dots->property("current").toInt(), 9);
        QTRY_VERIFY(!pages(rig)->property("moving").toBool());
        QCOMPARE(text(pages(rig)->property("currentItem").value<QObject*>(), "objectName"),
                 QString("utilitiesPage"));

        // On from Utilities: the Preferences copy, then Preferences.
        rig.swipe(QPointF(700, 20), QPointF(120, 20));
        QTRY_COMPARE(currentSlot(rig), 1);
        QTRY_VERIFY(!pages(rig)->property("moving").toBool());
        QCOMPARE(dots->property("current").toInt(), 0);
        QCOMPARE(text(pages(rig)->property("currentItem").value<QObject*>(), "objectName"),
                 QString("preferencesPage"));

        // Pending changes hold the list and the chooser.
        QObject* page = pages(rig)->property("currentItem").value<QObject*>();
        page->setProperty("itemModified", true);
        QSignalSpy moved(pages(rig), SIGNAL(movementStarted()));
        rig.swipe(QPointF(700, 20), QPointF(120, 20));
        QVERIFY(postedEventsHandled());
        QCOMPARE(moved.count(), 0);
        QCOMPARE(currentSlot(rig), 1);
        tap(rig, child(settingsPager(rig), "pageDotsArea"));
        QVERIFY(!child(settingsPager(rig), "pageChooser")->isVisible());
        page->setProperty("itemModified", false);
    }

    // The service tool's tests open their page; the inactivity return closes both pagers.
    void testStartsOpenTheirPage()
    {
        ScreenRig rig(kLandscapePrimary, 0);
        QObject* eol = rig.hub()->findChild<QObject*>(QStringLiteral("eolTest"));
        QVERIFY(eol);
        QVERIFY(QMetaObject::invokeMethod(eol, "systemInfoTestStart"));
        QTRY_VERIFY(rig.visible("homeScreen"));
        QTRY_VERIFY(settingsPager(rig)->isVisible());
        QCOMPARE(currentSlot(rig), 9);
        QVERIFY(QMetaObject::invokeMethod(eol, "heatingTestCommand"));
        QTRY_COMPARE(currentSlot(rig), 6);
        QVERIFY(QMetaObject::invokeMethod(eol, "soundTestStart"));
        QTRY_COMPARE(currentSlot(rig), 1);

        emit rig.hub()->noUserInteraction();
        QVERIFY(!settingsPager(rig)->isVisible());
        QVERIFY(!rig.visible("homeScreen"));

        QVERIFY(QMetaObject::invokeMethod(rig.hub(), "systemInfoTestStart"));
        QTRY_VERIFY(settingsPager(rig)->isVisible());
        QCOMPARE(currentSlot(rig), 9);

        // Reopened later, the updates pager does not come back by itself.
        // (The tests' own messages may be up.)
        closeMessage(rig);
        tap(rig, child(rig.item("serviceDock"), "returnButton"));
        QVERIFY(!settingsPager(rig)->isVisible());
        openUpdates(rig);
        emit rig.hub()->noUserInteraction();
        openHome(rig);
        QVERIFY(!updatesPager(rig)->isVisible());
    }

    // Updates pager -----------------------------------------------------------------

    void updatesLevels_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sameAs");
        QTest::addColumn<int>("level");
        QTest::newRow("manager code") << "passwdL1" << "" << 1;
        QTest::newRow("service code") << "passwdL2" << "" << 2;
        QTest::newRow("all-pages code") << "passwdL3" << "" << 3;
        QTest::newRow("level-4 code alone") << "passwdL4" << "" << 0;
        QTest::newRow("level-4 code equal to the service code") << "passwdL4" << "passwdL2" << 4;
        QTest::newRow("level-4 code equal to the manager code") << "passwdL4" << "passwdL1" << 4;
        QTest::newRow("customer code") << "passwdKwoAccess" << "" << 0;
        QTest::newRow("empty entry") << "" << "" << 0;
    }

    void updatesLevels()
    {
        QFETCH(QString, code);
        QFETCH(QString, sameAs);
        QFETCH(int, level);
        ScreenRig rig(kLandscapePrimary, 0);
        ConfigurationManager* codes = store(rig);
        if (!sameAs.isEmpty())
            codes->setProperty(qPrintable(code), codes->property(qPrintable(sameAs)));
        const QString typed = code.isEmpty() ? code : codes->property(qPrintable(code)).toString();
        QSignalSpy entered(codes, &ConfigurationManager::passcodeEntered);
        QSignalSpy exited(codes, &ConfigurationManager::programModeExited);

        openUpdates(rig);
        QQuickItem* page = rig.item("zqUsbUpdateItem");
        QVERIFY(page);
        QVERIFY(page->property("itemLocked").toBool());
        QVERIFY(page->property("itemActive").toBool());
        tapLock(rig, updatesPager(rig));
        typeCode(rig, typed);

        QCOMPARE(entered.count(), 1);
        QCOMPARE(entered.at(0).at(0).toString(), QString("BrisoltUpdatePanel"));
        if (level == 0) {
            QCOMPARE(entered.at(0).at(1).toInt(), 1);
            QCOMPARE(entered.at(0).at(2).toBool(), false);
            QVERIFY(page->property("itemLocked").toBool());
            QCOMPARE(text(entryPanel(rig), "input_text"), QString("ERROR"));
            return;
        }
        QCOMPARE(entered.at(0).at(1).toInt(), level);
        QCOMPARE(entered.at(0).at(2).toBool(), true);
        QVERIFY(!page->property("itemLocked").toBool());
        QTRY_VERIFY(!rig.visible("numericInputPanel"));
        if (level == 3)
            QCOMPARE(message(rig), QString("All update panels unlocked!"));
        closeMessage(rig);

        tapLock(rig, updatesPager(rig));
        QVERIFY(page->property("itemLocked").toBool());
        QCOMPARE(exited.count(), 1);
        QCOMPARE(exited.at(0).at(0).toString(), QString("BrisoltUpdatePanel"));
        QCOMPARE(exited.at(0).at(1).toInt(), level);
    }

    void updatesPagerSixthFailureAndSecondary()
    {
        {
            ScreenRig rig(kLandscapePrimary, 0);
            openUpdates(rig);
            tapLock(rig, updatesPager(rig));
            for (int i = 0; i < 6; ++i)
                typeCode(rig, QStringLiteral("24680"));
            QTRY_VERIFY(!rig.visible("numericInputPanel"));
            QCOMPARE(message(rig), QString("Too many failed attempts.<br>Call service."));
            QCOMPARE(updatesPager(rig)->property("attempts").toInt(), 6);
        }
        {
            ScreenRig rig(kSecondary, 0);
            openUpdates(rig);
            QQuickItem* lock = child(updatesPager(rig), "pageLock");
            QVERIFY(lock->isVisible());
            QVERIFY(!lock->property("enabled").toBool());
        }
    }

    void updatesPagerClosesWhenHoldingStarts()
    {
        ScreenRig rig(kLandscapePrimary, 0);
        openUpdates(rig);
        rig.hub()->setProperty("activelyHolding", true);
        QTRY_VERIFY(!updatesPager(rig)->isVisible());
    }

    // Manager code reset by the logo -------------------------------------------------

    void logoTapsResetTheManagerCode_data()
    {
        QTest::addColumn<QString>("pager");
        QTest::addColumn<int>("taps");
        // Taps before a pause longer than the tap interval, 0 for none.
        QTest::addColumn<int>("pauseAfter");
        QTest::addColumn<bool>("reset");
        QTest::newRow("settings, 11 taps") << "serviceDock" << 11 << 0 << false;
        QTest::newRow("settings, 12 taps") << "serviceDock" << 12 << 0 << true;
        QTest::newRow("settings, 12 taps with a pause after 6")
            << "serviceDock" << 12 << 6 << false;
        QTest::newRow("updates, 11 taps") << "updatesDock" << 11 << 0 << false;
        QTest::newRow("updates, 12 taps") << "updatesDock" << 12 << 0 << true;
    }

    void logoTapsResetTheManagerCode()
    {
        QFETCH(QString, pager);
        QFETCH(int, taps);
        QFETCH(int, pauseAfter);
        QFETCH(bool, reset);
        ScreenRig rig(kLandscapePrimary, 0);
        ConfigurationManager* codes = store(rig);
        codes->set_passwdL1(QStringLiteral("24681357"));
        codes->saveConfigFile();
        QVERIFY(m_tree.read("/root/config.txt").contains("passwdL1=24681357\n"));
        QSignalSpy changed(codes, &ConfigurationManager::passcodeChanged);

        const bool settings = pager == QLatin1String("serviceDock");
        if (settings)
            openSettings(rig);
        else
            openUpdates(rig);
        QQuickItem* dock = rig.item(qPrintable(pager));
        // Generous for the taps in a row, short where the pause must break the count.
        dock->setProperty("logoTapIntervalMs", pauseAfter > 0 ? 150 : 3000);
        QQuickItem* logo = child(dock, "pagerLogo");
        m_log.clear();
        for (int i = 1; i <= taps; ++i) {
            tap(rig, logo);
            // The count runs out before the next tap.
            if (i == pauseAfter)
                QTRY_VERIFY(!dock->property("counting").toBool());
        }
        QCOMPARE(changed.count(), reset ? 1 : 0);
        const QByteArray config = m_tree.read("/root/config.txt");
        if (reset) {
            QVERIFY(config.contains("passwdL1=7915\n"));
            QCOMPARE(codes->get_passwdL1(), QString("7915"));
            QCOMPARE(changed.at(0).at(0).toString(), QString("7915"));
            QCOMPARE(message(rig), QString("Manager's PIN# was reset."));
            QCOMPARE(m_log.filter(QStringLiteral("Manager code reset")).size(), 1);
        } else {
            QVERIFY(config.contains("passwdL1=24681357\n"));
            QCOMPARE(codes->get_passwdL1(), QString("24681357"));
            QVERIFY(m_log.filter(QStringLiteral("Manager code reset")).isEmpty());
        }
        // The dock turned black while the count ran high, and is back once it ran out.
        dock->setProperty("logoTapIntervalMs", 50);
        QTRY_COMPARE(dock->property("logoTaps").toInt(), 0);
        QTRY_VERIFY(!dock->property("counting").toBool());
        QCOMPARE(dock->property("color").value<QColor>(), QColor("#003673"));
    }

    // Password page -----------------------------------------------------------------

    void passwordPageStoresANewCode()
    {
        ScreenRig rig(kLandscapePrimary, 0);
        ConfigurationManager* codes = store(rig);
        QSignalSpy changed(codes, &ConfigurationManager::passcodeChanged);
        openSettings(rig);
        goToSlot(rig, 8);
        QQuickItem* page = rig.item("passwordPage");
        tapLock(rig, settingsPager(rig));
        typeCode(rig, codes->get_passwdL1());
        QTRY_VERIFY(!rig.visible("numericInputPanel"));

        tap(rig, child(page, "newCodeField"));
        QTRY_VERIFY(rig.visible("numericInputPanel"));
        QCOMPARE(text(entryPanel(rig), "input_text"), QString("NEW PIN#"));
        typeCode(rig, QStringLiteral("0246"));
        QTRY_VERIFY(!rig.visible("numericInputPanel"));
        QVERIFY(page->property("itemModified").toBool());
        // Shown masked.
        QCOMPARE(child(page, "newCodeText")->property("echoMode").toInt(), 2);
        // The pager cannot be left while the change waits.
        QVERIFY(settingsPager(rig)->property("returnBlocked").toBool());

        tap(rig, child(child(page, "acceptCancel"), "acceptButton"));
        QCOMPARE(codes->get_passwdL1(), QString("0246"));
        QVERIFY(m_tree.read("/root/config.txt").contains("passwdL1=0246\n"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QString("0246"));
        QVERIFY(!page->property("itemModified").toBool());
        QCOMPARE(text(child(page, "newCodeText"), "text"), QString());

        // The new code opens the pages from now on, the old one no longer.
        tapLock(rig, settingsPager(rig));
        goToSlot(rig, 2);
        tapLock(rig, settingsPager(rig));
        typeCode(rig, QStringLiteral("7915"));
        QCOMPARE(text(entryPanel(rig), "input_text"), QString("ERROR"));
        typeCode(rig, QStringLiteral("0246"));
        QTRY_VERIFY(!rig.visible("numericInputPanel"));
        QVERIFY(!rig.item("dateTimePage")->property("itemLocked").toBool());
    }

    void passwordPageReportsARefusedCode()
    {
        ScreenRig rig(kLandscapePrimary, 0);
        ConfigurationManager* codes = store(rig);
        codes->saveConfigFile();
        const QByteArray before = m_tree.read("/root/config.txt");
        QSignalSpy changed(codes, &ConfigurationManager::passcodeChanged);
        openSettings(rig);
        goToSlot(rig, 8);
        QQuickItem* page = rig.item("passwordPage");
        tapLock(rig, settingsPager(rig));
        typeCode(rig, codes->get_passwdL1());
        QTRY_VERIFY(!rig.visible("numericInputPanel"));

        // Accepting the prompt untouched gives an empty code.
        tap(rig, child(page, "newCodeField"));
        typeCode(rig, QString());
        QTRY_VERIFY(!rig.visible("numericInputPanel"));
        QVERIFY(page->property("itemModified").toBool());
        QVERIFY(!child(page, "refusedText")->isVisible());
        tap(rig, child(child(page, "acceptCancel"), "acceptButton"));

        QVERIFY(child(page, "refusedText")->isVisible());
        QCOMPARE(text(child(page, "refusedText"), "text"), QString("PIN# not accepted"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(codes->get_passwdL1(), QString("7915"));
        QCOMPARE(m_tree.read("/root/config.txt"), before);

        // Cancel drops the pending code.
        tap(rig, child(child(page, "acceptCancel"), "cancelButton"));
        QVERIFY(!page->property("itemModified").toBool());
        QVERIFY(!child(page, "refusedText")->isVisible());
    }

    // Accept and cancel under the page dots ----------------------------------------------

    // The bar of accept and cancel stands 40 pixels above the bottom of a landscape page,
    // centred: 300 wide, cancel the left 100, accept the right 100, 60 high, clear of the
    // dots (a 192-pixel row 15 above the bottom). The dots' band (15 pixels around the
    // row) still reaches the bottom edge of the inner parts of both keys; a tap there is
    // the key's and not the page chooser's.
    void acceptCancelTakeTapsAtTheirBottomEdge_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("codeName");
        QTest::addColumn<QString>("editItem");
        QTest::addColumn<QString>("setting");
        // Where in the bar the bottom edge is tapped: cancel first, then accept.
        QTest::addColumn<int>("cancelX");
        QTest::addColumn<int>("acceptX");

        QTest::newRow("Utilities") << 10 << "passwdL2" << "demoModeBox" << "demoModeFlag"
                                   << 95 << 250;
        QTest::newRow("Date & Time") << 2 << "passwdL1" << "dstBox" << "dstEnabled" << 50
                                     << 202;
        QTest::newRow("Cabinet Names") << 4 << "passwdL1" << "pointOfUseButton"
                                       << "cabinetNameIndex" << 41 << 259;
        // Static without addresses is refused: the edit is the Wi-Fi tick.
        QTest::newRow("Wi-Fi Networking") << 5 << "passwdL2" << "wifiEnabledBox" << "wifiEnabled"
                                          << 70 << 230;
    }

    void acceptCancelTakeTapsAtTheirBottomEdge()
    {
        QFETCH(int, slot);
        QFETCH(QString, codeName);
        QFETCH(QString, editItem);
        QFETCH(QString, setting);
        QFETCH(int, cancelX);
        QFETCH(int, acceptX);
        QVERIFY(m_tree.makeFolders("/etc/network"));
        ScreenRig rig(kLandscapePrimary, 0);
        ConfigurationManager* codes = store(rig);
        openSettings(rig);
        goToSlot(rig, slot);
        QQuickItem* page = pages(rig)->property("currentItem").value<QQuickItem*>();
        tapLock(rig, settingsPager(rig));
        typeCode(rig, codes->property(codeName.toLatin1().constData()).toString());
        QTRY_VERIFY(!rig.visible("numericInputPanel"));
        QVERIFY(!page->property("itemLocked").toBool());
        const QByteArray name = setting.toLatin1();
        const QVariant before = codes->property(name.constData());

        // Pages 90 to 800 across: the bar from 295 to 595, from 380 down to 440.
        for (const int x : { cancelX, acceptX }) {
            tap(rig, child(page, editItem.toLatin1().constData()));
            QTRY_VERIFY(page->property("itemModified").toBool());
            QVERIFY(settingsPager(rig)->property("returnBlocked").toBool());
            rig.tap(QPointF(295 + x, 439));
            QTRY_VERIFY(!page->property("itemModified").toBool());
            QVERIFY(!child(settingsPager(rig), "pageChooser")->isVisible());
            QVERIFY(!settingsPager(rig)->property("returnBlocked").toBool());
            if (x == cancelX)
                QCOMPARE(codes->property(name.constData()), before);
        }
        QVERIFY(codes->property(name.constData()) != before);
        // Nothing pending: the same band opens the chooser between the keys.
        rig.tap(QPointF(445, 458));
        QTRY_VERIFY(child(settingsPager(rig), "pageChooser")->isVisible());
        QTRY_VERIFY(!codes->networkToolsBusy());
    }

    // Page dots ---------------------------------------------------------------------

    static void tapAt(ScreenRig& rig, const QQuickItem* item, const QPointF& local)
    {
        rig.showFrame();
        QTest::mouseClick(rig.view(), Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(local).toPoint());
    }

    static QRectF sceneRect(const QQuickItem* item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // Nothing pending: a key that takes no tap (a disabled accept or cancel, the keys of a
    // locked page) leaves every dot to the page chooser, and no key of a page lies under a
    // dot, in either orientation.
    void everyDotOpensTheChooser_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("landscape, pages as they start") << kLandscapePrimary << 0 << false;
        QTest::newRow("landscape, every page unlocked") << kLandscapePrimary << 0 << true;
        QTest::newRow("portrait, pages as they start") << kPortraitPrimary << 270 << false;
        QTest::newRow("portrait, every page unlocked") << kPortraitPrimary << 270 << true;
    }

    void everyDotOpensTheChooser()
    {
        QFETCH(int, uiId);
        QFETCH(int, rotation);
        QFETCH(bool, unlocked);
        ScreenRig rig(uiId, rotation);
        openSettings(rig);
        if (unlocked) {
            goToSlot(rig, 8);
            tapLock(rig, settingsPager(rig));
            typeCode(rig, store(rig)->get_passwdL3());
            QTRY_VERIFY(!rig.visible("numericInputPanel"));
            closeMessage(rig);
        }
        QQuickItem* chooser = child(settingsPager(rig), "pageChooser");
        for (int slot = 1; slot <= 10; ++slot) {
            goToSlot(rig, slot);
            if (QTest::currentTestFailed())
                return;
            QQuickItem* page = pages(rig)->property("currentItem").value<QQuickItem*>();
            QVERIFY(!page->property("itemModified").toBool());
            // In the pager's own coordinates, across and down as its page lies.
            QQuickItem* pager = settingsPager(rig);
            const auto inPager = [pager](const QQuickItem* item) {
                return item->mapRectToItem(pager, QRectF(0, 0, item->width(), item->height()));
            };
            QList<QRectF> keys;
            if (QQuickItem* bar = child(page, "acceptCancel")) {
                for (const char* key : { "acceptButton", "cancelButton" })
                    keys << inPager(child(bar, key));
            }
            for (int dot = 0; dot < 10; ++dot) {
                const QByteArray name = "pageDot" + QByteArray::number(dot);
                QQuickItem* item = child(settingsPager(rig), name.constData());
                const QString where = page->objectName() + " " + name;
                for (const QRectF& key : qAsConst(keys))
                    QVERIFY2(!inPager(item).intersects(key), qPrintable(where));
                // The dot's middle and, beside a key of accept and cancel (taking no tap
                // with nothing pending), the top of the band above it, which reaches the
                // key's bottom edge.
                const double middle = inPager(item).center().x();
                bool besideKey = false;
                for (const QRectF& key : qAsConst(keys))
                    besideKey = besideKey || (key.left() < middle && middle < key.right());
                QList<double> heights = { item->height() / 2 };
                if (besideKey)
                    heights << -14.0;
                for (const double y : qAsConst(heights)) {
                    tapAt(rig, item, QPointF(item->width() / 2, y));
                    QTRY_VERIFY2(chooser->isVisible(), qPrintable(where));
                    QVERIFY2(!rig.visible("numericInputPanel"), qPrintable(where));
                    // A tap on the cover closes it again.
                    tapAt(rig, chooser, QPointF(20, chooser->height() - 20));
                    QTRY_VERIFY(!chooser->isVisible());
                    QCOMPARE(currentSlot(rig), slot);
                }
            }
        }
    }

    // Panels and dialogs --------------------------------------------------------------

    // A touch area that covers most of a panel: what takes the touches on its blank parts.
    static bool catchAll(const QQuickItem* item, const QQuickItem* panel)
    {
        return item && item->width() >= panel->width() / 2 && item->height() >= panel->height() / 2;
    }

    // Every point of an open panel is its own: a finger anywhere on it reaches the panel or
    // one of its items, never what lies beneath. Gives the points that are not, and the
    // points of its blank parts and labels (a tap there is the panel's catch-all's).
    static QStringList pointsNotSwallowed(ScreenRig& rig, QQuickItem* panel, QList<QPoint>* blank)
    {
        // The keyboard's layer beside it is the keyboard's.
        const QQuickItem* layer =
            panel->objectName() == QLatin1String("alphakb") ? rig.item("keyboardLayer") : nullptr;
        TouchTaker taker(rig.view());
        rig.showFrame();
        QStringList leaks;
        for (double y = 3; y < panel->height() - 2; y += 19) {
            for (double x = 3; x < panel->width() - 2; x += 19) {
                const QPoint point = panel->mapToScene(QPointF(x, y)).toPoint();
                QQuickItem* taken = taker.at(point);
                if (!TouchTaker::within(taken, panel) && !(layer && taken == layer))
                    leaks << QString("(%1, %2): %3").arg(x).arg(y).arg(TouchTaker::describe(taken));
                else if (catchAll(taken, panel) || (layer && taken == layer))
                    *blank << point;
            }
        }
        return leaks;
    }

    // The centres of the visible texts of a panel.
    static void labelsOf(const QQuickItem* item, QList<QPoint>* points)
    {
        for (QQuickItem* below : item->childItems()) {
            if (!below->isVisible())
                continue;
            if (below->inherits("QQuickText") && !below->property("text").toString().isEmpty())
                points->append(below->mapToScene(QPointF(below->width() / 2,
                                                          below->height() / 2)).toPoint());
            labelsOf(below, points);
        }
    }

    // Taps on a panel's blank parts over the page's own controls, and on its labels.
    static void tapBlankPartsAndLabels(ScreenRig& rig, QQuickItem* panel, QQuickItem* page,
                                       const QList<QPoint>& blank)
    {
        QList<QPoint> points;
        for (const char* control : { "demoModeBox", "screenshotsBox", "cancelAllHoldingButton",
                                     "ntpBox", "dstBox", "zoneField", "calendar", "serialRow" }) {
            if (QQuickItem* item = child(page, control)) {
                if (!item->isVisible())
                    continue;
                const QRectF area = sceneRect(item);
                for (const QPoint& point : blank) {
                    if (area.contains(point))
                        points << point;
                }
            }
        }
        QList<QPoint> labels;
        labelsOf(panel, &labels);
        TouchTaker taker(rig.view());
        for (const QPoint& label : qAsConst(labels)) {
            if (catchAll(taker.at(label), panel))
                points << label;
        }
        for (const QPoint& point : qAsConst(points)) {
            // A list closes on a tap beside it; its page is then tapped no more.
            if (!panel->isVisible())
                return;
            rig.showFrame();
            QTest::mouseClick(rig.view(), Qt::LeftButton, Qt::NoModifier, point);
        }
    }

    // Each panel is opened over the page it serves, that page unlocked, by a tap on its
    // key there, or as the program shows it.
    void panelsKeepTheirTouches_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("panel");

        const QList<QPair<QString, QString>> utilities = {
            { "nfcAccsTestButton", "nfcAccsTestPanel" },
            { "filesButton", "filesImportExportItem" },
            { "platformInfoButton", "platformInfoDialog" },
            { "wifiMonitorButton", "systemMonitorPanel" },
            { "screenTestButton", "screenColorTestPanel" },
            { "", "messageDialog" },
            { "", "ambientTempAlarmDialog" },
            { "", "acceptCancelDialog" },
            { "", "restorHoldingDialog" },
            { "", "lockScreen" },
            { "", "progressDialog" },
            { "", "bwi" },
            { "", "numericInputPanel" },
            { "", "numericKeypad" },
            { "", "alphakb" },
            { "", "holdRestorationDialog" },
            { "", "uiSkinPanel" },
        };
        const QList<QPair<int, int>> screens = { { kNfcLandscapePrimary, 0 }, { kNfcPortraitPrimary, 270 } };
        for (const auto& screen : screens) {
            const QString where = screen.second == 270 ? " (portrait)" : "";
            for (const auto& row : utilities) {
                QTest::newRow(qPrintable(row.second + where))
                    << screen.first << screen.second << 10 << "passwdL2" << row.first
                    << row.second;
            }
            QTest::newRow(qPrintable("zoneList" + where)) << screen.first << screen.second << 2
                                                           << "passwdL1" << "zoneField"
                                                           << "zoneList";
            QTest::newRow(qPrintable("serialModelNumbersDialog" + where))
                << screen.first << screen.second << 9 << "passwdL3" << "serialRow"
                << "serialModelNumbersDialog";
        }
    }

    void panelsKeepTheirTouches()
    {
        QFETCH(int, uiId);
        QFETCH(int, rotation);
        QFETCH(int, slot);
        QFETCH(QString, code);
        QFETCH(QString, opener);
        QFETCH(QString, panel);
        ScreenRig rig(uiId, rotation);
        ConfigurationManager* codes = store(rig);
        openSettings(rig);
        goToSlot(rig, slot);
        QQuickItem* page = pages(rig)->property("currentItem").value<QQuickItem*>();
        tapLock(rig, settingsPager(rig));
        typeCode(rig, codes->property(code.toLatin1().constData()).toString());
        QTRY_VERIFY(!rig.visible("numericInputPanel"));
        closeMessage(rig);
        QVERIFY(!page->property("itemLocked").toBool());
        const bool demoMode = codes->get_demoModeFlag();

        QQuickItem* shown = nullptr;
        if (opener.isEmpty()) {
            shown = rig.item(panel.toLatin1().constData());
            QVERIFY(shown);
            shown->setVisible(true);
        } else {
            tap(rig, child(page, opener.toLatin1().constData()));
            QTRY_VERIFY((shown = itemBelow(rig.root(), panel)) && shown->isVisible());
        }
        QTRY_VERIFY(shown->isVisible());
        QList<QPoint> blank;
        const QStringList leaks = pointsNotSwallowed(rig, shown, &blank);
        QVERIFY2(leaks.isEmpty(), qPrintable(QString::number(leaks.size()) + " points, e.g.\n"
                                             + leaks.mid(0, 12).join('\n')));
        QVERIFY(!blank.isEmpty());
        // The page answers a tap at once: a tick or a key would show here.
        tapBlankPartsAndLabels(rig, shown, page, blank);
        QVERIFY(!page->property("itemModified").toBool());
        QCOMPARE(codes->get_demoModeFlag(), demoMode);
        QVERIFY(!rig.visible("numericInputPanel") || panel == "numericInputPanel");
    }

    // Wi-Fi Networking page ----------------------------------------------------------

    // Edits on the page reach the store and the system files only through its accept,
    // in the order of an apply; its cancel shows the stored settings again.
    void wifiPageAcceptsOrForgetsItsEdits()
    {
        QVERIFY(m_tree.makeFolders("/etc/network"));
        QFile::remove(m_tree.filePath("/etc/wpa_supplicant.conf"));
        QFile::remove(m_tree.filePath("/etc/network/interfaces"));
        QVERIFY(m_tree.write("/root/config.txt", "wifiSSID=Kitchen\nwifiPassword=pass-word\n"
                                                 "wifiEnabled=1\nwifiStaticIp=0\n"));
        ScreenRig rig(kLandscapePrimary, 0);
        ConfigurationManager* codes = store(rig);
        openWifiPage(rig);
        QQuickItem* page = rig.item("networkingPage");
        QQuickItem* bar = child(page, "acceptCancel");
        QVERIFY(bar && bar->isVisible());
        QVERIFY(!bar->isEnabled());

        // Cancel: the tick goes back to the stored value, nothing is written.
        tap(rig, child(page, "dhcpBox"));
        QTRY_VERIFY(page->property("itemModified").toBool());
        QCOMPARE(child(page, "dhcpBox")->property("checked").toBool(), false);
        QVERIFY(bar->isEnabled());
        tap(rig, child(bar, "cancelButton"));
        QTRY_VERIFY(!page->property("itemModified").toBool());
        QCOMPARE(child(page, "dhcpBox")->property("checked").toBool(), true);
        QCOMPARE(codes->get_wifiStaticIp(), false);
        QVERIFY(!QFile::exists(m_tree.filePath("/etc/wpa_supplicant.conf")));
        QVERIFY(!settingsPager(rig)->property("returnBlocked").toBool());

        // Accept: stored, saved, and written to the system files.
        tap(rig, child(page, "wifiEnabledBox"));
        QTRY_VERIFY(page->property("itemModified").toBool());
        tap(rig, child(bar, "acceptButton"));
        QTRY_VERIFY(!page->property("itemModified").toBool());
        QCOMPARE(codes->get_wifiEnabled(), false);
        QVERIFY(m_tree.read("/root/config.txt").contains("wifiEnabled=0\n"));
        QTRY_VERIFY(m_tree.read("/etc/wpa_supplicant.conf").contains("ssid=\"Kitchen\""));
        QTRY_VERIFY(m_tree.read("/etc/network/interfaces").contains("#iface wlan0 inet dhcp"));
        QVERIFY(!settingsPager(rig)->property("returnBlocked").toBool());
        tap(rig, child(rig.item("serviceDock"), "returnButton"));
        QTRY_VERIFY(!settingsPager(rig)->isVisible());
        QTRY_VERIFY(!codes->networkToolsBusy());
    }

    // The Wi-Fi page, unlocked by taps.
    static void openWifiPage(ScreenRig& rig, QQuickItem*& page)
    {
        openWifiPage(rig);
        QVERIFY(!rig.item("networkingPage")->property("itemLocked").toBool());
        page = rig.item("networkingPage");
    }

    void startWifiTree(const QByteArray& config)
    {
        QVERIFY(m_tree.makeFolders("/etc/network"));
        QFile::remove(m_tree.filePath("/etc/wpa_supplicant.conf"));
        QFile::remove(m_tree.filePath("/etc/network/interfaces"));
        QVERIFY(m_tree.write("/root/config.txt", config));
    }

    // A tap on an item that is there and shown.
    static bool tapShown(ScreenRig& rig, QQuickItem* item)
    {
        if (!item || !item->isVisible())
            return false;
        rig.tapItem(item);
        return true;
    }

    // The key of the main screen's keyboard that types a lower-case letter.
    static QQuickItem* letterKey(QQuickItem* keyboard, QChar letter)
    {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 10; ++column) {
                const QByteArray name = "charKey" + QByteArray::number(row) + '_'
                                        + QByteArray::number(column);
                QQuickItem* key = child(keyboard, name.constData());
                if (key && key->property("keycode").toString() == QString(letter))
                    return key;
            }
        }
        return nullptr;
    }

    // The keys of the main screen's keyboard that type `text` (lower-case letters), then
    // its return key, which puts the keyboard away.
    static bool typeOnKeyboard(ScreenRig& rig, const QString& text)
    {
        QQuickItem* keyboard = rig.item("alphakb");
        if (!QTest::qWaitFor([&] { return keyboard->isVisible(); }, kEventWaitMs))
            return false;
        for (const QChar c : text) {
            if (!tapShown(rig, letterKey(keyboard, c)))
                return false;
        }
        return tapShown(rig, child(keyboard, "returnKey"))
            && QTest::qWaitFor([&] { return !keyboard->isVisible(); }, kEventWaitMs);
    }

    // The text field of a field editor tapped, `text` typed and returned.
    static bool typeIntoField(ScreenRig& rig, QQuickItem* field, const QString& text)
    {
        return tapShown(rig, child(field, "fieldInput")) && typeOnKeyboard(rig, text)
            && QTest::qWaitFor([&] { return field->property("value").toString() == text; },
                               kEventWaitMs);
    }

    // The four numbers of an address typed on the keypad; an empty one is left alone.
    static bool typeAddress(ScreenRig& rig, QQuickItem* fields, const QString& dotted)
    {
        const QStringList parts = dotted.split('.');
        QQuickItem* keypad = rig.item("numericKeypad");
        for (int i = 0; i < parts.size(); ++i) {
            if (parts.at(i).isEmpty())
                continue;
            const QByteArray name = "octet" + QByteArray::number(i);
            QQuickItem* octet = child(fields, name.constData());
            if (!tapShown(rig, child(octet, "fieldInput"))
                || !QTest::qWaitFor([&] { return keypad->isVisible(); }, kEventWaitMs))
                return false;
            for (const QChar digit : parts.at(i)) {
                const QByteArray key = "digitKey" + QByteArray(1, char(digit.toLatin1()));
                if (!tapShown(rig, child(keypad, key.constData())))
                    return false;
            }
            const auto typed = [&] {
                return !keypad->isVisible() && octet->property("value").toString() == parts.at(i);
            };
            if (!tapShown(rig, child(keypad, "returnKey")) || !QTest::qWaitFor(typed, kEventWaitMs))
                return false;
        }
        return true;
    }

    // A landscape and a portrait primary.
    static void bothOrientations()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("rotation");
        QTest::newRow("landscape") << kLandscapePrimary << 0;
        QTest::newRow("portrait") << kPortraitPrimary << 270;
    }

    // A cabinet started with the Wi-Fi settings of `config`, on its Wi-Fi page unlocked
    // by taps.
    void openWifiCabinet(std::unique_ptr<ScreenRig>& rig, int uiId, int rotation,
                         const QByteArray& config, QQuickItem*& page)
    {
        startWifiTree(config);
        rig.reset(new ScreenRig(uiId, rotation));
        openWifiPage(*rig, page);
    }

    // The page's dialog, opened by a tap on the network name; null if it does not show.
    static QQuickItem* openWifiDialog(ScreenRig& rig, QQuickItem* page)
    {
        tap(rig, child(page, "ssidBox"));
        QQuickItem* dialog = rig.item("wifiNetworkConfig");
        return QTest::qWaitFor([dialog] { return dialog->isVisible(); }) ? dialog : nullptr;
    }

    void wifiSettingsTypedOnTheGlass_data() { bothOrientations(); }

    // Name, pass phrase, identity and a static address typed on the on-screen keyboard
    // and keypad reach the store, the settings file and both system files.
    void wifiSettingsTypedOnTheGlass()
    {
        QFETCH(int, uiId);
        QFETCH(int, rotation);
        std::unique_ptr<ScreenRig> cabinet;
        QQuickItem* page = nullptr;
        openWifiCabinet(cabinet, uiId, rotation, kWifiByDhcp, page);
        QVERIFY(page);
        ScreenRig& rig = *cabinet;
        ConfigurationManager* codes = store(rig);

        QQuickItem* dialog = openWifiDialog(rig, page);
        QVERIFY(dialog);
        QVERIFY(child(dialog, "ssidField"));
        QCOMPARE(child(dialog, "ssidField")->property("value").toString(), QString("Kitchen"));
        QVERIFY(typeIntoField(rig, child(dialog, "ssidField"), "kitchen"));
        QVERIFY(typeIntoField(rig, child(dialog, "passwordField"), "secretword"));
        tap(rig, child(dialog, "wpaBox"));
        QVERIFY(typeIntoField(rig, child(dialog, "identityField"), "crew"));
        QCOMPARE(child(dialog, "ssidField")->property("value").toString(), QString("kitchen"));
        tap(rig, child(dialog, "dialogOk"));
        QTRY_VERIFY(!dialog->isVisible());
        QTRY_VERIFY(page->property("itemModified").toBool());
        QCOMPARE(codes->get_wifiSSID(), QString("Kitchen"));

        tap(rig, child(page, "dhcpBox"));
        QVERIFY(typeAddress(rig, child(page, "ipFields"), "192.168.10.23"));
        QVERIFY(typeAddress(rig, child(page, "maskFields"), "255.255.255.0"));
        QVERIFY(typeAddress(rig, child(page, "gatewayFields"), "192.168.10.1"));
        tap(rig, child(child(page, "acceptCancel"), "acceptButton"));
        QTRY_VERIFY(!page->property("itemModified").toBool());
        QVERIFY(!rig.visible("messageDialog"));

        const QByteArray config = m_tree.read("/root/config.txt");
        for (const char* line : { "wifiSSID=kitchen\n", "wifiPassword=secretword\n",
                                  "wifiIdentity=crew\n", "wpaEnabled=1\n", "wifiStaticIp=1\n",
                                  "wifiIpAddr=192.168.10.23\n", "wifiNetmask=255.255.255.0\n",
                                  "wifiGateway=192.168.10.1\n" })
            QVERIFY2(config.contains(line), line);
        QTRY_VERIFY(!codes->networkToolsBusy());
        const QByteArray supplicant = m_tree.read("/etc/wpa_supplicant.conf");
        for (const char* line :
             { "ssid=\"kitchen\"", "identity=\"crew\"", "password=\"secretword\"" })
            QVERIFY2(supplicant.contains(line), line);
        const QByteArray interfaces = m_tree.read("/etc/network/interfaces");
        for (const char* line : { "\niface wlan0 inet static", "address 192.168.10.23 ",
                                  "netmask 255.255.255.0 ", "gateway 192.168.10.1 " })
            QVERIFY2(interfaces.contains(line), line);
    }

    void staticAddressThatCannotWorkIsRefused_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("gateway");
        // What the message must name, and the labels it must not.
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QStringList>("notNamed");
        const QString ip = "IP Address", mask = "Netmask", gateway = "Default Gateway";
        QTest::newRow("nothing typed")
            << "" << "" << "" << QStringList{ ip, mask, gateway } << QStringList();
        QTest::newRow("address lacks its last number")
            << "192.168.10." << "255.255.255.0" << "192.168.10.1" << QStringList{ ip }
            << QStringList{ mask, gateway };
        QTest::newRow("netmask lacks its first number")
            << "192.168.10.23" << ".255.255.0" << "192.168.10.1" << QStringList{ mask }
            << QStringList{ ip, gateway };
        QTest::newRow("no gateway")
            << "192.168.10.23" << "255.255.255.0" << "" << QStringList{ gateway }
            << QStringList{ ip, mask };
        QTest::newRow("address 0.0.0.0")
            << "0.0.0.0" << "255.255.255.0" << "192.168.10.1" << QStringList{ "IP address" }
            << QStringList();
        QTest::newRow("netmask 0.0.0.0")
            << "192.168.10.23" << "0.0.0.0" << "192.168.10.1" << QStringList{ "netmask" }
            << QStringList();
        QTest::newRow("netmask with a gap")
            << "192.168.10.23" << "255.0.255.0" << "192.168.10.1" << QStringList{ "netmask" }
            << QStringList();
        QTest::newRow("netmask with a one after the zeros")
            << "192.168.10.23" << "255.255.255.1" << "192.168.10.1" << QStringList{ "netmask" }
            << QStringList();
        QTest::newRow("gateway 0.0.0.0")
            << "192.168.10.23" << "255.255.255.0" << "0.0.0.0" << QStringList{ "gateway" }
            << QStringList();
    }

    // Static chosen with an address not typed in full, or typed in full but unable to
    // work: accept stores, saves and applies nothing, the page keeps its edits, and the
    // screen tells what is wrong.
    void staticAddressThatCannotWorkIsRefused()
    {
        QFETCH(QString, ip);
        QFETCH(QString, mask);
        QFETCH(QString, gateway);
        QFETCH(QStringList, named);
        QFETCH(QStringList, notNamed);
        std::unique_ptr<ScreenRig> cabinet;
        QQuickItem* page = nullptr;
        openWifiCabinet(cabinet, kLandscapePrimary, 0, kWifiByDhcp, page);
        QVERIFY(page);
        ScreenRig& rig = *cabinet;
        ConfigurationManager* codes = store(rig);
        const QByteArray configBefore = m_tree.read("/root/config.txt");

        tap(rig, child(page, "dhcpBox"));
        QVERIFY(typeAddress(rig, child(page, "ipFields"), ip));
        QVERIFY(typeAddress(rig, child(page, "maskFields"), mask));
        QVERIFY(typeAddress(rig, child(page, "gatewayFields"), gateway));
        tap(rig, child(child(page, "acceptCancel"), "acceptButton"));
        QTRY_VERIFY(rig.visible("messageDialog"));
        const QString shown = message(rig);
        for (const QString& text : named)
            QVERIFY2(shown.contains(text), qPrintable(shown));
        for (const QString& text : notNamed)
            QVERIFY2(!shown.contains(text), qPrintable(shown));

        QVERIFY(page->property("itemModified").toBool());
        QCOMPARE(codes->get_wifiStaticIp(), false);
        QCOMPARE(codes->get_wifiIpAddr(), QString());
        QCOMPARE(m_tree.read("/root/config.txt"), configBefore);
        QVERIFY(!codes->networkToolsBusy());
        QVERIFY(!QFile::exists(m_tree.filePath("/etc/wpa_supplicant.conf")));
        QVERIFY(!QFile::exists(m_tree.filePath("/etc/network/interfaces")));
    }

    void wifiKeyTypedOnTheGlass_data()
    {
        QTest::addColumn<bool>("wpa");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("pass phrase of 7 letters") << false << QByteArray("psk=\"kitchen\"");
        QTest::newRow("enterprise password of 7 letters")
            << true << QByteArray("password=\"kitchen\"");
    }

    // A pass phrase the supplicant would refuse keeps the dialog open with the reason on
    // the screen: the page takes nothing, so nothing is stored or written, and a key
    // typed again in the same dialog is taken. An enterprise password has no such rule.
    void wifiKeyTypedOnTheGlass()
    {
        QFETCH(bool, wpa);
        QFETCH(QByteArray, written);
        std::unique_ptr<ScreenRig> cabinet;
        QQuickItem* page = nullptr;
        openWifiCabinet(cabinet, kLandscapePrimary, 0, kWifiByDhcp, page);
        QVERIFY(page);
        ScreenRig& rig = *cabinet;
        ConfigurationManager* codes = store(rig);
        const QByteArray configBefore = m_tree.read("/root/config.txt");

        QQuickItem* dialog = openWifiDialog(rig, page);
        QVERIFY(dialog);
        if (wpa)
            tap(rig, child(dialog, "wpaBox"));
        QVERIFY(typeIntoField(rig, child(dialog, "passwordField"), "kitchen"));
        tap(rig, child(dialog, "dialogOk"));
        if (!wpa) {
            QTRY_VERIFY(rig.visible("messageDialog"));
            const QString shown = message(rig);
            QVERIFY2(shown.contains("8 to 63 characters"), qPrintable(shown));
            QVERIFY(dialog->isVisible());
            QVERIFY(!page->property("itemModified").toBool());
            QCOMPARE(codes->get_wifiPassword(), QString());
            QCOMPARE(m_tree.read("/root/config.txt"), configBefore);
            QVERIFY(!QFile::exists(m_tree.filePath("/etc/wpa_supplicant.conf")));

            tap(rig, child(rig.item("messageDialog"), "closeButton"));
            QTRY_VERIFY(!rig.visible("messageDialog"));
            QVERIFY(dialog->isVisible());
            QVERIFY(typeIntoField(rig, child(dialog, "passwordField"), "kitchens"));
            written = "psk=\"kitchens\"";
            tap(rig, child(dialog, "dialogOk"));
        }
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY(!rig.visible("messageDialog"));
        QTRY_VERIFY(page->property("itemModified").toBool());
        tap(rig, child(child(page, "acceptCancel"), "acceptButton"));
        QTRY_VERIFY(!page->property("itemModified").toBool());
        QTRY_VERIFY(QFile::exists(m_tree.filePath("/etc/wpa_supplicant.conf")));
        QTRY_VERIFY(!codes->networkToolsBusy());
        const QByteArray supplicant = m_tree.read("/etc/wpa_supplicant.conf");
        QVERIFY2(supplicant.contains("\n  " + written + "\n"), supplicant.constData());
    }

    void wifiDialogSwallowsTaps_data() { bothOrientations(); }

    // Taps on the dialog's labels, between its fields and beside it reach nothing on the
    // page under it.
    void wifiDialogSwallowsTaps()
    {
        QFETCH(int, uiId);
        QFETCH(int, rotation);
        std::unique_ptr<ScreenRig> cabinet;
        QQuickItem* page = nullptr;
        openWifiCabinet(cabinet, uiId, rotation, kWifiByDhcp, page);
        QVERIFY(page);
        ScreenRig& rig = *cabinet;
        QQuickItem* dialog = openWifiDialog(rig, page);
        QVERIFY(dialog);
        QQuickItem* box = child(dialog, "wifiDialogBox");
        QVERIFY(box);

        QList<QPointF> points;
        for (const char* field : { "ssidField", "passwordField" }) {
            QQuickItem* label = child(child(dialog, field), "fieldLabel");
            QVERIFY2(label, field);
            points << label->mapToScene(QPointF(20, 10));
        }
        // Between the fields, along the box's left edge, and under the last row.
        points << box->mapToScene(QPointF(8, box->height() / 2))
               << box->mapToScene(QPointF(30, box->height() - 20))
               << box->mapToScene(QPointF(box->width() - 4, box->height() / 3));
        // Beside the box.
        points << box->mapToScene(QPointF(-20, box->height() / 2))
               << box->mapToScene(QPointF(box->width() / 2, box->height() + 15));
        for (const QPointF& point : points) {
            rig.showFrame();
            QTest::mouseClick(rig.view(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
            QCoreApplication::processEvents();
            QVERIFY(dialog->isVisible());
        }
        QVERIFY(postedEventsHandled());
        QVERIFY(!child(settingsPager(rig), "pageChooser")->isVisible());
        QVERIFY(!page->property("itemModified").toBool());
        QCOMPARE(child(page, "dhcpBox")->property("checked").toBool(), true);
        QCOMPARE(child(page, "wifiEnabledBox")->property("checked").toBool(), true);
        QVERIFY(!rig.visible("alphakb"));

        tap(rig, child(dialog, "dialogCancel"));
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY(!page->property("itemModified").toBool());
    }

    // A point of an item on the glass, as fractions of its width and height.
    static QPointF spotOn(const QQuickItem* item, qreal fx, qreal fy)
    {
        return item->mapToScene(QPointF(item->width() * fx, item->height() * fy));
    }

    void wifiDialogEndsTheAddressTyping_data() { bothOrientations(); }

    // An address box taking the keypad, then the name box: the dialog that opens ends the
    // box's editing and closes the keypad. Taps where its keys were reach nothing behind
    // the dialog, the address keeps its number, and once the dialog is gone the first tap
    // on the box opens the keypad again (a box still being edited would close it).
    void wifiDialogEndsTheAddressTyping()
    {
        QFETCH(int, uiId);
        QFETCH(int, rotation);
        std::unique_ptr<ScreenRig> cabinet;
        QQuickItem* page = nullptr;
        openWifiCabinet(cabinet, uiId, rotation, kWifiStatic, page);
        QVERIFY(page);
        ScreenRig& rig = *cabinet;
        QQuickItem* keypad = rig.item("numericKeypad");
        QQuickItem* address = child(page, "ipFields");
        QQuickItem* octet = child(address, "octet0");
        QVERIFY(octet);
        QCOMPARE(octet->property("value").toString(), QString("192"));

        tap(rig, child(octet, "fieldInput"));
        QTRY_VERIFY(keypad->isVisible());
        // Where a finger finds keys: the middle of one, near the edges of two others.
        QList<QPointF> keySpots;
        for (const char* key : { "digitKey5", "digitKey7", "returnKey" })
            QVERIFY2(child(keypad, key) && child(keypad, key)->isVisible(), key);
        keySpots << spotOn(child(keypad, "digitKey5"), 0.5, 0.5)
                 << spotOn(child(keypad, "digitKey7"), 0.1, 0.9)
                 << spotOn(child(keypad, "returnKey"), 0.9, 0.1);

        QQuickItem* dialog = openWifiDialog(rig, page);
        QVERIFY(dialog);
        QVERIFY(!keypad->isVisible());
        for (const QPointF& spot : keySpots) {
            rig.showFrame();
            QTest::mouseClick(rig.view(), Qt::LeftButton, Qt::NoModifier, spot.toPoint());
            QCoreApplication::processEvents();
            QVERIFY(dialog->isVisible());
        }
        // Keys are posted to the view: whatever those taps sent arrives now.
        QCoreApplication::sendPostedEvents(rig.view(), QEvent::KeyPress);
        QCOMPARE(octet->property("value").toString(), QString("192"));
        QVERIFY(!page->property("itemModified").toBool());
        tap(rig, child(dialog, "dialogCancel"));
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY(!page->property("itemModified").toBool());

        QVERIFY(typeAddress(rig, address, "10..."));
        QTRY_VERIFY(page->property("itemModified").toBool());
        QCOMPARE(octet->property("value").toString(), QString("10"));
        QCOMPARE(child(page, "ssidText")->property("text").toString(), QString("Kitchen"));
    }

    // Five minutes without a touch close the dialog the page opened, with the keyboard
    // and what was typed; nothing reaches the store, and the dialog opens again with the
    // stored name.
    void inactivityClosesTheWifiDialog()
    {
        std::unique_ptr<ScreenRig> cabinet;
        QQuickItem* page = nullptr;
        openWifiCabinet(cabinet, kLandscapePrimary, 0, kWifiByDhcp, page);
        QVERIFY(page);
        ScreenRig& rig = *cabinet;
        ConfigurationManager* codes = store(rig);
        QQuickItem* dialog = openWifiDialog(rig, page);
        QVERIFY(dialog);
        QQuickItem* ssidField = child(dialog, "ssidField");
        QVERIFY(typeIntoField(rig, ssidField, "draft"));
        tap(rig, child(ssidField, "fieldInput"));
        QTRY_VERIFY(rig.visible("alphakb"));

        emit rig.hub()->noUserInteraction();
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY(!rig.visible("alphakb"));
        QVERIFY(!rig.visible("homeScreen"));
        QVERIFY(!page->property("itemModified").toBool());
        QCOMPARE(codes->get_wifiSSID(), QString("Kitchen"));

        openSettings(rig);
        goToSlot(rig, 5);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!page->property("itemModified").toBool());
        QCOMPARE(openWifiDialog(rig, page), dialog);
        QCOMPARE(ssidField->property("value").toString(), QString("Kitchen"));
        tap(rig, child(dialog, "dialogCancel"));
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY(!m_tree.read("/root/config.txt").contains("draft"));
    }

    // Every item of the portrait page, its dialog and the dialog's list of networks lies
    // on the 480-pixel-wide glass, in each language.
    void portraitWifiPageFits()
    {
        std::unique_ptr<ScreenRig> cabinet;
        QQuickItem* page = nullptr;
        openWifiCabinet(cabinet, kPortraitPrimary, 270,
                        "wifiSSID=Kitchen\nwifiEnabled=1\nwifiStaticIp=1\n"
                        "wifiIpAddr=192.168.100.200\nwifiNetmask=255.255.255.0\n"
                        "wifiGateway=192.168.100.254\n",
                        page);
        QVERIFY(page);
        ScreenRig& rig = *cabinet;
        auto* translator = rig.view()->rootContext()->contextProperty("tro").value<Translator*>();
        QVERIFY(translator);
        QQuickItem* glass = rig.item("mainPanel");
        const auto sceneRect = [](const QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF glassRect = sceneRect(glass);
        QCOMPARE(glass->width(), 480.0);
        // The pager has slid the page into place.
        QTRY_VERIFY(glassRect.contains(sceneRect(page)));

        std::function<void(QQuickItem*, QStringList&)> outside = [&](QQuickItem* item,
                                                                      QStringList& faults) {
            if (!item->isVisible() || item->opacity() < 0.01)
                return;
            const QRectF r = sceneRect(item);
            if (r.width() > 0 && r.height() > 0
                && !glassRect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r))
                faults << QStringLiteral("%1 %2 at %3,%4 %5x%6")
                              .arg(QString::fromLatin1(item->metaObject()->className()),
                                   item->objectName())
                              .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            for (QQuickItem* c : item->childItems())
                outside(c, faults);
        };
        for (const char* language : { "eng_USA", "spa", "fra" }) {
            translator->setLanguageByString(language);
            QCOMPARE(translator->get_languageIdString(), QString(language));
            QCoreApplication::processEvents();
            QStringList faults;
            outside(page, faults);
            QQuickItem* dialog = openWifiDialog(rig, page);
            QVERIFY(dialog);
            tap(rig, child(dialog, "wpaBox"));
            outside(dialog, faults);
            // The networks of a scan, over the dialog.
            store(rig)->set_wifiScanString(QStringLiteral(
                "[{\"cell\": 1, \"chan\": \"11\", \"freq\": \"2.462\", \"macAddr\": "
                "\"00:11:22:33:44:55\", \"signalLevel\": \"-52\", \"ssid\": \"%1\"}]")
                                              .arg(QString(language)));
            QQuickItem* networks = child(dialog, "ssidList");
            QTRY_VERIFY(networks->isVisible());
            outside(networks, faults);
            tap(rig, child(networks, "listCancel"));
            QTRY_VERIFY(!networks->isVisible());
            tap(rig, child(dialog, "dialogCancel"));
            QTRY_VERIFY(!dialog->isVisible());
            QVERIFY2(faults.isEmpty(), qPrintable(QString(language) + ":\n" + faults.join('\n')));
        }
        translator->setLanguageByString("eng_USA");
    }

    void wifiAddressPartIsDecimal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("held");
        QTest::newRow("010") << "010" << "10";
        QTest::newRow("008") << "008" << "8";
    }

    // A part typed with a leading zero means its decimal value: the store, the interfaces
    // file and the page after the accept all give the same address.
    void wifiAddressPartIsDecimal()
    {
        QFETCH(QString, typed);
        QFETCH(QString, held);
        startWifiTree("wifiSSID=Kitchen\nwifiEnabled=1\nwifiStaticIp=1\n"
                      "wifiIpAddr=192.168.1.20\nwifiNetmask=255.255.255.0\n"
                      "wifiGateway=192.168.1.1\n");
        ScreenRig rig(kLandscapePrimary, 0);
        ConfigurationManager* codes = store(rig);
        QQuickItem* page = nullptr;
        openWifiPage(rig, page);
        QQuickItem* fields = child(page, "ipFields");
        QVERIFY(fields);
        QQuickItem* last = child(fields, "octet3");
        QVERIFY(last);
        QCOMPARE(last->property("value").toString(), QStringLiteral("20"));

        QVERIFY(typeAddress(rig, fields, QStringLiteral("...") + typed));
        QTRY_VERIFY(page->property("itemModified").toBool());
        tap(rig, child(child(page, "acceptCancel"), "acceptButton"));
        QTRY_VERIFY(!page->property("itemModified").toBool());

        const QString address = QStringLiteral("192.168.1.") + held;
        QCOMPARE(codes->get_wifiIpAddr(), address);
        QTRY_COMPARE(last->property("value").toString(), held);
        QVERIFY(m_tree.read("/root/config.txt").contains("wifiIpAddr=" + address.toUtf8() + '\n'));
        QTRY_VERIFY(m_tree.read("/etc/network/interfaces")
                        .contains("address " + address.toUtf8() + " \n"));
        QTRY_VERIFY(!codes->networkToolsBusy());
    }

    // Secrets -----------------------------------------------------------------------

    // Entries on both pagers, right and wrong, a relock and a reset: the codes reach
    // neither the log nor the cloud events of the entries.
    void codesStayOutOfLogsAndEntryEvents()
    {
        ScreenRig rig(kLandscapePrimary, 0);
        QVERIFY(rig.root());
        JexKivo* cloud = rig.hub()->findChild<JexKivo*>();
        QVERIFY(cloud);
        QSignalSpy sent(cloud, &JexKivo::sendKivoInfo);
        ConfigurationManager* codes = store(rig);
        m_log.clear();

        openSettings(rig);
        goToSlot(rig, 10);
        tapLock(rig, settingsPager(rig));
        typeCode(rig, codes->get_passwdKwoAccess() + QStringLiteral("9"));
        typeCode(rig, codes->get_passwdKwoKIvO());
        QTRY_VERIFY(!rig.visible("numericInputPanel"));
        tapLock(rig, settingsPager(rig));
        goToSlot(rig, 8);
        tapLock(rig, settingsPager(rig));
        typeCode(rig, codes->get_passwdL3());
        closeMessage(rig);
        tap(rig, child(rig.item("serviceDock"), "returnButton"));
        openUpdates(rig);
        tapLock(rig, updatesPager(rig));
        typeCode(rig, codes->get_passwdL4());
        typeCode(rig, codes->get_passwdL2());
        QTRY_VERIFY(!rig.visible("numericInputPanel"));
        tapLock(rig, updatesPager(rig));
        updatesPager(rig)->findChild<QQuickItem*>("updatesDock")->setProperty("logoTapIntervalMs", 3000);
        for (int i = 0; i < 12; ++i)
            tap(rig, child(rig.item("updatesDock"), "pagerLogo"));
        QTRY_COMPARE(message(rig), QString("Manager's PIN# was reset."));
        QVERIFY(postedEventsHandled());

        QStringList codesUsed = codesOf(rig);
        codesUsed << codes->get_passwdKwoAccess() + QStringLiteral("9");
        const QStringList leaked = linesWithCodes(m_log, codesUsed);
        QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join('\n')));

        const QStringList events = entryEvents(sent);
        QVERIFY2(events.size() >= 4, qPrintable(QString::number(events.size())));
        const QStringList eventLeaks = linesWithCodes(events, codesUsed);
        QVERIFY2(eventLeaks.isEmpty(), qPrintable(eventLeaks.join('\n')));
    }
};

QTEST_MAIN(tst_PagerScreens)
#include "tst_pagerscreens.moc"
