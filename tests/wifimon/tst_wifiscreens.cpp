// The Wi-Fi monitor page and the status-bar icon, loaded from the resource bundle
// offscreen with the real monitor, sample log and cabinet-discovery object behind
// them: no QML warning, the icon follows the level and the flag, the marker reads a
// sample back as plain text, and closing restores the check period.
#include "common/boardtree.h"
#include "common/qmlwarnings.h"
#include "jexnetwork.h"
#include "wifimonitor.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QtTest>

#include <memory>

namespace {

// Takes the place of the cabinetManager context property, with the one property and the one signal
// these tests provide to the QML.
class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool orientationPortrait MEMBER orientationPortrait CONSTANT)

public:
    bool orientationPortrait = false;

signals:
    void noUserInteraction();
};

} // namespace

// Builds the C++ objects and a new QML engine for each test, loads one QML file and then works
// from both sides: values are set on the C++ objects and read back as item properties, or QML
// methods are called and the monitor is checked. Each test ends by requiring an empty warning
// list.
class tst_WifiScreens : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<BoardTree> m_tree;
    QScopedPointer<WifiMonitor> m_monitor;
    QScopedPointer<JEXnetwork> m_network;
    QScopedPointer<FakeHub> m_hub;
    QScopedPointer<QQmlEngine> m_engine;
    // Filled from three sources: component errors in load(), the engine's warnings signal, and the
    // message handler, which reaches it through g_warnings.
    QStringList m_warnings;

    // Returns null when the file cannot be created or its root is not an item; component errors
    // are noted before that, so they are kept either way. The item becomes a child of the engine
    // and is deleted with it, so callers must not delete it.
    QQuickItem* load(const char* url)
    {
        QQmlComponent component(m_engine.data(), QUrl(QString::fromLatin1(url)));
        QObject* object = component.create();
        for (const QQmlError& e : component.errors())
            m_warnings << e.toString();
        auto* item = qobject_cast<QQuickItem*>(object);
        if (item)
            item->setParent(m_engine.data());
        return item;
    }

