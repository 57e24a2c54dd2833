#include "sound.h"

#include "sysroot.h"

#include <QDebug>
#include <QSignalBlocker>

namespace {
// A killed player is gone within milliseconds; this only bounds a stuck one.
constexpr int killWaitMs = 1000;
}

Sound::Sound(QObject* parent)
    : QObject(parent)
    , m_player(new QProcess(this))
{
    m_player->setObjectName(QStringLiteral("player"));
    connect(m_player, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &Sound::ppfinished);
    connect(m_player, &QProcess::errorOccurred, this, &Sound::playerError);
    m_restartTimer.setSingleShot(true);
    connect(&m_restartTimer, &QTimer::timeout, this, qOverload<>(&Sound::play));
}

Sound::~Sound()
{
    // The shared player goes at program exit, after the application object: nothing may
    // reach this object from the dying process any more.
    m_restartTimer.stop();
    m_player->disconnect(this);
    if (m_player->state() != QProcess::NotRunning) {
        m_player->kill();
        m_player->waitForFinished(killWaitMs);
    }
}

Sound::Command Sound::command(const QString& filename, double volume)
{
    if (filename.endsWith(QLatin1String(".wav")) || filename.endsWith(QLatin1String(".WAV")))
        return { QStringLiteral("/usr/bin/play"),
                 { QStringLiteral("-v %1").arg(volume), filename } };
    return { QStringLiteral("/usr/bin/gst-launch-0.10"),
             { QStringLiteral("playbin"), QStringLiteral("uri=file://") + filename } };
}

void Sound::play(const QString& filename, int repeatCount)
{
    m_repeatCount = repeatCount;
    const bool sameFile = filename == m_fileName;
    m_fileName = filename;
    // The same file goes on as it is, with the new count for what follows it.
    if (m_player->state() == QProcess::NotRunning || !sameFile)
        startPlayer();
}

void Sound::play()
{
    startPlayer();
}

void Sound::stop(bool clip)
{
    m_repeatCount = 0;
    if (m_restartTimer.isActive()) {
        // Between two repetitions: no player runs whose end would finish the file.
        m_restartTimer.stop();
        emit finished();
        return;
    }
    if (clip && m_player->state() != QProcess::NotRunning)
        m_player->kill();
}

void Sound::setVolume(float volume)
{
    m_volume = volume;
}

bool Sound::isPlaying() const
{
    return m_player->state() != QProcess::NotRunning || m_restartTimer.isActive();
}

void Sound::startPlayer()
{
    m_restartTimer.stop();
    if (m_player->state() != QProcess::NotRunning)
        cutPlayer();
    const Command c = command(m_fileName, m_volume);
    m_startedAt.start();
    m_player->start(Sysroot::path(c.program), c.arguments);
}

// The end of a player cut for another file is no end of the new file.
void Sound::cutPlayer()
{
    const QSignalBlocker quiet(m_player);
    m_player->kill();
    m_player->waitForFinished(killWaitMs);
    if (m_player->state() != QProcess::NotRunning)
        qWarning() << "Sound player" << m_player->program() << "does not end";
}

void Sound::ppfinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    Q_UNUSED(exitCode)
    Q_UNUSED(exitStatus)
    playerEnded(false);
}

void Sound::playerError(QProcess::ProcessError error)
{
    // A player that never started sends no finished(); its file must still go on or end.
    if (error == QProcess::FailedToStart)
        playerEnded(true);
}

void Sound::playerEnded(bool startFailed)
{
    const qint64 ranMs = m_startedAt.isValid() ? m_startedAt.elapsed() : 0;
    const bool quickEnd = startFailed || ranMs < m_intervals.quickEndMs;
    const bool again = m_repeatCount == -1 || m_repeatCount >= 2;
    // A finished file keeps 0, never the -1 of an endless loop.
    if (m_repeatCount > 0)
        --m_repeatCount;
    if (startFailed || (again && quickEnd))
        reportPlayerTrouble(startFailed, ranMs);
    if (!again) {
        emit finished();
        return;
    }
    if (quickEnd)
        m_restartTimer.start(m_intervals.restartPauseMs);
    else
        startPlayer();
}

void Sound::reportPlayerTrouble(bool startFailed, qint64 ranMs)
{
    if (m_reportedFiles.contains(m_fileName))
        return;
    m_reportedFiles.insert(m_fileName);
    if (startFailed)
        qWarning() << "Sound player" << m_player->program() << "did not start for" << m_fileName
                   << "- repeats wait" << m_intervals.restartPauseMs << "ms";
    else
        qWarning() << "Sound player ended after" << ranMs << "ms playing" << m_fileName
                   << "- repeats wait" << m_intervals.restartPauseMs << "ms";
}
