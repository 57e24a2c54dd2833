// The "Errors Log" page and the error-log export button over the real error controller of
// a hub built in-process, with log files in a private board tree and a stand-in USB
// stick. The page is driven by mouse through its own view.

// Mouse events reach the view through the window system, as real ones do: the direct
// widget path cannot drag.
#define QTEST_QPA_MOUSE_HANDLING

#include "cabinetmanager.h"
#include "common/boardtree.h"
#include "common/postedevents.h"
#include "common/qmlwarnings.h"
#include "common/quickstartup.h"
#include "common/showframe.h"
#include "common/timezones.h"
#include "configurationmanager.h"
#include "errorinfomodel.h"
#include "jexerrorcontroller.h"
#include "trayinfo.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtQuickTest>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <memory>

namespace {

const char* const kScreen = R"(
import QtQuick 2.15
import "qrc:/qml/widgets"
import "qrc:/qml/errorControl"
import "qrc:/qml/filesExport"

Item {
    width: cabinetManager.orientationPortrait ? 480 : 800
    height: cabinetManager.orientationPortrait ? 800 : 480
    UiSkin { id: uiSkin }
    ErrorLogPanel { x: cabinetManager.orientationPortrait ? 0 : 90 }
    FilesImportExportItem { objectName: "filesPage"; anchors.fill: parent; busyMs: 200 }
    AcceptCancelDialog { id: acceptCancelDialog; objectName: "acceptCancelDialog"; anchors.fill: parent }
    ErrorLogItem { objectName: "markupRow"; width: 600; visible: false; desc: "<b>Heater</b> &lt;2&gt; <i>x</i>" }
    Text { objectName: "plainReference"; visible: false; font.pixelSize: 12; textFormat: Text.PlainText
           text: "  <b>Heater</b> &lt;2&gt; <i>x</i>" }
    Text { objectName: "markupReference"; visible: false; font.pixelSize: 12
           text: "  <b>Heater</b> &lt;2&gt; <i>x</i>" }
}
)";

// One line of the log as the controller writes it: code 6.19.n.0, "Operation error. n".
QByteArray logLine(const char* when, int n)
{
    return "1;" + QByteArray(when) + ";6\t19\t" + QByteArray::number(n) + "\t0\n";
}

} // namespace

class tst_ErrorLogPage : public QObject
{
    Q_OBJECT

    BoardTree m_tree;
    std::unique_ptr<CabinetManager> m_hub;
    std::unique_ptr<QQuickWidget> m_view;
    JexErrorController* m_errors = nullptr;
    QStringList m_logged;
    QtMessageHandler m_previousHandler = nullptr;

