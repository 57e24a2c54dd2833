// The "Wi-Fi Networking" page with the Wi-Fi dialog it opens and the dialog's access-point
// list, loaded from the resource bundle offscreen with the real settings store behind them.
#include "app/configurationmanager.h"
#include "common/qmlwarnings.h"
#include "jexnetwork.h"
#include "networkboard.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQmlError>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Takes the name cabinetManager in the QML context, with just the property and the signal the
// tests need from the hub.
class FakeHub : public QObject
{
    Q_OBJECT
    // Read by every touch area of the screens.
    Q_PROPERTY(bool uiDebug READ uiDebug CONSTANT)

public:
    bool uiDebug() const { return false; }

signals:
    void noUserInteraction();
};

// The main screen: the messages the screens ask it to show; the typing a dialog ends.
class FakeDisplay : public QObject
{
    Q_OBJECT

public:
    QStringList shown;

    // Invokable so that QML can call it by name. The text is kept and the close flag dropped;
    // init() empties the list before each test.
    Q_INVOKABLE void showMessage(const QString& text, bool /*showClose*/) { shown << text; }
    Q_INVOKABLE void endTyping() {}
};

// Row 0 carries markup in its name, which must reach the screen as typed; row 1, Office, is the
// one scanListToDialog() picks.
const char* const kScan = "[\n"
                          "    {\"cell\": 1, \"chan\": \"6\", \"freq\": \"2.437\","
                          " \"macAddr\": \"00:11:22:33:44:01\", \"signalLevel\": \"-52\","
                          " \"ssid\": \"<b>Bold</b> <img src=x>\"},\n"
                          "    {\"cell\": 2, \"chan\": \"11\", \"freq\": \"2.462\","
                          " \"macAddr\": \"00:11:22:33:44:02\", \"signalLevel\": \"-80\","
                          " \"ssid\": \"Office\"}\n"
                          "]\n";

} // namespace

class TestNetworkScreens : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsHome;
    QScopedPointer<NetworkBoard> m_board;
    QScopedPointer<ConfigurationManager> m_store;
    QScopedPointer<JEXnetwork> m_network;
    QScopedPointer<FakeHub> m_hub;
    FakeDisplay m_display;
    QQmlPropertyMap m_skin;
    QQmlPropertyMap m_translator;
    // Stand in for the main screen's keyboard and keypad, which the screens hide.
    QQuickItem m_keyboard;
    QQuickItem m_keypad;
    QScopedPointer<QQmlEngine> m_engine;
    QStringList m_warnings;
    // Owned by m_engine through create(), so both pointers are valid only until the engine is
    // reset.
    QQuickItem* m_page = nullptr;
    QQuickItem* m_dialog = nullptr;

    // Looks the item up by its objectName below the page and gives null when there is none, or
    // when it isn't a T.
    template<typename T = QQuickItem>
    T* child(const char* name) const
    {
        return m_page->findChild<T*>(QString::fromLatin1(name));
    }

    QQuickItem* create(const char* url)
    {
        QQmlComponent component(m_engine.data(), QUrl(QString::fromLatin1(url)));
        auto* item = qobject_cast<QQuickItem*>(component.create());
        for (const QQmlError& e : component.errors())
            m_warnings << e.toString();
        // setParent() makes the engine the owner but gives no visual parent; resetting the engine
        // deletes the item.
        if (item)
            item->setParent(m_engine.data());
        return item;
    }

    void openDialog(const QString& ssid, const QString& password, bool wpa,
                    const QString& identity)
    {
        // A QML function with untyped parameters is seen from C++ as taking QVariants, so each
        // argument is wrapped in one. A mismatch in count or type would leave the call undone.
        QMetaObject::invokeMethod(m_dialog, "open", Q_ARG(QVariant, QVariant::fromValue(m_page)),
                                  Q_ARG(QVariant, ssid), Q_ARG(QVariant, password),
                                  Q_ARG(QVariant, wpa), Q_ARG(QVariant, identity));
    }

    static QList<QQuickItem*> visualDescendants(QQuickItem* item)
    {
        // Follows childItems() instead of QObject children, because the rows a view creates are
        // not reliably QObject children of it. Each child comes before its own descendants.
        QList<QQuickItem*> all;
        for (QQuickItem* child : item->childItems())
            all << child << visualDescendants(child);
        return all;
    }