private slots:
    void init()
    {
        m_tree.reset(new BoardTree);
        QVERIFY(m_tree->makeFolders("/var/log"));
        QVERIFY(m_tree->addNoOpSync());
        // The tree becomes the sysroot before the monitor and the network object are built, so
        // they start out with it in place.
        QVERIFY(m_tree->useAsSysroot());
        m_monitor.reset(new WifiMonitor(nullptr, nullptr));
        m_network.reset(new JEXnetwork(nullptr, nullptr));
        m_hub.reset(new FakeHub);
        m_engine.reset(new QQmlEngine);
        m_warnings.clear();
        // Set before the handler is installed, so that the first message already has a list to go
        // to.
        g_warnings = &m_warnings;
        qInstallMessageHandler(collectWarnings);
        connect(m_engine.data(), &QQmlEngine::warnings, this, [this](const QList<QQmlError>& list) {
            for (const QQmlError& e : list)
                m_warnings << e.toString();
        });
        // The names must be set before load(), since bindings look them up while the item is
        // created. The context does not take ownership; the scoped pointers keep the objects
        // alive.
        QQmlContext* context = m_engine->rootContext();
        context->setContextProperty(QStringLiteral("cabinetManager"), m_hub.data());
        context->setContextProperty(QStringLiteral("jexnm"), m_network.data());
        context->setContextProperty(QStringLiteral("wifiMon"), m_monitor.data());
        context->setContextProperty(QStringLiteral("wifiStatsModel"),
                                    m_monitor->statsDataLog()->model());
        context->setContextProperty(QStringLiteral("wifiStatsDataLog"),
                                    m_monitor->statsDataLog());
    }

    void cleanup()
    {
        // The engine goes first, taking the loaded items with it while the objects they are bound
        // to still exist. The handler is removed before g_warnings is cleared, so no message can
        // meet a null list.
        m_engine.reset();
        qInstallMessageHandler(nullptr);
        g_warnings = nullptr;
        m_hub.reset();
        m_network.reset();
        m_monitor.reset();
        m_tree.reset();
    }

    void iconFollowsLevelAndFlag()
    {
        QQuickItem* icon = load("qrc:/qml/sysmon/WifiStatusIcon.qml");
        QVERIFY(icon);
        QCOMPARE(icon->property("source").toString(), QStringLiteral("./images/WifiDisconnected.png"));
        m_network->set_wifiApConnected(true);
        QCOMPARE(icon->property("source").toString(), QStringLiteral("./images/Wifi100.png"));
        // The levels sit on the edges of the bands, which exclude their lower bound: 76 gives four
        // bars but 75 only three, and 51 gives two but 50 only one.
        const struct {
            double level;
            const char* source;
            int bars;
        } steps[] = { { 76, "./images/Wifi100.png", 4 }, { 75, "./images/Wifi75.png", 3 },
                      { 51, "./images/Wifi50.png", 2 }, { 50, "./images/Wifi25.png", 1 },
                      { 30, "./images/WifiDisconnected.png", 0 } };
        for (const auto& step : steps) {
            m_monitor->set_signalLevel(step.level);
            QCOMPARE(icon->property("source").toString(), QString::fromLatin1(step.source));
            QCOMPARE(icon->property("bars").toInt(), step.bars);
        }
        // A level of 90 would show full strength, so the disconnected icon that follows can come
        // only from the flag.
        m_monitor->set_signalLevel(90);
        m_network->set_wifiApConnected(false);
        QCOMPARE(icon->property("source").toString(), QStringLiteral("./images/WifiDisconnected.png"));
        QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join('\n')));
    }

    void panelReadsSampleAsPlainText()
    {
        WifiStatsDataLog* log = m_monitor->statsDataLog();
        // The name carries markup on purpose: shown as rich text it would lose its tags, while the
        // readout must give them back literally.
        for (int i = 0; i < 50; ++i)
            log->appendItem(true, QStringLiteral("<b>Net</b>"), QStringLiteral("0A:1B:2C:3D:4E:5F"),
                            0.5, 66.4, QStringLiteral("24/01/02,03:04:05"));
        QQuickItem* panel = load("qrc:/qml/sysmon/SystemMonitorPanel.qml");
        QVERIFY(panel);
        auto* readout = panel->findChild<QQuickItem*>(QStringLiteral("sampleReadout"));
        auto* marker = panel->findChild<QQuickItem*>(QStringLiteral("chartMarker"));
        auto* ssid = panel->findChild<QObject*>(QStringLiteral("sampleSsid"));
        QVERIFY(readout && marker && ssid);
        QVERIFY(!readout->isVisible());
        // With 50 samples, x = 10 lies over the data and x = 200 beyond it, so the readout has to
        // appear and then hide again.
        marker->setX(10);
        QTRY_VERIFY(readout->property("visible").toBool());
        QCOMPARE(ssid->property("text").toString(), QStringLiteral("ssid: <b>Net</b>  "));
        QCOMPARE(ssid->property("textFormat").toInt(), 0); // Text.PlainText

        marker->setX(200); // past the last sample
        QVERIFY(!readout->property("visible").toBool());
        QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join('\n')));
    }

    void closeAndIdleRestoreThePeriod()
    {
        QQuickItem* panel = load("qrc:/qml/sysmon/SystemMonitorPanel.qml");
        QVERIFY(panel);
        // closeRequested is looked up by its signature at run time, as the panel is known here
        // only as a QQuickItem.
        QSignalSpy closed(panel, SIGNAL(closeRequested()));
        m_monitor->set_wpaCheckPeriodSecs(1);
        QVERIFY(QMetaObject::invokeMethod(panel, "close"));
        QCOMPARE(m_monitor->get_wpaCheckPeriodSecs(), 10);
        QCOMPARE(closed.count(), 1);

        // Set to 1 again, because the 10 left by close() would hide an idle signal that does
        // nothing. The count of 2 shows that the idle signal also leads to a close request.
        m_monitor->set_wpaCheckPeriodSecs(1);
        emit m_hub->noUserInteraction();
        QCOMPARE(m_monitor->get_wpaCheckPeriodSecs(), 10);
        QCOMPARE(closed.count(), 2);
        QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join('\n')));
    }
};

// Quick items need a GUI application object, which the guiless main would not create.
QTEST_MAIN(tst_WifiScreens)
#include "tst_wifiscreens.moc"