    QQuickItem* item(const char* name) const
    {
        return m_view->rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name));
    }

    QQuickItem* page() const { return item("errorLogPanel"); }

    void tap(QQuickItem* target)
    {
        QVERIFY(target);
        showFrame(m_view.get());
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    QString textOf(const char* name) const
    {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<missing>");
    }

    // The rows the list shows, top to bottom: "date time|codes|description".
    QStringList shownRows() const
    {
        auto* list = item("errorLogList");
        QList<QQuickItem*> rows;
        for (QQuickItem* child : list->property("contentItem").value<QQuickItem*>()->childItems()) {
            if (child->objectName() == QLatin1String("errorRow") && child->isVisible())
                rows << child;
        }
        std::sort(rows.begin(), rows.end(),
                  [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        QStringList shown;
        for (QQuickItem* row : qAsConst(rows)) {
            shown << row->property("date").toString() + ' ' + row->property("time").toString()
                    + '|' + row->property("codes").toString() + '|'
                    + row->property("desc").toString();
        }
        return shown;
    }

    // The page as the pager leaves it: locked or unlocked at level 2.
    void setLocked(bool locked)
    {
        page()->setProperty("itemLocked", locked);
        page()->setProperty("unlockedLevel", locked ? 0 : 2);
    }

    void writeTwoWeeks()
    {
        QVERIFY(QDir(m_tree.filePath("/root/errorLogs")).removeRecursively());
        QVERIFY(m_tree.write("/root/errorLogs/el240304.txt",
                             logLine("2024/03/04 09:00:00", 1) + logLine("2024/03/05 14:07:09", 2)));
        QVERIFY(m_tree.write("/root/errorLogs/el240311.txt",
                             logLine("2024/03/11 08:30:00", 3) + "3;2024/03/11 08:31:00;6\t19\t4\t0\n"
                                 + logLine("2024/03/12 17:45:01", 5)));
    }

    const QStringList twoWeeksShown {
        "2024/03/12 17:45:01|6.19.5.0|Operation error. 5",
        "2024/03/11 08:30:00|6.19.3.0|Operation error. 3",
        "2024/03/05 14:07:09|6.19.2.0|Operation error. 2",
        "2024/03/04 09:00:00|6.19.1.0|Operation error. 1",
    };

private slots:
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        ::tzset();
        qRegisterMetaType<trayInfo>("trayInfo");
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(m_tree.addNoOpSync());
        QVERIFY(m_tree.makeFolders("/media/usbstorage"));
        QVERIFY(QDir::setCurrent(m_tree.filePath("/root")));
        QVERIFY(m_tree.write("/root/serialModelNums.txt", "serialNumber=SN-7\nmodelNumber=M-1\n"));

        // A single cabinet: no peer to miss, so the hub logs no error of its own meanwhile.
        m_hub.reset(new CabinetManager(7, 32, QStringList{ "jex" }));
        quickStartUp(m_hub.get());
        auto* store = m_hub->findChild<ConfigurationManager*>(QStringLiteral("configManager"));
        m_errors = m_hub->findChild<JexErrorController*>(QStringLiteral("jexErrorController"));
        QVERIFY(store && m_errors);
        // Times shown as written: the board's zone, no daylight-saving hour.
        store->set_dstEnabled(false);
        QVERIFY(selectTimeZone(store, QStringLiteral("UTC")));
        store->set_serialNumber(QStringLiteral("SN-7"));

        g_warnings = &m_logged;
        m_previousHandler = qInstallMessageHandler(collectWarnings);
        QVERIFY(m_tree.write("/tmp/errorlogpage.qml", kScreen));
        m_view.reset(new QQuickWidget(m_hub->qmlView()->engine(), nullptr));
        m_view->setSource(QUrl::fromLocalFile(m_tree.filePath("/tmp/errorlogpage.qml")));
        for (const QQmlError& e : m_view->errors())
            m_logged << e.toString();
        QVERIFY2(m_view->rootObject(), qPrintable(m_logged.join('\n')));
        m_view->setResizeMode(QQuickWidget::SizeViewToRootObject);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QVERIFY(page());
    }

    void init()
    {
        item("acceptCancelDialog")->setVisible(false);
        m_errors->clearErrorLogList();
        setLocked(false);
    }

    // The page's own defaults, so that it loads alone as the pager mounts it.
    void pageDefaults()
    {
        QCOMPARE(page()->property("itemName").toString(), QStringLiteral("ErrorsLogPanel"));
        QCOMPARE(page()->property("lockLevel").toInt(), 2);
        QCOMPARE(page()->property("allowInteraction").toBool(), true);
    }

    void refreshTwiceShowsEachEntryOnce()
    {
        writeTwoWeeks();
        tap(item("refreshButton"));
        tap(item("refreshButton"));
        QTRY_COMPARE(shownRows(), twoWeeksShown);
        QCOMPARE(m_errors->get_errorInfoModel()->rowCount(), 4);
        QCOMPARE(textOf("recordCountText"), QStringLiteral("Number of records: 4"));
        QCOMPARE(textOf("firstRecordText"), QStringLiteral("First record: 2024/03/04 09:00:00"));
        QCOMPARE(textOf("lastRecordText"), QStringLiteral("Last record: 2024/03/12 17:45:01"));

        // A line logged since shows up on the next refresh.
        QVERIFY(m_tree.write("/root/errorLogs/el240311.txt",
                             m_tree.read("/root/errorLogs/el240311.txt")
                                 + logLine("2024/03/13 06:00:00", 6)));
        tap(item("refreshButton"));
        QTRY_COMPARE(shownRows().size(), 5);
        QCOMPARE(shownRows().first(), QStringLiteral("2024/03/13 06:00:00|6.19.6.0|Operation error. 6"));
        QCOMPARE(textOf("lastRecordText"), QStringLiteral("Last record: 2024/03/13 06:00:00"));
    }

    void clearAllAsksFirst_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancelled") << false;
        QTest::newRow("accepted") << true;
    }

    void clearAllAsksFirst()
    {
        QFETCH(bool, accept);
        writeTwoWeeks();
        tap(item("refreshButton"));
        QTRY_COMPARE(shownRows().size(), 4);

        tap(item("clearAllButton"));
        auto* dialog = item("acceptCancelDialog");
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->property("theTitle").toString(), QStringLiteral("Clearing All Error Logs"));
        QCOMPARE(dialog->property("theText").toString(), QStringLiteral("Continue or Cancel"));
        // Nothing is gone while the question is open.
        QCOMPARE(QDir(m_tree.filePath("/root/errorLogs")).entryList(QDir::Files).size(), 2);

        tap(dialog->findChild<QQuickItem*>(accept ? "acceptButton" : "cancelButton"));
        QVERIFY(!dialog->isVisible());
        const QStringList left = QDir(m_tree.filePath("/root/errorLogs")).entryList(QDir::Files);
        if (accept) {
            QVERIFY(left.isEmpty());
            QVERIFY(QDir(m_tree.filePath("/root/errorLogs")).exists());
            QTRY_VERIFY(shownRows().isEmpty());
            QCOMPARE(textOf("recordCountText"), QStringLiteral("Number of records: 0"));
            QCOMPARE(textOf("firstRecordText"), QStringLiteral("First record: "));
            QVERIFY(!item("clearAllButton")->isEnabled());
            // Refreshing an empty folder shows nothing either.
            tap(item("refreshButton"));
            QVERIFY(postedEventsHandled());
            QVERIFY(shownRows().isEmpty());
        } else {
            QCOMPARE(left.size(), 2);
            QCOMPARE(shownRows(), twoWeeksShown);
        }
    }

    // A dialog closed without an answer (the return to the main view) leaves the page
    // deaf to it: the next question someone else asks with it clears nothing.
    void dialogClosedElsewhereClearsNothing()
    {
        writeTwoWeeks();
        tap(item("refreshButton"));
        tap(item("clearAllButton"));
        auto* dialog = item("acceptCancelDialog");
        QVERIFY(dialog->isVisible());
        dialog->setVisible(false);
        QVERIFY(page()->property("confirmingClear").toBool());
        QTRY_VERIFY(!page()->property("confirmingClear").toBool());
        dialog->setProperty("theTitle", QStringLiteral("Another question"));
        dialog->setVisible(true);
        tap(dialog->findChild<QQuickItem*>("acceptButton"));
        QCOMPARE(QDir(m_tree.filePath("/root/errorLogs")).entryList(QDir::Files).size(), 2);
        QCOMPARE(shownRows().size(), 4);
    }

    // Leaving the page (the pager hidden by the return to the main view) withdraws the
    // question instead of leaving it over the grid.
    void leavingThePageWithdrawsTheQuestion()
    {
        writeTwoWeeks();
        page()->setProperty("itemActive", true);
        tap(item("refreshButton"));
        tap(item("clearAllButton"));
        auto* dialog = item("acceptCancelDialog");
        QVERIFY(dialog->isVisible());
        page()->setProperty("itemActive", false);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(page()->property("confirmingClear").toBool(), false);
        QCOMPARE(QDir(m_tree.filePath("/root/errorLogs")).entryList(QDir::Files).size(), 2);
        QCOMPARE(shownRows().size(), 4);
    }

    void buttonsFollowTheLock()
    {
        writeTwoWeeks();
        tap(item("refreshButton"));
        QTRY_COMPARE(shownRows().size(), 4);
        QVERIFY(item("clearAllButton")->isEnabled());
        QVERIFY(item("refreshButton")->isEnabled());

        setLocked(true);
        QVERIFY(!item("clearAllButton")->isEnabled());
        QVERIFY(!item("refreshButton")->isEnabled());
        // A tap on a button of the locked page asks for the code and does nothing else.
        QSignalSpy askedForCode(page(), SIGNAL(askForPinPad()));
        QVERIFY(m_tree.write("/root/errorLogs/el240318.txt", logLine("2024/03/18 10:00:00", 7)));
        tap(item("refreshButton"));
        tap(item("clearAllButton"));
        QCOMPARE(askedForCode.count(), 2);
        QVERIFY(!item("acceptCancelDialog")->isVisible());
        QCOMPARE(shownRows().size(), 4);
        QCOMPARE(QDir(m_tree.filePath("/root/errorLogs")).entryList(QDir::Files).size(), 3);

        setLocked(false);
        tap(item("refreshButton"));
        QTRY_COMPARE(shownRows().size(), 5);
        QCOMPARE(askedForCode.count(), 2);

        // Unlocked with nothing loaded: "Clear All" waits for a record.
        m_errors->clearErrorLogList();
        QVERIFY(!item("clearAllButton")->isEnabled());
        QVERIFY(item("refreshButton")->isEnabled());
    }

    void listScrollsWhileLocked()
    {
        QVERIFY(QDir(m_tree.filePath("/root/errorLogs")).removeRecursively());
        QByteArray lines;
        for (int i = 0; i < 60; ++i)
            lines += logLine(QString("2024/03/04 10:%1:00").arg(i, 2, 10, QLatin1Char('0')).toLatin1(),
                             i % 20);
        QVERIFY(m_tree.write("/root/errorLogs/el240304.txt", lines));
        tap(item("refreshButton"));
        QCOMPARE(m_errors->get_errorsLogListCount(), 60);
        setLocked(true);

        auto* list = item("errorLogList");
        QSignalSpy askedForCode(page(), SIGNAL(askForPinPad()));
        const QPointF from = list->mapToScene(QPointF(list->width() / 2, list->height() - 20));
        // The rows laid out before the finger comes down: a press on a list still waiting
        // for its layout does not start a drag.
        QTRY_VERIFY(!shownRows().isEmpty());
        QVERIFY(QQuickTest::qWaitForItemPolished(list));
        QTest::mousePress(m_view.get(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
        for (int i = 1; i <= 12; ++i)
            QTest::mouseMove(m_view.get(), (from - QPointF(0, 15 * i)).toPoint(), 15);
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, Qt::NoModifier,
                            (from - QPointF(0, 180)).toPoint());
        QTRY_VERIFY(list->property("contentY").toReal() > 50);
        QCOMPARE(askedForCode.count(), 0);
        // The locked page's catch area still answers a tap beside the list.
        tap(item("recordCountText"));
        QCOMPARE(askedForCode.count(), 1);
    }

    // Exporting after the page was opened writes every entry once, newest first, in the
    // shown zone, to a file named after the cabinet's serial number.
    void exportButtonWritesTheStick()
    {
        writeTwoWeeks();
        tap(item("refreshButton"));
        QTRY_COMPARE(shownRows().size(), 4);
        const QDir stick(m_tree.filePath("/media/usbstorage"));
        for (const QString& old : stick.entryList({ "errorLog_*" }, QDir::Files))
            QVERIFY(QFile::remove(stick.filePath(old)));

        auto* files = item("filesPage");
        QMetaObject::invokeMethod(files, "open");
        auto* button = item("exportErrorLogButton");
        m_hub->set_flashDriveMounted(false);
        QVERIFY(!button->isEnabled());
        m_hub->set_flashDriveMounted(true);
        QVERIFY(button->isEnabled());
        tap(button);
        QTRY_COMPARE(stick.entryList({ "errorLog_*" }, QDir::Files).size(), 1);
        const QString name = stick.entryList({ "errorLog_*" }, QDir::Files).first();
        QVERIFY2(QRegularExpression("^errorLog_SN-7_\\d{6}-\\d{6}\\.txt$").match(name).hasMatch(),
                 qPrintable(name));
        QCOMPARE(m_tree.read("/media/usbstorage/" + name),
                 QByteArray("2024/03/12 17:45:01    6.19.5.0    Operation error. 5\n"
                            "2024/03/11 08:30:00    6.19.3.0    Operation error. 3\n"
                            "2024/03/05 14:07:09    6.19.2.0    Operation error. 2\n"
                            "2024/03/04 09:00:00    6.19.1.0    Operation error. 1\n"));
        // The page keeps showing the fresh load, once.
        QTRY_COMPARE(shownRows(), twoWeeksShown);
        QMetaObject::invokeMethod(files, "close");
    }

    // A description is shown as it stands: markup in it is not interpreted.
    void descriptionIsPlainText()
    {
        auto* row = item("markupRow");
        auto* desc = row->findChild<QQuickItem*>(QStringLiteral("descText"));
        QVERIFY(desc);
        const qreal plain = item("plainReference")->property("implicitWidth").toReal();
        const qreal styled = item("markupReference")->property("implicitWidth").toReal();
        QVERIFY(plain > styled);
        QCOMPARE(desc->property("implicitWidth").toReal(), plain);
        QCOMPARE(row->findChild<QQuickItem*>(QStringLiteral("codesText"))->property("textFormat").toInt(),
                 int(Qt::PlainText));
    }

    void cleanupTestCase()
    {
        m_view.reset();
        m_hub.reset();
        qInstallMessageHandler(m_previousHandler);
        g_warnings = nullptr;
        QStringList warnings;
        for (const QString& line : qAsConst(m_logged)) {
            if (line.contains(QLatin1String("qrc:/")) || line.contains(QLatin1String("QML"))
                || line.contains(QLatin1String("errorlogpage.qml")))
                warnings << line;
        }
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

QTEST_MAIN(tst_ErrorLogPage)
#include "tst_errorlogpage.moc"
