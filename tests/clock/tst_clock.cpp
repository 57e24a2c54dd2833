// The hub's clock in a board tree whose "date" and "hwclock" only note their arguments:
// the time shown at the configured offset, the date page, the NTP schedule and plugged-in
// minutes on a frozen clock, NTP exchanges with a small responder and with chrony as a
// real server, and the date messages between the controllers.
#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "configurationmanager.h"
#include "holdclock.h"
#include "mastersync.h"
#include "sysroot.h"
#include "common/canqueue.h"
#include "common/freeport.h"
#include "common/quickstartup.h"
#include "common/tiedprocess.h"
#include "common/timezones.h"
#include "network/networkboard.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <map>
#include <memory>

namespace {

const QString kHwclock = QStringLiteral("/sbin/hwclock --utc --noadjfile --systohc");
// Where every test starts: not a multiple-of-10 second, so nothing is due yet.
const QDateTime kStart(QDate(2024, 6, 1), QTime(8, 0, 5), Qt::UTC);
// 3913056000 s after 1900: 2024-01-01 00:00:00 UTC.
const quint32 kJan2024 = 0xE93C7F00;
// The tree's server: this machine, never one outside.
const QByteArray kLoopbackServer("ntpServerName=127.0.0.1\n");

QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

QByteArray frame(std::initializer_list<int> bytes)
{
    QByteArray data;
    for (int b : bytes)
        data.append(char(quint8(b)));
    return data.leftJustified(8, '\0');
}

// An NTP reply with the fields the tests vary.
QByteArray ntpReply(quint8 first, quint8 stratum, quint32 transmitSeconds, int size = 48)
{
    QByteArray d(qMax(size, 48), '\0');
    d[0] = char(first);
    d[1] = char(stratum);
    for (int i = 0; i < 4; ++i)
        d[40 + i] = char(transmitSeconds >> (24 - 8 * i));
    return d.left(size);
}

ConfigurationManager* config(CabinetManager* hub)
{
    return hub->findChild<ConfigurationManager*>(QStringLiteral("configManager"));
}

void selectZone(CabinetManager* hub, const QString& zoneId)
{
    if (!selectTimeZone(config(hub), zoneId))
        QFAIL(qPrintable("no zone " + zoneId));
}

// The single messages with this code waiting in the hub's held CAN queue.
QList<QByteArray> queuedSingles(CabinetManager* hub, int code)
{
    QList<QByteArray> found;
    auto* cbm = hub->findChild<CanbusManager*>(QStringLiteral("cbm"));
    for (CanSendRequest* r : cbm->pendingRequests()) {
        if (!r->get_multi() && !r->get_data().isEmpty() && quint8(r->get_data().at(0)) == code)
            found << r->get_data();
    }
    return found;
}

// A stand-in NTP server on loopback: answers each request with the next reply of its list
// (none once the list is used up) and keeps the requests.
class Responder : public QObject
{
public:
    Responder()
    {
        m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram request = m_socket.receiveDatagram();
                requests << request.data();
                if (!replies.isEmpty())
                    m_socket.writeDatagram(request.makeReply(replies.takeFirst()));
            }
        });
    }
    quint16 port() const { return m_socket.localPort(); }

    QList<QByteArray> replies;
    QList<QByteArray> requests;

private:
    QUdpSocket m_socket;
};

} // namespace

class tst_Clock : public QObject
{
    Q_OBJECT

private:
    NetworkBoard m_tree;
    // Hubs for the tables whose rows leave nothing behind, one per UI id.
    std::map<int, std::unique_ptr<CabinetManager>> m_shared;

    CabinetManager* sharedHub(int uiId)
    {
        std::unique_ptr<CabinetManager>& hub = m_shared[uiId];
        if (!hub)
            hub = makeHub(uiId);
        return hub.get();
    }

    static std::unique_ptr<CabinetManager> makeHub(int uiId)
    {
        return std::unique_ptr<CabinetManager>(
            new CabinetManager(7, uiId, QStringList{ QStringLiteral("jex") }));
    }

    // Moves the frozen clock through every second after the current one up to `to`
    // and runs the hub's tick at each; returns the seconds at which an NTP attempt went
    // out. Each second is ticked twice, as a timer running a little fast would: the
    // schedule must still act once.
    static QStringList tickTo(CabinetManager* hub, const QDateTime& to)
    {
        QSignalSpy attempts(hub, &CabinetManager::ntpServerTimeRead);
        QStringList at;
        for (QDateTime t = HoldClock::currentDateTime().toUTC().addSecs(1); t <= to;
             t = t.addSecs(1)) {
            HoldClock::setFrozenTo(t);
            const int before = attempts.count();
            hub->sysTimeUpdate();
            hub->sysTimeUpdate();
            for (int n = before; n < attempts.count(); ++n)
                at << t.toString(QStringLiteral("hh:mm:ss"));
        }
        return at;
    }

    // The starts of the stand-in date and hwclock, as "program arguments".
    QStringList clockStarts() const
    {
        QStringList starts;
        for (const QString& s : m_tree.toolStarts()) {
            if (s.startsWith(QLatin1String("/bin/date")) || s.startsWith(QLatin1String("/sbin/hwclock")))
                starts << s;
        }
        return starts;
    }

    // A clock setting that must run: once its pair is in the log, every earlier request
    // that was going to run has run too. Two stand-in scripts start on the way, which on a
    // loaded machine can take seconds.
    bool fence(CabinetManager* hub)
    {
        hub->setSystemDateTime(utc(2030, 7, 8, 9, 10, 11));
        return QTest::qWaitFor([this] {
            return clockStarts().contains(QStringLiteral("/bin/date 070809102030.11"))
                && clockStarts().endsWith(kHwclock);
        }, 30000);
    }

