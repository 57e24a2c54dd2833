// The alarm and chime sound manager with short timers, against stand-in players: which
// alarm wins, what a chime interrupts and resumes, muting, sound levels, and the copy of
// the sound files out of the resources. The starts are taken from the player process as
// it is started: a stand-in cut by the next sound before it could note itself (a slow,
// busy machine) still counts.
#include "common/postedevents.h"
#include "playerlog.h"
#include "soundeffect.h"
#include "soundmanager.h"

#include <QAbstractState>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// The files copySoundFilesFromRscToFs() is expected to place under /root/resources.
const QStringList soundNames{ "warning3.wav", "discardAlarm2.wav", "AlarmWrongProduct2.wav",
                              "keystroke.wav", "nfcChime.wav" };

// Kick-outs short but far enough apart that a step of a scenario lands in the state it
// means; the discard plays its three times well within its kick-out.
SoundManager::Intervals shortIntervals()
{
    // The scenario rows lean on these numbers: their "atLeast" limits are set a little below the
    // sums of these times, so a changed interval means going through the rows again.
    SoundManager::Intervals i;
    i.warningKickoutMs = 300;
    i.discardKickoutMs = 1500;
    i.pchgRepeatMs = 400;
    i.nfcChimeKickoutMs = 250;
    i.unMuteDelayMs = 100;
    return i;
}

