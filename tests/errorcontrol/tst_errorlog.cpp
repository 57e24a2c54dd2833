// Raising errors at set dates in a working directory of its own: the exact line, the
// weekly file names, what the notification carries, a folder that cannot be written, a
// full disk that must not tear a line, and the sync after every raise.
#include "errorlogrig.h"
#include "privatemounts.h"
#include "synccoalescer.h"

#include <QSignalSpy>
#include <QtTest>

#include <ctime>

Q_DECLARE_METATYPE(QList<QDateTime>)

namespace {
const QByteArray line0305 = "1;2024/03/05 14:07:09;2\t0\t5\t0\n";
}

class tst_ErrorLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        ::tzset();
    }

    void lineBytes_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("2.0.5.0") << QList<int>{ 2, 0, 5, 0 } << line0305;
        QTest::newRow("7.1.2.3 undefined") << QList<int>{ 7, 1, 2, 3 }
                                           << QByteArray("1;2024/03/05 14:07:09;7\t1\t2\t3\n");
        QTest::newRow("negative codes") << QList<int>{ 6, -1, 0, -1 }
                                        << QByteArray("1;2024/03/05 14:07:09;6\t-1\t0\t-1\n");
        QTest::newRow("wide codes") << QList<int>{ 1000, 22, 19, 0 }
                                    << QByteArray("1;2024/03/05 14:07:09;1000\t22\t19\t0\n");
    }

    // The first raise on a new board makes the folder and today's file.
    void lineBytes()
    {
        QFETCH(QList<int>, codes);
        QFETCH(QByteArray, line);
        ErrorLogRig rig;
        QVERIFY(rig.ok());
        QVERIFY(!QFileInfo::exists(rig.logFolder()));
        rig.raiseAt(boardTime(2024, 3, 5, 14, 7, 9, 999), codes[0], codes[1], codes[2], codes[3]);
        QCOMPARE(rig.logNames(), QStringList{ "el240305.txt" });
        QCOMPARE(rig.log("el240305.txt"), line);
        // No de-duplication: the same code again is a second line.
        rig.raiseAt(boardTime(2024, 3, 5, 14, 7, 9), codes[0], codes[1], codes[2], codes[3]);
        QCOMPARE(rig.log("el240305.txt"), line + line);
    }

    void weeklyNames_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QList<QDateTime>>("raises");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("same week") << QStringList()
                                   << QList<QDateTime>{ boardTime(2024, 3, 5), boardTime(2024, 3, 10) }
                                   << QStringList{ "el240305.txt", "el240305.txt" };
        QTest::newRow("Sunday then Monday")
            << QStringList() << QList<QDateTime>{ boardTime(2024, 3, 10, 23, 59, 59), boardTime(2024, 3, 11, 0, 0, 0) }
            << QStringList{ "el240310.txt", "el240311.txt" };
        QTest::newRow("ISO week across the new year")
            << QStringList() << QList<QDateTime>{ boardTime(2024, 12, 30), boardTime(2025, 1, 1), boardTime(2025, 1, 5) }
            << QStringList{ "el241230.txt", "el241230.txt", "el241230.txt" };
        QTest::newRow("same week number, another year")
            << QStringList{ "el240304.txt" } << QList<QDateTime>{ boardTime(2025, 3, 4) }
            << QStringList{ "el250304.txt" };
        QTest::newRow("continues the last file of the week")
            << QStringList{ "el240226.txt", "el240304.txt" } << QList<QDateTime>{ boardTime(2024, 3, 8) }
            << QStringList{ "el240304.txt" };
        QTest::newRow("clock set back")
            << QStringList{ "el250310.txt" }
            << QList<QDateTime>{ boardTime(2025, 3, 3, 9), boardTime(2025, 3, 3, 10), boardTime(2025, 3, 4) }
            << QStringList{ "el250303.txt", "el250303.txt", "el250304.txt" };
        QTest::newRow("upper case sorts first")
            << QStringList{ "README", "el240304.txt" } << QList<QDateTime>{ boardTime(2024, 3, 6) }
            << QStringList{ "el240304.txt" };
        QTest::newRow("foreign last name")
            << QStringList{ "el240304.txt", "zz.txt" } << QList<QDateTime>{ boardTime(2024, 3, 6) }
            << QStringList{ "el240306.txt" };
    }

    void weeklyNames()
    {
        QFETCH(QStringList, existing);
        QFETCH(QList<QDateTime>, raises);
        QFETCH(QStringList, files);
        ErrorLogRig rig;
        QVERIFY(rig.ok());
        for (const QString& name : qAsConst(existing))
            QVERIFY(rig.writeLog(name, ""));
        QStringList written;
        for (const QDateTime& when : qAsConst(raises)) {
            rig.raiseAt(when, 4, 0, 0, 0);
            // The file whose last line is this raise's (every raise has a time of its own).
            const QByteArray line = when.toString("yyyy/MM/dd HH:mm:ss;").toLatin1() + "4\t0\t0\t0\n";
            QString target = "<none>";
            for (const QString& name : rig.logNames()) {
                if (rig.log(name).endsWith(line))
                    target = name;
            }
            written << target;
        }
        QCOMPARE(written, files);
    }

    void notifyArguments_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("desc");
        QTest::newRow("7.1.2.3") << QList<int>{ 7, 1, 2, 3 } << "7.1.2.3" << "Undefined";
        QTest::newRow("2.0.5.0") << QList<int>{ 2, 0, 5, 0 } << "2.0.5.0" << "Thermocouple 5 shorted.";
        QTest::newRow("6.-1.0.0") << QList<int>{ 6, -1, 0, 0 } << "6.-1.0.0" << "Undefined";
    }

    void notifyArguments()
    {
        QFETCH(QList<int>, codes);
        QFETCH(QString, code);
        QFETCH(QString, desc);
        ErrorLogRig rig;
        QVERIFY(rig.ok());
        QSignalSpy notified(rig.controller.get(), &JexErrorController::notifyError);
        const QDateTime when = boardTime(2024, 3, 5, 14, 7, 9, 999);
        rig.raiseAt(when, codes[0], codes[1], codes[2], codes[3]);
        QCOMPARE(notified.count(), 1);
        QCOMPARE(notified.at(0),
                 QVariantList({ QString::number(when.toSecsSinceEpoch()), code, desc, " " }));
        QCOMPARE(notified.at(0).at(0).toString(), QString("1709647629"));
    }

    void unwritableFolder_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<bool>("asFolder");
        // Root writes anywhere: only something in the way stops it.
        QTest::newRow("a file where the folder goes") << "/root/errorLogs" << false;
        QTest::newRow("a folder where the file goes") << "/root/errorLogs/el240305.txt" << true;
    }

    // No line, no notification, no sync, and nothing breaks.
    void unwritableFolder()
    {
        QFETCH(QString, blocker);
        QFETCH(bool, asFolder);
        ErrorLogRig rig;
        QVERIFY(rig.ok());
        QVERIFY(asFolder ? rig.tree().makeFolders(blocker + "/inside")
                         : rig.tree().write(blocker, "not a folder"));
        QVERIFY(installCountingSync(rig, 0));
        QSignalSpy notified(rig.controller.get(), &JexErrorController::notifyError);
        rig.raiseAt(boardTime(2024, 3, 5, 14, 7, 9), 2, 0, 5, 0);
        rig.raiseAt(boardTime(2024, 3, 6, 14, 7, 9), 2, 1, 5, 0);
        QCOMPARE(notified.count(), 0);
        // A sync is started, or marked to follow, before the raise returns.
        auto* sync = rig.controller->findChild<SyncCoalescer*>();
        QVERIFY(sync);
        QVERIFY(!sync->running() && !sync->pending());
        QCOMPARE(rig.tree().read("/syncs"), QByteArray("<missing>"));
        if (!asFolder)
            QCOMPARE(rig.tree().read(blocker), QByteArray("not a folder"));
        else
            QCOMPARE(rig.logNames(), QStringList{ "el240305.txt" });
    }

    // A write cut short by a full disk leaves the file as it was; the next line, once
    // there is room, starts on a line of its own and reads back.
    void fullDiskLeavesNoTornLine()
    {
        if (!PrivateMounts::available())
            QSKIP("needs a private mount namespace (root)");
        ErrorLogRig rig;
        QVERIFY(rig.ok());
        TmpfsMount disk(rig.logFolder(), 16);
        QVERIFY(disk.isMounted());
        // One page of lines less 10 bytes, then nothing free: a 30-byte line fits in part.
        const QByteArray earlier = "1;2024/03/04 08:00:00;1\t0\t0\t0\n";
        QByteArray content = earlier;
        content.prepend("3;" + QByteArray(4096 - 10 - earlier.size() - 3, 'p') + '\n');
        QCOMPARE(content.size(), 4086);
        QVERIFY(rig.writeLog("el240304.txt", content));
        QVERIFY(fillUp(rig.logFolder(), "ballast"));

        QSignalSpy notified(rig.controller.get(), &JexErrorController::notifyError);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Error log line not written"));
        rig.raiseAt(boardTime(2024, 3, 5, 14, 7, 9), 2, 0, 5, 0);
        QCOMPARE(rig.log("el240304.txt"), content);
        QCOMPARE(notified.count(), 0);

        QVERIFY(QFile::remove(rig.logPath("ballast")));
        rig.raiseAt(boardTime(2024, 3, 5, 14, 7, 10), 2, 1, 5, 0);
        QCOMPARE(rig.log("el240304.txt"), content + "1;2024/03/05 14:07:10;2\t1\t5\t0\n");
        QCOMPARE(notified.count(), 1);
        rig.refresh();
        QCOMPARE(rig.loaded(), QStringList({
                                   "2024/03/05 14:07:10 2.1.5.0 Thermocouple 5 open.",
                                   "2024/03/04 08:00:00 1.0.0.0 Master I/O communication loss.",
                               }));
    }

    // A raiser that flaps starts no sync per raise: one runs, one waits, and the last
    // raise is still followed by a whole sync.
    void syncsAreCoalesced()
    {
        ErrorLogRig rig;
        QVERIFY(rig.ok());
        QVERIFY(installCountingSync(rig, 300));
        auto* sync = rig.controller->findChild<SyncCoalescer*>();
        QVERIFY(sync);

        rig.raiseAt(boardTime(2024, 3, 5, 14, 7, 9), 2, 0, 5, 0);
        QTRY_COMPARE(rig.tree().read("/syncs"), QByteArray("start\n"));
        for (int i = 0; i < 20; ++i)
            rig.raiseAt(boardTime(2024, 3, 5, 14, 7, 10), 2, 0, 5, 0);
        QVERIFY(sync->running() && sync->pending());
        QTRY_VERIFY(!sync->running() && !sync->pending());
        QCOMPARE(rig.tree().read("/syncs"), QByteArray("start\nend\nstart\nend\n"));
        QCOMPARE(rig.log("el240305.txt").count('\n'), 21);

        // Idle again: the next raise has its own.
        rig.raiseAt(boardTime(2024, 3, 5, 14, 7, 11), 2, 0, 5, 0);
        QTRY_VERIFY(!sync->running());
        QCOMPARE(rig.tree().read("/syncs"), QByteArray("start\nend\nstart\nend\nstart\nend\n"));
    }

    // Deleting the logs is followed by one sync as well; the folder stays.
    void deleteAllLogs()
    {
        ErrorLogRig rig;
        QVERIFY(rig.ok());
        QVERIFY(installCountingSync(rig, 0));
        auto* sync = rig.controller->findChild<SyncCoalescer*>();
        QVERIFY(sync);
        rig.controller->deleteAllErrorLogs();
        // A sync is started before the deletion returns.
        QVERIFY(!sync->running() && !sync->pending());
        QCOMPARE(rig.tree().read("/syncs"), QByteArray("<missing>"));
        QVERIFY(rig.writeLog("el240304.txt", line0305));
        QVERIFY(rig.writeLog("el240311.txt", line0305));
        rig.controller->deleteAllErrorLogs();
        QCOMPARE(rig.logNames(), QStringList());
        QVERIFY(QFileInfo(rig.logFolder()).isDir());
        QTRY_COMPARE(rig.tree().read("/syncs"), QByteArray("start\nend\n"));
    }

private:
    // A /bin/sync that notes its start and end in /syncs and takes `ms` to run.
    static bool installCountingSync(ErrorLogRig& rig, int ms)
    {
        const QString log = rig.tree().filePath("/syncs");
        const QByteArray script = "#!/bin/sh\necho start >> '" + log.toUtf8() + "'\nsleep "
            + QByteArray::number(ms / 1000.0) + "\necho end >> '" + log.toUtf8() + "'\n";
        // The rig's sync is a link to the host's /bin/true: it must be gone before the
        // script is written, or the write would go through it.
        const QString path = rig.tree().filePath("/bin/sync");
        QFile::remove(path);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            return false;
        return rig.tree().write("/bin/sync", script)
            && QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    }
};

QTEST_MAIN(tst_ErrorLog)
#include "tst_errorlog.moc"
