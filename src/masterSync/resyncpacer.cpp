#include "resyncpacer.h"

void ResyncPacer::asked(qint64 nowMs)
{
    // The pause before this request was not enough: the next one waits twice as long.
    if (m_askedBefore)
        m_pauseMs = qMin(2 * m_pauseMs, longestPauseMs);
    m_askedBefore = true;
    m_lastAskMs = nowMs;
}

void ResyncPacer::answered(qint64 nowMs)
{
    m_lastAnswerMs = nowMs;
}

void ResyncPacer::satisfied()
{
    m_pauseMs = firstPauseMs;
    m_askedBefore = false;
}

bool ResyncPacer::mayAsk(qint64 nowMs) const
{
    return nowMs - qMax(m_lastAskMs, m_lastAnswerMs) >= m_pauseMs;
}
