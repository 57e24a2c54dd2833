/*
 * Each run has a QProcess of its own, and a non-null m_process means running. A normal or crashed
 * end, a failed start and an overrun all lead to finish(), which stops the timer, drops the
 * process and then emits done().
 */
#include "waitedprocess.h"

#include "sysroot.h"

#include <QDebug>

WaitedProcess::WaitedProcess(QObject* parent)
    : QObject(parent)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &WaitedProcess::onLimitReached);
}

WaitedProcess::~WaitedProcess()
{
    // A run still going is killed without a done().
    discardProcess();
}

void WaitedProcess::setLimits(int startMs, int finishMs)
{
    m_startMs = startMs;
    m_finishMs = finishMs;
}

bool WaitedProcess::start(const QString& program, const QStringList& arguments,
                          const QString& workingDirectory)
{
    if (isRunning()) {
        qDebug() << program << "is still running; not started again";
        return false;
    }
    m_program = program;
    m_process = new QProcess(this);
    if (!workingDirectory.isEmpty())
        m_process->setWorkingDirectory(Sysroot::path(workingDirectory));
    connect(m_process, &QProcess::started, this, &WaitedProcess::onStarted);
    connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &WaitedProcess::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, &WaitedProcess::onError);
    // Armed before the process starts, so that a start failing at once finds the timer running and
    // stops it.
    m_limit.start(m_startMs);
    m_process->start(Sysroot::path(program), arguments);
    return true;
}

bool WaitedProcess::isRunning() const
{
    return !m_process.isNull();
}

void WaitedProcess::onStarted()
{
    // The same timer now measures the finish limit, counted from here.
    m_limit.start(m_finishMs);
}

void WaitedProcess::onFinished(int exitCode, QProcess::ExitStatus status)
{
    // Read before finish() gives the process up. After a crash ok is false, but the output still
    // goes along.
    const QByteArray output = m_process->readAllStandardOutput();
    finish(status == QProcess::NormalExit, exitCode, output);
}

void WaitedProcess::onError(QProcess::ProcessError error)
{
    // Only a failed start ends the run here; other errors are followed by finished().
    if (error != QProcess::FailedToStart)
        return;
    qDebug() << m_program << "could not be started";
    finish(false, -1, QByteArray());
}

void WaitedProcess::onLimitReached()
{
    qDebug() << m_program << "took too long; killed";
    finish(false, -1, QByteArray());
}

void WaitedProcess::finish(bool ok, int exitCode, const QByteArray& output)
{
    m_limit.stop();
    discardProcess();
    // Last, when isRunning() is already false, so a receiver can start the next run from its slot,
    // as ToolChain does.
    emit done(ok, exitCode, output);
}

void WaitedProcess::discardProcess()
{
    if (m_process.isNull())
        return;
    QProcess* process = m_process;
    m_process.clear();
    // Must come before the kill: waitForFinished() would otherwise deliver finished() to
    // onFinished() and cause a second done().
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        // Blocks the event loop for up to one second.
        process->waitForFinished(1000);
    }
    // Not deleted directly, as this may run inside one of the process's own signals.
    process->deleteLater();
}
