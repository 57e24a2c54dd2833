// The date page, the cabinet names page, the count badge, the files page and the
// platform dialog with the real hub's context properties: each loads and runs without
// a QML warning on a primary and on a secondary (where the names model is null), and
// reads what the real objects give.
#include "cabinetmanager.h"
#include "common/boardtree.h"
#include "common/qmlwarnings.h"
#include "jexnetwork.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// One scene holding the screens side by side. The objectName values are the handles findChild()
// uses below, and the entry panel lies above the rest by its z of 10.
const char* const kScreens = R"(
import QtQuick 2.15
import "qrc:/qml/widgets"
import "qrc:/qml/settings"
import "qrc:/qml/network"
import "qrc:/qml/filesExport"

Item {
    width: 800
    height: 480
    UiSkin { id: uiSkin }
    NumericInputPanel { objectName: "entryPanel"; id: entryPanel; anchors.fill: parent; z: 10 }
    DateTimeItem { objectName: "datePage"; inputPanel: entryPanel; itemLocked: false }
    CabinetNamePanel { itemLocked: false }
    CabinetCountBadge { objectName: "badge" }
    FilesImportExportItem { objectName: "filesPage"; anchors.fill: parent }
    PlatformInfoDialog { objectName: "platformDialog"; anchors.fill: parent }
}
)";

} // namespace

// Loads the scene into the engine of a real CabinetManager, walks through the screens once and
// then checks what was logged meanwhile.
class tst_SettingsScreensHub : public QObject
{
    Q_OBJECT

    BoardTree m_tree;

    // The screens' own complaints: anything that names a QML file or the QML engine.
    static QStringList screenWarnings(const QStringList& logged)
    {
        // The real hub logs messages of its own, so only lines that point to a QML file or the
        // engine count against the screens.
        QStringList found;
        for (const QString& line : logged) {
            if (line.contains(QLatin1String("qrc:/")) || line.contains(QLatin1String("QML")))
                found << line;
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.prepareForHub());
    }

    void screensRunWithoutWarnings_data()
    {
        // The id given to the hub decides its role: 32 keeps a names list, 2 does not.
        QTest::addColumn<int>("uiId");
        QTest::addColumn<bool>("namesListed");
        QTest::newRow("32 primary") << 32 << true;
        QTest::newRow("2 secondary") << 2 << false;
    }

    void screensRunWithoutWarnings()
    {
        QFETCH(int, uiId);
        QFETCH(bool, namesListed);
        // Built before the message handler goes in, so its start-up messages are not collected.
        // Declared before the screens, it also outlives them.
        CabinetManager hub(7, uiId, QStringList{ "jex" });
        QQmlEngine* engine = hub.qmlView()->engine();

        QStringList logged;
        // The list has to be in place before the handler that fills it is installed.
        g_warnings = &logged;
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        QQmlComponent component(engine);
        // The made-up address gives the inline text a "qrc:/" name, so a warning from the scene
        // itself passes the filter in screenWarnings().
        component.setData(kScreens, QUrl(QStringLiteral("qrc:/tests/settingsscreenshub.qml")));
        QScopedPointer<QObject> screens(component.create());
        // Load errors join the collected lines, so the failure message below shows why no object
        // was created.
        for (const QQmlError& e : component.errors())
            logged << e.toString();
        QVERIFY2(screens, qPrintable(logged.join('\n')));

        auto* datePage = screens->findChild<QQuickItem*>(QStringLiteral("datePage"));
        auto* names = screens->findChild<QQuickItem*>(QStringLiteral("cabinetNamePanel2"));
        auto* badge = screens->findChild<QQuickItem*>(QStringLiteral("badge"));
        auto* files = screens->findChild<QQuickItem*>(QStringLiteral("filesPage"));
        auto* platform = screens->findChild<QQuickItem*>(QStringLiteral("platformDialog"));
        QVERIFY(datePage && names && badge && files && platform);

        // The date page shows the hub's time and today's date.
        QTRY_VERIFY(hub.get_sysTime().isValid());
        QString today;
        // Called by name through the meta-object, the way QML reaches it, so it must stay a slot
        // or be invokable.
        QVERIFY(QMetaObject::invokeMethod(&hub, "getSystemDateString",
                                          Q_RETURN_ARG(QString, today)));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$")).match(today).hasMatch(),
                 qPrintable(today));
        QCOMPARE(datePage->property("today").toString(), today);
        const QString shown = datePage->findChild<QQuickItem*>(QStringLiteral("timeText"))
                                  ->property("text")
                                  .toString();
        // Accepts both clock forms, such as "PM 02:30:05" and "14:30:05", since the setting comes
        // from the real store.
        QVERIFY2(QRegularExpression(QStringLiteral("^((AM|PM) )?\\d\\d:\\d\\d:\\d\\d$"))
                     .match(shown)
                     .hasMatch(),
                 qPrintable(shown));
        // Opens the time editor and leaves it again for the warnings this may raise; the outcome
        // itself is not compared.
        QMetaObject::invokeMethod(datePage, "editTime");
        QMetaObject::invokeMethod(datePage, "timeCancelled");

        // The names list exists only where the discovery keeps one.
        auto* list = names->findChild<QQuickItem*>(QStringLiteral("allCabinetNames"));
        QVERIFY(list);
        // Visibility is read two levels above the list, on the item that encloses it.
        QCOMPARE(list->parentItem()->parentItem()->isVisible(), namesListed);

        // The real discovery's signals reach the badge.
        auto* network = hub.findChild<JEXnetwork*>();
        QVERIFY(network);
        // The count arrives before the connection, and the badge has to show 4 once both are in.
        emit network->numCabinetsOnNetworkChanged(4);
        emit network->networkConnectionChanged(true);
        QCOMPARE(badge->findChild<QQuickItem*>(QStringLiteral("cabinetsCount"))
                     ->property("text")
                     .toString(),
                 QStringLiteral("4"));
        QVERIFY(badge->property("source").toString().endsWith(QLatin1String("/CircleButton.png")));

        QMetaObject::invokeMethod(files, "open");
        QVERIFY(files->isVisible());
        // The hub's idle signal has to close an open files page.
        emit hub.noUserInteraction();
        QVERIFY(!files->isVisible());

        QMetaObject::invokeMethod(platform, "open");
        QVERIFY(platform->property("theText").toString().startsWith(
            QLatin1String("<b>Kernel:</b> ")));

        // A few ticks of the clock under the page.
        QSignalSpy ticks(&hub, &CabinetManager::sysTimeChanged);
        // Two ticks make the page's bindings run again with a moving clock, so warnings on update
        // are caught as well as those on load.
        QTRY_VERIFY(ticks.count() >= 2);
        // The screens are destroyed while messages are still collected, which brings in warnings
        // from their teardown. Then the handler is removed before the pointer to the local list is
        // cleared.
        screens.reset();
        qInstallMessageHandler(previous);
        g_warnings = nullptr;
        const QStringList warnings = screenWarnings(logged);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

QTEST_MAIN(tst_SettingsScreensHub)
#include "tst_settingsscreenshub.moc"
