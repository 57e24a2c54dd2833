#include "resyncpacer.h"

void ResyncPacer::asked(qint64 nowMs)
{
    m_lastAskMs = nowMs;
}

// An answer that came whole and brought nothing that lacked shows a cause that lasts: the
// next pause is twice as long. One the link cut shows nothing of the sort, as a request
// that got no answer: the pause stays.
void ResyncPacer::answered(qint64 nowMs, Answer answer)
{
    m_lastAnswerMs = nowMs;
    switch (answer) {
    case Answer::BroughtSomething:
        satisfied();
        break;
    case Answer::BroughtNothing:
        m_pauseMs = qMin(2 * m_pauseMs, longestPauseMs);
        break;
    case Answer::CutOnTheLink:
        break;
    }
}

void ResyncPacer::satisfied()
{
    m_pauseMs = firstPauseMs;
}

bool ResyncPacer::mayAsk(qint64 nowMs) const
{
    return nowMs - qMax(m_lastAskMs, m_lastAnswerMs) >= m_pauseMs;
}
