// The start-up synchronisation and link watch on its own, with short intervals. The hub
// and the peer controller are played by a small fake wired the way the hub wires them.
#include "mastersync.h"

#include <QAbstractState>
#include <QAbstractTransition>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <utility>

namespace {

const QString communicating = QStringLiteral("Communicating with Secondary UI<br>");
const QString notFound = QStringLiteral("<b>System Error</b><br>Secondary UI NOT FOUND!");

// Post-sync steps of a few ms; the roll call neither repeats nor times out unless a
// test asks for it.
MasterSync::Intervals fastIntervals()
{
    MasterSync::Intervals i;
    i.syncFailedMs = 20000;
    i.syncAttemptMs = 20000;
    i.menuImportMs = 30;
    i.defaultDayPartMs = 30;
    i.holdRestoreMs = 20;
    i.syncFailedContinueMs = 1;
    i.periodicRollCallMs = 20;
    i.slavePostSyncUpdateMs = 40;
    return i;
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Everything the machine says, in order: its signals, the transitions it takes and its
// status texts (marked when the close button is offered with them).
class Trace : public QObject
{
    Q_OBJECT
public:
    QStringList events;

    explicit Trace(MasterSync* s)
    {
        connectPlainSignals(s);
        connectValueSignals(s);
        // The resting states' repeated actions show as their signals already.
        const QStringList quiet{ "t_silentCanbus", "t_postSyncRollCall", "t_slavePostSyncUpdate" };
        for (QAbstractTransition* t : s->findChildren<QAbstractTransition*>()) {
            const QString name = t->objectName();
            if (!quiet.contains(name))
                connect(t, &QAbstractTransition::triggered, this, [this, name] { events << name; });
        }
    }

    int count(const QString& event) const { return events.count(event); }

    // From the start up to the release of the trays.
    QStringList untilReady() const
    {
        return events.mid(0, events.indexOf(QStringLiteral("startNfcSubSystem")) + 1);
    }

    QStringList statuses() const { return events.filter(QRegularExpression("^status:")); }

    QStringList linkEvents(int from) const
    {
        return events.mid(from).filter(
            QRegularExpression("^(canLinkBrokenChanged|syncErrorInfo|display):"));
    }

private:
    void connectPlainSignals(MasterSync* s)
    {
        const std::pair<void (MasterSync::*)(), const char*> plain[] = {
            { &MasterSync::requestResyncSignal, "requestResyncSignal" },
            { &MasterSync::resyncSignal, "resyncSignal" },
            { &MasterSync::doRollCall, "doRollCall" },
            { &MasterSync::syncNotNeeded, "syncNotNeeded" },
            { &MasterSync::slaveUIFound, "slaveUIFound" },
            { &MasterSync::slaveUINotFound, "slaveUINotFound" },
            { &MasterSync::masterMsgRcvd, "masterMsgRcvd" },
            { &MasterSync::nothingMoreTodo, "nothingMoreTodo" },
            { &MasterSync::needWaitForMaster, "needWaitForMaster" },
            { &MasterSync::doMenuImportSignal, "doMenuImportSignal" },
            { &MasterSync::doDefaultDayPartSignal, "doDefaultDayPartSignal" },
            { &MasterSync::forceDayPartLoad, "forceDayPartLoad" },
            { &MasterSync::doHoldRestorationSignal, "doHoldRestorationSignal" },
            { &MasterSync::refreshMirror, "refreshMirror" },
            { &MasterSync::systemReadyForTrayHoldUpdates, "systemReadyForTrayHoldUpdates" },
            { &MasterSync::startNfcSubSystem, "startNfcSubSystem" },
            { &MasterSync::doSlavePostSyncUpdate, "doSlavePostSyncUpdate" },
            { &MasterSync::saveHoldingRecordsSig, "saveHoldingRecordsSig" },
        };
        for (const auto& p : plain) {
            const QString name = QString::fromLatin1(p.second);
            connect(s, p.first, this, [this, name] { events << name; });
        }
    }

    void connectValueSignals(MasterSync* s)
    {
        const std::pair<void (MasterSync::*)(bool), const char*> flags[] = {
            { &MasterSync::setRestoreHoldingFlagSig, "setRestoreHoldingFlagSig" },
            { &MasterSync::setHoldRestoreReadySig, "setHoldRestoreReadySig" },
            { &MasterSync::slaveReadyForMasterChanged, "slaveReadyForMasterChanged" },
            { &MasterSync::canLinkBrokenChanged, "canLinkBrokenChanged" },
        };
        for (const auto& p : flags) {
            const QString name = QString::fromLatin1(p.second);
            connect(s, p.first, this, [this, name](bool v) { events << name + ':' + flag(v); });
        }
        connect(s, &MasterSync::syncErrorInfo, this, [this](int a, int b, int c, int d) {
            events << QStringLiteral("syncErrorInfo:") + QString::number(a) + '.'
                    + QString::number(b) + '.' + QString::number(c) + '.' + QString::number(d);
        });
        connect(s, &MasterSync::displayErrorMsg, this, [this](QString text, bool close, bool show) {
            events << QStringLiteral("display:") + text + (close ? "|close" : "|noclose")
                    + (show ? "|show" : "|hide");
        });
        connect(s, &MasterSync::syncStatusChanged, this, [this, s](QString text) {
            events << QStringLiteral("status:") + text + (s->get_showCloseButton() ? " [close]" : "");
        });
    }
};

// The hub's side, wired as the hub wires it (queued): a roll call reaches the peer, whose
// answer comes back as slaveUiWasFound when it carries the expected UI id; a display
// that is ready gets the primary's periodic roll call as masterUiWasFound; a restarting
// peer's message 41 arrives as resyncSignal.
class FakeHub : public QObject
{
    Q_OBJECT
public:
    int peerAnswersFrom = 0; // the roll call the peer answers first; 0: never
    int peerUiId = 2;
    int expectedPeerUiId = 2;
    int rollCallsSent = 0;

    explicit FakeHub(MasterSync* sync)
    {
        connect(sync, &MasterSync::doRollCall, this, &FakeHub::sendRequestRollCallMsg,
                Qt::QueuedConnection);
        connect(sync, &MasterSync::slaveReadyForMasterChanged, this,
                &FakeHub::set_slaveReadyForMaster, Qt::QueuedConnection);
        connect(this, &FakeHub::slaveUiWasFound, sync, &MasterSync::set_slaveUIFoundTrue,
                Qt::QueuedConnection);
        connect(this, &FakeHub::masterUiWasFound, sync, &MasterSync::masterMsgRcvd,
                Qt::QueuedConnection);
        connect(this, &FakeHub::resyncSignal, sync, &MasterSync::resyncSignal,
                Qt::QueuedConnection);
        m_primaryRollCall.setInterval(20);
        connect(&m_primaryRollCall, &QTimer::timeout, this, &FakeHub::processRollCallRequest);
    }

    void startPrimary() { m_primaryRollCall.start(); }
    void peerRestarted() { emit resyncSignal(); }

signals:
    void slaveUiWasFound();
    void masterUiWasFound();
    void resyncSignal();

private slots:
    void sendRequestRollCallMsg()
    {
        ++rollCallsSent;
        if (peerAnswersFrom > 0 && rollCallsSent >= peerAnswersFrom)
            processSlaveReporting(peerUiId);
    }

    void processSlaveReporting(int id)
    {
        if (id == expectedPeerUiId)
            emit slaveUiWasFound();
    }

    void processRollCallRequest()
    {
        if (m_slaveReadyForMaster)
            emit masterUiWasFound();
    }

    void set_slaveReadyForMaster(bool value) { m_slaveReadyForMaster = value; }

private:
    QTimer m_primaryRollCall;
    bool m_slaveReadyForMaster = false;
};

// One controller's MasterSync with its trace and the fake hub around it.
struct Rig
{
    std::unique_ptr<MasterSync> sync;
    std::unique_ptr<Trace> trace;
    std::unique_ptr<FakeHub> hub;

    Rig(bool iAmMaster, bool syncNeeded, const MasterSync::Intervals& intervals = fastIntervals())
        : sync(new MasterSync)
    {
        sync->set_iAmMaster(iAmMaster);
        sync->set_syncNeeded(syncNeeded);
        sync->setIntervalsMs(intervals);
        trace.reset(new Trace(sync.get()));
        hub.reset(new FakeHub(sync.get()));
    }

    // A primary's peer answers the first roll call; a display's primary is there.
    void peerPresent()
    {
        hub->peerAnswersFrom = 1;
        hub->startPrimary();
    }

    QAbstractState* state(const QString& name) const
    {
        return sync->findChild<QAbstractState*>(name);
    }

    QTimer* timer(const char* name) const { return sync->findChild<QTimer*>(name); }

    bool in(const QString& name) const { return state(name)->active(); }
};

class tst_MasterSync : public QObject
{
    Q_OBJECT

private:
    static QStringList suspend()
    {
        return { "setRestoreHoldingFlagSig:false", "setHoldRestoreReadySig:false" };
    }

    static QStringList menuAndDayPart()
    {
        return { "status:Checking for Brisolt import", "doMenuImportSignal", "t_mi_done",
                 "status:Default Day-Part loading", "doDefaultDayPartSignal" };
    }

    static QStringList primaryTail()
    {
        return { "t_ddp_doneM", "status:Checking for Holding Restoration",
                 "doHoldRestorationSignal", "t_hr_done", "status:", "nothingMoreTodo",
                 "refreshMirror", "t_nothingMore", "systemReadyForTrayHoldUpdates",
                 "startNfcSubSystem" };
    }

    static QStringList peerFoundAtOnce()
    {
        return QStringList{ "status:" + communicating + ".", "doRollCall" } + suspend()
            + QStringList{ "slaveUIFound", "t_syncSlaveFound" };
    }

    static void feedSilence(MasterSync* sync, quint32 from, quint32 to)
    {
        for (quint32 s = from; s <= to; ++s)
            sync->set_canbusSilenceSeconds(s);
    }

    // Brings a controller to its resting state after the start-up.
    static void settle(Rig& rig, bool iAmMaster, bool peer)
    {
        if (peer)
            rig.peerPresent();
        rig.sync->start();
        const bool waitsForever = !iAmMaster && !peer;
        QTRY_VERIFY(rig.in(waitsForever ? "waitForMaster" : "syncFinished"));
    }

private slots:
    // The Part's three sequences, signal by signal; then whether the roll call goes on
    // and whether the display's post-sync update follows.
    void sequences_data()
    {
        QTest::addColumn<bool>("iAmMaster");
        QTest::addColumn<bool>("syncNeeded");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("periodicRollCall");
        QTest::addColumn<int>("slaveUpdates");

        const QStringList start{ "requestResyncSignal", "resyncSignal", "t_init" };
        const QStringList noSync = QStringList{ "syncNotNeeded" } + suspend()
            + QStringList{ "t_syncNotNeeded" };
        const QStringList secondaryTail{
            "forceDayPartLoad", "t_ddp_doneS", "status:", "needWaitForMaster",
            "t_needWaitMaster", "status:Waiting for Primary UI.",
            "slaveReadyForMasterChanged:true", "masterMsgRcvd", "t_masterMsg", "status:",
            "systemReadyForTrayHoldUpdates", "startNfcSubSystem"
        };
        QTest::newRow("primary with a peer display")
            << true << true << start + peerFoundAtOnce() + menuAndDayPart() + primaryTail()
            << true << 0;
        QTest::newRow("primary alone or -singledisplay")
            << true << false << start + noSync + menuAndDayPart() + primaryTail() << false << 0;
        QTest::newRow("secondary or mirror display")
            << false << false << start + noSync + menuAndDayPart() + secondaryTail << false << 1;
    }

    void sequences()
    {
        QFETCH(bool, iAmMaster);
        QFETCH(bool, syncNeeded);
        QFETCH(QStringList, expected);
        QFETCH(bool, periodicRollCall);
        QFETCH(int, slaveUpdates);

        Rig rig(iAmMaster, syncNeeded);
        rig.peerPresent();
        rig.sync->start();
        QTRY_VERIFY(rig.trace->count("startNfcSubSystem") == 1);
        QCOMPARE(rig.trace->untilReady(), expected);
        QVERIFY(rig.in("syncFinished"));

        const int rollCallsAtReady = rig.trace->count("doRollCall");
        if (periodicRollCall)
            QTRY_VERIFY(rig.trace->count("doRollCall") >= rollCallsAtReady + 2);
        QTRY_COMPARE(rig.trace->count("doSlavePostSyncUpdate"), slaveUpdates);
        // Nothing more is timed: no roll call but the primary's periodic one, no update.
        for (const char* name : { "syncFailedTimer", "syncAttemptTimer", "continueTimer",
                                  "periodicRollCallTimer", "slavePostSyncUpdateTimer" }) {
            const bool rollCall = qstrcmp(name, "periodicRollCallTimer") == 0;
            QVERIFY2(rig.timer(name)->isActive() == (rollCall && periodicRollCall), name);
        }
        if (!periodicRollCall)
            QCOMPARE(rig.trace->count("doRollCall"), 0);
        QCOMPARE(rig.trace->count("doSlavePostSyncUpdate"), slaveUpdates);
        QCOMPARE(rig.trace->events.filter("syncErrorInfo").size(), 0);
        QCOMPARE(rig.sync->get_syncStatus(), QString());
        QCOMPARE(rig.sync->get_slaveReadyForMaster(), !iAmMaster);
    }

    // The peer answers between the fifth and sixth roll call (after 2.2 s at 500 ms):
    // one dot at entry and one per repeat, no error.
    void peerAnswersAfterFiveAttempts()
    {
        MasterSync::Intervals intervals = fastIntervals();
        intervals.syncAttemptMs = 20;
        Rig rig(true, true, intervals);
        rig.hub->peerAnswersFrom = 5;
        rig.sync->start();
        QTRY_VERIFY(rig.in("syncFinished"));

        const QStringList statuses = rig.trace->statuses();
        const int found = statuses.indexOf("status:Checking for Brisolt import");
        QCOMPARE(statuses.mid(0, found),
                 QStringList({ "status:" + communicating + ".", "status:" + communicating + "..",
                               "status:" + communicating + "...",
                               "status:" + communicating + "....",
                               "status:" + communicating + "....." }));
        QVERIFY(rig.trace->count("doRollCall") >= 5);
        QCOMPARE(rig.trace->events.filter("syncErrorInfo").size(), 0);
        QVERIFY(rig.sync->get_slaveUIfound());
    }

    // Answers that the hub does not accept (another UI id) are no answer: 4.0.0.0 when
    // the time-out ends the attempts, the restoration still runs, and the dialog stays
    // with a close button; no roll call goes on afterwards.
    void unacceptedAnswerTimesOut()
    {
        MasterSync::Intervals intervals = fastIntervals();
        intervals.syncAttemptMs = 20;
        intervals.syncFailedMs = 150;
        intervals.lateRollCallMs = 300;
        Rig rig(true, true, intervals);
        rig.hub->peerAnswersFrom = 1;
        rig.hub->peerUiId = 7;
        QElapsedTimer clock;
        clock.start();
        rig.sync->start();
        QTRY_COMPARE(rig.trace->count("syncErrorInfo:4.0.0.0"), 1);
        QVERIFY(clock.elapsed() >= 140);
        QVERIFY(rig.trace->count("doRollCall") >= 3);
        QTRY_VERIFY(rig.in("syncFinished"));

        const QStringList& ev = rig.trace->events;
        const int timeOut = ev.indexOf("t_syncTOfail");
        QCOMPARE(ev.mid(timeOut, 4), QStringList({ "t_syncTOfail", "syncErrorInfo:4.0.0.0",
                                                   "t_syncFaildCont",
                                                   "status:Checking for Brisolt import" }));
        QCOMPARE(rig.trace->count("doHoldRestorationSignal"), 1);
        QCOMPARE(rig.trace->statuses().last(), QStringLiteral("status:") + notFound + " [close]");
        QVERIFY(rig.sync->get_showCloseButton());
        QVERIFY(!rig.sync->get_slaveUIfound());

        // The next roll call is the slow one of a primary that gave up; none comes before.
        const int rollCalls = rig.trace->count("doRollCall");
        QSignalSpy lateCalls(rig.timer("periodicRollCallTimer"), &QTimer::timeout);
        QTRY_VERIFY(rig.trace->count("doRollCall") > rollCalls);
        QCOMPARE(rig.trace->count("doRollCall"), rollCalls + 1);
        QCOMPARE(lateCalls.count(), 1);
        QCOMPARE(rig.trace->count("syncErrorInfo:4.0.0.0"), 1);
    }

    // A secondary that starts long after the primary gave up: its 41 sends the primary
    // back to the roll call, which it now answers, and the primary runs every post-sync
    // step again, saving its records before they are suspended, then keeps calling.
    void lateSecondaryRestartsPrimary()
    {
        MasterSync::Intervals intervals = fastIntervals();
        intervals.syncAttemptMs = 20;
        intervals.syncFailedMs = 80;
        Rig rig(true, true, intervals);
        rig.sync->start();
        QTRY_COMPARE(rig.sync->get_syncStatus(), notFound);
        QTRY_VERIFY(rig.in("syncFinished"));

        rig.hub->peerAnswersFrom = rig.hub->rollCallsSent + 1;
        const int resyncAt = rig.trace->events.size();
        rig.hub->peerRestarted();
        QTRY_COMPARE(rig.trace->count("startNfcSubSystem"), 2);

        const QStringList expected = QStringList{ "resyncSignal", "t_resync",
                                                  "status:" + communicating + ".", "doRollCall",
                                                  "saveHoldingRecordsSig" }
            + suspend() + QStringList{ "slaveUIFound", "t_syncSlaveFound" } + menuAndDayPart()
            + primaryTail();
        QCOMPARE(rig.trace->events.mid(resyncAt, expected.size()), expected);
        QCOMPARE(rig.trace->count("syncErrorInfo:4.0.0.0"), 1);
        QCOMPARE(rig.sync->get_syncStatus(), QString());

        const int rollCalls = rig.trace->count("doRollCall");
        QTRY_VERIFY(rig.trace->count("doRollCall") >= rollCalls + 2);
    }

    // The link was cut across the primary's start: it gave up on its peer, but keeps
    // calling it, slowly. When the peer answers, the two synchronise as at a start: the
    // peer is asked to resynchronise, the primary runs every post-sync step again, its
    // error text goes, and the roll call goes on at its usual pace.
    void peerAnsweringLateSynchronisesAsAtAStart()
    {
        MasterSync::Intervals intervals = fastIntervals();
        intervals.syncAttemptMs = 20;
        intervals.syncFailedMs = 80;
        intervals.lateRollCallMs = 30;
        Rig rig(true, true, intervals);
        rig.sync->start();
        QTRY_COMPARE(rig.sync->get_syncStatus(), notFound);
        QTRY_VERIFY(rig.in("syncFinished"));
        const int callsWhenGivenUp = rig.hub->rollCallsSent;
        QTRY_VERIFY(rig.hub->rollCallsSent >= callsWhenGivenUp + 2);
        QCOMPARE(rig.sync->get_syncStatus(), notFound);

        const int answeredAt = rig.trace->events.size();
        rig.hub->peerAnswersFrom = rig.hub->rollCallsSent + 1;
        QTRY_COMPARE(rig.trace->count("startNfcSubSystem"), 2);
        const QStringList after = rig.trace->events.mid(answeredAt);
        const int late = after.indexOf("t_lateSlaveFound");
        QVERIFY2(late > 0, qPrintable(after.join(' ')));
        QVERIFY(after.mid(0, late).contains("requestResyncSignal"));
        QVERIFY(after.mid(late).contains("t_syncSlaveFound"));
        QVERIFY(after.mid(late).contains("doHoldRestorationSignal"));
        QCOMPARE(rig.sync->get_syncStatus(), QString());
        QVERIFY(rig.sync->get_slaveUIfound());
        QCOMPARE(rig.trace->count("syncErrorInfo:4.0.0.0"), 1);
        QCOMPARE(rig.timer("periodicRollCallTimer")->interval(), intervals.periodicRollCallMs);
    }

    // A secondary that starts a little after the primary: its 41 restarts the running
    // attempts, time-out and dots included, and the two meet once it answers, after the
    // first time-out would have ended the attempts.
    void resyncRestartsAttempts()
    {
        MasterSync::Intervals intervals = fastIntervals();
        intervals.syncAttemptMs = 20;
        intervals.syncFailedMs = 1000;
        Rig rig(true, true, intervals);
        rig.sync->start();
        QTRY_VERIFY(rig.trace->count("doRollCall") >= 3);
        QTest::qWait(250);
        const int resyncAt = rig.trace->events.size();
        rig.hub->peerRestarted();
        QTRY_COMPARE(rig.trace->count("t_resync"), 1);
        QCOMPARE(rig.trace->statuses().last(), "status:" + communicating + ".");
        QCOMPARE(rig.trace->events.mid(resyncAt).indexOf("saveHoldingRecordsSig"), -1);

        QTimer::singleShot(875, rig.hub.get(),
                           [&rig] { rig.hub->peerAnswersFrom = rig.hub->rollCallsSent + 1; });
        QTRY_VERIFY(rig.in("syncFinished"));
        QCOMPARE(rig.trace->events.filter("syncErrorInfo").size(), 0);
        QCOMPARE(rig.trace->count("t_syncSlaveFound"), 1);
        QVERIFY(rig.sync->get_slaveUIfound());
    }

    // A 41 in any state leads through the whole sequence again. Records are saved just
    // before their saves are suspended, and only once the trays had been released: at
    // the first start the file still holds the holds to restore.
    void resyncFromAnyState_data()
    {
        QTest::addColumn<bool>("iAmMaster");
        QTest::addColumn<bool>("syncNeeded");
        QTest::addColumn<bool>("peer");
        QTest::addColumn<QString>("resyncIn");
        QTest::addColumn<QString>("restsIn");
        QTest::addColumn<int>("holdRestores");
        QTest::addColumn<int>("saves");

        QTest::newRow("primary with its peer, finished")
            << true << true << true << "syncFinished" << "syncFinished" << 2 << 1;
        QTest::newRow("primary whose peer was not found, finished")
            << true << true << false << "syncFinished" << "syncFinished" << 2 << 1;
        QTest::newRow("primary alone, finished")
            << true << false << false << "syncFinished" << "syncFinished" << 2 << 1;
        QTest::newRow("primary during the hold restoration")
            << true << true << true << "holdRestore" << "syncFinished" << 2 << 0;
        QTest::newRow("display waiting for its primary")
            << false << false << false << "waitForMaster" << "waitForMaster" << 0 << 0;
        QTest::newRow("display, finished")
            << false << false << true << "syncFinished" << "syncFinished" << 0 << 1;
        QTest::newRow("display during the menu import")
            << false << false << true << "menuImport" << "syncFinished" << 0 << 0;
    }

    void resyncFromAnyState()
    {
        QFETCH(bool, iAmMaster);
        QFETCH(bool, syncNeeded);
        QFETCH(bool, peer);
        QFETCH(QString, resyncIn);
        QFETCH(QString, restsIn);
        QFETCH(int, holdRestores);
        QFETCH(int, saves);

        MasterSync::Intervals intervals = fastIntervals();
        intervals.syncFailedMs = 60;
        Rig rig(iAmMaster, syncNeeded, intervals);
        if (peer)
            rig.peerPresent();
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(rig.state(resyncIn), &QAbstractState::entered, rig.hub.get(),
                        [&rig, once] {
                            QObject::disconnect(*once);
                            rig.hub->peerRestarted();
                        });
        rig.sync->start();
        QTRY_COMPARE(rig.trace->count("doMenuImportSignal"), 2);
        QTRY_VERIFY(rig.in(restsIn));

        const QStringList& ev = rig.trace->events;
        QCOMPARE(rig.trace->count("t_resync"), 1);
        QCOMPARE(rig.trace->count("doHoldRestorationSignal"), holdRestores);
        QCOMPARE(rig.trace->count("setHoldRestoreReadySig:false"), 2);
        QCOMPARE(rig.trace->count("saveHoldingRecordsSig"), saves);
        if (saves)
            QCOMPARE(ev.indexOf("saveHoldingRecordsSig") + 1,
                     ev.lastIndexOf("setRestoreHoldingFlagSig:false"));
        QCOMPARE(rig.sync->get_slaveReadyForMaster(), !iAmMaster);
        QCOMPARE(rig.trace->count("slaveReadyForMasterChanged:false"), 0);
    }

    // More than 30 s without a frame after the start-up marks the link broken once per
    // loss, with the controller's error and message; the first frame hides it again.
    void linkWatch_data()
    {
        QTest::addColumn<bool>("iAmMaster");
        QTest::addColumn<bool>("syncNeeded");
        QTest::addColumn<bool>("peer");
        QTest::addColumn<QStringList>("onLoss");

        QTest::newRow("primary with its peer")
            << true << true << true
            << QStringList{ "canLinkBrokenChanged:true", "syncErrorInfo:4.0.0.0",
                            "display:<b>System Error</b><br>Secondary UI communication "
                            "loss.|close|show" };
        QTest::newRow("primary whose peer was never found")
            << true << true << false << QStringList{ "canLinkBrokenChanged:true" };
        QTest::newRow("secondary or mirror display")
            << false << false << true
            << QStringList{ "canLinkBrokenChanged:true", "syncErrorInfo:4.1.0.0",
                            "display:<b>System Error</b><br>Primary UI communication "
                            "loss.|noclose|show" };
        QTest::newRow("primary alone or -singledisplay") << true << false << false << QStringList();
    }

    void linkWatch()
    {
        QFETCH(bool, iAmMaster);
        QFETCH(bool, syncNeeded);
        QFETCH(bool, peer);
        QFETCH(QStringList, onLoss);

        MasterSync::Intervals intervals = fastIntervals();
        intervals.syncFailedMs = 60;
        Rig rig(iAmMaster, syncNeeded, intervals);
        settle(rig, iAmMaster, peer);
        const QStringList onBack = onLoss.isEmpty()
            ? QStringList()
            : QStringList{ "canLinkBrokenChanged:false", "display:|noclose|hide" };
        const int from = rig.trace->events.size();

        feedSilence(rig.sync.get(), 1, 30);
        QCOMPARE(rig.trace->linkEvents(from), QStringList());
        feedSilence(rig.sync.get(), 31, 31);
        QCOMPARE(rig.trace->linkEvents(from), onLoss);
        QCOMPARE(rig.sync->get_canLinkBroken(), !onLoss.isEmpty());
        feedSilence(rig.sync.get(), 32, 40);
        QCOMPARE(rig.trace->linkEvents(from), onLoss);
        rig.sync->set_canbusSilenceSeconds(0);
        QCOMPARE(rig.trace->linkEvents(from), onLoss + onBack);
        QVERIFY(!rig.sync->get_canLinkBroken());
        feedSilence(rig.sync.get(), 1, 31);
        QCOMPARE(rig.trace->linkEvents(from), onLoss + onBack + onLoss);
    }

    // Recovery needs a frame: a count that drops but stays above 2 keeps the link broken.
    void linkStaysBrokenUntilAFrame()
    {
        Rig rig(false, false);
        settle(rig, false, true);
        feedSilence(rig.sync.get(), 1, 35);
        QVERIFY(rig.sync->get_canLinkBroken());
        rig.sync->set_canbusSilenceSeconds(3);
        QVERIFY(rig.sync->get_canLinkBroken());
        rig.sync->set_canbusSilenceSeconds(2);
        QVERIFY(!rig.sync->get_canLinkBroken());
    }

    // A display still waiting for its primary is not watched; the silence counts once
    // the start-up has finished and the count next changes.
    void linkWatchStartsWhenSynchronised()
    {
        Rig rig(false, false);
        settle(rig, false, false);
        const int from = rig.trace->events.size();
        feedSilence(rig.sync.get(), 1, 40);
        QCOMPARE(rig.trace->linkEvents(from), QStringList());

        rig.hub->startPrimary();
        QTRY_VERIFY(rig.in("syncFinished"));
        rig.sync->set_canbusSilenceSeconds(41);
        QCOMPARE(rig.trace->linkEvents(from).mid(0, 2),
                 QStringList({ "canLinkBrokenChanged:true", "syncErrorInfo:4.1.0.0" }));
    }

    // The intervals the controller runs with, read from its timers as each step starts.
    void defaultIntervals_data()
    {
        QTest::addColumn<bool>("iAmMaster");
        QTest::addColumn<bool>("syncNeeded");
        QTest::addColumn<bool>("peer");
        QTest::addColumn<QStringList>("expected");

        const QStringList steps{ "menuImport:continueTimer 500 single active",
                                 "dayPart:continueTimer 500 single active" };
        const QStringList attempts{ "rollCall:syncFailedTimer 30000 single active",
                                    "rollCall:syncAttemptTimer 500 repeating active" };
        QTest::newRow("primary with its peer")
            << true << true << true
            << attempts + steps
                + QStringList{ "holdRestore:continueTimer 300 single active",
                               "rest:periodicRollCallTimer 1000 repeating active",
                               "rest:slavePostSyncUpdateTimer 0 single idle" };
        // Only the time-out is shortened here.
        QTest::newRow("primary whose peer was not found")
            << true << true << false
            << QStringList{ "rollCall:syncFailedTimer 50 single active",
                            "rollCall:syncAttemptTimer 500 repeating active",
                            "failed:continueTimer 1 single idle" }
                + steps
                + QStringList{ "holdRestore:continueTimer 300 single active",
                               "rest:periodicRollCallTimer 3000 repeating active",
                               "rest:slavePostSyncUpdateTimer 0 single idle" };
        QTest::newRow("secondary or mirror display")
            << false << false << true
            << steps
                + QStringList{ "rest:periodicRollCallTimer 0 repeating idle",
                               "rest:slavePostSyncUpdateTimer 3000 single active" };
    }

    void defaultIntervals()
    {
        QFETCH(bool, iAmMaster);
        QFETCH(bool, syncNeeded);
        QFETCH(bool, peer);
        QFETCH(QStringList, expected);

        MasterSync::Intervals intervals;
        if (!peer)
            intervals.syncFailedMs = 50;
        Rig rig(iAmMaster, syncNeeded, intervals);
        QStringList seen;
        auto snap = [&rig, &seen](const char* point, const char* name) {
            const QTimer* t = rig.timer(name);
            seen << QString::fromLatin1(point) + ':' + name + ' ' + QString::number(t->interval())
                    + (t->isSingleShot() ? " single" : " repeating")
                    + (t->isActive() ? " active" : " idle");
        };
        QObject ctx;
        connect(rig.sync.get(), &MasterSync::doRollCall, &ctx, [&] {
            if (seen.isEmpty()) {
                snap("rollCall", "syncFailedTimer");
                snap("rollCall", "syncAttemptTimer");
            }
        });
        connect(rig.sync->findChild<QAbstractTransition*>("t_syncFaildCont"),
                &QAbstractTransition::triggered, &ctx, [&] { snap("failed", "continueTimer"); });
        connect(rig.sync.get(), &MasterSync::doMenuImportSignal, &ctx,
                [&] { snap("menuImport", "continueTimer"); });
        connect(rig.sync.get(), &MasterSync::doDefaultDayPartSignal, &ctx,
                [&] { snap("dayPart", "continueTimer"); });
        connect(rig.sync.get(), &MasterSync::doHoldRestorationSignal, &ctx,
                [&] { snap("holdRestore", "continueTimer"); });

        settle(rig, iAmMaster, peer);
        snap("rest", "periodicRollCallTimer");
        snap("rest", "slavePostSyncUpdateTimer");
        QCOMPARE(seen, expected);
    }
};

QTEST_GUILESS_MAIN(tst_MasterSync)
#include "tst_mastersync.moc"