// Empty when the resource is missing, which the size check in copiesSoundFiles() would catch.
QByteArray resource(const QString& name)
{
    QFile file(QStringLiteral(":/resources/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Consecutive starts of one file at one volume as one entry: "discardAlarm2@1*3".
QStringList runs(const QVector<PlayerStart>& starts)
{
    QStringList out;
    int count = 0;
    for (int n = 0; n < starts.size(); ++n) {
        ++count;
        const QString token = starts[n].token();
        // A run goes on while the next start has the same token, and is written out at its last
        // one: starts A, A, B give "A*2" and "B".
        if (n + 1 < starts.size() && starts[n + 1].token() == token)
            continue;
        out << (count == 1 ? token : token + QLatin1Char('*') + QString::number(count));
        count = 0;
    }
    return out;
}

// The runs as `expected` sees them: an expected "name@v*" takes any count of that sound.
QStringList shapedLike(QStringList actual, const QStringList& expected)
{
    // Stops at the shorter list, so a missing or extra run still makes the comparison fail.
    for (int n = 0; n < qMin(actual.size(), expected.size()); ++n) {
        // With "nfcChime@1*" expected, an actual "nfcChime@1*3" is cut to "nfcChime@1", matches
        // and takes the expected form. An expected "discardAlarm2@1*3" does not end in a star and
        // stays exact.
        if (expected[n].endsWith(QLatin1Char('*'))
            && actual[n].section(QLatin1Char('*'), 0, 0) == expected[n].chopped(1))
            actual[n] = expected[n];
    }
    return actual;
}

// A file size limit for this process; writes beyond it fail instead of killing it.
class FileSizeLimit
{
public:
    // The limit covers every file the process writes, so an instance should live only around the
    // call under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default this signal ends the process when a write passes the limit; ignored, the
        // write returns an error.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit is lowered, so the destructor may raise it again without special
        // rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the signal handler, so at no moment can a write hit the low
        // limit with the signal active.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = nullptr;
};

QStringList s_messages;
QtMessageHandler s_previousHandler = nullptr;

// Keeps the text for syncOnlyAfterACopy() and passes the message on, so it still reaches the test
// output.
void keepMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    s_messages << text;
    s_previousHandler(type, context, text);
}

} // namespace

// Drives a real SoundManager through scripted steps and compares two traces: the states it
// entered, in m_entered, and the players started, in m_starts. A new board tree and a new manager
// serve each test row, while SoundEffect::soundPlayer is static and shared by them all, so init()
// and cleanup() have to bring it to a known condition.
class tst_SoundManager : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BoardTree> m_tree;
    std::unique_ptr<SoundManager> m_manager;
    QStringList m_entered;
    QList<int> m_prodChgCounts;
    QElapsedTimer m_mark;
    // Filled by the connection made in initTestCase(), which stays for the whole run; init()
    // empties it for each row.
    QVector<PlayerStart> m_starts;
    int m_chimesPlayed = 0;

    bool makeTree()
    {
        m_tree.reset(new BoardTree);
        return m_tree->useAsSysroot() && m_tree->addNoOpSync() && m_tree->addFakePlayers();
    }

    // Quotes inside state object names are dropped, so steps and expected lists can use the plain
    // names.
    static QString bare(const QString& name)
    {
        QString b = name;
        return b.remove(QLatin1Char('"'));
    }

    bool isIn(const QString& state) const
    {
        // The configuration holds all states active at the moment, parents included, so the wanted
        // one is searched for.
        for (QAbstractState* s : m_manager->configuration())
            if (bare(s->objectName()) == state)
                return true;
        return false;
    }

    // The token is cut at "@", so starts count at any volume.
    int startsOf(const QString& sound) const
    {
        int count = 0;
        for (const PlayerStart& start : m_starts)
            count += start.token().section(QLatin1Char('@'), 0, 0) == sound ? 1 : 0;
        return count;
    }

    // Nothing is due: no timer of the manager runs and the player is quiet.
    bool quiet() const
    {
        // The manager's kick-outs, repeats and delays are timers among its children; one still
        // running may start a sound or change the state later.
        for (const QTimer* timer : m_manager->findChildren<QTimer*>())
            if (timer->isActive())
                return false;
        return !SoundEffect::soundPlayer.isPlaying();
    }

    // Quiet, and still quiet once the sounds it had asked for by then were started.
    bool settled()
    {
        // Asked twice because a timer that has just ended may have left a sound request in the
        // event queue: the first answer can be true before that sound starts, the second comes
        // after it was handled.
        return QTest::qWaitFor([this] { return quiet() && postedEventsHandled() && quiet(); },
                               kEventWaitMs);
    }

    // The named timer of the manager has timed out once more.
    bool timedOut(const QString& name)
    {
        // An unknown name fails at once. The spy is made here, so only timeouts from now on count.
        auto* timer = m_manager->findChild<QTimer*>(name);
        if (!timer)
            return false;
        QSignalSpy timeouts(timer, &QTimer::timeout);
        return timeouts.wait(kEventWaitMs);
    }

    QString lastSound() const
    {
        return m_starts.isEmpty() ? QString()
                                  : m_starts.last().token().section(QLatin1Char('@'), 0, 0);
    }

    // Started, in idle, its own trace from here on.
    void startManager()
    {
        m_manager.reset(new SoundManager(nullptr));
        // Set before start(), so that the first kick-out already uses the short times.
        m_manager->setIntervalsMs(shortIntervals());
        // Hooks up the named states. The enclosing "soundStates" is left out, so the trace holds
        // just the states a row lists.
        for (QAbstractState* s : m_manager->findChildren<QAbstractState*>()) {
            const QString name = bare(s->objectName());
            if (!name.isEmpty() && name != QLatin1String("soundStates"))
                connect(s, &QAbstractState::entered, this, [this, name] { m_entered << name; });
        }
        connect(m_manager.get(), &SoundManager::prodChgReqCountChanged, this,
                [this](int count) { m_prodChgCounts << count; });
        connect(m_manager.get(), &SoundManager::nfcChimePlay, this, [this] { ++m_chimesPlayed; });
        m_manager->start();
        QTRY_VERIFY(isIn(QStringLiteral("idle")));
        // Entering idle at the start was recorded too; it is dropped so that a row's expected
        // states begin with its first step.
        m_entered.clear();
    }

    // Runs one line of a scenario. The first word is the verb and the rest its argument: "alarm 3
    // 1" asks for alarm 3 and "alarm 3 0" releases it. A failed check here returns from this
    // function only, so the caller has to look for the failure.
    void runStep(const QString& step)
    {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString arg = step.section(QLatin1Char(' '), 1);
        SoundManager* m = m_manager.get();
        if (verb == QLatin1String("alarm")) {
            m->processAlarmReq(arg.section(' ', 0, 0).toInt(), arg.section(' ', 1, 1) == "1");
        } else if (verb == QLatin1String("chime")) {
            emit m->nfcChimeSig();
        } else if (verb == QLatin1String("key")) {
            m->playKeystroke();
        } else if (verb == QLatin1String("test")) {
            m->playWarningAlarm();
        } else if (verb == QLatin1String("overtemp")) {
            m->playProductChangeAlarm();
        } else if (verb == QLatin1String("overtempStop")) {
            emit m->prodChangeAlarmStop();
        } else if (verb == QLatin1String("mute")) {
            m->muteAllAlarms();
        } else if (verb == QLatin1String("delayedUnMute")) {
            m->delayedUnMute();
        } else if (verb == QLatin1String("level")) {
            m->setAllAlarmsVolume(arg.toInt());
        } else if (verb == QLatin1String("hold")) {
            // Players from now on play for this many seconds.
            QVERIFY(m_tree->write("/run/playerSeconds", arg.toUtf8()));
        } else if (verb == QLatin1String("wait")) {
            // "wait" lets events run until the state is reached, while "now" looks at once and so
            // demands that the step before has already changed the state.
            QTRY_VERIFY2(isIn(arg), qPrintable(step));
        } else if (verb == QLatin1String("now")) {
            QVERIFY2(isIn(arg), qPrintable(step));
        } else if (verb == QLatin1String("sound")) {
            // Looks at the latest start only, so it also passes when that sound was started before
            // this step.
            QTRY_VERIFY2(lastSound() == arg, qPrintable(step + ", last: " + lastSound()));
        } else if (verb == QLatin1String("silent")) {
            // Sounds may be started from the event queue; without this, silence could be seen
            // before the sound had begun.
            QCoreApplication::processEvents();
            QTRY_VERIFY2(!SoundEffect::soundPlayer.isPlaying(), qPrintable(step));
        } else if (verb == QLatin1String("sleep")) {
            QTest::qWait(arg.toInt());
        } else if (verb == QLatin1String("timedOut")) {
            QVERIFY2(timedOut(arg), qPrintable(step));
        } else if (verb == QLatin1String("settled")) {
            QVERIFY2(settled(), qPrintable(step));
        } else if (verb == QLatin1String("repeated")) {
            // The sound is started twice more.
            const int before = startsOf(arg);
            QTRY_VERIFY2(startsOf(arg) >= before + 2, qPrintable(step));
        } else if (verb == QLatin1String("chimes")) {
            // Chimes asked of the player: one that comes while the one before still
            // plays (a slow machine) is taken by it and starts no player of its own.
            QCOMPARE(m_chimesPlayed, arg.toInt());
        } else if (verb == QLatin1String("count")) {
            QCOMPARE(m->get_prodChgReqCount(), arg.toInt());
        } else if (verb == QLatin1String("mark")) {
            m_mark.start();
        } else if (verb == QLatin1String("atLeast")) {
            // Checks a lower bound only, so a slow machine cannot make it fail.
            QVERIFY2(m_mark.elapsed() >= arg.toInt(),
                     qPrintable(step + ", was " + QString::number(m_mark.elapsed())));
        } else {
            // A mistyped verb has to fail; otherwise the step would be passed over in silence.
            QFAIL(qPrintable("unknown step " + step));
        }
    }

private slots:
    void initTestCase()
    {
        // Registered so that the process state can be carried in queued signals and by signal
        // spies.
        qRegisterMetaType<QProcess::ProcessState>();
        // The player process belongs to the static player and not to a manager, so one connection
        // serves the whole run.
        auto* process = SoundEffect::soundPlayer.findChild<QProcess*>(QStringLiteral("player"));
        QVERIFY(process);
        connect(process, &QProcess::stateChanged, this, [this, process](QProcess::ProcessState s) {
            // QProcess reports Starting once program and arguments are set and before the program
            // runs, which is why even a player cut at once is counted. The seconds field stays 0
            // here.
            if (s != QProcess::Starting)
                return;
            PlayerStart start;
            start.program = process->program();
            start.arguments = process->arguments();
            m_starts.append(start);
        });
    }

    void init()
    {
        QVERIFY(makeTree());
        Sound::Intervals pacing;
        // Every repeat of a stand-in waits a fixed 100 ms.
        pacing.quickEndMs = 60000;
        pacing.restartPauseMs = 100;
        // Set anew for each row on the shared player. With a 100 ms pause, three short discard
        // plays fit into the 1500 ms kick-out.
        SoundEffect::soundPlayer.setIntervalsMs(pacing);
        m_entered.clear();
        m_prodChgCounts.clear();
        m_starts.clear();
        m_chimesPlayed = 0;
    }

    void cleanup()
    {
        // The order matters: without the manager no timer can ask for another sound, then the
        // player is stopped and waited for, and only then does the tree with its program and files
        // go.
        m_manager.reset();
        SoundEffect::soundPlayer.stop(true);
        QTRY_VERIFY(!SoundEffect::soundPlayer.isPlaying());
        m_tree.reset();
    }

    void scenarios_data()
    {
        // The columns are the script, the states entered after the first idle, and the runs of
        // sounds. A trailing star in the last column allows any number of repeats.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("sounds");

        // The second request must not start the sound again. 250 leaves room below the 300 ms
        // kick-out, since the mark is set after it began.
        QTest::newRow("warning plays once, a second request and a release change nothing")
            << QStringList{ "alarm 1 1", "now warning", "alarm 1 1", "alarm 1 0", "now warning",
                            "mark", "wait idle", "atLeast 250" }
            << QStringList{ "warning", "idle" } << QStringList{ "warning3@1" };
        // The later warning request neither changes the state nor sounds afterwards.
        QTest::newRow("discard takes the warning over and plays three times")
            << QStringList{ "alarm 1 1", "sound warning3", "alarm 2 1", "now discard",
                            "alarm 1 1", "now discard", "wait idle" }
            << QStringList{ "warning", "discard", "idle" }
            << QStringList{ "warning3@1", "discardAlarm2@1*3" };
        // Players that last 5 s make the silence meaningful: it can only come from the release.
        QTest::newRow("discard released: stopped at once")
            << QStringList{ "hold 5", "alarm 2 1", "sound discardAlarm2", "alarm 2 0",
                            "now idle", "silent" }
            << QStringList{ "discard", "idle" } << QStringList{ "discardAlarm2@1" };
        // The count goes 2, 1, 0. After the first release a whole repeat period is waited for, to
        // show that the alarm is still on.
        QTest::newRow("two wrong-product requests need two releases")
            << QStringList{ "alarm 3 1", "alarm 3 1", "count 2", "sound AlarmWrongProduct2",
                            "alarm 3 0", "count 1", "timedOut pchgKickoutTimer",
                            "now productChange",
                            "sound AlarmWrongProduct2", "alarm 3 0", "count 0", "now idle",
                            "silent" }
            << QStringList{ "productChange", "idle" } << QStringList{ "AlarmWrongProduct2@1*" };
        // The two lower requests are not kept: after the release the trace ends in idle, with
        // neither sound played.
        QTest::newRow("warning and discard wait behind a wrong product")
            << QStringList{ "alarm 3 1", "alarm 1 1", "alarm 2 1", "now productChange",
                            "sound AlarmWrongProduct2", "alarm 3 0", "now idle", "silent" }
            << QStringList{ "productChange", "idle" } << QStringList{ "AlarmWrongProduct2@1*" };
        QTest::newRow("wrong product takes discard over; its release goes to idle")
            << QStringList{ "alarm 2 1", "sound discardAlarm2", "alarm 3 1", "now productChange",
                            "sound AlarmWrongProduct2", "alarm 3 0", "now idle", "silent" }
            << QStringList{ "discard", "productChange", "idle" }
            << QStringList{ "discardAlarm2@1*", "AlarmWrongProduct2@1*" };
        // A discard that went on where it was cut would have about 1200 ms left of its 1500; at
        // least 1300 shows a full new period, and so do the three plays.
        QTest::newRow("chime during discard: discard again from the start")
            << QStringList{ "alarm 2 1", "sound discardAlarm2", "sleep 300", "chime",
                            "now nfcChiming", "wait discard", "mark", "wait idle", "atLeast 1300" }
            << QStringList{ "discard", "nfcChiming", "discard", "idle" }
            << QStringList{ "discardAlarm2@1*", "nfcChime@1", "discardAlarm2@1*3" };
        // Each chime gets a kick-out of 250 ms, so three take about 750; 700 leaves a margin.
        QTest::newRow("three chimes one kick-out apart")
            << QStringList{ "chime", "chime", "chime", "now nfcChiming", "mark", "wait idle",
                            "atLeast 700", "chimes 3" }
            << QStringList{ "nfcChiming", "idle" } << QStringList{ "nfcChime@1*" };
        // The request is counted during the chime, but its alarm starts only once the chimes are
        // over, by way of idle.
        QTest::newRow("wrong product during chimes from idle")
            << QStringList{ "chime", "alarm 3 1", "now nfcChiming", "count 1",
                            "wait productChange", "sound AlarmWrongProduct2", "alarm 3 0",
                            "now idle", "silent" }
            << QStringList{ "nfcChiming", "idle", "productChange", "idle" }
            << QStringList{ "nfcChime@1", "AlarmWrongProduct2@1*" };
        // The chime returns to the state it interrupted. With the count at 0 by then, that state
        // is left for idle without a further sound.
        QTest::newRow("wrong product requested and released during a chime")
            << QStringList{ "alarm 3 1", "sound AlarmWrongProduct2", "chime", "alarm 3 0",
                            "now nfcChiming", "count 0", "wait idle", "silent" }
            << QStringList{ "productChange", "nfcChiming", "productChange", "idle" }
            << QStringList{ "AlarmWrongProduct2@1*", "nfcChime@1" };
        // The count stays at 0, so a stray release cannot cancel a later request.
        QTest::newRow("a release without its request")
            << QStringList{ "alarm 3 0", "chime", "alarm 3 0", "count 0", "wait idle",
                            "settled" }
            << QStringList{ "nfcChiming", "idle" } << QStringList{ "nfcChime@1" };
        QTest::newRow("alarm ids 0, 4 and -1 are ignored")
            << QStringList{ "alarm 0 1", "alarm 4 1", "alarm 0 0", "alarm -1 1", "alarm 4 0",
                            "settled", "now idle" }
            << QStringList{} << QStringList{};
        // A muted sound still starts its player, with volume 0. The first warning after
        // delayedUnMute comes before the 100 ms are over and is still at 0; the next is at 1 and
        // the key click is back at its own 0.7.
        QTest::newRow("muted until unmuted, the chime never")
            << QStringList{ "mute", "key", "sound keystroke", "alarm 1 1", "sound warning3",
                            "wait idle", "chime", "sound nfcChime", "wait idle", "delayedUnMute",
                            "alarm 1 1", "wait idle", "silent", "alarm 1 1", "wait idle", "key",
                            "silent" }
            << QStringList{ "warning", "idle", "nfcChiming", "idle", "warning", "idle",
                            "warning", "idle" }
            << QStringList{ "keystroke@0", "warning3@0", "nfcChime@1", "warning3@0",
                            "warning3@1", "keystroke@0.7" };
        // The level replaces each sound's own volume, the key click's 0.7 included.
        QTest::newRow("level 50 for every sound")
            << QStringList{ "level 50", "key", "sound keystroke", "alarm 1 1", "sound warning3",
                            "wait idle", "alarm 2 1", "sound discardAlarm2", "alarm 2 0",
                            "alarm 3 1", "sound AlarmWrongProduct2", "alarm 3 0", "chime",
                            "sound nfcChime", "wait idle", "silent" }
            << QStringList{ "warning", "idle", "discard", "idle", "productChange", "idle",
                            "nfcChiming", "idle" }
            << QStringList{ "keystroke@0.5", "warning3@0.5", "discardAlarm2@0.5*",
                            "AlarmWrongProduct2@0.5*", "nfcChime@0.5" };
        // 150 is taken as 1 and -5 as 0; the first key click shows the volume before any level was
        // set.
        QTest::newRow("levels out of range are clamped")
            << QStringList{ "key", "silent", "level 150", "key", "silent", "level -5", "key",
                            "silent", "level 100", "chime", "silent" }
            << QStringList{ "nfcChiming", "idle" }
            << QStringList{ "keystroke@0.7", "keystroke@1", "keystroke@0", "nfcChime@1" };
        // No states are expected, since both sounds leave the machine in idle. The
        // over-temperature sound repeats until prodChangeAlarmStop.
        QTest::newRow("sound test and over-temperature play outside the machine")
            << QStringList{ "test", "sound warning3", "now idle", "overtemp",
                            "sound AlarmWrongProduct2", "repeated AlarmWrongProduct2", "now idle",
                            "overtempStop",
                            "silent" }
            << QStringList{} << QStringList{ "warning3@1", "AlarmWrongProduct2@1*" };
        QTest::newRow("a key click cuts the wrong product, the repeat timer brings it back")
            << QStringList{ "alarm 3 1", "sound AlarmWrongProduct2", "key", "sound keystroke",
                            "sound AlarmWrongProduct2", "alarm 3 0", "now idle", "silent" }
            << QStringList{ "productChange", "idle" }
            << QStringList{ "AlarmWrongProduct2@1*", "keystroke@0.7", "AlarmWrongProduct2@1*" };
    }

    void scenarios()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, states);
        QFETCH(QStringList, sounds);

        startManager();
        for (const QString& step : steps) {
            runStep(step);
            // Without this the remaining steps would run on after a failed one and bury its
            // message.
            if (QTest::currentTestFailed())
                return;
        }
        // Compared twice: first waiting for the expected runs to come in, then once all is quiet,
        // which catches a sound too many.
        QTRY_COMPARE(shapedLike(runs(m_starts), sounds), sounds);
        // Nothing more is due to play.
        QVERIFY(settled());
        QCOMPARE(shapedLike(runs(m_starts), sounds), sounds);
        // The last kick-out may still be running when the player has gone quiet.
        QTRY_COMPARE(m_entered, states);
        // The effects play the copies in the board tree.
        for (const PlayerStart& start : qAsConst(m_starts))
            QVERIFY2(start.arguments.value(1).startsWith(m_tree->filePath("/root/resources/")),
                     qPrintable(start.arguments.join(' ')));
        for (int count : qAsConst(m_prodChgCounts))
            QVERIFY2(count >= 0, "a negative request count was announced");
    }

    void unmuteWaitsItsDelay()
    {
        startManager();
        // Three times the usual delay, to leave room for seeing the sound still muted after the
        // pending events have run.
        SoundManager::Intervals i = shortIntervals();
        i.unMuteDelayMs = 300;
        m_manager->setIntervalsMs(i);
        m_manager->muteAllAlarms();
        QElapsedTimer sinceAsked;
        sinceAsked.start();
        m_manager->delayedUnMute();
        QVERIFY(postedEventsHandled());
        QVERIFY(m_manager->keystrokeSound()->isMuted());
        QTRY_VERIFY(!m_manager->keystrokeSound()->isMuted());
        // Not before its delay (a coarse timer may fire a little early).
        QVERIFY2(sinceAsked.elapsed() >= 250, qPrintable(QString::number(sinceAsked.elapsed())));
        // The single delay has to unmute these too; the key click is checked above.
        for (SoundEffect* e : { m_manager->warningAlarm(), m_manager->discardAlarm(),
                                m_manager->prodChangeAlarm(), m_manager->nfcChime() })
            QVERIFY2(!e->isMuted(), qPrintable(e->objectName()));
    }

    void copiesSoundFiles_data()
    {
        // "present" names files put there beforehand, and a limit of 0 means no limit.
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<int>("fileSizeLimit");

        QTest::newRow("all missing: all copied") << QStringList{} << 0;
        QTest::newRow("a file that is there is kept")
            << QStringList{ "warning3.wav", "nfcChime.wav" } << 0;
        // Room for the key click only: the other copies fail part-way.
        QTest::newRow("failed copies leave no part of a file") << QStringList{} << 4096;
    }

    void copiesSoundFiles()
    {
        QFETCH(QStringList, present);
        QFETCH(int, fileSizeLimit);

        // Differs from the real sounds, so a copy made over it would show.
        const QByteArray kept("a sound put there before");
        for (const QString& name : present)
            QVERIFY(m_tree->write("/root/resources/" + name, kept));
        m_manager.reset(new SoundManager(nullptr));
        // Built, it copies nothing yet: its owner asks for the copy once the screen is up.
        for (const QString& name : soundNames)
            QCOMPARE(QFileInfo::exists(m_tree->filePath("/root/resources/" + name)),
                     present.contains(name));
        {
            // The inner block ends the limit before the test goes on, so its later writes are not
            // held back.
            std::unique_ptr<FileSizeLimit> limit;
            if (fileSizeLimit > 0)
                limit.reset(new FileSizeLimit(rlim_t(fileSizeLimit)));
            m_manager->copySoundFilesFromRscToFs();
        }

        QStringList expectedFolder;
        for (const QString& name : soundNames) {
            const QByteArray original = resource(name);
            // A plain WAV header takes 44 bytes, so this also proves that the resource was found
            // and holds sound.
            QVERIFY(original.size() > 44);
            const QByteArray found = m_tree->read("/root/resources/" + name);
            if (present.contains(name)) {
                QCOMPARE(found, kept);
            } else if (fileSizeLimit > 0 && original.size() > fileSizeLimit) {
                // A copy cut short must be gone altogether; a piece left behind would look like a
                // sound already in place at the next start. At 4096 bytes the key click of about
                // 0.5 KB fits and the others do not.
                QCOMPARE(found, QByteArray("<missing>"));
                continue;
            } else {
                QVERIFY2(found == original, qPrintable(name));
            }
            expectedFolder << name;
        }
        QDir folder(m_tree->filePath("/root/resources"));
        // Hidden files are listed as well, so a temporary file left over from a copy is noticed.
        QStringList listed = folder.entryList(QDir::Files | QDir::Hidden);
        listed.sort();
        expectedFolder.sort();
        QCOMPARE(listed, expectedFolder);

        // The next start copies what is still missing.
        m_manager->copySoundFilesFromRscToFs();
        for (const QString& name : soundNames)
            QCOMPARE(m_tree->read("/root/resources/" + name),
                     present.contains(name) ? kept : resource(name));
    }

    // The sync after the copies is started only when something was copied: a start that
    // finds every sound in place writes nothing and syncs nothing. With no /bin/sync in
    // the tree a start shows as its failure, at once.
    void syncOnlyAfterACopy_data()
    {
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("every sound in place") << QStringList{};
        QTest::newRow("one sound missing") << QStringList{ "nfcChime.wav" };
    }

    void syncOnlyAfterACopy()
    {
        QFETCH(QStringList, missing);
        // Fills the folder with the true contents except for the missing ones, so the copy has
        // exactly those to do.
        for (const QString& name : soundNames) {
            if (!missing.contains(name))
                QVERIFY(m_tree->write("/root/resources/" + name, resource(name)));
        }
        m_manager.reset(new SoundManager(nullptr));
        // Turns a sync attempt into a visible message. The file is put back below once the copy is
        // done.
        QVERIFY(QFile::remove(m_tree->filePath("/bin/sync")));
        s_messages.clear();
        // Collects only around the copy, so messages from building the manager are not counted.
        s_previousHandler = qInstallMessageHandler(keepMessages);
        m_manager->copySoundFilesFromRscToFs();
        qInstallMessageHandler(s_previousHandler);
        QVERIFY(m_tree->addNoOpSync());
        // One sync is expected for a run that copied something. Comparing with the number of
        // missing files works because no row misses more than one.
        QCOMPARE(s_messages.filter(QStringLiteral("Unable to start")).size(), missing.size());
        for (const QString& name : soundNames)
            QCOMPARE(m_tree->read("/root/resources/" + name), resource(name));
    }
};

QTEST_GUILESS_MAIN(tst_SoundManager)
#include "tst_soundmanager.moc"
