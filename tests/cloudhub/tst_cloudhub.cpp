// The hub's cloud-link services in-process: a tray's hold stop on each role, the
// secondary's hand-over of its events and their receipt on the primary (bins from outside
// checked first), the power-on relay, the performance-data timer and samples, and the CAN
// pass-through slots.
#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "configurationmanager.h"
#include "holdclock.h"
#include "ratelimitedreport.h"
#include "traybarsc.h"
#include "zonemanager.h"
#include "common/boardtree.h"
#include "common/canqueue.h"
#include "common/logcapture.h"
#include "common/quickstartup.h"
#include "common/testmenu.h"

#include <QDataStream>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <limits>
#include <memory>

namespace {

// Found by object name among the hub's children; a hub whose manager bears another name gives null
// here, and the tests use the result directly.
ConfigurationManager* config(CabinetManager* h)
{
    return h->findChild<ConfigurationManager*>(QStringLiteral("configManager"));
}

// Null when the hub has no child timer of this name, which performanceTimerFollowsSetting expects
// of a secondary.
QTimer* dataTimer(CabinetManager* h)
{
    return h->findChild<QTimer*>(QStringLiteral("performanceDataTimer"));
}

QList<CanSendRequest*> queue(CabinetManager* h)
{
    return queuedCanRequests(h);
}

// "multi/<kind>/<frame>/<hex>" or "single/<frame>/<hex>" for each request queued since.
QStringList sentSince(CabinetManager* h, int from)
{
    QStringList sent;
    const QList<CanSendRequest*> q = queue(h);
    // Starts at the queue length noted before the action under test. That works only while
    // requests stay in the queue, which is why hub() holds the CAN queue first.
    for (int i = from; i < q.size(); ++i) {
        const CanSendRequest* r = q.at(i);
        const QString hex = QString::fromLatin1(r->get_data().toHex());
        sent << (r->get_multi() ? QStringLiteral("multi/%1/%2/%3")
                                      .arg(r->get_multiId())
                                      .arg(r->get_frameId())
                                      .arg(hex)
                                : QStringLiteral("single/%1/%2").arg(r->get_frameId()).arg(hex));
    }
    return sent;
}

// QDataStream writes big-endian: one byte of bin, eight of pan id, the method as a four-byte
// length plus UTF-16, then four bytes of remaining time. With "manual" that makes 1 + 8 + 4 + 12 +
// 4 = 29 bytes.
QByteArray holdStopPayload(int bin, quint64 panId, const QString& method, qint32 remaining)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << qint8(bin) << panId << method << remaining;
    return payload;
}

// Nine bytes: the bin as a signed byte, then the pan id. The signed byte makes 127 the highest bin
// this message can carry.
QByteArray holdExpiryPayload(int bin, quint64 panId)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << qint8(bin) << panId;
    return payload;
}

// Each value is cut to its low byte, so 0xfd stands for -3 where the receiver reads a signed byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray data;
    for (int v : values)
        data.append(char(quint8(v)));
    return data;
}

// Delivers what is already posted, so that only what the test does next is counted.
void settle()
{
    // Two passes, because Qt leaves events posted during one pass for the next. A queued handler
    // that posts again is thus delivered too; a third link in such a chain would not be.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

} // namespace

