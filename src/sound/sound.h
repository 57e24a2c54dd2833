#ifndef SOUND_H
#define SOUND_H

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

// The one external player process of the cabinet: which file it plays, how often and how
// loud. The program decodes no audio itself; ".wav"/".WAV" files go to "/usr/bin/play",
// everything else to "/usr/bin/gst-launch-0.10". A new file cuts the one playing.
class Sound : public QObject
{
    Q_OBJECT

public:
    // A player that fails to start or ends almost at once (no sound device, a broken
    // file) would otherwise be started again without pause for every repeat of a loop.
    struct Intervals
    {
        // A run shorter than this counts as ending at once.
        int quickEndMs = 200;
        // The pause before such a player is started again.
        int restartPauseMs = 1000;
    };

    struct Command
    {
        QString program;
        QStringList arguments;
    };

    explicit Sound(QObject* parent = nullptr);
    ~Sound() override;

    void setIntervalsMs(const Intervals& intervals) { m_intervals = intervals; }

    // The board program and its arguments that play `filename` at `volume`.
    static Command command(const QString& filename, double volume);

public slots:
    // repeatCount: 0 or 1 once, n > 1 n times in all, -1 until stop().
    void play(const QString& filename, int repeatCount = 0);
    // Starts the player again for the stored file and volume.
    void play();
    void stop(bool clip);
    void setVolume(float volume);
    double getVolume() const { return m_volume; }
    bool isPlaying() const;

signals:
    // The last repetition of a file has ended.
    void finished();

private slots:
    void ppfinished(int exitCode, QProcess::ExitStatus exitStatus);
    void playerError(QProcess::ProcessError error);

private:
    void startPlayer();
    void cutPlayer();
    void playerEnded(bool startFailed);
    void reportPlayerTrouble(bool startFailed, qint64 ranMs);

    Intervals m_intervals;
    QProcess* m_player;
    QString m_fileName;
    int m_repeatCount = 0;
    double m_volume = 100.0;
    QTimer m_restartTimer;
    QElapsedTimer m_startedAt;
    // Files whose failed start or held-back restart was already logged.
    QSet<QString> m_reportedFiles;
};

#endif // SOUND_H
