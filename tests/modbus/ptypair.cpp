#include "ptypair.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

PtyPair::PtyPair() = default;

PtyPair::~PtyPair()
{
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate();
        if (!m_socat.waitForFinished(2000))
            m_socat.kill();
        m_socat.waitForFinished(2000);
    }
}

void PtyPair::stop()
{
    if (m_socat.state() == QProcess::NotRunning)
        return;
    m_socat.kill();
    m_socat.waitForFinished(5000);
    // A killed socat leaves its links behind, and the ptys they name may soon belong to a
    // test beside this one: gone, the ends are gone for good, as an unplugged adapter's.
    QFile::remove(masterEnd());
    QFile::remove(slaveEnd());
}

bool PtyPair::start()
{
    if (!m_dir.isValid())
        return false;
    m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_socat.start(QStringLiteral("socat"),
                  { QStringLiteral("pty,raw,echo=0,link=") + masterEnd(),
                    QStringLiteral("pty,raw,echo=0,link=") + slaveEnd() });
    if (!m_socat.waitForStarted(5000))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        if (QFileInfo::exists(masterEnd()) && QFileInfo::exists(slaveEnd()))
            return true;
        QThread::msleep(10);
    }
    return false;
}
