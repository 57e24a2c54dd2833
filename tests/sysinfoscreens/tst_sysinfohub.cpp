// The skin, the serial and model number dialog and the Utilities page's tool screens on
// the main screen of a hub built in-process, with the real settings store in a private
// board tree: saved skin values reach the screen when it is built, numbers typed into
// the dialog reach the identity file, and the tool screens switch their services on and
// off again.
#include "configurationmanager.h"
#include "masteriomanager.h"
#include "mainscreen/screenrig.h"
#include "common/postedevents.h"
#include "wifimonitor.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QSettings>

using Cm = CanbusManager;

// The board tree lives as long as the whole run, so numbers stored by one case are still there in
// the next. Only the saved skin is cleared between cases; each case builds its own ScreenRig on
// the tree.
class tst_SysInfoHub : public QObject
{
    Q_OBJECT

    BoardTree m_tree;

    // A primary of 5 zones x 4 trays, landscape, turned upside down.
    static constexpr int kPrimary = 36;

    // Waits in turn for the exposed window, the hub's holdRestoreReady and the end of the message
    // dialog; a rig without a root item fails at once. The answer is returned, not checked here,
    // because a failed QVERIFY would leave only this helper. Callers wrap it in QVERIFY before
    // they tap anything.
    static bool ready(ScreenRig& rig)
    {
        return rig.root() && QTest::qWaitForWindowExposed(rig.hub())
            && QTest::qWaitFor([&] { return rig.hub()->get_holdRestoreReady(); }, kEventWaitMs)
            && QTest::qWaitFor([&] { return !rig.visible("messageDialog"); }, kEventWaitMs);
    }

    // A value of the main screen's own scope, such as the skin's.
    static QVariant screenValue(ScreenRig& rig, const QString& expression)
    {
        // Evaluated in the context of the root item, so names like uiSkin resolve as they do in
        // the screen's own QML. An expression that fails gives an invalid value, which reads as 0
        // or an empty string.
        QQmlExpression e(qmlContext(rig.root()), rig.root(), expression);
        return e.evaluate();
    }

    // A tap on the centre of an item, wherever the turned panel puts it on the glass.
    static void tapItem(ScreenRig& rig, QQuickItem* item)
    {
        // A missing item fails the test here, but the return leaves this helper only and the
        // caller's next lines still run.
        QVERIFY(item);
        rig.tapItem(item);
    }

    // Searches the QObject children at any depth, not the visual ones. A null parent gives null,
    // so calls can be nested and a missing link shows up in the check of the outermost result.
    static QQuickItem* child(QQuickItem* parent, const char* name)
    {
        return parent ? parent->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(prepareScreenTree(m_tree));
        QVERIFY(m_tree.addNoOpSync());
        // Affects only QSettings objects made later, so it has to come before the first case.
        // Without it the cases would read and write the settings of the user who runs them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           m_tree.filePath("/settings"));
    }

    void init()
    {
        QSettings settings;
        // Removing a group's name removes the keys below it too, such as
        // uiSkin/dialogBackgroundColor. Without this the 30 saved by the first case would be found
        // by the later ones.
        settings.remove(QStringLiteral("uiSkin"));
        settings.sync();
    }

