#include "ownmenuhandover.h"

// Menus replaced by an earlier save stay replaced: the primary may hold any of them.
bool OwnMenuHandOver::saved(const QList<quint32>& replaced, quint32 own, bool sent,
                            ResyncPacer& pacer, qint64 nowMs)
{
    QList<quint32> older = m_replaced;
    if (pending())
        older << m_own;
    for (quint32 digest : replaced) {
        if (digest && !older.contains(digest))
            older << digest;
    }
    older.removeAll(own);
    clear();
    if (!own || older.isEmpty())
        return false;
    m_own = own;
    m_replaced = older.mid(qMax(0, older.size() - replacedKept));
    // A new effort: the pace starts over, from the send that went out with the save.
    pacer.newEffort();
    if (sent) {
        pacer.asked(nowMs);
        m_sendUnjudged = true;
        m_sentAtMs = nowMs;
    }
    return true;
}

OwnMenuHandOver::Step OwnMenuHandOver::rollCall(quint32 primarys, bool batchOnItsWay,
                                                bool mayJudgeOrSend, ResyncPacer& pacer,
                                                qint64 nowMs)
{
    if (!pending())
        return Step::Wait;
    if (primarys == 0) {
        clear();
        return Step::Untold;
    }
    // A primary that synchronises may still import a menu of its own; a send still queued
    // here, or a batch of the primary's coming, may change what the digest says.
    if (!mayJudgeOrSend || batchOnItsWay) {
        m_newerInRow = 0;
        return Step::Wait;
    }
    if (primarys == m_own) {
        clear();
        return Step::TakenThere;
    }
    if (!m_replaced.contains(primarys)) {
        if (++m_newerInRow < newerRollCalls)
            return Step::Wait;
        clear();
        return Step::NewerThere;
    }
    m_newerInRow = 0;
    const Step judged = judgeTheSend(pacer, nowMs);
    return judged == Step::Wait ? sendIfDue(pacer, nowMs) : judged;
}

void OwnMenuHandOver::sendCut(ResyncPacer& pacer, qint64 nowMs)
{
    if (!m_sendUnjudged)
        return;
    m_sendUnjudged = false;
    pacer.answered(nowMs, ResyncPacer::Answer::CutOnTheLink);
}

void OwnMenuHandOver::primaryRestarts(ResyncPacer& pacer)
{
    if (!pending())
        return;
    m_sendUnjudged = false;
    m_newerInRow = 0;
    pacer.newEffort();
}

// Roll calls still telling a replaced menu after the send left: the primary did not take
// it. Whether the link delivered meanwhile tells a cause that lasts from the link's loss.
OwnMenuHandOver::Step OwnMenuHandOver::judgeTheSend(ResyncPacer& pacer, qint64 nowMs)
{
    if (!m_sendUnjudged || ++m_rollCallsSinceSend < rollCallsToJudgeASend)
        return Step::Wait;
    m_sendUnjudged = false;
    const bool delivered = pacer.linkCleanSince(m_sentAtMs);
    pacer.answered(nowMs, delivered ? ResyncPacer::Answer::LeftTheLack
                                    : ResyncPacer::Answer::CutOnTheLink);
    if (!delivered || !pacer.atLongest())
        return Step::Wait;
    clear();
    return Step::NotStoredThere;
}

OwnMenuHandOver::Step OwnMenuHandOver::sendIfDue(ResyncPacer& pacer, qint64 nowMs)
{
    if (m_sendUnjudged || !pacer.mayAsk(nowMs))
        return Step::Wait;
    pacer.asked(nowMs);
    m_sendUnjudged = true;
    m_sentAtMs = nowMs;
    m_rollCallsSinceSend = 0;
    return Step::Send;
}

OwnMenuHandOver::Batch OwnMenuHandOver::judge(quint32 batchDigest) const
{
    if (!pending())
        return Batch::NoHandOver;
    if (batchDigest == m_own)
        return Batch::Own;
    return m_replaced.contains(batchDigest) ? Batch::Older : Batch::Newer;
}

void OwnMenuHandOver::clear()
{
    *this = OwnMenuHandOver();
}