// The test functions share one hub and one captured log, so a timer left running or a setting
// changed in one function is still there in the next. Each function therefore names the controller
// it wants through hub(), calls settle() where leftovers could be counted, and stops the timer it
// used.
class tst_CloudHub : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;
    std::unique_ptr<CabinetManager> m_hub;
    // The UI id m_hub was built with; 0 means none has been built yet, so 0 cannot be asked of
    // hub().
    int m_hubId = 0;
    QStringList m_log;

    // Gives the running hub if it already has this id, otherwise replaces it. Pointers to the
    // former hub or its children are dead after a call with another id.
    CabinetManager* hub(int uiId)
    {
        if (m_hubId == uiId)
            return m_hub.get();
        // Destroys the old hub before the new one is constructed; the next line alone would build
        // the second while the first still lived.
        m_hub.reset();
        m_hub.reset(new CabinetManager(7, uiId, QStringList{ "jex" }));
        m_hubId = uiId;
        quickStartUp(m_hub.get());
        // A failure here is only a warning, since QVERIFY returns without a value and cannot be
        // used in a function that returns a pointer.
        if (!holdCanQueue(m_hub.get()))
            qWarning() << "CAN send machine did not stop";
        if (!startUpEnded(m_hub.get()))
            qWarning() << "hub" << uiId << "start-up did not end";
        return m_hub.get();
    }

    // The start-up synchronisation has ended: the holds are restored, or a secondary
    // waits for its primary.
    static bool startUpEnded(CabinetManager* h)
    {
        // Waits with the event loop running, up to kEventWaitMs. A secondary is recognised by its
        // status text, so a change of that wording makes this time out.
        auto* sync = h->findChild<MasterSync*>(QStringLiteral("syncMgr"));
        return sync && QTest::qWaitFor([&] {
            return h->get_holdRestoreReady()
                || sync->get_syncStatus().contains(QLatin1String("Waiting for Primary UI"));
        }, kEventWaitMs);
    }

    // A fresh report window, so that the next bad message is logged at once.
    void openReportWindow(CabinetManager* h)
    {
        if (auto* report = h->findChild<RateLimitedReport*>())
            report->setWindowMs(report->windowMs());
        // Cleared last, so that logLinesWith() counts only what the coming message causes and not
        // the reports of earlier rows.
        m_log.clear();
    }

    // Counts lines, not occurrences: a line holding the fragment twice adds one.
    int logLinesWith(const QString& fragment) const
    {
        int count = 0;
        for (const QString& line : m_log)
            count += line.contains(fragment) ? 1 : 0;
        return count;
    }

