// The Wi-Fi samples and their log files: the row bound, the line format, the archive
// made by the (host's) tar behind a stand-in, the 48-file limit and the export.

#include "common/boardtree.h"
#include "common/tiedprocess.h"
#include "wifimonitor.h"
#include "wifistatsdatalog.h"

#include <QtTest>

// Drives the monitor inside a temporary board tree whose tar is a shell script that tests can
// replace or remove. A save starts with saveWifiStats() and is over when wifiStatsSaved arrives;
// after that the tests judge the result by the names and contents in the log folder. The sample
// model is also tested on its own, without a monitor.
class tst_WifiStatsLog : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<BoardTree> m_tree;
    QScopedPointer<WifiMonitor> m_monitor;

    // The file has to exist before its permissions can be set, so a failed write ends the chain
    // and gives false. Calling it again for the same path replaces the script, which is how tests
    // swap the tar set up by init().
    bool addScript(const QString& boardPath, const QByteArray& body)
    {
        return m_tree->write(boardPath, "#!/bin/sh\n" + body + "\n")
            && QFile::setPermissions(m_tree->filePath(boardPath),
                                     QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                         | QFileDevice::ExeOwner);
    }
    // Sorted by name; since the names carry a stamp of fixed width, the first entry is the oldest.
    QStringList logFolder() const
    {
        return QDir(m_tree->filePath("/var/log")).entryList(QDir::Files, QDir::Name);
    }
    // Makes names with old stamps, so that they sort ahead of a fresh save: i = 5 gives
    // wifiStatsLog_200105-000000.txt.tgz. Two digits keep the text order equal to the number
    // order, so count must not exceed 100.
    void addLogs(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("wifiStatsLog_2001%1-000000.txt.tgz")
                                     .arg(i, 2, 10, QLatin1Char('0'));
            QVERIFY(m_tree->write(QStringLiteral("/var/log/") + name, "x"));
        }
    }
    // The spy is set up before the call, so a signal sent within saveWifiStats() is counted too;
    // otherwise wait() runs the event loop for up to 10 s. False means that no signal came.
    bool save()
    {
        QSignalSpy saved(m_monitor.data(), &WifiMonitor::wifiStatsSaved);
        m_monitor->saveWifiStats();
        return saved.count() == 1 || saved.wait(10000);
    }