    void waitForNtpReplyHandled(CabinetManager* hub, Responder& responder, int requests)
    {
        QTRY_COMPARE(responder.requests.size(), requests);
        // The hub lets go of the server once it has read the reply.
        QTRY_COMPARE_WITH_TIMEOUT(hub->m_ntpSocket->state(), QAbstractSocket::UnconnectedState,
                                  5000);
    }

    static bool pending(CabinetManager* hub) { return hub->ntpRequestPending; }

    // Once a call queued now has run, every call queued to the hub before it has run too.
    static bool queueHandled(CabinetManager* hub)
    {
        bool reached = false;
        QMetaObject::invokeMethod(hub, [&reached] { reached = true; }, Qt::QueuedConnection);
        return QTest::qWaitFor([&reached] { return reached; }, kEventWaitMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.prepare());
        QVERIFY(m_tree.prepareForHub());
        // Never this machine's own date or hwclock.
        QCOMPARE(Sysroot::findProgram("date"), QString("/bin/date"));
        QCOMPARE(Sysroot::findProgram("hwclock"), QString("/sbin/hwclock"));
    }

    void init()
    {
        HoldClock::setFrozenTo(kStart);
        m_tree.clearToolLog();
    }

    void cleanup()
    {
        HoldClock::useSystemClock();
    }

    void cleanupTestCase()
    {
        m_shared.clear();
    }