private slots:
    void initTestCase()
    {
        // The tree, the working directory and the menu files must be in place before the first
        // hub() call, which comes only from the test functions.
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(QDir::setCurrent(m_tree.filePath("/root")));
        QVERIFY(m_tree.write("/root/productsList.txt", testmenu::products));
        QVERIFY(m_tree.write("/root/morningDayPart.txt", testmenu::morningDayPart20));
        logcapture::install(&m_log, false);
    }

    void cleanupTestCase()
    {
        // The hub goes while the log capture is still installed, so messages from its destruction
        // are captured too.
        m_hub.reset();
        logcapture::remove();
        HoldClock::useSystemClock();
    }

    // A tray's stop is raised on the primary, handed to the primary by any other
    // controller (multi-packet kind 24, frame id 2), with the tray's own pan id and time.
    void trayHoldStop_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("bin");
        QTest::addColumn<bool>("raisedHere");

        QTest::newRow("primary") << 32 << 3 << true;
        QTest::newRow("primaryWithSecondary") << 1 << 9 << true;
        QTest::newRow("secondary") << 2 << 12 << false;
        QTest::newRow("mirror") << 34 << 1 << false;
    }

    void trayHoldStop()
    {
        QFETCH(int, uiId);
        QFETCH(int, bin);
        QFETCH(bool, raisedHere);

        CabinetManager* h = hub(uiId);
        TrayBarSc* tray = h->getTrayPtr(quint8(bin));
        QVERIFY(tray);
        QCOMPARE(tray->get_binNumber(), bin);
        tray->set_panId(0xab12cd34ef56ULL);
        tray->set_remainingTime(-42);
        // Start-up leftovers and whatever the two setters posted are delivered before the queue is
        // measured and the spy attached.
        settle();
        const int before = queue(h).size();
        QSignalSpy stopped(h, &CabinetManager::event_holdStopped);
        // 900 ms past the second: the expected text is 1700000000, so a time rounded up to
        // 1700000001 would fail.
        HoldClock::setFrozenTo(QDateTime::fromMSecsSinceEpoch(1700000000900LL));
        // The signal's own texts are not what is reported: the tray is read instead.
        emit tray->holdingStopped(QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("0"),
                                  0, QStringLiteral("manual"), 7);
        HoldClock::useSystemClock();

        // Checked without another settle(), so the hub has to handle the tray's signal within the
        // emit itself.
        if (raisedHere) {
            QCOMPARE(stopped.count(), 1);
            const QList<QVariant> args = stopped.takeFirst();
            QCOMPARE(args.at(0).toString(), QStringLiteral("1700000000"));
            // The pan id appears as lower-case hex without a prefix. The signal's 1, x, 0 and 7
            // all differ from the tray's values, so a report built from them would be caught.
            QCOMPARE(args.at(2).toString(), QStringLiteral("ab12cd34ef56"));
            QCOMPARE(args.at(3).toInt(), bin);
            QCOMPARE(args.at(4).toString(), QStringLiteral("manual"));
            QCOMPARE(args.at(5).toInt(), -42);
            QCOMPARE(sentSince(h, before).filter(QStringLiteral("multi/24/")).size(), 0);
        } else {
            QCOMPARE(stopped.count(), 0);
            // For bin 12 the hex begins 0c 0000ab12cd34ef56 and ends ffffffd6, which is -42.
            // Comparing whole lists also proves that the stop is handed over exactly once.
            const QByteArray payload =
                holdStopPayload(bin, 0xab12cd34ef56ULL, QStringLiteral("manual"), -42);
            QCOMPARE(sentSince(h, before).filter(QStringLiteral("multi/24/")),
                     QStringList{ QStringLiteral("multi/24/2/")
                                  + QString::fromLatin1(payload.toHex()) });
        }
    }

    // What the secondary hands over, as the primary takes it: bins and zones from outside
    // are checked against the cabinet first; one out of range gives one log line, no event.
    void peerEventsOnPrimary_data()
    {
        // The route column picks the entry point in the hub; an empty expected text means the
        // message must be refused.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("expected");

        const QString none;
        // With 20 trays the bins run from 0 to 19, so the rows take 19 as the last accepted, 20 as
        // the first refused and -1 for the lower end.
        QTest::newRow("24 bin 12") << "mpm24" << holdStopPayload(12, 0xbeef, "manual", 30)
                                   << "holdStopped 12 beef manual 30";
        QTest::newRow("24 bin 19") << "mpm24" << holdStopPayload(19, 0, "auto", -5)
                                   << "holdStopped 19 0 auto -5";
        QTest::newRow("24 bin 20") << "mpm24" << holdStopPayload(20, 0xbeef, "manual", 30)
                                   << none;
        QTest::newRow("24 bin -1") << "mpm24" << holdStopPayload(-1, 0xbeef, "manual", 30)
                                   << none;
        // The size is given because the data holds a zero byte. Bin 12 is valid, so the refusal
        // has to come from the missing pan id and not from the range check.
        QTest::newRow("24 short") << "mpm24" << QByteArray("\x0c\x00", 2) << none;
        QTest::newRow("27 bin 13") << "mpm27" << holdExpiryPayload(13, 0xbeef)
                                   << "holdExpired 13 beef";
        QTest::newRow("27 bin 127") << "mpm27" << holdExpiryPayload(127, 0xbeef) << none;
        // The last four bytes are the heat time, high byte first: 0, 0, 1, 44 is 1 * 256 + 44 =
        // 300.
        QTest::newRow("42 bin 12") << "single" << bytes({ 42, 12, 0, 0, 1, 44 })
                                   << "preheatExited 12 300";
        QTest::newRow("42 bin 20") << "single" << bytes({ 42, 20, 0, 0, 1, 44 }) << none;
        QTest::newRow("42 bin -3") << "single" << bytes({ 42, 0xfd, 0, 0, 1, 44 }) << none;
        // Two trays share a zone, so 20 trays give zones 0 to 9: zone 7 passes and 10 is the first
        // refused.
        QTest::newRow("43 zone 7") << "single" << bytes({ 43, 7, 1, 0 })
                                   << "daypartChanged 7 1 0";
        QTest::newRow("43 zone 10") << "single" << bytes({ 43, 10, 1, 0 }) << none;
        QTest::newRow("49 bin 19") << "single" << bytes({ 49, 19 }) << "preheatEntered 19";
        // 200 is out of range whether the byte is read unsigned or as -56.
        QTest::newRow("49 bin 200") << "single" << bytes({ 49, 200 }) << none;
    }

    void peerEventsOnPrimary()
    {
        QFETCH(QString, route);
        QFETCH(QByteArray, message);
        QFETCH(QString, expected);

        CabinetManager* h = hub(1);
        // The limits in the rows hold only for a cabinet of 20; another size would fail here
        // first.
        QCOMPARE(h->get_traysPerCabinet(), 20);
        openReportWindow(h);
        QStringList events;
        // Joins the chosen arguments in the order given. Argument 0 is left out in each use; for a
        // hold stop it is the time, which is not fixed here.
        auto text = [](const QList<QVariant>& args, std::initializer_list<int> which) {
            QStringList parts;
            for (int i : which)
                parts << args.at(i).toString();
            return parts.join(QLatin1Char(' '));
        };
        // All five signals are watched in each row, so a message that raises the wrong one, or one
        // too many, shows up in the list.
        QSignalSpy stopped(h, &CabinetManager::event_holdStopped);
        QSignalSpy expired(h, &CabinetManager::event_holdExpired);
        QSignalSpy exited(h, &CabinetManager::zonePreheatExited);
        QSignalSpy entered(h, &CabinetManager::zonePreheatEntered);
        QSignalSpy daypart(h, &CabinetManager::zoneDaypartChanged);

        if (route == QLatin1String("mpm24"))
            h->processMpm(CanbusManager::JEX_MULTI_HOLD_STOP_EVT, new QByteArray(message));
        else if (route == QLatin1String("mpm27"))
            h->processMpm(CanbusManager::JEX_MULTI_HOLD_EXP_EVT, new QByteArray(message));
        else
            h->processSinglePacket(new QByteArray(message));

        // Turns signals into text comparable with the row: arguments 3, 2, 4, 5 give "holdStopped
        // 12 beef manual 30". The list is grouped by signal, not by time, which is enough where at
        // most one event is expected.
        for (const auto& a : stopped)
            events << "holdStopped " + text(a, { 3, 2, 4, 5 });
        for (const auto& a : expired)
            events << "holdExpired " + text(a, { 3, 2 });
        for (const auto& a : exited)
            events << "preheatExited " + text(a, { 1, 2 });
        for (const auto& a : entered)
            events << "preheatEntered " + text(a, { 1 });
        for (const auto& a : daypart)
            events << "daypartChanged " + text(a, { 1, 2, 3 });

        // A refused message must be silent on the signals and heard once in the log; an accepted
        // one must leave no report.
        if (expected.isEmpty()) {
            QCOMPARE(events, QStringList());
            QCOMPARE(logLinesWith(QStringLiteral("bad peer message")), 1);
        } else {
            QCOMPARE(events, QStringList{ expected });
            QCOMPARE(logLinesWith(QStringLiteral("bad peer message")), 0);
        }
    }

    // A secondary sends messages 49, 42 and 43 for its trays and zones and raises nothing;
    // a primary raises the signals for its own.
    void preheatAndDayPartByRole_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("bin");
        QTest::addColumn<bool>("secondary");

        QTest::newRow("secondary") << 2 << 14 << true;
        QTest::newRow("primary") << 1 << 4 << false;
    }

    void preheatAndDayPartByRole()
    {
        QFETCH(int, uiId);
        QFETCH(int, bin);
        QFETCH(bool, secondary);

        CabinetManager* h = hub(uiId);
        TrayBarSc* tray = h->getTrayPtr(quint8(bin));
        QVERIFY(tray);
        // The zone is half the bin, rounded down: bin 14 belongs to zone 7, bin 4 to zone 2.
        ZoneManager* zone = h->getZonePtr(quint8(bin / 2));
        QVERIFY(zone);
        settle();
        const int before = queue(h).size();
        QSignalSpy entered(h, &CabinetManager::zonePreheatEntered);
        QSignalSpy exited(h, &CabinetManager::zonePreheatExited);
        QSignalSpy daypart(h, &CabinetManager::zoneDaypartChanged);

        emit tray->enterPreheat();
        // Set before the exit is emitted, because the heat time is read from the tray: exitPreheat
        // itself carries none.
        tray->set_heatTime(300);
        emit tray->exitPreheat();
        emit zone->currentDayPartChanged(1);
        settle();
        // Read from the zone instead of written as a constant, as it depends on what start-up left
        // there.
        const int prev = zone->get_prevDayPart();

        // Keeps frame id 2 messages whose first byte is hex 31, 2a or 2b, that is 49, 42 or 43;
        // other traffic queued meanwhile does not count.
        const QStringList singles = sentSince(h, before).filter(QRegularExpression(
            QStringLiteral("^single/2/(31|2a|2b)")));
        if (secondary) {
            QCOMPARE(entered.count() + exited.count() + daypart.count(), 0);
            // For bin 14 the expected texts are single/2/310e, single/2/2a0e0000012c (300 is
            // 0x12c) and single/2/2b0701 followed by the previous day part, in the order the
            // signals were emitted.
            const QString b = QString::fromLatin1(bytes({ bin }).toHex());
            const QString z = QString::fromLatin1(bytes({ bin / 2, 1, prev }).toHex());
            QCOMPARE(singles, (QStringList{ "single/2/31" + b, "single/2/2a" + b + "0000012c",
                                            "single/2/2b" + z }));
        } else {
            QCOMPARE(singles, QStringList());
            QCOMPARE(entered.count(), 1);
            QCOMPARE(entered.first().at(1).toInt(), bin);
            QCOMPARE(exited.count(), 1);
            QCOMPARE(exited.first().at(1).toInt(), bin);
            QCOMPARE(exited.first().at(2).toInt(), 300);
            QCOMPARE(daypart.count(), 1);
            QCOMPARE(daypart.first().at(1).toInt(), bin / 2);
            QCOMPARE(daypart.first().at(2).toInt(), 1);
            QCOMPARE(daypart.first().at(3).toInt(), prev);
        }
    }

    // The power-on report follows the NFC reader's version on a cabinet with NFC, the IO
    // board's otherwise; the other version changes nothing.
    void powerOnRelay_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<bool>("fromReader");
        QTest::addColumn<int>("expected");

        QTest::newRow("nfc, reader") << 32 << true << 1;
        QTest::newRow("nfc, io board") << 32 << false << 0;
        QTest::newRow("no nfc, io board") << 21 << false << 1;
        QTest::newRow("no nfc, reader") << 21 << true << 0;
        QTest::newRow("secondary, reader") << 2 << true << 1;
    }

    void powerOnRelay()
    {
        QFETCH(int, uiId);
        QFETCH(bool, fromReader);
        QFETCH(int, expected);

        CabinetManager* h = hub(uiId);
        ConfigurationManager* cfg = config(h);
        // A relay still queued from start-up or from the row before is delivered now, ahead of the
        // spy.
        settle();
        QSignalSpy powerOn(h, &CabinetManager::powerOn);
        if (fromReader)
            emit cfg->readerFirmwareVersion1Changed(QStringLiteral("2.0.1"));
        else
            emit cfg->ioBoardFirmwareVersion1Changed(QStringLiteral("3.4.5"));
        // Nothing may arrive inside the emit; a relay turned into a direct connection would fail
        // here.
        QCOMPARE(powerOn.count(), 0); // queued
        settle();
        QCOMPARE(powerOn.count(), expected);
    }

    // The period in seconds becomes the timer's interval; 0 or less stops it; a period
    // whose milliseconds do not fit 32 bits is held to the largest interval, never wrapped.
    void performanceTimer_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("interval");

        // 2147483 s is 2147483000 ms and still fits an int; 2147484 s is 353 ms beyond the maximum
        // of 2147483647. The -1 in the stopping rows is a filler that is not compared.
        const int most = std::numeric_limits<int>::max();
        QTest::newRow("2 s") << 2 << true << 2000;
        QTest::newRow("1 s") << 1 << true << 1000;
        QTest::newRow("0 stops") << 0 << false << -1;
        QTest::newRow("-5 stops") << -5 << false << -1;
        QTest::newRow("largest exact") << 2147483 << true << 2147483000;
        QTest::newRow("first past 32 bits") << 2147484 << true << most;
        QTest::newRow("int max") << most << true << most;
    }

    void performanceTimer()
    {
        QFETCH(int, seconds);
        QFETCH(bool, active);
        QFETCH(int, interval);

        CabinetManager* h = hub(32);
        QTimer* timer = dataTimer(h);
        QVERIFY(timer);
        QVERIFY(!timer->isSingleShot());
        // Started with 30 s first, so that the rows for 0 and -5 prove a running timer is stopped,
        // not that it was never started.
        h->setPerformanceDataInterval(30);
        QVERIFY(timer->isActive());
        h->setPerformanceDataInterval(seconds);
        QCOMPARE(timer->isActive(), active);
        if (active)
            QCOMPARE(timer->interval(), interval);
        // Leaves the shared hub with its timer stopped for the functions that follow.
        h->setPerformanceDataInterval(0);
    }

    // The setting's change reaches the timer; only the primary has one.
    void performanceTimerFollowsSetting()
    {
        CabinetManager* h = hub(32);
        QTimer* timer = dataTimer(h);
        QVERIFY(timer);
        config(h)->set_performanceDataInterval(2);
        // The event loop runs while this waits, so the change may reach the timer directly or
        // through a queued connection.
        QTRY_VERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 2000);
        config(h)->set_performanceDataInterval(0);
        QTRY_VERIFY(!timer->isActive());

        // This destroys the first hub; h and timer must not be used below.
        CabinetManager* secondary = hub(2);
        QVERIFY(!dataTimer(secondary));
        // Setting a period on a secondary must not create the timer either.
        secondary->setPerformanceDataInterval(2);
        QVERIFY(!dataTimer(secondary));
    }

    // Each tick gives one sample per tray of this controller, in tray order, with the
    // truncated second.
    void performanceSamples()
    {
        CabinetManager* h = hub(32);
        const QList<TrayBarSc*> trays = h->trays();
        QCOMPARE(trays.size(), 10);
        // One tray gets its own values, so a sample taken from the wrong tray is noticed; -4 shows
        // that the sign survives.
        trays.at(3)->set_holdTemperature(170);
        trays.at(3)->set_actualTemperature(-4);
        QSignalSpy samples(h, &CabinetManager::performanceDataSignal);
        // 999 ms past the second, the hardest case for truncation: the sample must still say
        // 1700000000.
        HoldClock::setFrozenTo(QDateTime::fromMSecsSinceEpoch(1700000000999LL));
        h->performanceData();
        HoldClock::useSystemClock();
        QCOMPARE(samples.count(), 10);
        for (int i = 0; i < samples.count(); ++i) {
            QCOMPARE(samples.at(i).at(0).toString(), QStringLiteral("1700000000"));
            QCOMPARE(samples.at(i).at(1).toInt(), trays.at(i)->get_binNumber());
            QCOMPARE(samples.at(i).at(4).toString(), QString());
        }
        QCOMPARE(samples.at(3).at(2).toInt(), 170);
        QCOMPARE(samples.at(3).at(3).toInt(), -4);

        // The timer drives it (a short interval stands in for the configured seconds).
        samples.clear();
        QTimer* timer = dataTimer(h);
        // start(20) also replaces the interval. Ten trays give ten samples a tick, so 20 samples
        // take two ticks and show that the timer repeats.
        timer->start(20);
        QTRY_VERIFY(samples.count() >= 20);
        timer->stop();
    }

    void canPassThrough_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<uint>("id");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("record");

        // Node 32 is the hub this test runs on; the empty record stands for no signal at all.
        QTest::newRow("own node ignored") << 32 << 0x123u << bytes({ 1 }) << QByteArray();
        // A record is always 12 bytes: the id in four, high byte first, then eight of data. Two
        // data bytes are filled up with six zeros, and the ten of the "long data" row are cut to
        // eight.
        QTest::newRow("short data") << 1 << 0x01020304u << bytes({ 0x11, 0x22 })
                                    << QByteArray::fromHex("010203041122000000000000");
        QTest::newRow("empty") << 2 << 0xffffffffu << QByteArray()
                               << QByteArray::fromHex("ffffffff0000000000000000");
        QTest::newRow("long data") << 3 << 7u << QByteArray::fromHex("0102030405060708090a")
                                   << QByteArray::fromHex("000000070102030405060708");
    }

    void canPassThrough()
    {
        QFETCH(int, node);
        QFETCH(uint, id);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, record);

        CabinetManager* h = hub(32);
        QSignalSpy received(h, &CabinetManager::dbusCanRcvd);
        QSignalSpy sent(h, &CabinetManager::sendCan2Dbus);
        h->passDbus2Can(node, id, data);
        if (record.isEmpty()) {
            QCOMPARE(received.count(), 0);
        } else {
            QCOMPARE(received.count(), 1);
            QCOMPARE(received.first().at(0).toByteArray(), record);
        }
        // The opposite direction, checked in every row: the hub puts its own id, 32, in front and
        // passes the frame id and data unchanged, with no padding and no cut even at ten bytes.
        h->passCan2Dbus(id, data);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.first().at(0).toInt(), 32);
        QCOMPARE(sent.first().at(1).toUInt(), id);
        QCOMPARE(sent.first().at(2).toByteArray(), data);
    }
};

// Supplies the application object that posted events, timers and the waits need, and runs the test
// functions in the order they are declared.
QTEST_MAIN(tst_CloudHub)
#include "tst_cloudhub.moc"