    void savedSkinAppliesWhenTheScreenIsBuilt()
    {
        {
            // The inner scope matters: the QSettings destructor writes the values out before the
            // screen that reads them is built.
            QSettings settings;
            settings.setValue(QStringLiteral("uiSkin/dockAreaBackgroundColor"),
                              QStringLiteral("#112233"));
            settings.setValue(QStringLiteral("uiSkin/servicePageTitleFontSize"),
                              QStringLiteral("30"));
            settings.setValue(QStringLiteral("uiSkin/dialogBackgroundColor"),
                              QStringLiteral("#eeeedd"));
        }
        // Made before the rig, so that warnings raised while the screen loads are collected too.
        WarningCollector warnings;
        ScreenRig rig(kPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        QCOMPARE(screenValue(rig, "uiSkin.servicePageTitleFontSize").toInt(), 30);
        // The panel's own colour is read here, which shows that the saved dockAreaBackgroundColor
        // is really bound to an item and not just held by the skin.
        QCOMPARE(rig.item("mainPanel")->property("color").value<QColor>(), QColor("#112233"));
        // String() turns the QML colour into its #rrggbb text, so the comparison is one of plain
        // strings.
        QCOMPARE(screenValue(rig, "String(uiSkin.dialogBackgroundColor)").toString(),
                 QStringLiteral("#eeeedd"));
        // Elements without a saved value keep the skin's own.
        QCOMPARE(screenValue(rig, "String(uiSkin.pageDotsFill)").toString(),
                 QStringLiteral("#ffffff"));
        QVERIFY(!rig.visible("uiSkinPanel"));
        QVERIFY2(warnings.screenWarnings().isEmpty(),
                 qPrintable(warnings.screenWarnings().join('\n')));
    }

    // The editor's accept writes the settings file the next start reads.
    void skinEditorAcceptSavesTheSettings()
    {
        ScreenRig rig(kPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        QQuickItem* editor = rig.item("uiSkinPanel");
        // Has to run before the list is read: it fills the editor's values, and the line that
        // changes entry 8 needs at least nine of them.
        QVERIFY(QMetaObject::invokeMethod(editor, "initProperties"));
        QVariantList values = editor->property("values").toList();
        // Entry 8 is the dialog background, as the checks after accept show. The list is a copy,
        // so the change counts only once it is set back on the editor.
        values[8] = QStringLiteral("#203040");
        editor->setProperty("values", values);
        editor->setVisible(true);
        tapItem(rig, child(child(editor, "panel"), "acceptButton"));
        QTRY_VERIFY(!editor->isVisible());
        QCOMPARE(screenValue(rig, "String(uiSkin.dialogBackgroundColor)").toString(),
                 QStringLiteral("#203040"));
        QSettings settings;
        QCOMPARE(settings.value(QStringLiteral("uiSkin/dialogBackgroundColor")).toString(),
                 QStringLiteral("#203040"));
        // Accept writes the untouched entries as well: init() removed the saved skin, so the 24
        // can only have been written by this accept.
        QCOMPARE(settings.value(QStringLiteral("uiSkin/servicePageTitleFontSize")).toString(),
                 QStringLiteral("24"));
    }

    void serialDialogStoresTheTypedNumbers()
    {
        WarningCollector warnings;
        ScreenRig rig(kPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        auto* settings = rig.hub()->findChild<ConfigurationManager*>();
        QVERIFY(settings);
        QQuickItem* dialog = rig.item("serialModelNumbersDialog");
        // Opens the dialog the way the store asks for it, through its signal, so the connection to
        // the main screen is tested too.
        emit settings->showSerialModelNumbersDialog();
        QTRY_VERIFY(dialog->isVisible());

        tapItem(rig, child(dialog, "serialField"));
        QTRY_VERIFY(rig.visible("alphakb"));
        QTest::keyClicks(rig.view(), QStringLiteral("SN-2417"));
        // The keyboard's enter closes it; the screen under it takes no touch meanwhile.
        QTest::keyClick(rig.view(), Qt::Key_Return);
        QTRY_VERIFY(!rig.visible("alphakb"));
        tapItem(rig, child(dialog, "storeField"));
        QTRY_VERIFY(rig.visible("alphakb"));
        QTest::keyClicks(rig.view(), QStringLiteral("0815"));
        QTest::keyClick(rig.view(), Qt::Key_Return);
        QTRY_VERIFY(!rig.visible("alphakb"));
        tapItem(rig, child(dialog, "acceptButton"));
        QTRY_VERIFY(!dialog->isVisible());

        QCOMPARE(settings->get_serialNumber(), QStringLiteral("SN-2417"));
        // The model field was not touched, so accept must keep the number that was there.
        QCOMPARE(settings->get_modelNumber(), QStringLiteral("M-1"));
        QCOMPARE(settings->get_storeNumber(), QStringLiteral("0815"));
        const QByteArray identity = m_tree.read("/root/serialModelNums.txt");
        // Only the start is compared, which leaves the value after uuidNumber= open. The store
        // number is not part of this check; it goes to config.txt.
        QVERIFY2(identity.startsWith("serialNumber=SN-2417\nmodelNumber=M-1\nuuidNumber="),
                 identity.constData());
        QVERIFY(m_tree.read("/root/config.txt").contains("storeNumber=0815\n"));
        QVERIFY(!dialog->property("allowSerialModelEditing").toBool());

        // Opened for the store number only, the serial number cannot be typed over.
        dialog->setProperty("allowSerialModelEditing", false);
        dialog->setVisible(true);
        tapItem(rig, child(dialog, "serialField"));
        QTest::keyClicks(rig.view(), QStringLiteral("XX"));
        // Accept still closes the dialog, but the XX typed before it must not reach the store: the
        // serial number stays SN-2417.
        tapItem(rig, child(dialog, "acceptButton"));
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(settings->get_serialNumber(), QStringLiteral("SN-2417"));
        QVERIFY2(warnings.screenWarnings().isEmpty(),
                 qPrintable(warnings.screenWarnings().join('\n')));
    }

    void toolScreensSwitchTheirServices_data()
    {
        QTest::addColumn<bool>("byInactivity");
        QTest::newRow("closed by their buttons") << false;
        QTest::newRow("closed by inactivity") << true;
    }

    // Both rows open the same screens and expect the same end state; only the way of closing
    // differs.
    void toolScreensSwitchTheirServices()
    {
        QFETCH(bool, byInactivity);
        WarningCollector warnings;
        ScreenRig rig(kPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        auto* wifi = rig.hub()->findChild<WifiMonitor*>();
        auto* io = rig.hub()->findChild<MasterIoManager*>();
        QVERIFY(wifi && io);

        QVERIFY(QMetaObject::invokeMethod(rig.item("wifiMonitorPanel"), "open"));
        // Opening the Wi-Fi panel brings up this item, which can be found only while it is open.
        // That is why its presence is tested here and its absence after closing, rather than its
        // visibility.
        QTRY_VERIFY(rig.item("systemMonitorPanel"));
        // The check period is 1 second while the panel is open and has to be back at 10 once it is
        // closed.
        QCOMPARE(wifi->get_wpaCheckPeriodSecs(), 1);
        QVERIFY(QMetaObject::invokeMethod(rig.item("nfcAccsTestPanel"), "open"));
        QVERIFY(io->get_nfcAccsTestEnabled());
        QVERIFY(QMetaObject::invokeMethod(rig.item("filesImportExportItem"), "open"));
        QVERIFY(rig.visible("filesImportExportItem"));

        if (byInactivity) {
            // This one signal has to close all three screens.
            emit rig.hub()->noUserInteraction();
        } else {
            // wifiMonitorPanel gets no close call of its own; closing the system monitor has to
            // hide it as well.
            QVERIFY(QMetaObject::invokeMethod(rig.item("systemMonitorPanel"), "close"));
            QVERIFY(QMetaObject::invokeMethod(rig.item("nfcAccsTestPanel"), "close"));
            QVERIFY(QMetaObject::invokeMethod(rig.item("filesImportExportItem"), "close"));
        }
        QTRY_VERIFY(!rig.item("systemMonitorPanel"));
        QVERIFY(!rig.visible("wifiMonitorPanel"));
        QCOMPARE(wifi->get_wpaCheckPeriodSecs(), 10);
        QVERIFY(!rig.visible("nfcAccsTestPanel"));
        QVERIFY(!io->get_nfcAccsTestEnabled());
        QVERIFY(!rig.visible("filesImportExportItem"));

        // The platform dialog reads the board's texts when it opens.
        QVERIFY(QMetaObject::invokeMethod(rig.item("platformInfoDialog"), "open"));
        QVERIFY(rig.visible("platformInfoDialog"));
        // Only the fixed heading is compared, since the text behind it depends on what is read.
        QVERIFY(rig.item("platformInfoDialog")->property("theText").toString().startsWith(
            QLatin1String("<b>Kernel:</b> ")));
        QVERIFY2(warnings.screenWarnings().isEmpty(),
                 qPrintable(warnings.screenWarnings().join('\n')));
    }

    // The System Information page inside the main screen: on a primary an unlocked tap
    // opens the main screen's dialog; elsewhere showing the page asks the primary for the
    // firmware versions.
    void systemInformationPageOnTheMainScreen_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<bool>("primary");
        QTest::newRow("primary") << kPrimary << 180 << true;
        QTest::newRow("secondary") << 2 << 0 << false;
    }

    void systemInformationPageOnTheMainScreen()
    {
        QFETCH(int, uiId);
        QFETCH(int, rotation);
        QFETCH(bool, primary);
        WarningCollector warnings;
        ScreenRig rig(uiId, rotation, primary ? QStringList{ "-singledisplay" } : QStringList{});
        QVERIFY(rig.root());
        QVERIFY(rig.canHeld());
        QQmlComponent component(rig.view()->engine());
        // The import names its folder in full, so the page loads although the URL given here is
        // only a label for the inline text. Creating it in the root item's context lets it see the
        // same names as the screen's own pages.
        component.setData("import QtQuick 2.15\nimport \"qrc:/qml/settings\"\nFwVersionsItem {}",
                          QUrl(QStringLiteral("qrc:/tests/sysinfohub.qml")));
        auto* page = qobject_cast<QQuickItem*>(component.create(qmlContext(rig.root())));
        QVERIFY2(page, qPrintable(component.errorString()));
        // create() hands the page to the caller, and setParentItem() sets only the visual parent,
        // so this pointer is what deletes it.
        QScopedPointer<QQuickItem> owner(page);
        page->setParentItem(rig.item("mainPanel"));

        // Taken before the page becomes active, so that only messages sent from then on are looked
        // at.
        const int before = rig.canCount();
        page->setProperty("itemActive", true);
        // The expected message is a single byte, the request's id without any data.
        const QByteArray request(1, char(Cm::JEXMSGSINGLE_FW_INFO_REQUEST));
        if (!primary) {
            QTRY_VERIFY(rig.canMessages(before).contains(request));
            QCOMPARE(child(child(page, "uiRow"), "value")->property("text").toString(),
                     QStringLiteral("KIVO-2625"));
        } else {
            QVERIFY(QTest::qWaitForWindowExposed(rig.hub()));
            // That nothing was sent can be told only after the posted events have run; checked
            // earlier, it would hold even if a request were still waiting.
            QVERIFY(postedEventsHandled());
            QVERIFY(!rig.canMessages(before).contains(request));
            page->setProperty("itemLocked", false);
            page->setProperty("unlockedLevel", 2);
            tapItem(rig, child(child(page, "storeRow"), "valueArea"));
            QQuickItem* dialog = rig.item("serialModelNumbersDialog");
            QTRY_VERIFY(dialog->isVisible());
            // Opened from the store row, the dialog must leave the serial and model numbers
            // locked.
            QVERIFY(!dialog->property("allowSerialModelEditing").toBool());
            // The dialog shows the store's numbers (an earlier case may have changed them).
            auto* settings = rig.hub()->findChild<ConfigurationManager*>();
            // Rules out a comparison of two empty strings, which would pass without showing
            // anything.
            QVERIFY(!settings->get_serialNumber().isEmpty());
            QCOMPARE(child(child(dialog, "serialField"), "input")->property("text").toString(),
                     settings->get_serialNumber());
        }
        // Deletes the page before the warnings are read, so that those raised while it is taken
        // down count too.
        owner.reset();
        QVERIFY2(warnings.screenWarnings().isEmpty(),
                 qPrintable(warnings.screenWarnings().join('\n')));
    }

    // A test start takes the tool screens away too: the accessory test must not stay on
    // under the NFC test.
    void testStartClosesTheToolScreens()
    {
        ScreenRig rig(kPrimary, 180, { "-singledisplay" });
        QVERIFY(ready(rig));
        auto* io = rig.hub()->findChild<MasterIoManager*>();
        QVERIFY(QMetaObject::invokeMethod(rig.item("nfcAccsTestPanel"), "open"));
        QVERIFY(QMetaObject::invokeMethod(rig.item("wifiMonitorPanel"), "open"));
        // The panel must be there before the signal is sent, or the wait for its absence below
        // would pass without any closing.
        QTRY_VERIFY(rig.item("systemMonitorPanel"));
        emit rig.hub()->nfcTestStart();
        QTRY_VERIFY(!rig.item("systemMonitorPanel"));
        QVERIFY(!rig.visible("nfcAccsTestPanel"));
        // Checked without a wait: the accessory test has to be off by the time the system monitor
        // is gone.
        QVERIFY(!io->get_nfcAccsTestEnabled());
    }
};

QTEST_MAIN(tst_SysInfoHub)
#include "tst_sysinfohub.moc"