    void findProgram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        QTest::newRow("/bin") << "date" << "/bin/date";
        QTest::newRow("/sbin") << "hwclock" << "/sbin/hwclock";
        QTest::newRow("/usr/bin") << "tar" << "/usr/bin/tar";
        QTest::newRow("/usr/sbin") << "wpa_cli" << "/usr/sbin/wpa_cli";
        QTest::newRow("only on this machine") << "ls" << "";
        QTest::newRow("not executable") << "plain" << "";
        QTest::newRow("a path") << "../../bin/ls" << "";
        QTest::newRow("a link out of the tree") << "outside" << "";
        QTest::newRow("a link inside the tree") << "inside" << "/usr/sbin/inside";
        QTest::newRow("empty") << "" << "";
    }

    void findProgram()
    {
        QFETCH(QString, name);
        QFETCH(QString, found);
        QVERIFY(m_tree.write("/usr/bin/plain", "#!/bin/sh\n"));
        QFile::link(QStandardPaths::findExecutable("sh"), m_tree.filePath("/bin/outside"));
        QFile::link(m_tree.filePath("/bin/date"), m_tree.filePath("/usr/sbin/inside"));
        QCOMPARE(Sysroot::findProgram(name), found);
    }

    // Without a sysroot the program's own search path applies.
    void findProgramWithoutSysroot()
    {
        const QByteArray root = qgetenv("JEX_SYSROOT");
        qunsetenv("JEX_SYSROOT");
        const QString sh = Sysroot::findProgram("sh");
        const QString date = Sysroot::findProgram("date");
        qputenv("JEX_SYSROOT", root);
        QVERIFY(!sh.isEmpty());
        QCOMPARE(sh, QStandardPaths::findExecutable("sh"));
        QCOMPARE(date, QStandardPaths::findExecutable("date"));
    }

    // The time shown and the date page's today at the configured offset.
    void shownTime_data()
    {
        QTest::addColumn<QString>("zoneId");
        QTest::addColumn<bool>("dst");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QTime>("shown");
        QTest::addColumn<QString>("today");
        QTest::newRow("UTC-05:00 with daylight saving") << "UTC-05:00" << true
            << utc(2024, 3, 5, 17, 30, 0) << QTime(13, 30) << "2024-03-05";
        QTest::newRow("UTC-05:00") << "UTC-05:00" << false << utc(2024, 3, 5, 17, 30, 0)
                                   << QTime(12, 30) << "2024-03-05";
        QTest::newRow("UTC with daylight saving") << "UTC" << true << utc(2024, 3, 5, 23, 30, 0)
                                                  << QTime(0, 30) << "2024-03-06";
        QTest::newRow("UTC+05:45 into tomorrow") << "UTC+05:45" << false
            << utc(2024, 12, 31, 20, 0, 0) << QTime(1, 45) << "2025-01-01";
        QTest::newRow("UTC-12:00 into yesterday") << "UTC-12:00" << false
            << utc(2024, 3, 1, 5, 0, 7) << QTime(17, 0, 7) << "2024-02-29";
        QTest::newRow("UTC+13:00 with daylight saving") << "UTC+13:00" << true
            << utc(2024, 3, 5, 12, 0, 0) << QTime(2, 0) << "2024-03-06";
        QTest::newRow("no zone: offset 0") << "" << false << utc(2024, 3, 5, 17, 30, 0)
                                           << QTime(17, 30) << "2024-03-05";
    }

    void shownTime()
    {
        QFETCH(QString, zoneId);
        QFETCH(bool, dst);
        QFETCH(QDateTime, now);
        QFETCH(QTime, shown);
        QFETCH(QString, today);
        CabinetManager* hub = sharedHub(2);
        if (zoneId.isEmpty())
            config(hub)->set_timeZoneIndex(99);
        else
            selectZone(hub, zoneId);
        QCOMPARE(config(hub)->getCurrentTimeZoneId(), zoneId);
        config(hub)->set_dstEnabled(dst);
        HoldClock::setFrozenTo(now);
        hub->sysTimeUpdate();
        QCOMPARE(hub->get_sysTime(), shown);
        QCOMPARE(hub->getSystemDateString(), today);
    }

    // The error-log reader's view of a moment: plus the daylight-saving hour, in the zone.
    void adjustToLocalDateTime_data()
    {
        QTest::addColumn<QString>("zoneId");
        QTest::addColumn<bool>("dst");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("local");
        QTest::addColumn<int>("offset");
        QTest::newRow("UTC+01:00 with daylight saving") << "UTC+01:00" << true
            << utc(2024, 1, 1, 12, 0, 0) << "2024-01-01 14:00:00" << 3600;
        QTest::newRow("UTC-05:00") << "UTC-05:00" << false << utc(2024, 1, 1, 2, 0, 0)
                                   << "2023-12-31 21:00:00" << -18000;
        QTest::newRow("UTC+05:30 with daylight saving") << "UTC+05:30" << true
            << utc(2024, 1, 1, 12, 0, 0) << "2024-01-01 18:30:00" << 19800;
    }

    void adjustToLocalDateTime()
    {
        QFETCH(QString, zoneId);
        QFETCH(bool, dst);
        QFETCH(QDateTime, moment);
        QFETCH(QString, local);
        QFETCH(int, offset);
        CabinetManager* hub = sharedHub(2);
        selectZone(hub, zoneId);
        config(hub)->set_dstEnabled(dst);
        const QDateTime shown = hub->adjustToLocalDateTime(moment);
        QCOMPARE(shown.toString("yyyy-MM-dd hh:mm:ss"), local);
        QCOMPARE(shown.offsetFromUtc(), offset);
    }

    // The date page's texts become "date" with the UTC moment, then "hwclock".
    void datePage_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("tformat");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("zoneId");
        QTest::addColumn<bool>("dst");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("ampm");
        QTest::newRow("PM 02:30:00 at UTC+01:00") << "PM 02:30:00" << "AP hh:mm:ss" << "05032024"
            << "UTC+01:00" << false << "030513302024.00" << true;
        QTest::newRow("24 hours, daylight saving") << "14:30:00" << "hh:mm:ss" << "05032024"
            << "UTC+01:00" << true << "030512302024.00" << false;
        QTest::newRow("AM 12:05:09, leap day") << "AM 12:05:09" << "AP hh:mm:ss" << "29022024"
            << "UTC" << false << "022900052024.09" << true;
        QTest::newRow("into the next year") << "23:30:00" << "hh:mm:ss" << "31122023"
            << "UTC-05:00" << false << "010104302024.00" << false;
        QTest::newRow("into the previous year") << "00:10:00" << "hh:mm:ss" << "01012024"
            << "UTC+05:45" << false << "123118252023.00" << false;
        QTest::newRow("no such hour") << "25:00:00" << "hh:mm:ss" << "05032024" << "UTC" << false
                                      << "" << false;
        QTest::newRow("30 February") << "10:00:00" << "hh:mm:ss" << "30022024" << "UTC" << false
                                     << "" << false;
        QTest::newRow("AP missing") << "02:30:00" << "AP hh:mm:ss" << "05032024" << "UTC"
                                    << false << "" << false;
    }

    void datePage()
    {
        QFETCH(QString, time);
        QFETCH(QString, tformat);
        QFETCH(QString, date);
        QFETCH(QString, zoneId);
        QFETCH(bool, dst);
        QFETCH(QString, argument);
        QFETCH(bool, ampm);
        CabinetManager* hub = sharedHub(32);
        selectZone(hub, zoneId);
        config(hub)->set_dstEnabled(dst);
        QSignalSpy changed(hub, &CabinetManager::userChangedDateTime);
        QSignalSpy format(hub, &CabinetManager::timeFormatAMPM);

        hub->setSysTimeFromString(time, tformat, date, QStringLiteral("ddMMyyyy"));

        if (argument.isEmpty()) {
            QVERIFY(changed.isEmpty() && format.isEmpty());
            QVERIFY(fence(hub));
            QCOMPARE(clockStarts(), QStringList({ "/bin/date 070809102030.11", kHwclock }));
            return;
        }
        QTRY_COMPARE(clockStarts(), QStringList({ "/bin/date " + argument, kHwclock }));
        const QDateTime moment = QDateTime::fromString(argument, "MMddhhmmyyyy.ss");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toLongLong(),
                 QDateTime(moment.date(), moment.time(), Qt::UTC).toMSecsSinceEpoch()
                     - kStart.toMSecsSinceEpoch());
        QCOMPARE(format.count(), 1);
        QCOMPARE(format.at(0).at(0).toBool(), ampm);
    }

    // hwclock copies the clock only once date has set it; the hub waits for neither.
    void hwclockAfterDateHasEnded()
    {
        auto hub = makeHub(32);
        const QByteArray standIn = m_tree.read("/bin/date");
        const QString log = m_tree.filePath("/run/tools.log");
        QVERIFY(m_tree.replaceTool("/bin/date", QStringLiteral(
            "printf '%s /bin/date\\t%s\\n' \"$(date +%s.%N)\" \"$1\" >> '%1'\n"
            "sleep 0.5\n"
            "printf '%s date-ended\\n' \"$(date +%s.%N)\" >> '%1'").arg(log).toUtf8()));

        hub->setSystemDateTime(utc(2024, 1, 1, 0, 0, 0));
        const bool waited = m_tree.toolStarts().contains("date-ended");

        QTRY_VERIFY(clockStarts().contains(kHwclock));
        QVERIFY(m_tree.write("/bin/date", standIn));
        QVERIFY(!waited);
        double dateEnded = 0;
        double hwclockStarted = 0;
        for (const QByteArray& line : m_tree.read("/run/tools.log").split('\n')) {
            const double at = line.left(line.indexOf(' ')).toDouble();
            if (line.contains(" date-ended"))
                dateEnded = at;
            else if (line.contains(" /sbin/hwclock"))
                hwclockStarted = at;
        }
        QVERIFY(dateEnded > 0);
        QVERIFY2(hwclockStarted >= dateEnded, qPrintable(QString::fromUtf8(m_tree.read("/run/tools.log"))));
        QCOMPARE(clockStarts().first(), QString("/bin/date 010100002024.00"));
    }

    // The holding records follow a clock step only once "date" has set the clock; a step
    // that did not happen (date failed) leaves their ends and the record file as they were.
    // The rows: whether date succeeds, and whether the start-up's restore has read the file
    // yet (before it, the step moves the file; after it, the records are written out).
    void holdingRecordsFollowOnlyASetClock_data()
    {
        QTest::addColumn<int>("dateExit");
        QTest::addColumn<bool>("restored");
        QTest::newRow("set, before the restore") << 0 << false;
        QTest::newRow("set, after the restore") << 0 << true;
        QTest::newRow("failed, before the restore") << 1 << false;
        QTest::newRow("failed, after the restore") << 1 << true;
    }

    void holdingRecordsFollowOnlyASetClock()
    {
        QFETCH(int, dateExit);
        QFETCH(bool, restored);
        // The hubs other tests share save their own records in the same tree: the file read
        // here must be this hub's alone.
        m_shared.clear();
        const QByteArray standIn = m_tree.read("/bin/date");
        const auto putBack = qScopeGuard([&] { m_tree.write("/bin/date", standIn); });
        QVERIFY(m_tree.replaceTool("/bin/date", QStringLiteral(
            "printf '%s /bin/date\\t%s\\n' \"$(date +%s.%N)\" \"$1\" >> '%1'\nexit %2")
            .arg(m_tree.filePath("/run/tools.log"), QString::number(dateExit)).toUtf8()));

        const qint64 now = kStart.toMSecsSinceEpoch();
        const qint64 stepMs = 3600000;
        // A primary with a secondary display, and a hold on one of the secondary's bins:
        // no tray of this controller rewrites that record meanwhile.
        const int bin = 15;
        QList<trayInfo> records;
        for (int b = 0; b < 20; ++b) {
            trayInfo r;
            r.trayNumber = quint8(b);
            records << r;
        }
        records[bin].activity = 2;
        records[bin].productId = 1;
        records[bin].remainingSeconds = 60;
        records[bin].expiry = now + 60000;
        const qint64 savedAt = now - 60000;
        QVERIFY(m_tree.write("/root/trayBarInfo.txt", TrayRecordFile::encode(savedAt, records)));
        const auto removeRecords = qScopeGuard([&] {
            QFile::remove(m_tree.filePath("/root/trayBarInfo.txt"));
        });
        auto hub = makeHub(1);
        if (restored) {
            // The start-up runs to its end (no secondary answers): the restore has read the
            // file, and the records are saved from memory.
            quickStartUp(hub.get());
            QTRY_VERIFY(hub->get_holdRestoreReady());
            QCOMPARE(hub->m_trayBarInfoList.at(bin).expiry, now + 60000);
        } else {
            // The start-up waits for the secondary all along: the file is still to be read.
            MasterSync::Intervals never;
            never.syncFailedMs = 3600000;
            hub->findChild<MasterSync*>(QStringLiteral("syncMgr"))->setIntervalsMs(never);
        }

        hub->setSystemDateTime(QDateTime::fromMSecsSinceEpoch(now + stepMs, Qt::UTC));
        // hwclock comes once date has ended and what it did has been acted on.
        QTRY_COMPARE(clockStarts(), QStringList({ "/bin/date 060109002024.05", kHwclock }));

        const qint64 moved = dateExit == 0 ? stepMs : 0;
        if (restored)
            QCOMPARE(hub->m_trayBarInfoList.at(bin).expiry, now + 60000 + moved);
        TrayRecordFile::Contents file;
        QVERIFY(TrayRecordFile::decode(m_tree.read("/root/trayBarInfo.txt"), 20, file));
        QCOMPARE(file.records.at(bin).expiry, now + 60000 + moved);
        if (!restored)
            QCOMPARE(file.saveTimeMs, savedAt + moved);
        else if (dateExit == 0)
            QVERIFY2(file.saveTimeMs >= now + stepMs && file.saveTimeMs < now + stepMs + 60000,
                     qPrintable(QString::number(file.saveTimeMs - now - stepMs)));
    }

    // An invalid date-time (a peer's or a parser's) changes nothing.
    void invalidDateTimeRefused()
    {
        auto hub = makeHub(32);
        QSignalSpy changed(hub.get(), &CabinetManager::userChangedDateTime);
        hub->setSystemDateTime(QDateTime());
        hub->setSystemDateTime(QDateTime(QDate(2024, 2, 30), QTime(10, 0), Qt::UTC));
        QVERIFY(changed.isEmpty());
        QVERIFY(fence(hub.get()));
        QCOMPARE(clockStarts(), QStringList({ "/bin/date 070809102030.11", kHwclock }));
    }

    // Without date nothing runs and the pans keep their expiries; without hwclock the
    // system clock is still set.
    void missingPrograms()
    {
        auto hub = makeHub(32);
        QSignalSpy changed(hub.get(), &CabinetManager::userChangedDateTime);
        const QString date = m_tree.filePath("/bin/date");
        const QString hwclock = m_tree.filePath("/sbin/hwclock");
        QVERIFY(QFile::rename(date, date + ".off"));
        QVERIFY(Sysroot::findProgram("date").isEmpty());
        hub->setSystemDateTime(utc(2024, 1, 1, 0, 0, 0));
        QVERIFY(QFile::rename(date + ".off", date));
        QVERIFY(changed.isEmpty());

        QVERIFY(QFile::rename(hwclock, hwclock + ".off"));
        QVERIFY(Sysroot::findProgram("hwclock").isEmpty());
        hub->setSystemDateTime(utc(2024, 1, 2, 0, 0, 0));
        QTRY_COMPARE(clockStarts(), QStringList({ "/bin/date 010200002024.00" }));
        QVERIFY(QFile::rename(hwclock + ".off", hwclock));
        QCOMPARE(changed.count(), 1);

        QVERIFY(fence(hub.get()));
        QCOMPARE(clockStarts(), QStringList({ "/bin/date 010200002024.00",
                                              "/bin/date 070809102030.11", kHwclock }));
    }

    // The NTP schedule on a frozen clock: rows give where the clock starts, how the
    // exchange stands then, and when requests go out.
    void ntpSchedule_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<bool>("startUpExchange");
        QTest::addColumn<bool>("ntpOn");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QStringList>("attempts");
        QTest::addColumn<bool>("pendingAfter");
        // Armed by the start-up: the first multiple-of-10 second asks.
        QTest::newRow("start-up") << 32 << true << true << kStart << utc(2024, 6, 1, 8, 0, 59)
            << QStringList{ "08:00:10", "08:00:20", "08:00:30", "08:00:40" } << false;
        QTest::newRow("start-up, pending until the fifth") << 32 << true << true << kStart
            << utc(2024, 6, 1, 8, 0, 45)
            << QStringList{ "08:00:10", "08:00:20", "08:00:30", "08:00:40" } << true;
        QTest::newRow("hourly") << 32 << false << true << utc(2024, 6, 1, 8, 59, 51)
            << utc(2024, 6, 1, 9, 1, 30)
            << QStringList{ "09:00:00", "09:00:10", "09:00:20", "09:00:30" } << false;
        QTest::newRow("hourly, NTP off") << 32 << false << false << utc(2024, 6, 1, 8, 59, 51)
            << utc(2024, 6, 1, 9, 1, 30) << QStringList() << false;
        // Switching NTP off does not end an exchange already wanted.
        QTest::newRow("NTP off, exchange pending") << 32 << true << false << kStart
            << utc(2024, 6, 1, 8, 0, 59)
            << QStringList{ "08:00:10", "08:00:20", "08:00:30", "08:00:40" } << false;
        QTest::newRow("secondary") << 2 << true << true << utc(2024, 6, 1, 8, 59, 51)
            << utc(2024, 6, 1, 9, 1, 30) << QStringList() << false;
    }

    void ntpSchedule()
    {
        QFETCH(int, uiId);
        QFETCH(bool, startUpExchange);
        QFETCH(bool, ntpOn);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QStringList, attempts);
        QFETCH(bool, pendingAfter);
        auto hub = makeHub(uiId);
        QCOMPARE(pending(hub.get()), uiId == 32);
        if (!startUpExchange)
            hub->ntpRequestPending = false;
        config(hub.get())->set_ntpOn(ntpOn);
        // Requests, if any, go to a port where no one answers.
        Responder silent;
        hub->setNtpPort(silent.port());
        HoldClock::setFrozenTo(from);
        QCOMPARE(tickTo(hub.get(), to), attempts);
        QCOMPARE(pending(hub.get()), pendingAfter);
    }

    // Each attempt of an exchange sends a fresh 48-byte request, also when the one before
    // got no answer.
    void everyAttemptSendsARequest()
    {
        auto hub = makeHub(32);
        Responder silent;
        hub->setNtpPort(silent.port());
        hub->set_ntpServerName(QStringLiteral("127.0.0.1"));
        QByteArray request(48, '\0');
        request[0] = 0x23;
        for (int n = 1; n <= 4; ++n) {
            QCOMPARE(tickTo(hub.get(), kStart.addSecs(10 * n)).size(), 1);
            QTRY_COMPARE(silent.requests.size(), n);
            QCOMPARE(silent.requests.last(), request);
        }
        QCOMPARE(tickTo(hub.get(), kStart.addSecs(55)), QStringList());
        QVERIFY(!pending(hub.get()));
    }

    // A server given as an address is asked at once: no look-up, whose reverse form would
    // wait for a name server. A name is still looked up before it is asked. Blanks around
    // the text are no part of it. Every address here is this machine's own.
    void ntpServerAddressOrName_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("lookedUp");
        QTest::addColumn<QString>("peer");
        QTest::newRow("IPv4 address") << "127.0.0.1" << false << "127.0.0.1";
        // Read decimal, as the network settings read it: not 127.0.0.8.
        QTest::newRow("leading zero") << "127.0.0.010" << false << "127.0.0.10";
        QTest::newRow("leading zero, blank after") << "127.0.0.010 " << false << "127.0.0.10";
        QTest::newRow("blank before") << " 127.0.0.1" << false << "127.0.0.1";
        QTest::newRow("tab and line break around") << "\t127.0.0.1\n" << false << "127.0.0.1";
        // Starts with a digit, as a dotted address does: still an IPv6 address.
        QTest::newRow("IPv6 address in full") << "0:0:0:0:0:0:0:1" << false << "::1";
        QTest::newRow("name") << "localhost" << true << "";
        QTest::newRow("name, blanks around") << " localhost " << true << "";
    }

    void ntpServerAddressOrName()
    {
        QFETCH(QString, server);
        QFETCH(bool, lookedUp);
        QFETCH(QString, peer);
        auto hub = makeHub(32);
        Responder responder;
        hub->setNtpPort(responder.port());
        hub->set_ntpServerName(server);
        hub->ntpServerTimeRequest();
        // Without a look-up the request is on its way before the event loop runs again.
        QCOMPARE(hub->m_ntpSocket->state() == QAbstractSocket::ConnectedState, !lookedUp);
        QTRY_COMPARE(hub->m_ntpSocket->state(), QAbstractSocket::ConnectedState);
        QVERIFY(hub->m_ntpSocket->peerAddress().isLoopback());
        if (!peer.isEmpty())
            QCOMPARE(hub->m_ntpSocket->peerAddress(), QHostAddress(peer));
        if (peer == QLatin1String("127.0.0.1"))
            QTRY_COMPARE(responder.requests.size(), 1);
    }

    // A text meant as an address (its last label starts with a digit) that the decimal
    // dotted-quad reading refuses is neither asked nor looked up: a look-up would read it
    // its own way (0x7f hex, 0177 octal, 127.1 as 127.0.0.1). The log shows the text
    // without the blanks around it.
    void ntpServerNumericNonAddressRefused_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("shown");
        QTest::newRow("part of four digits") << "127.0.0.1000" << "127.0.0.1000";
        QTest::newRow("octal part of four digits") << "0177.0.0.1" << "0177.0.0.1";
        QTest::newRow("hex part") << "0x7f.0.0.1" << "0x7f.0.0.1";
        QTest::newRow("hex part, blanks around") << " 0x7f.0.0.1 " << "0x7f.0.0.1";
        QTest::newRow("hex last part") << "127.0.0.0x1" << "127.0.0.0x1";
        QTest::newRow("letter after the last part") << "127.0.0.1x" << "127.0.0.1x";
        QTest::newRow("more after a blank") << "127.0.0.1 x" << "127.0.0.1 x";
        QTest::newRow("three parts") << "127.0.1" << "127.0.1";
        QTest::newRow("three parts, blanks around") << " 127.0.1 " << "127.0.1";
        QTest::newRow("one number") << "2130706433" << "2130706433";
        QTest::newRow("part above 255") << "256.0.0.1" << "256.0.0.1";
        QTest::newRow("part above 255, blank before") << " 256.0.0.1" << "256.0.0.1";
        QTest::newRow("final dot") << "127.0.0.1." << "127.0.0.1.";
    }

    void ntpServerNumericNonAddressRefused()
    {
        QFETCH(QString, server);
        QFETCH(QString, shown);
        auto hub = makeHub(32);
        hub->set_ntpServerName(server);
        QTest::ignoreMessage(QtWarningMsg, qPrintable("NTP server \"" + shown
                                                      + "\" refused: not a dotted IPv4 address"));
        hub->ntpServerTimeRequest();
        QCOMPARE(hub->m_ntpSocket->state(), QAbstractSocket::UnconnectedState);
    }

    void pluggedInMinutes_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("primary, two steps") << 32 << utc(2024, 6, 1, 8, 9, 58)
            << utc(2024, 6, 1, 8, 20, 1) << 1250 << QByteArray("1250");
        QTest::newRow("primary, an hour") << 32 << utc(2024, 6, 1, 8, 59, 59)
            << utc(2024, 6, 1, 10, 0, 0) << 1300 << QByteArray("1300");
        QTest::newRow("primary, between steps") << 32 << utc(2024, 6, 1, 8, 10, 1)
            << utc(2024, 6, 1, 8, 19, 59) << 1230 << QByteArray("1230");
        QTest::newRow("secondary") << 2 << utc(2024, 6, 1, 8, 9, 58)
            << utc(2024, 6, 1, 8, 20, 1) << 0 << QByteArray("1230");
    }

    void pluggedInMinutes()
    {
        QFETCH(int, uiId);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(int, minutes);
        QFETCH(QByteArray, file);
        QVERIFY(m_tree.write("/root/pluggedInMinutes.txt", "1230"));
        auto hub = makeHub(uiId);
        Responder silent;
        hub->setNtpPort(silent.port());
        HoldClock::setFrozenTo(from);
        tickTo(hub.get(), to);
        QCOMPARE(hub->get_pluggedInMinutes(), minutes);
        const QByteArray written = m_tree.read("/root/pluggedInMinutes.txt");
        QCOMPARE(written, file);
        QVERIFY(QRegularExpression("^[0-9]+$").match(QString::fromLatin1(written)).hasMatch());
        // Replaced whole: nothing staged is left beside it.
        QCOMPARE(QDir(m_tree.filePath("/root")).entryList({ "pluggedInMinutes.txt*" }),
                 QStringList("pluggedInMinutes.txt"));
    }

    // A count that cannot be written is still counted.
    void pluggedInMinutesUnwritable()
    {
        QFile::remove(m_tree.filePath("/root/pluggedInMinutes.txt"));
        QVERIFY(m_tree.makeFolders("/root/pluggedInMinutes.txt"));
        QTest::ignoreMessage(QtDebugMsg, "Unable to open the file pluggedInMinutes.txt");
        auto hub = makeHub(32);
        QCOMPARE(hub->get_pluggedInMinutes(), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unable to (open|write)"));
        QTest::ignoreMessage(QtDebugMsg, "Unable to open the file pluggedInMinutes.txt");
        HoldClock::setFrozenTo(utc(2024, 6, 1, 8, 9, 59));
        tickTo(hub.get(), utc(2024, 6, 1, 8, 10, 0));
        QCOMPARE(hub->get_pluggedInMinutes(), 10);
        QVERIFY(m_tree.removeFolder("/root/pluggedInMinutes.txt"));
    }

    // A responder's first reply, and whether the hub takes it; a refused one leaves the
    // exchange pending and the next attempt's good reply sets the clock.
    void ntpExchange_data()
    {
        QTest::addColumn<QByteArray>("firstReply");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("server reply") << ntpReply(0x24, 2, kJan2024) << true;
        QTest::newRow("kiss-o'-death") << ntpReply(0x24, 0, kJan2024) << false;
        QTest::newRow("client mode 3") << ntpReply(0x23, 2, kJan2024) << false;
        QTest::newRow("stratum 0, no time") << ntpReply(0x24, 0, 0) << false;
        QTest::newRow("zero transmit time") << ntpReply(0x24, 2, 0) << false;
        QTest::newRow("20 bytes") << ntpReply(0x24, 2, kJan2024, 20) << false;
        QTest::newRow("not synchronised") << ntpReply(0xE4, 2, kJan2024) << false;
    }

    void ntpExchange()
    {
        QFETCH(QByteArray, firstReply);
        QFETCH(bool, accepted);
        auto hub = makeHub(32);
        QVERIFY(holdCanQueue(hub.get()));
        Responder responder;
        responder.replies << firstReply << ntpReply(0x24, 2, kJan2024);
        hub->setNtpPort(responder.port());
        hub->set_ntpServerName(QStringLiteral("127.0.0.1"));
        QSignalSpy updated(hub.get(), &CabinetManager::dateTimeUpdated);
        QSignalSpy changed(hub.get(), &CabinetManager::userChangedDateTime);
        const quint8 flags = quint8(config(hub.get())->get_timeFormatAMPM()) << 7
                             | quint8(config(hub.get())->get_dstEnabled()) << 6;

        QCOMPARE(tickTo(hub.get(), kStart.addSecs(5)).size(), 1);
        waitForNtpReplyHandled(hub.get(), responder, 1);
        if (!accepted) {
            QVERIFY(pending(hub.get()));
            QVERIFY(updated.isEmpty() && changed.isEmpty());
            QVERIFY(queuedSingles(hub.get(), 15).isEmpty());
            QCOMPARE(clockStarts(), QStringList());
            QCOMPARE(tickTo(hub.get(), kStart.addSecs(15)).size(), 1);
            waitForNtpReplyHandled(hub.get(), responder, 2);
        }
        QTRY_COMPARE(clockStarts(), QStringList({ "/bin/date 010100002024.00", kHwclock }));
        QVERIFY(!pending(hub.get()));
        QCOMPARE(updated.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toLongLong(),
                 utc(2024, 1, 1, 0, 0, 0).toMSecsSinceEpoch() - HoldClock::currentMSecsSinceEpoch());
        QCOMPARE(queuedSingles(hub.get(), 15),
                 QList<QByteArray>{ frame({ 15, 0x07, 0xE8, 1, 1, flags, 0, 0 }) });
        // The exchange is over: the next multiple-of-10 second asks nothing.
        QCOMPARE(tickTo(hub.get(), kStart.addSecs(30)), QStringList());
    }

    // chrony as the server, never touching this machine's clock (-x): the stand-in date gets
    // the time it serves.
    void ntpWithChrony()
    {
        const QString chronyd = QStringLiteral("/usr/sbin/chronyd");
        if (!QFileInfo(chronyd).isExecutable())
            QSKIP("chronyd is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const quint16 port = freePort(0);
        QVERIFY(port != 0);
        QFile conf(dir.filePath("chrony.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("local stratum 8\nport %1\nbindaddress 127.0.0.1\n"
                                  "allow 127.0.0.1\ncmdport 0\nbindcmdaddress /\n"
                                  "pidfile %2/chronyd.pid\ndriftfile %2/drift\n")
                       .arg(port).arg(dir.path()).toUtf8());
        conf.close();
        TiedProcess server;
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(chronyd, { "-x", "-d", "-f", conf.fileName() });
        QVERIFY2(server.waitForStarted(5000), qPrintable(server.errorString()));
        auto stop = qScopeGuard([&server] {
            server.terminate();
            if (!server.waitForFinished(5000))
                server.kill();
        });
        // Serving once it answers a request of our own.
        QUdpSocket probe;
        QByteArray request(48, '\0');
        request[0] = 0x23;
        const bool serving = QTest::qWaitFor([&] {
            if (probe.hasPendingDatagrams())
                return true;
            probe.writeDatagram(request, QHostAddress::LocalHost, port);
            return probe.waitForReadyRead(200);
        }, 10000);
        QVERIFY2(serving, server.readAll().constData());

        auto hub = makeHub(32);
        QVERIFY(holdCanQueue(hub.get()));
        hub->setNtpPort(port);
        hub->set_ntpServerName(QStringLiteral("127.0.0.1"));
        QCOMPARE(tickTo(hub.get(), kStart.addSecs(5)).size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(clockStarts().size(), 2, 10000);
        QCOMPARE(clockStarts().at(1), kHwclock);
        const QString argument = clockStarts().at(0).mid(QStringLiteral("/bin/date ").size());
        QDateTime served = QDateTime::fromString(argument, "MMddhhmmyyyy.ss");
        served.setTimeSpec(Qt::UTC);
        QVERIFY2(served.isValid(), qPrintable(argument));
        const qint64 off = qAbs(served.secsTo(QDateTime::currentDateTimeUtc()));
        QVERIFY2(off <= 5, qPrintable(argument + " is " + QString::number(off) + " s off"));
        QCOMPARE(queuedSingles(hub.get(), 15).size(), 1);
        QVERIFY(!pending(hub.get()));
    }

    // Code 15: the sender's system clock, UTC, set here as it came.
    void peerDateMessage_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::newRow("secondary") << 2;
        QTest::newRow("primary") << 32;
    }

    void peerDateMessage()
    {
        QFETCH(int, uiId);
        auto hub = makeHub(uiId);
        QSignalSpy updated(hub.get(), &CabinetManager::dateTimeUpdated);
        QSignalSpy format(hub.get(), &CabinetManager::timeFormatAMPM);
        QSignalSpy dst(hub.get(), &CabinetManager::dstEnabled);
        hub->processSinglePacket(new QByteArray(frame({ 15, 0x07, 0xE8, 2, 29, 0x80 | 13, 30, 0 })));
        QTRY_COMPARE(clockStarts(), QStringList({ "/bin/date 022913302024.00", kHwclock }));
        QCOMPARE(updated.count(), 1);
        QCOMPARE(format.count(), 1);
        QCOMPARE(format.at(0).at(0).toBool(), true);
        QCOMPARE(dst.at(0).at(0).toBool(), false);
    }

    // Code 16 with NTP on makes the primary ask its server; the primary's own date page
    // does too when it sends 16 with NTP on.
    void ntpRequestedByDateMessages_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("received");
        QTest::addColumn<bool>("armed");
        QTest::newRow("primary, NTP on") << 32 << (0x80 | 9) << true;
        QTest::newRow("primary, NTP off") << 32 << 9 << false;
        QTest::newRow("secondary, NTP on") << 2 << (0x80 | 9) << false;
    }

    void ntpRequestedByDateMessages()
    {
        QFETCH(int, uiId);
        QFETCH(int, received);
        QFETCH(bool, armed);
        auto hub = makeHub(uiId);
        hub->ntpRequestPending = false;
        hub->ntpAttempts = 3;
        hub->processSinglePacket(new QByteArray(frame({ 16, received })));
        QCOMPARE(pending(hub.get()), armed);
        QCOMPARE(hub->ntpAttempts, armed ? 0 : 3);

        hub->ntpRequestPending = false;
        hub->ntpAttempts = 3;
        hub->sendTimeZoneChangeRequest(false, 4);
        QVERIFY(!pending(hub.get()));
        hub->sendCurrentDateTimeData(true, true, (received & 0x80) != 0, 4);
        QCOMPARE(pending(hub.get()), armed);
        QCOMPARE(hub->ntpAttempts, armed ? 0 : 3);
    }

    // The date page's code 15 carries the sender's system clock: UTC.
    void dateMessageSentInUtc()
    {
        auto hub = makeHub(2);
        QVERIFY(holdCanQueue(hub.get()));
        selectZone(hub.get(), QStringLiteral("UTC-05:00"));
        hub->sendCurrentDateTimeData(false, true, false, 7);
        QCOMPARE(queuedSingles(hub.get(), 15),
                 QList<QByteArray>{ frame({ 15, 0x07, 0xE8, 6, 1, 0x40 | 8, 0, 5 }) });
    }

    // NTP switched on at the settings store makes the primary ask (queued).
    void ntpSwitchedOn()
    {
        auto primary = makeHub(32);
        // Whatever the start-up queued has run before the switch.
        QVERIFY(queueHandled(primary.get()));
        primary->ntpRequestPending = false;
        primary->ntpAttempts = 3;
        config(primary.get())->set_ntpOn(false);
        QVERIFY(queueHandled(primary.get()));
        QVERIFY(!pending(primary.get()));
        config(primary.get())->set_ntpOn(true);
        QVERIFY(queueHandled(primary.get()));
        QVERIFY(pending(primary.get()));
        QCOMPARE(primary->ntpAttempts, 0);

        auto secondary = makeHub(2);
        QVERIFY(queueHandled(secondary.get()));
        config(secondary.get())->set_ntpOn(false);
        config(secondary.get())->set_ntpOn(true);
        QVERIFY(queueHandled(secondary.get()));
        QVERIFY(!pending(secondary.get()));
    }

    // Pan expiries move with the clock on a primary that reads tags: the hub's signal
    // reaches them directly. (The holding records follow only once the clock is set.)
    void tagExpiriesFollowTheClock_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("receivers");
        QTest::newRow("primary with NFC") << 32 << 1;
        QTest::newRow("primary without NFC") << 21 << 0;
        QTest::newRow("secondary") << 2 << 0;
    }

    void tagExpiriesFollowTheClock()
    {
        QFETCH(int, uiId);
        QFETCH(int, receivers);
        auto hub = makeHub(uiId);
        QCOMPARE(hub->receivers(SIGNAL(userChangedDateTime(qint64))), receivers);
    }

    void ntpServerInfo_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("host") << QByteArray("ntpServerName=time.example\n") << "time.example"
                              << "NTP server name = \"time.example\"";
        QTest::newRow("spaces kept") << QByteArray("ntpServerName= time.example \n")
                                     << " time.example " << "NTP server name = \" time.example \"";
        QTest::newRow("up to the next =") << QByteArray("ntpServerName=a=b\n") << "a"
                                          << "NTP server name = \"a\"";
        QTest::newRow("later line wins") << QByteArray("x=1\nntpServerName=one\nntpServerName=two")
                                         << "two" << "NTP server name = \"two\"";
        QTest::newRow("key not exact") << QByteArray(" ntpServerName=x\nNtpServerName=y\n")
                                       << "before" << "NTP server name not found";
        QTest::newRow("no value part") << QByteArray("ntpServerName\n") << "before"
                                       << "NTP server name not found";
        QTest::newRow("empty") << QByteArray() << "before" << "NTP server name not found";
        QTest::newRow("missing") << QByteArray("<missing>") << "before"
                                 << "NTP server info file not found!";
        QTest::newRow("unreadable") << QByteArray("<folder>") << "before"
                                    << "Unable to Open File: " + m_tree.filePath("/root/ntpServerInfo.txt");
    }

    void ntpServerInfo()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(QString, message);
        CabinetManager* hub = sharedHub(32);
        const QString file = QStringLiteral("/root/ntpServerInfo.txt");
        QFile::remove(m_tree.filePath(file));
        if (content == "<folder>")
            QVERIFY(m_tree.makeFolders(file));
        else if (content != "<missing>")
            QVERIFY(m_tree.write(file, content));
        hub->set_ntpServerName(QStringLiteral("before"));
        QTest::ignoreMessage(QtDebugMsg, qPrintable(message));
        hub->loadNtpServerInfo();
        QCOMPARE(hub->get_ntpServerName(), name);
        m_tree.removeFolder(file);
        QFile::remove(m_tree.filePath(file));
        QVERIFY(m_tree.write(file, kLoopbackServer));
    }

    // Only the primary has a server name of its own.
    void serverNameByRole()
    {
        QCOMPARE(makeHub(32)->get_ntpServerName(), QString("127.0.0.1"));
        QCOMPARE(makeHub(2)->get_ntpServerName(), QString());
        QVERIFY(makeHub(2)->m_ntpSocket == nullptr);
        QFile::remove(m_tree.filePath("/root/ntpServerInfo.txt"));
        QCOMPARE(makeHub(32)->get_ntpServerName(), QString("pool.ntp.org"));
        QVERIFY(m_tree.write("/root/ntpServerInfo.txt", kLoopbackServer));
    }
};

QTEST_MAIN(tst_Clock)
#include "tst_clock.moc"
