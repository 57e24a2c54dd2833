// The error log read back inside a real hub: times are shown in the cabinet's configured
// zone with its daylight-saving hour, and the export carries the settings store's serial
// number made safe for a file name.
#include "cabinetmanager.h"
#include "common/boardtree.h"
#include "common/quickstartup.h"
#include "common/timezones.h"
#include "configurationmanager.h"
#include "errortextrecord.h"
#include "jexdbusadapter.h"
#include "jexerrorcontroller.h"
#include "jexkivo.h"
#include "jexnetwork.h"
#include "trayinfo.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>
#include <memory>

// Runs complete hubs over one board tree shared by all rows. Each row builds its own hub and has
// to clear away the files an earlier row left, since the tree lives as long as the test object.
class tst_ErrorLogHub : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;

private slots:
    void initTestCase()
    {
        // Makes the board's own zone UTC, so the times written to the log are UTC and the expected
        // shifts follow from the configured zone alone.
        qputenv("TZ", "UTC");
        ::tzset();
        qRegisterMetaType<trayInfo>("trayInfo");
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(m_tree.addNoOpSync());
        QVERIFY(m_tree.makeFolders("/media/usbstorage"));
        // The error log folder is reached relative to the working directory, so this must come
        // before a hub is built.
        QVERIFY(QDir::setCurrent(m_tree.filePath("/root")));
    }

    void shownInConfiguredZone_data()
    {
        QTest::addColumn<bool>("dst");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        // The shown time is the written one plus the zone's offset, plus one hour when the flag is
        // set. UTC has no summer time of its own, so the hour here comes from the flag: 14:07:09
        // becomes 15:07:09.
        QTest::newRow("daylight saving, the board's zone")
            << true << "UTC" << "2024/03/05 14:07:09" << "2024/03/05 15:07:09";
        QTest::newRow("no daylight saving, the board's zone")
            << false << "UTC" << "2024/03/05 14:07:09" << "2024/03/05 14:07:09";
        QTest::newRow("another zone") << false << "UTC+02:00" << "2024/03/05 14:07:09"
                                      << "2024/03/05 16:07:09";
        // 02:30 less five hours plus one is 22:30 of the day before, so the date has to move along
        // with the time.
        QTest::newRow("daylight saving, zone west, across midnight")
            << true << "UTC-05:00" << "2024/03/05 02:30:00" << "2024/03/04 22:30:00";
    }

    void shownInConfiguredZone()
    {
        QFETCH(bool, dst);
        QFETCH(QString, zone);
        QFETCH(QString, written);
        QFETCH(QString, shown);
        // Drops the log of the row before; a folder that does not exist yet also counts as
        // removed.
        QVERIFY(QDir("errorLogs").removeRecursively());
        QVERIFY(m_tree.write("/root/errorLogs/el240304.txt",
                             "1;" + written.toLatin1() + ";6\t19\t1\t0\n"));
        std::unique_ptr<CabinetManager> hub(new CabinetManager(7, 32, QStringList{ "jex" }));
        quickStartUp(hub.get());
        auto* store = hub->findChild<ConfigurationManager*>(QStringLiteral("configManager"));
        auto* errors = hub->findChild<JexErrorController*>(QStringLiteral("jexErrorController"));
        QVERIFY(store && errors);
        store->set_dstEnabled(dst);
        QVERIFY(selectTimeZone(store, zone));
        // Both dots and the slash become underscores, so "../x" turns into "___x" in the export's
        // name; the fourth underscore expected below is the separator after "errorLog".
        store->set_serialNumber(QStringLiteral("../x"));

        // The zone was set after start-up, so the records are dropped and built again to get their
        // times under the new settings.
        errors->clearErrorLogList();
        errors->retrieveAllErrorLogs();
        QString found = "<not loaded>";
        for (QObject* object : errors->get_errorsLogList()) {
            auto* record = qobject_cast<ErrorTextRecord*>(object);
            if (record && record->get_codesText() == "6.19.1.0")
                found = record->get_dateText() + ' ' + record->get_timeText();
        }
        QCOMPARE(found, shown);

        // The export shows the same time; its name stays in the stick's folder.
        errors->exportErrorLog();
        const QStringList files =
            QDir(m_tree.filePath("/media/usbstorage")).entryList({ "errorLog_*" }, QDir::Files);
        // One file exactly, which holds for later rows only because each row removes its export at
        // the end.
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.at(0).startsWith("errorLog____x_"), qPrintable(files.at(0)));
        QVERIFY(m_tree.read("/media/usbstorage/" + files.at(0))
                    .contains((shown + "    6.19.1.0    Operation error. 1\n").toLatin1()));
        QVERIFY(QFile::remove(m_tree.filePath("/media/usbstorage/" + files.at(0))));
        QVERIFY(!QFileInfo::exists(m_tree.filePath("/media/x")));
    }

    // Network and cloud-library faults are the primary's to log; whatever is logged goes
    // on the bus on every controller.
    void raisersReachTheLogAndTheBus_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<QStringList>("notified");
        QTest::newRow("single primary") << 32 << QStringList{ "6.3.1.0", "8.2.4.0", "7.1.2.3" };
        QTest::newRow("mirror display") << 34 << QStringList{ "7.1.2.3" };
    }

    void raisersReachTheLogAndTheBus()
    {
        QFETCH(int, uiId);
        QFETCH(QStringList, notified);
        std::unique_ptr<CabinetManager> hub(new CabinetManager(7, uiId, QStringList{ "jex" }));
        quickStartUp(hub.get());
        auto* errors = hub->findChild<JexErrorController*>(QStringLiteral("jexErrorController"));
        auto* network = hub->findChild<JEXnetwork*>();
        auto* cloud = hub->findChild<JexKivo*>();
        // The adaptors are searched from the application, not from the hub, and the last one found
        // is the one watched.
        const QList<JexDbusAdapter*> adaptors = qApp->findChildren<JexDbusAdapter*>();
        QVERIFY(errors && network && cloud && !adaptors.isEmpty());
        QSignalSpy onBus(adaptors.last(), &JexDbusAdapter::event_error);

        emit network->logErrorSignal(6, 3, 1, 0);
        emit cloud->kivoSdkErrorInfo(8, 2, 4, 0);
        // Queued like a call from elsewhere, so it runs only once the event loop turns in the wait
        // below, after both emits have been made.
        QMetaObject::invokeMethod(errors, "errorCodesDataProcess", Qt::QueuedConnection,
                                  Q_ARG(int, 7), Q_ARG(int, 1), Q_ARG(int, 2), Q_ARG(int, 3));
        QTRY_COMPARE(onBus.count(), notified.size());
        // A raise queued now reaches the bus after anything still on its way.
        QMetaObject::invokeMethod(errors, "errorCodesDataProcess", Qt::QueuedConnection,
                                  Q_ARG(int, 7), Q_ARG(int, 1), Q_ARG(int, 2), Q_ARG(int, 4));
        // On the mirror display this expects 1 + 1 = 2 events. A network or cloud fault that got
        // through late would add another or show up among the codes compared next.
        QTRY_COMPARE(onBus.count(), notified.size() + 1);
        QStringList codes;
        for (const QList<QVariant>& arguments : qAsConst(onBus))
            codes << arguments.at(1).toString();
        QCOMPARE(codes, notified + QStringList{ "7.1.2.4" });
        QCOMPARE(onBus.at(notified.size() - 1).at(2).toString(), QStringLiteral("Undefined"));
    }
};

QTEST_MAIN(tst_ErrorLogHub)
#include "tst_errorloghub.moc"
