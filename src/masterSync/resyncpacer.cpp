#include "resyncpacer.h"

void ResyncPacer::asked(qint64 nowMs)
{
    m_lastAskMs = nowMs;
}

// An answer that brought nothing that lacked shows a cause that lasts: the next pause is
// twice as long. A request that got no answer changes no pause.
void ResyncPacer::answered(qint64 nowMs, bool broughtSomething)
{
    m_lastAnswerMs = nowMs;
    if (broughtSomething)
        satisfied();
    else
        m_pauseMs = qMin(2 * m_pauseMs, longestPauseMs);
}

void ResyncPacer::satisfied()
{
    m_pauseMs = firstPauseMs;
}

bool ResyncPacer::mayAsk(qint64 nowMs) const
{
    return nowMs - qMax(m_lastAskMs, m_lastAnswerMs) >= m_pauseMs;
}