private slots:
    void init()
    {
        m_tree.reset(new BoardTree);
        QVERIFY(m_tree->makeFolders("/var/log"));
        QVERIFY(m_tree->makeFolders("/media/usbstorage"));
        QVERIFY(m_tree->addNoOpSync());
        QVERIFY(m_tree->useAsSysroot());
        // Passes the arguments on unchanged to the host's tar; exec puts tar in the shell's place,
        // leaving a single process.
        QVERIFY(addScript("/usr/bin/tar", "exec tar \"$@\""));
        m_monitor.reset(new WifiMonitor(nullptr, nullptr));
    }

    void cleanup()
    {
        // The monitor goes before the tree it works in.
        m_monitor.reset();
        m_tree.reset();
    }

    void modelKeeps3601Rows()
    {
        WifiStatsDataLog log;
        // Each row's name is its index, which shows what the bound drops: after one more row, "0"
        // is gone, row 0 holds "1" and row 3600 holds "3601".
        for (int i = 0; i < 3601; ++i)
            log.appendItem(true, QString::number(i), QString(), 0, 0, QString());
        QCOMPARE(log.rowCount(), 3601);
        QCOMPARE(log.getApEssid(0), QVariant("0"));
        log.appendItem(false, QStringLiteral("3601"), QString(), 0, 0, QString());
        QCOMPARE(log.rowCount(), 3601);
        QCOMPARE(log.getApEssid(0), QVariant("1"));
        QCOMPARE(log.getApEssid(3600), QVariant("3601"));
        QVERIFY(!log.getApEssid(3601).isValid());
        QVERIFY(!log.getApEssid(-1).isValid());
        QCOMPARE(log.model()->headerData(5, Qt::Horizontal), QVariant("Date-Time stamp"));
        // 262 is Qt::UserRole (256) + 6; QML delegates reach the value by this role name, so
        // number and name must stay paired.
        QCOMPARE(log.model()->roleNames().value(262), QByteArray("apSignalLevel"));
    }

    void lineFormat()
    {
        WifiStatsDataLog log;
        // Commas are not escaped. The name holds one and the stamp another, so this row splits
        // into eight pieces and the next into seven; a reader has to count the address and the
        // fields after it from the end.
        log.appendItem(true, QStringLiteral("Kitchen,Net"), QStringLiteral("0A:1B:2C:3D:4E:5F"),
                       0.643, 66, QStringLiteral("24/01/02,03:04:05"));
        log.appendItem(false, QString(), QString(), 0, 0, QStringLiteral("24/01/02,03:04:15"));
        QCOMPARE(log.logText(),
                 QStringLiteral("true,Kitchen,Net,0A:1B:2C:3D:4E:5F,0.643,66,24/01/02,03:04:05\n"
                                "false,,,0,0,24/01/02,03:04:15\n"));
    }

    // Saving nothing still gives an archive, holding the text file under its bare name.
    void emptySaveMakesArchiveOfBareName()
    {
        QVERIFY(save());
        const QStringList files = logFolder();
        QCOMPARE(files.size(), 1);
        const QString archive = files.first();
        QVERIFY(QRegularExpression(QStringLiteral("^wifiStatsLog_\\d{6}-\\d{6}\\.txt\\.tgz$"))
                    .match(archive)
                    .hasMatch());
        TiedProcess tar;
        tar.start(QStringLiteral("tar"), { QStringLiteral("-tzf"),
                                           m_tree->filePath("/var/log/" + archive) });
        QVERIFY(tar.waitForFinished());
        // chopped(4) takes off ".tgz", leaving the name of the text file. An exact match means one
        // entry, with no folder in front.
        QCOMPARE(QString::fromUtf8(tar.readAllStandardOutput()),
                 archive.chopped(4) + QLatin1Char('\n'));
    }

    void savedArchiveHoldsTheRows()
    {
        m_monitor->statsDataLog()->appendItem(true, QStringLiteral("Net"), QStringLiteral("aa"),
                                              0.5, 40, QStringLiteral("24/01/02,03:04:05"));
        QVERIFY(save());
        const QString archive = logFolder().value(0);
        TiedProcess tar;
        // -O sends the unpacked text to standard output, so nothing is written to disk.
        tar.start(QStringLiteral("tar"), { QStringLiteral("-xzOf"),
                                           m_tree->filePath("/var/log/" + archive) });
        QVERIFY(tar.waitForFinished());
        QCOMPARE(tar.readAllStandardOutput(), QByteArray("true,Net,aa,0.5,40,24/01/02,03:04:05\n"));
    }

    // tar that fails, or never ends, still lets the save finish: text file gone, the
    // files trimmed, the event loop never held.
    void failingOrHangingTar_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("fails") << QByteArray("exit 2");
        QTest::newRow("hangs") << QByteArray("exec sleep 30");
        // An empty body stands for no script at all: the test then removes the one made by init().
        QTest::newRow("missing") << QByteArray();
    }

    void failingOrHangingTar()
    {
        QFETCH(QByteArray, body);
        if (body.isEmpty())
            QVERIFY(QFile::remove(m_tree->filePath("/usr/bin/tar")));
        else
            QVERIFY(addScript("/usr/bin/tar", body));
        WifiMonitor::Timing timing;
        // Short limits let the hanging case end well within the 5 s checked below, while its
        // script would sleep for 30 s.
        timing.tarStartMs = 300;
        timing.tarFinishMs = 300;
        m_monitor->setTiming(timing);
        addLogs(48);
        int ticks = 0;
        QTimer ticker;
        // Counts turns of the event loop during the save. Only the hanging case must show some, as
        // the others may finish before the first 10 ms have passed.
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(save());
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(ticks > 0 || body != "exec sleep 30");
        QCOMPARE(logFolder().size(), 48);
        QVERIFY(!logFolder().join(' ').contains(QStringLiteral(".txt ")));
    }

    // A save asked for while the previous one's tar runs follows it; neither is lost and
    // no text file is left behind.
    void saveDuringSaveFollowsIt()
    {
        // The delay keeps the first tar running when the second save is asked for.
        QVERIFY(addScript("/usr/bin/tar", "sleep 0.3\nexec tar \"$@\""));
        QSignalSpy saved(m_monitor.data(), &WifiMonitor::wifiStatsSaved);
        m_monitor->saveWifiStats();
        m_monitor->saveWifiStats();
        QTRY_COMPARE(saved.count(), 2);
        const QStringList files = logFolder();
        // Two saves so close together can end up with the same name, so one archive is accepted as
        // well as two.
        QVERIFY(!files.isEmpty() && files.size() <= 2);
        for (const QString& name : files)
            QVERIFY2(name.endsWith(QLatin1String(".txt.tgz")), qPrintable(name));
    }

    void saveTrimsTo48_data()
    {
        QTest::addColumn<int>("present");
        // The cases lie below, at and above the limit: 48 files after the save need no trimming,
        // 49 lose one and 61 lose thirteen.
        QTest::newRow("47 + 1") << 47;
        QTest::newRow("48 + 1") << 48;
        QTest::newRow("60 + 1") << 60;
    }

    void saveTrimsTo48()
    {
        QFETCH(int, present);
        addLogs(present);
        QVERIFY(save());
        const QStringList files = logFolder();
        QCOMPARE(files.size(), qMin(present + 1, 48));
        // The oldest must go first. With 60 present, the save makes 61, numbers 00 to 12 are
        // removed and the first one left is 60 - 47 = 13.
        if (present >= 48)
            QCOMPARE(files.first(), QStringLiteral("wifiStatsLog_2001%1-000000.txt.tgz")
                                        .arg(present - 47, 2, 10, QLatin1Char('0')));
    }

    void listHoldsPlainFilesOnly()
    {
        addLogs(2);
        // Three entries that must stay off the list: a folder and a link with the right prefix,
        // and a plain file without it. The link points to an existing file, so it is left out for
        // being a link, not for being broken.
        QVERIFY(m_tree->makeFolders("/var/log/wifiStatsLog_folder"));
        QVERIFY(m_tree->write("/var/log/other.log", "x"));
        QVERIFY(QFile::link(m_tree->filePath("/var/log/other.log"),
                            m_tree->filePath("/var/log/wifiStatsLog_link")));
        QCOMPARE(m_monitor->wifiLogsList(),
                 QStringList({ "wifiStatsLog_200100-000000.txt.tgz",
                               "wifiStatsLog_200101-000000.txt.tgz" }));
        // The limit counts from the newest, so 200100 goes and 200101 stays.
        m_monitor->limitNumberOfWifiLogs(1);
        QCOMPARE(m_monitor->wifiLogsList(), QStringList({ "wifiStatsLog_200101-000000.txt.tgz" }));
    }

    void exportMovesFiles()
    {
        addLogs(3);
        // The result is checked as soon as the call returns, so the export has to be complete by
        // then.
        m_monitor->exportWifiLogs();
        QCOMPARE(m_monitor->wifiLogsList(), QStringList());
        QCOMPARE(QDir(m_tree->filePath("/media/usbstorage")).entryList(QDir::Files).size(), 3);
        QCOMPARE(m_tree->read("/media/usbstorage/wifiStatsLog_200102-000000.txt.tgz"),
                 QByteArray("x"));
    }

    // No stick: nothing copied, every file kept for a later export.
    void failedExportKeepsFiles()
    {
        addLogs(3);
        // Takes away the target folder made by init().
        QVERIFY(m_tree->removeFolder("/media/usbstorage"));
        m_monitor->exportWifiLogs();
        QCOMPARE(m_monitor->wifiLogsList().size(), 3);
    }
};

// No GUI is needed, but the application object is: the timers, processes and signal waits here
// depend on its event loop.
QTEST_GUILESS_MAIN(tst_WifiStatsLog)
#include "tst_wifistatslog.moc"
