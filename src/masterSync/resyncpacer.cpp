#include "resyncpacer.h"

#include <cmath>

ResyncPacer::ResyncPacer(Pace pace)
    : m_pace(pace)
    , m_pauseMs(pace.firstMs)
{
}

// A request still unanswered when the next goes out was lost, or its answer was: the link
// cut it.
void ResyncPacer::asked(qint64 nowMs)
{
    if (m_unanswered) {
        lengthen(m_pace.longestCutMs);
        waitForCleanLink(nowMs);
    }
    m_lastAskMs = nowMs;
    m_unanswered = true;
    m_askNow = false;
}

void ResyncPacer::answered(qint64 nowMs, Answer answer)
{
    m_lastAnswerMs = nowMs;
    m_unanswered = false;
    m_lengthenedForAnswer = false;
    answerCompleted(nowMs, answer);
}

// What came behind the end (the menu) judges the answer again; its pause grows once.
void ResyncPacer::answerCompleted(qint64 nowMs, Answer answer)
{
    switch (answer) {
    case Answer::BroughtSomething:
        startOver();
        break;
    case Answer::LeftTheLack:
        if (!m_lengthenedForAnswer)
            lengthen(m_pace.longestMs);
        m_waitsForCleanLink = false;
        break;
    case Answer::CutOnTheLink:
        if (!m_lengthenedForAnswer)
            lengthen(m_pace.longestCutMs);
        waitForCleanLink(nowMs);
        break;
    }
}

void ResyncPacer::startOver()
{
    m_pauseMs = m_pace.firstMs;
    m_waitsForCleanLink = false;
    m_askNow = false;
    m_rollCallsCame = 0;
    m_rollCallsMissed = 0;
}

void ResyncPacer::newEffort()
{
    startOver();
    m_lastAskMs = 0;
    m_lastAnswerMs = 0;
    m_unanswered = false;
    m_lengthenedForAnswer = false;
}

void ResyncPacer::rollCallCame(qint64 nowMs)
{
    if (!m_rollCallSeen)
        m_cleanSinceMs = nowMs;
    else if (nowMs - m_lastRollCallMs > rollCallGapMs)
        restartRun(nowMs, qMax(1, qRound(double(nowMs - m_lastRollCallMs) / rollCallMs) - 1));
    m_rollCallSeen = true;
    m_lastRollCallMs = nowMs;
    if (m_waitsForCleanLink && nowMs - m_cleanSinceMs >= cleanRunNeededMs()) {
        // A request that went out during the clean run is on its way already.
        const bool askedDuringRun = m_lastAskMs > m_cleanSinceMs;
        startOver();
        m_askNow = !askedDuringRun;
    }
}

void ResyncPacer::messageLost(qint64 nowMs)
{
    restartRun(nowMs, 1);
}

// The run ends: the roll calls it held count as come, `missed` as lost.
void ResyncPacer::restartRun(qint64 nowMs, int missed)
{
    if (m_rollCallSeen && m_lastRollCallMs >= m_cleanSinceMs)
        m_rollCallsCame += int((m_lastRollCallMs - m_cleanSinceMs) / rollCallMs) + 1;
    m_rollCallsMissed += missed;
    m_cleanSinceMs = nowMs;
}

// A run of n roll calls comes on a link losing a share p of them with chance (1 - p)^n:
// the run needed is the n for which that is one in twenty, p as seen since the cut.
qint64 ResyncPacer::cleanRunNeededMs() const
{
    const int seen = m_rollCallsCame + m_rollCallsMissed;
    if (seen == 0 || m_rollCallsMissed == 0)
        return cleanLinkMs;
    const double lost = qMin(0.9, double(m_rollCallsMissed) / seen);
    const double runs = std::log(0.05) / std::log(1.0 - lost);
    return qBound(cleanLinkMs, qint64(std::ceil(runs)) * rollCallMs, longestCleanLinkMs);
}

bool ResyncPacer::mayAsk(qint64 nowMs) const
{
    return m_askNow || nowMs - qMax(m_lastAskMs, m_lastAnswerMs) >= m_pauseMs;
}

bool ResyncPacer::linkCleanSince(qint64 sinceMs) const
{
    return m_rollCallSeen && m_cleanSinceMs <= sinceMs;
}

// A pause already longer (a lasting cause, then a cut) is kept.
void ResyncPacer::lengthen(qint64 longestMs)
{
    m_pauseMs = qMax(m_pauseMs, qMin(2 * m_pauseMs, longestMs));
    m_lengthenedForAnswer = true;
}

// The clean run that starts the pauses over must come after what the link cut.
void ResyncPacer::waitForCleanLink(qint64 nowMs)
{
    if (!m_waitsForCleanLink)
        restartRun(nowMs, 0);
    m_waitsForCleanLink = true;
}