private slots:
    // A key missing from the skin reads as undefined in QML, and a binding that can't take
    // undefined logs a warning that fails the test.
    void initTestCase()
    {
        // The colours of the page's accept and cancel keys.
        m_skin.insert(QStringLiteral("keyboardButtonColor"), QStringLiteral("#d2d2d2"));
        m_skin.insert(QStringLiteral("keyboardButtonTextColor"), QStringLiteral("black"));
        m_skin.insert(QStringLiteral("generalFontColor"), QStringLiteral("black"));
        // The frame every dialog shares.
        m_skin.insert(QStringLiteral("dialogBackgroundColor"), QStringLiteral("white"));
        m_translator.insert(QStringLiteral("emptyStr"), QString());
        QVERIFY(m_settingsHome.isValid());
        qputenv("XDG_CONFIG_HOME", m_settingsHome.path().toUtf8());
    }

    void init()
    {
        m_board.reset(new NetworkBoard);
        QVERIFY(m_board->prepare());
        // Built after the board is prepared. The settings below are in place before the page is
        // created, so its first bindings already show them.
        m_store.reset(new ConfigurationManager(nullptr, nullptr, true, 0, nullptr));
        m_store->set_wifiSSID(QStringLiteral("<i>Kitchen</i>"));
        m_store->set_wifiPassword(QStringLiteral("pass-word"));
        m_store->set_wifiStaticIp(true);
        m_store->set_wifiIpAddr(QStringLiteral("192.168.10.23"));
        m_network.reset(new JEXnetwork(nullptr, nullptr));
        m_hub.reset(new FakeHub);
        m_engine.reset(new QQmlEngine);
        m_warnings.clear();
        // The list is set before the handler goes in, and cleanup() takes the handler out before
        // it clears the pointer, so no message meets a null list.
        g_warnings = &m_warnings;
        qInstallMessageHandler(collectWarnings);
        connect(m_engine.data(), &QQmlEngine::warnings, this,
                [this](const QList<QQmlError>& list) {
                    for (const QQmlError& e : list)
                        m_warnings << e.toString();
                });
        // The names must exist before a component that uses them is created, or its bindings fail
        // with a ReferenceError. The context doesn't take ownership of these objects.
        QQmlContext* context = m_engine->rootContext();
        context->setContextProperty(QStringLiteral("configManager"), m_store.data());
        context->setContextProperty(QStringLiteral("jexnm"), m_network.data());
        context->setContextProperty(QStringLiteral("cabinetManager"), m_hub.data());
        context->setContextProperty(QStringLiteral("uiSkin"), &m_skin);
        context->setContextProperty(QStringLiteral("tro"), &m_translator);
        context->setContextProperty(QStringLiteral("alphakb"), &m_keyboard);
        context->setContextProperty(QStringLiteral("numericKeypad"), &m_keypad);
        context->setContextProperty(QStringLiteral("jexDisplay"), &m_display);
        m_display.shown.clear();
        m_dialog = create("qrc:/qml/network/WifiSettingsDialog.qml");
        QVERIFY(m_dialog);
        // The page finds the dialog under this name, which is why the dialog is created first.
        context->setContextProperty(QStringLiteral("wifiNetworkConfig"), m_dialog);
        m_page = create("qrc:/qml/network/NetworkSettingsItem.qml");
        QVERIFY(m_page);
    }

    void cleanup()
    {
        QTRY_VERIFY(!m_store->networkToolsBusy());
        // The engine goes first, with the dialog and the page, while the objects their bindings
        // read still exist. The handler stays in until then, so warnings raised during teardown
        // count too.
        m_engine.reset();
        qInstallMessageHandler(nullptr);
        g_warnings = nullptr;
        QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join('\n')));
        m_hub.reset();
        m_network.reset();
        m_store.reset();
        m_board.reset();
    }

    void pageShowsSettingsAsPlainText()
    {
        auto* name = child("ssidText");
        QVERIFY(name);
        QCOMPARE(name->property("text").toString(), QStringLiteral("<i>Kitchen</i>"));
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        // init() turned the static address on, so DHCP shows as off.
        QCOMPARE(child("dhcpBox")->property("checked").toBool(), false);
        QCOMPARE(m_page->property("ipAddress").toString(), QStringLiteral("192.168.10.23"));
        // Grey without a connection; the change to green must come through the binding, as nothing
        // reloads the page.
        QCOMPARE(child("linkIcon")->property("color").value<QColor>(), QColor("#b0b0b0"));
        m_network->set_wifiApConnected(true);
        QCOMPARE(child("linkIcon")->property("color").value<QColor>(), QColor("#2e9d3a"));
    }

    // A scan opens the list over the open dialog; air-borne names are plain text; the
    // chosen one reaches the dialog; the hub's idle signal closes the list. A result
    // that comes after the dialog closed opens nothing.
    void scanListToDialog()
    {
        auto* list = m_dialog->findChild<QQuickItem*>(QStringLiteral("ssidList"));
        QVERIFY(list);
        // No dialog is open yet, so a result must not open the list.
        m_store->set_wifiScanString(QStringLiteral("[]"));
        QVERIFY(!list->property("visible").toBool());
        openDialog("Old", "", false, "");
        m_store->set_wifiScanString(QString::fromLatin1(kScan));
        QVERIFY(list->property("visible").toBool());
        QCOMPARE(list->property("selectedIndex").toInt(), 0);
        auto* rows = list->findChild<QQuickItem*>(QStringLiteral("ssidRows"));
        QVERIFY(rows);
        QTRY_COMPARE(rows->property("count").toInt(), 2);
        int shown = 0;
        for (QQuickItem* text : visualDescendants(rows)) {
            if (text->property("text").toString() != QLatin1String("<b>Bold</b> <img src=x>"))
                continue;
            ++shown;
            QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        }
        // Without this count the loop would pass when no row showed the name.
        QCOMPARE(shown, 1);
        list->setProperty("selectedIndex", 1);
        QMetaObject::invokeMethod(list, "accept");
        QVERIFY(!list->property("visible").toBool());
        auto* ssidField = m_dialog->findChild<QQuickItem*>(QStringLiteral("ssidField"));
        QCOMPARE(ssidField->property("value").toString(), QStringLiteral("Office"));

        // The text wifiScanText() gives when no cell is usable: the list opens, but empty.
        m_store->set_wifiScanString(QStringLiteral("false"));
        QVERIFY(list->property("visible").toBool());
        QTRY_COMPARE(rows->property("count").toInt(), 0);
        emit m_hub->noUserInteraction();
        QVERIFY(!list->property("visible").toBool());
        QMetaObject::invokeMethod(m_dialog, "cancel");
        // Differs from the "false" before it, so the property really changes while the dialog is
        // closed.
        m_store->set_wifiScanString(QString::fromLatin1(kScan));
        QVERIFY(!list->property("visible").toBool());
    }

    void dialogTakesOnlyUsableNames_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<bool>("taken");
        // U+00E9 takes two bytes in UTF-8, so 16 letters reach the 32-byte limit exactly and 20
        // letters pass it with 40.
        QTest::newRow("16 letters with an accent: 32 bytes")
            << QString(16, QChar(0x00e9)) << true;
        QTest::newRow("20 letters with an accent: 40 bytes")
            << QString(20, QChar(0x00e9)) << false;
        QTest::newRow("a tab") << "Fry\tStation" << false;
        QTest::newRow("no name: no network") << "" << true;
    }

    // The dialog holds a typed name to the rule every source of it follows: a name the
    // supplicant would refuse keeps the dialog open with the reason shown, and the page
    // takes nothing.
    void dialogTakesOnlyUsableNames()
    {
        QFETCH(QString, ssid);
        QFETCH(bool, taken);
        openDialog(ssid, "pass-word", false, "");
        QMetaObject::invokeMethod(m_dialog, "accept");
        QCOMPARE(m_dialog->property("visible").toBool(), !taken);
        QCOMPARE(m_page->property("changed").toBool(), taken);
        QCOMPARE(m_page->property("ssid").toString(),
                 taken ? ssid : QStringLiteral("<i>Kitchen</i>"));
        QCOMPARE(m_display.shown.size(), taken ? 0 : 1);
        if (!taken)
            QVERIFY2(m_display.shown.first().contains("1 to 32 bytes"),
                     qPrintable(m_display.shown.first()));
    }

    // Accept stores the page's copies, turns Ethernet off, saves and applies.
    void acceptAppliesWithEthernetOff()
    {
        // On beforehand, so that finding it off later shows that accept did it.
        m_store->set_ethEnabled(true);
        openDialog("Corp", "peap-pass", true, "jdoe");
        QMetaObject::invokeMethod(m_dialog, "accept");
        QVERIFY(m_page->property("changed").toBool());
        // The page's dhcp is the opposite of the stored wifiStaticIp, which init() set to true.
        m_page->setProperty("dhcp", true);
        QMetaObject::invokeMethod(m_page, "accept");
        QVERIFY(!m_page->property("changed").toBool());
        QCOMPARE(m_store->get_wifiSSID(), QStringLiteral("Corp"));
        QCOMPARE(m_store->get_wifiIdentity(), QStringLiteral("jdoe"));
        QCOMPARE(m_store->get_wpaEnabled(), true);
        QCOMPARE(m_store->get_wifiStaticIp(), false);
        QCOMPARE(m_store->get_ethEnabled(), false);
        QVERIFY(m_board->read("/root/config.txt").contains("Corp"));
        // The settings file above is written by the time accept returns; the system files are read
        // only once the tools are idle.
        QTRY_VERIFY(!m_store->networkToolsBusy());
        QVERIFY(m_board->read("/etc/wpa_supplicant.conf").contains("identity=\"jdoe\""));
        // Commented out, so eth0 is not brought up with the auto interfaces.
        QVERIFY(m_board->read("/etc/network/interfaces").contains("#auto eth0"));
    }
};

// Quick items need a GUI application, so the guiless main of the other network tests won't do.
QTEST_MAIN(TestNetworkScreens)
#include "tst_networkscreens.moc"
