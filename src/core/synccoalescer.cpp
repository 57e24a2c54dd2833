#include "synccoalescer.h"

#include "sysroot.h"

#include <QDebug>
#include <QProcess>

namespace {
// Only at shutdown: a sync still running then is left a moment to end.
const int finishWaitMs = 3000;
} // namespace

SyncCoalescer::SyncCoalescer(QObject* parent)
    : QObject(parent)
    , m_process(new QProcess(this))
{
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &SyncCoalescer::ended);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A program that never started sends no finished(); one that did sends it as well.
        if (error == QProcess::FailedToStart) {
            qWarning() << "Unable to start" << m_process->program();
            ended();
        }
    });
}

SyncCoalescer::~SyncCoalescer()
{
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(finishWaitMs))
        m_process->kill();
    m_process->waitForFinished(finishWaitMs);
}

void SyncCoalescer::request()
{
    if (running()) {
        m_pending = true;
        return;
    }
    start();
}

bool SyncCoalescer::running() const
{
    return m_process->state() != QProcess::NotRunning;
}

void SyncCoalescer::start()
{
    m_process->start(Sysroot::path(QStringLiteral("/bin/sync")), QStringList());
}

void SyncCoalescer::ended()
{
    if (!m_pending)
        return;
    m_pending = false;
    start();
}
