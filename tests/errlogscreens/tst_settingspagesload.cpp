// Every settings page the screen mounts loads without a QML warning on every cabinet of
// the configuration table: the real hub in-process opens the settings pager and the
// updates pager from the home screen, makes each page of the settings pager current in
// turn and opens the cookbook. A failure lists the warnings by the file that logged them.
#include "mainscreen/screenrig.h"
#include "common/postedevents.h"

#include <QMap>
#include <QQuickItem>
#include <QRegularExpression>

namespace {

// The cabinets of the configuration table, by their UI id.
const int kUiIds[] = { 1, 2, 9, 10, 12, 13, 14, 17, 18, 19, 20, 21, 24, 32, 33, 34, 36, 40 };

// The settings pager's slots, the two wrap-around copies included.
constexpr int kSlots = 12;

// "qrc:/qml/settings/X.qml:12:5: ..." -> "qml/settings/X.qml"; lines that name no file
// are kept under "(no file)".
QMap<QString, QStringList> byFile(const QStringList& warnings)
{
    static const QRegularExpression file(QStringLiteral("qrc:/+(qml/[^:\\s]+\\.(qml|js))"));
    QMap<QString, QStringList> grouped;
    for (const QString& line : warnings) {
        const QRegularExpressionMatch m = file.match(line);
        grouped[m.hasMatch() ? m.captured(1) : QStringLiteral("(no file)")] << line;
    }
    return grouped;
}

QString describe(const QMap<QString, QStringList>& grouped)
{
    QString text;
    for (auto it = grouped.cbegin(); it != grouped.cend(); ++it)
        text += QLatin1Char('\n') + it.key() + QLatin1String(":\n    ")
            + it.value().join(QLatin1String("\n    "));
    return text;
}

} // namespace

class tst_SettingsPagesLoad : public QObject
{
    Q_OBJECT

    BoardTree m_tree;

    // A tap on an item of the main screen, wherever the panel's rotation puts it. The
    // start-up's own messages (a cabinet without its peer says so) are closed first.
    static void tap(ScreenRig& rig, QQuickItem* target)
    {
        if (QQuickItem* message = rig.item("messageDialog"))
            message->setVisible(false);
        rig.tapItem(target);
    }

    // The home screen, once the start-up is over: a primary restores its holds, a
    // controller without its peer gives up waiting for it and says so.
    static bool homeShown(ScreenRig& rig)
    {
        if (!rig.root() || !QTest::qWaitForWindowExposed(rig.hub()))
            return false;
        auto* sync = rig.hub()->findChild<MasterSync*>(QStringLiteral("syncMgr"));
        if (!sync || !QTest::qWaitFor([&] {
                const QString status = sync->get_syncStatus();
                return rig.hub()->get_holdRestoreReady()
                    || status.contains(QLatin1String("Waiting for Primary UI"))
                    || status.contains(QLatin1String("NOT FOUND"));
            }, kEventWaitMs))
            return false;
        QQuickItem* home = rig.item("homeScreen");
        if (!home)
            return false;
        home->setVisible(true);
        return QTest::qWaitFor([&] { return rig.item("settingsField") != nullptr; }, kEventWaitMs);
    }

    // What a page does as it shows is behind: a frame of it is made and what it posted
    // has run.
    static bool pageStarted(ScreenRig& rig)
    {
        rig.showFrame();
        return postedEventsHandled();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(prepareScreenTree(m_tree));
    }

    void everyPageLoadsWithoutWarnings_data()
    {
        QTest::addColumn<int>("uiId");
        for (int uiId : kUiIds)
            QTest::addRow("ui id %d", uiId) << uiId;
    }

    void everyPageLoadsWithoutWarnings()
    {
        QFETCH(int, uiId);
        WarningCollector warnings;
        {
            ScreenRig rig(uiId, 0);
            QVERIFY(homeShown(rig));

            // The settings pager, every slot in turn.
            tap(rig, rig.item("settingsField"));
            QQuickItem* settings = rig.item("serviceListView");
            QVERIFY(settings);
            QTRY_VERIFY(settings->isVisible());
            for (int slot = 0; slot < kSlots; ++slot) {
                QVERIFY2(QMetaObject::invokeMethod(settings, "showSlot", Q_ARG(QVariant, slot)),
                         "the settings pager has no showSlot(slot)");
                // The page's own start is over: the error log's busy indicator has run
                // out, the page is on the glass and what it posted has run.
                QTRY_VERIFY(!rig.visible("bwi"));
                QVERIFY(pageStarted(rig));
                QVERIFY(settings->isVisible());
            }
            QMetaObject::invokeMethod(settings, "closePager");
            QTRY_VERIFY(!settings->isVisible());

            // The updates pager.
            tap(rig, rig.item("usbField"));
            QQuickItem* updates = rig.item("updatesListView");
            QVERIFY(updates);
            QTRY_VERIFY(updates->isVisible());
            QVERIFY(pageStarted(rig));
            QMetaObject::invokeMethod(updates, "closePager");
            QTRY_VERIFY(!updates->isVisible());

            // The cookbook.
            tap(rig, rig.item("cookbookField"));
            QQuickItem* cookbook = rig.item("productsListPanel");
            QVERIFY(cookbook);
            QTRY_VERIFY(cookbook->isVisible());
            QVERIFY(pageStarted(rig));
        }
        const QStringList found = warnings.screenWarnings();
        QVERIFY2(found.isEmpty(), qPrintable(describe(byFile(found))));
    }
};

QTEST_MAIN(tst_SettingsPagesLoad)
#include "tst_settingspagesload.moc"
