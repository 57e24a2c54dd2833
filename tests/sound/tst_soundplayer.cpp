// The one shared player process and the effects that take it over, against stand-in
// players that note every start with its arguments: which program and arguments a file
// gets, repeats and loops, a sound cut by another, and the pause before a player that
// ends at once (or never starts) is started again.
#include "common/postedevents.h"
#include "playerlog.h"
#include "sound.h"
#include "soundeffect.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Counts the warnings that contain a text, passing every message on.
class WarningCounter
{
public:
    explicit WarningCounter(const QString& text)
    {
        s_text = text;
        s_count = 0;
        s_previous = qInstallMessageHandler(handler);
    }
    ~WarningCounter() { qInstallMessageHandler(s_previous); }
    int count() const { return s_count; }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg && message.contains(s_text))
            ++s_count;
        s_previous(type, context, message);
    }
    static inline QString s_text;
    static inline int s_count = 0;
    static inline QtMessageHandler s_previous = nullptr;
};

Sound& player()
{
    return SoundEffect::soundPlayer;
}

} // namespace

class tst_SoundPlayer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BoardTree> m_tree;

    QVector<PlayerStart> starts() const { return playerStarts(*m_tree); }
    QString file(const QString& name) const { return m_tree->filePath("/root/resources/" + name); }
    void playFor(const QString& seconds) { m_tree->write("/run/playerSeconds", seconds.toUtf8()); }

    // Every repeat waits `pauseMs` unless the player ran at least `quickEndMs`.
    static void setPacing(int quickEndMs, int pauseMs)
    {
        Sound::Intervals intervals;
        intervals.quickEndMs = quickEndMs;
        intervals.restartPauseMs = pauseMs;
        player().setIntervalsMs(intervals);
    }

    static QStringList gapsMs(const QVector<PlayerStart>& s)
    {
        QStringList gaps;
        for (int n = 1; n < s.size(); ++n)
            gaps << QString::number(qRound((s[n].seconds - s[n - 1].seconds) * 1000));
        return gaps;
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QProcess::ProcessError>();
        qRegisterMetaType<QProcess::ExitStatus>();
    }

    void init()
    {
        m_tree.reset(new BoardTree);
        QVERIFY(m_tree->useAsSysroot());
        QVERIFY(m_tree->addFakePlayers());
        // Stand-ins end at once: every repeat waits a short, fixed pause.
        setPacing(60000, 20);
    }

    void cleanup()
    {
        player().stop(true);
        QTRY_VERIFY(!player().isPlaying());
        m_tree.reset();
    }

    void commandLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("volume");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");

        const QString play = QStringLiteral("/usr/bin/play");
        const QString gst = QStringLiteral("/usr/bin/gst-launch-0.10");
        QTest::newRow("wav, full volume") << "keystroke.wav" << 1.0 << false << play
                                          << QStringList{ "-v 1", "@" };
        QTest::newRow("WAV in capitals") << "CHIME.WAV" << 1.0 << false << play
                                         << QStringList{ "-v 1", "@" };
        QTest::newRow("0.7 as written, not its float digits")
            << "keystroke.wav" << 0.7 << false << play << QStringList{ "-v 0.7", "@" };
        QTest::newRow("half") << "warning3.wav" << 0.5 << false << play
                              << QStringList{ "-v 0.5", "@" };
        QTest::newRow("silent") << "warning3.wav" << 0.0 << false << play
                                << QStringList{ "-v 0", "@" };
        QTest::newRow("muted effect") << "warning3.wav" << 0.7 << true << play
                                      << QStringList{ "-v 0", "@" };
        QTest::newRow("Wav in mixed case") << "chime.Wav" << 1.0 << false << gst
                                           << QStringList{ "playbin", "uri=file://@" };
        QTest::newRow("mp3") << "alarm.mp3" << 0.5 << false << gst
                             << QStringList{ "playbin", "uri=file://@" };
        QTest::newRow("wav only inside the name") << "alarm.wav.bak" << 1.0 << false << gst
                                                  << QStringList{ "playbin", "uri=file://@" };
    }

    void commandLine()
    {
        QFETCH(QString, name);
        QFETCH(double, volume);
        QFETCH(bool, muted);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);

        SoundEffect effect;
        effect.setFile(file(name));
        effect.setVolume(volume);
        effect.setMuted(muted);
        effect.play();
        QTRY_COMPARE(starts().size(), 1);
        arguments.replaceInStrings(QStringLiteral("@"), file(name));
        QCOMPARE(starts().at(0).program, program);
        QCOMPARE(starts().at(0).arguments, arguments);
    }

    void volumeAsWritten_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("written");
        QTest::newRow("1") << 1.0 << "-v 1";
        QTest::newRow("0.7") << 0.7 << "-v 0.7";
        QTest::newRow("0") << 0.0 << "-v 0";
        QTest::newRow("100") << 100.0 << "-v 100";
        QTest::newRow("0.33") << 0.33 << "-v 0.33";
    }

    // The level reaches the player through a float, as the effects hand it over.
    void volumeAsWritten()
    {
        QFETCH(double, volume);
        QFETCH(QString, written);
        QCOMPARE(Sound::command("/x.wav", float(volume)).arguments.value(0), written);
    }

    void repeats_data()
    {
        QTest::addColumn<int>("repeatCount");
        QTest::addColumn<int>("plays");
        QTest::newRow("0 plays once") << 0 << 1;
        QTest::newRow("1 plays once") << 1 << 1;
        QTest::newRow("3 plays three times") << 3 << 3;
    }

    void repeats()
    {
        QFETCH(int, repeatCount);
        QFETCH(int, plays);
        QSignalSpy finished(&player(), &Sound::finished);
        player().play(file("discardAlarm2.wav"), repeatCount);
        QTRY_COMPARE(finished.count(), 1);
        // No player runs and no repetition waits: nothing can start after this.
        QVERIFY(!player().isPlaying());
        QVERIFY(postedEventsHandled());
        QCOMPARE(starts().size(), plays);
        QCOMPARE(finished.count(), 1);
    }

    void loopUntilStopped_data()
    {
        QTest::addColumn<QString>("playerSeconds");
        QTest::newRow("stopped while the player runs") << "0.5";
        // The player ended at once and the next repetition waits its pause: stopping
        // then must not leave the loop to carry on.
        QTest::newRow("stopped between two repetitions") << "";
    }

    void loopUntilStopped()
    {
        QFETCH(QString, playerSeconds);
        playFor(playerSeconds);
        setPacing(60000, 300);
        SoundEffect alarm;
        alarm.setFile(file("AlarmWrongProduct2.wav"));
        alarm.setLoopCount(-1);
        QSignalSpy finished(&player(), &Sound::finished);
        auto* process = player().findChild<QProcess*>(QStringLiteral("player"));
        QVERIFY(process);

        alarm.play();
        QTRY_VERIFY(starts().size() >= 2);
        const bool running = !playerSeconds.isEmpty();
        QTRY_COMPARE(process->state() != QProcess::NotRunning, running);
        QVERIFY(alarm.isPlaying());
        QCOMPARE(finished.count(), 0);

        alarm.stop();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!alarm.isPlaying());
        const int stoppedAt = starts().size();
        // No player runs and no repetition waits its pause: nothing can start after this.
        QVERIFY(!player().isPlaying());
        QVERIFY(postedEventsHandled());
        QCOMPARE(starts().size(), stoppedAt);
        QCOMPARE(finished.count(), 1);
    }

    void sameFileGoesOn()
    {
        playFor("0.4");
        QSignalSpy finished(&player(), &Sound::finished);
        player().play(file("discardAlarm2.wav"), 3);
        QTRY_COMPARE(starts().size(), 1);
        // Asked again while it plays: the running play becomes the last one.
        player().play(file("discardAlarm2.wav"), 0);
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!player().isPlaying());
        QVERIFY(postedEventsHandled());
        QCOMPARE(starts().size(), 1);
    }

    void otherFileCutsIn()
    {
        playFor("5");
        QSignalSpy finished(&player(), &Sound::finished);
        player().play(file("AlarmWrongProduct2.wav"), -1);
        QTRY_COMPARE(starts().size(), 1);
        playFor("");
        QElapsedTimer cut;
        cut.start();
        player().play(file("nfcChime.wav"), 0);
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY2(cut.elapsed() < 3000, "the looping sound was not cut");
        QVERIFY(!player().isPlaying());
        QVERIFY(postedEventsHandled());
        QCOMPARE(starts().size(), 2);
        QCOMPARE(starts().at(1).arguments.value(1), file("nfcChime.wav"));
        QCOMPARE(finished.count(), 1);
    }

    void effectsTakeThePlayerOver()
    {
        playFor("5");
        SoundEffect alarm;
        alarm.setFile(file("AlarmWrongProduct2.wav"));
        alarm.setLoopCount(-1);
        SoundEffect chime;
        chime.setFile(file("nfcChime.wav"));
        auto* process = player().findChild<QProcess*>(QStringLiteral("player"));
        QVERIFY(process);

        alarm.play();
        QTRY_COMPARE(starts().size(), 1);
        QVERIFY(alarm.isPlaying());
        // The chime's player plays for 2 s.
        playFor("2");
        chime.play();
        QTRY_COMPARE(starts().size(), 2);
        QVERIFY(chime.isPlaying());
        QVERIFY(!alarm.isPlaying());

        // Stopping the effect that lost the player leaves the one playing alone: the
        // chime's player ends on its own, not killed.
        QSignalSpy ended(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished));
        alarm.stop();
        QVERIFY(ended.wait(kEventWaitMs));
        QCOMPARE(ended.first().at(1).value<QProcess::ExitStatus>(), QProcess::NormalExit);
        QCOMPARE(ended.first().at(0).toInt(), 0);
        QTRY_VERIFY(!player().isPlaying());
        QCOMPARE(starts().size(), 2);
    }

    // Muting an effect while it plays silences its next repetition, not the one running.
    void mutingReachesTheNextRepetition()
    {
        playFor("0.3");
        SoundEffect alarm;
        alarm.setFile(file("AlarmWrongProduct2.wav"));
        alarm.setLoopCount(-1);
        alarm.play();
        QTRY_COMPARE(starts().size(), 1);
        alarm.setMuted(true);
        QTRY_COMPARE(starts().size(), 2);
        QCOMPARE(starts().at(0).arguments.value(0), QStringLiteral("-v 1"));
        QCOMPARE(starts().at(1).arguments.value(0), QStringLiteral("-v 0"));
    }

    void restartPacing_data()
    {
        QTest::addColumn<QString>("playerSeconds");
        QTest::addColumn<int>("quickEndMs");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<int>("minGapMs");
        QTest::addColumn<int>("maxGapMs");
        QTest::addColumn<int>("warnings");

        // Anything under 2 s counts as ending at once, however slow the machine is.
        QTest::newRow("ends at once: paused, logged once") << "" << 2000 << 300 << 250 << 2000 << 1;
        QTest::newRow("plays its length: again at once") << "0.5" << 200 << 5000 << 400 << 2500
                                                        << 0;
    }

    void restartPacing()
    {
        QFETCH(QString, playerSeconds);
        QFETCH(int, quickEndMs);
        QFETCH(int, pauseMs);
        QFETCH(int, minGapMs);
        QFETCH(int, maxGapMs);
        QFETCH(int, warnings);

        WarningCounter held(QStringLiteral("repeats wait"));
        setPacing(quickEndMs, pauseMs);
        playFor(playerSeconds);
        player().play(file("AlarmWrongProduct2.wav"), -1);
        QTRY_VERIFY_WITH_TIMEOUT(starts().size() >= 4, 10000);
        player().stop(true);
        const QStringList gaps = gapsMs(starts());
        for (const QString& gap : gaps)
            QVERIFY2(gap.toInt() >= minGapMs && gap.toInt() <= maxGapMs,
                     qPrintable("gaps between starts (ms): " + gaps.join(' ')));
        QCOMPARE(held.count(), warnings);
    }

    // No player in the tree: every start fails, and the loop tries again once a pause,
    // not as fast as the processes can be forked.
    void failedStartIsPacedAndLoggedOnce()
    {
        QVERIFY(QFile::remove(m_tree->filePath("/usr/bin/play")));
        setPacing(2000, 150);
        WarningCounter failed(QStringLiteral("did not start"));
        auto* process = player().findChild<QProcess*>(QStringLiteral("player"));
        QVERIFY(process);
        QElapsedTimer clock;
        QVector<qint64> attemptsAtMs;
        connect(process, &QProcess::errorOccurred, this,
                [&clock, &attemptsAtMs] { attemptsAtMs << clock.elapsed(); });
        QSignalSpy finished(&player(), &Sound::finished);

        clock.start();
        player().play(file("AlarmWrongProduct2.wav"), -1);
        QTRY_VERIFY(attemptsAtMs.size() >= 4);
        // Three pauses at least between the first failure and the fourth (a timer may fire
        // a little early); a busy machine can only make them longer.
        const qint64 spanMs = attemptsAtMs.at(3) - attemptsAtMs.at(0);
        QVERIFY2(spanMs >= 3 * 150 - 30, qPrintable(QString::number(spanMs) + " ms"));
        QCOMPARE(failed.count(), 1);
        QVERIFY(player().isPlaying());
        player().stop(true);
        // A start may still be on its way to failing.
        QTRY_VERIFY(!player().isPlaying());
        QCOMPARE(finished.count(), 1);

        // A file played a set number of times ends after that many failed starts.
        player().play(file("discardAlarm2.wav"), 3);
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(failed.count(), 2);
    }

    // The shared player outlives the application object: a player still running then is
    // ended when the program exits, without a crash.
    void cleanupTestCase()
    {
        m_tree.reset(new BoardTree);
        QVERIFY(m_tree->useAsSysroot());
        QVERIFY(m_tree->addFakePlayers());
        playFor("30");
        player().play(file("AlarmWrongProduct2.wav"), -1);
        QTRY_COMPARE(starts().size(), 1);
        QVERIFY(player().isPlaying());
    }
};

QTEST_GUILESS_MAIN(tst_SoundPlayer)
#include "tst_soundplayer.moc"
