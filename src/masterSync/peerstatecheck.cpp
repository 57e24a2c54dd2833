#include "peerstatecheck.h"

#include "crc32.h"
#include "holdclock.h"
#include "jsonnumber.h"
#include "trayinfo.h"

#include <QDebug>

#include <limits>

namespace {

const char* knowledgeName(PeerStateCheck::Knowledge k)
{
    switch (k) {
    case PeerStateCheck::Knowledge::Unknown:
        return "unknown";
    case PeerStateCheck::Knowledge::HandedBack:
        return "handed back";
    case PeerStateCheck::Knowledge::NoneHandedBack:
        return "none handed back";
    case PeerStateCheck::Knowledge::CrewActed:
        return "crew acted";
    case PeerStateCheck::Knowledge::LinkLost:
        return "link lost";
    case PeerStateCheck::Knowledge::HandBackRefused:
        return "its hand-back refused, holds nothing";
    }
    return "?";
}

} // namespace

PeerStateCheck::PeerStateCheck(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("peerStateCheck"));
    qRegisterMetaType<PeerStateCheck::Refusal>();
}

void PeerStateCheck::setRows(Rows own, Rows copy)
{
    m_ownRows = std::move(own);
    m_copyRows = std::move(copy);
}

void PeerStateCheck::learnAfterStart(const QList<int>& ownBins)
{
    m_asksWhatLacks = true;
    m_syncEndSeen = false;
    m_knowledge.clear();
    for (int bin : ownBins)
        m_knowledge.insert(bin, Knowledge::Unknown);
    // The start's own request goes out now.
    m_pacer = ResyncPacer();
    m_menuLacking = false;
    m_menuFollows = false;
    m_menuDiffers = false;
    m_menuMismatches = 0;
    m_pacer.asked(HoldClock::monotonicMs());
}

quint32 PeerStateCheck::digestOf(const QByteArray& rows)
{
    const quint32 digest = Crc32::of(rows);
    return digest ? digest : 1;
}

quint32 PeerStateCheck::copyDigest() const
{
    return digestOf(m_copyRows ? m_copyRows() : QByteArray());
}

PeerStateCheck::Knowledge PeerStateCheck::knowledgeOf(int bin) const
{
    return m_knowledge.value(bin, Knowledge::Unknown);
}

bool PeerStateCheck::allOwnBinsKnown() const
{
    for (Knowledge k : m_knowledge) {
        if (k == Knowledge::Unknown)
            return false;
    }
    return true;
}

bool PeerStateCheck::ownStateTrusted() const
{
    return m_ownTrusted || (m_asksWhatLacks && allOwnBinsKnown());
}

// A controller that has not seen the end of a synchronisation yet may lack the menu too.
quint8 PeerStateCheck::lacks() const
{
    if (!m_asksWhatLacks)
        return 0;
    quint8 lacking = 0;
    if (!m_syncEndSeen || !allOwnBinsKnown())
        lacking |= LacksHolds;
    if (!m_syncEndSeen || menuLacks())
        lacking |= LacksMenu;
    return lacking;
}

bool PeerStateCheck::menuLacks() const
{
    return m_menuLacking || m_menuFollows || m_menuDiffers;
}

const char* PeerStateCheck::whatLacks() const
{
    if (!m_syncEndSeen)
        return "a synchronisation";
    if (m_menuLacking)
        return "the primary's menu (its batch was refused here)";
    if (m_menuFollows)
        return "the primary's menu (its batch never ended)";
    if (m_menuDiffers)
        return "the primary's menu (the digests differ)";
    return "bins the primary holds";
}

void PeerStateCheck::learn(int bin, Knowledge how)
{
    auto it = m_knowledge.find(bin);
    if (it == m_knowledge.end() || *it != Knowledge::Unknown)
        return;
    *it = how;
    m_learntSinceAnswer = true;
    qDebug() << "bin" << bin << "known:" << knowledgeName(how);
    if (allOwnBinsKnown())
        qDebug() << "every bin of this controller is known";
}

bool PeerStateCheck::takeHandBack(int bin, const std::function<HoldOffer()>& offer)
{
    if (!m_asksWhatLacks)
        return false;
    if (knowledgeOf(bin) != Knowledge::Unknown) {
        qDebug() << "hand-back of bin" << bin << "not taken: the bin is known here ("
                 << knowledgeName(knowledgeOf(bin)) << ")";
        return false;
    }
    switch (offer()) {
    case HoldOffer::Taken:
        learn(bin, Knowledge::HandedBack);
        return true;
    case HoldOffer::Never:
        refuseHandBack(bin, QStringLiteral("no tray takes it"));
        return false;
    case HoldOffer::NotNow:
        m_handBackNotYet.insert(bin);
        qDebug() << "hand-back of bin" << bin
                 << "not taken yet: its tray cannot hold it now; the bin waits for the next";
        return false;
    }
    return false;
}

// Asked for again, it would come the same: the bin holds nothing, and the primary's copy
// gives way to what this controller restates.
void PeerStateCheck::refuseHandBack(int bin, const QString& why)
{
    if (!m_asksWhatLacks || knowledgeOf(bin) != Knowledge::Unknown)
        return;
    qWarning().noquote() << "hand-back of bin" << bin << "refused:" << why;
    learn(bin, Knowledge::HandBackRefused);
}

void PeerStateCheck::crewActed(int bin)
{
    learn(bin, Knowledge::CrewActed);
}

void PeerStateCheck::syncEnded(quint32 handedBackBins, bool repair, bool menuFollows)
{
    const bool knewEveryBin = m_syncEndSeen && allOwnBinsKnown();
    if (!m_syncEndSeen)
        m_learntSinceAnswer = true;
    m_syncEndSeen = true;
    m_mismatches = 0;
    if (menuFollows && m_asksWhatLacks) {
        m_menuFollows = true;
        m_menuMismatches = 0;
    }
    ResyncPacer::Answer answer = learnFromSyncEnd(handedBackBins);
    // The menu comes behind the end and lacks until its batch is judged: until then the
    // answer counts as one the link cut.
    if (answer != ResyncPacer::Answer::BroughtSomething && m_menuFollows)
        answer = ResyncPacer::Answer::CutOnTheLink;
    m_pacer.answered(HoldClock::monotonicMs(), answer);
    m_learntSinceAnswer = false;
    m_handBackNotYet.clear();
    // A synchronisation after this controller knew its bins was the primary's own (a
    // restart): what it keeps is older than what the bins hold here. A repair's answer is
    // no such thing.
    if (knewEveryBin && !repair)
        emit restateOwnBins();
}

// A bin the primary handed back nothing for holds nothing. One it handed back whose record
// never came was cut from the answer by the link: the answer tells nothing of a cause
// that lasts.
ResyncPacer::Answer PeerStateCheck::learnFromSyncEnd(quint32 handedBackBins)
{
    bool cut = false;
    for (int bin : m_knowledge.keys()) {
        const bool handedBack = bin >= 0 && bin < 32 && (handedBackBins >> bin) & 1u;
        if (!handedBack) {
            learn(bin, Knowledge::NoneHandedBack);
        } else if (knowledgeOf(bin) == Knowledge::Unknown && !m_handBackNotYet.contains(bin)) {
            qDebug() << "bin" << bin << "was handed back, but its record did not come";
            cut = true;
        }
    }
    if (m_learntSinceAnswer)
        return ResyncPacer::Answer::BroughtSomething;
    return cut ? ResyncPacer::Answer::CutOnTheLink : ResyncPacer::Answer::LeftTheLack;
}

void PeerStateCheck::linkDeclaredLost()
{
    // The loss ends this controller's holds: what its bins hold from now on is their
    // truth. Taken later, the primary's copies would bring back holds that ended here.
    for (int bin : m_knowledge.keys())
        learn(bin, Knowledge::LinkLost);
}

void PeerStateCheck::setOwnStateTrusted(bool trusted)
{
    m_ownTrusted = trusted;
    m_mismatches = 0;
}

void PeerStateCheck::peerDigestReceived(quint32 digestOfOwnBins)
{
    if (m_quietDigests > 0) {
        --m_quietDigests;
        return;
    }
    if (digestOfOwnBins == 0 || !ownStateTrusted()) {
        m_mismatches = 0;
        return;
    }
    const quint32 own = digestOf(m_ownRows ? m_ownRows() : QByteArray());
    if (own == digestOfOwnBins) {
        m_mismatches = 0;
        return;
    }
    if (++m_mismatches < mismatchesBeforeRestating)
        return;
    m_mismatches = 0;
    m_quietDigests = digestsAfterRestating;
    qDebug() << "the peer's copy of this controller's bins differs: restating them";
    emit restateOwnBins();
}

void PeerStateCheck::rollCallReceived()
{
    const qint64 now = HoldClock::monotonicMs();
    m_pacer.rollCallCame(now);
    const quint8 lacking = lacks();
    if (!lacking) {
        m_pacer.startOver();
        return;
    }
    if (!m_pacer.mayAsk(now))
        return;
    qDebug() << "roll calls come and this controller still lacks" << whatLacks()
             << ": asking for it again, pause" << m_pacer.pauseMs() << "ms";
    m_pacer.asked(now);
    emit askForWhatLacks(lacking);
}

void PeerStateCheck::messageLost()
{
    m_pacer.messageLost(HoldClock::monotonicMs());
}

// A difference that a batch on its way may end, or one digest alone (the roll call may
// have been sent while the batch was being queued), is no lack yet.
void PeerStateCheck::menuDigestsCompared(quint32 primarys, quint32 held, bool batchOnItsWay)
{
    if (!m_asksWhatLacks || primarys == 0 || batchOnItsWay || m_menuFollows) {
        m_menuMismatches = 0;
        return;
    }
    if (primarys == held) {
        if (m_menuDiffers)
            qDebug() << "the menu held here is the primary's again";
        m_menuDiffers = false;
        m_menuMismatches = 0;
        return;
    }
    if (m_menuDiffers || ++m_menuMismatches < menuMismatchesBeforeLacking)
        return;
    qDebug().noquote() << "the primary's menu differs from the one held here (digest"
                       << QString::number(primarys, 16) << "against"
                       << QString::number(held, 16) + QLatin1Char(')');
    m_menuDiffers = true;
}

// A secondary or mirror asks for the batch again at the next roll call its pace allows;
// files lost on the link are the link's doing, files that cannot be stored a cause that
// lasts. The primary has no way to ask, so it says so at once.
void PeerStateCheck::menuBatchRefused(Refusal why)
{
    menuJudged();
    m_menuLacking = m_asksWhatLacks;
    if (m_asksWhatLacks)
        m_pacer.answerCompleted(HoldClock::monotonicMs(),
                                why == Refusal::FilesMissing
                                    ? ResyncPacer::Answer::CutOnTheLink
                                    : ResyncPacer::Answer::LeftTheLack);
    ++m_refusalsInRow;
    const int refusalsBeforeSaying = m_asksWhatLacks ? 2 : 1;
    if (m_refusalsInRow == refusalsBeforeSaying)
        emit sayRefusal(why);
}

void PeerStateCheck::menuBatchTaken()
{
    if (m_asksWhatLacks && menuLacks())
        m_pacer.answerCompleted(HoldClock::monotonicMs(), ResyncPacer::Answer::BroughtSomething);
    menuJudged();
    m_menuLacking = false;
    m_menuDiffers = false;
    m_refusalsInRow = 0;
}

// What the next digests say is of the menu as it is now.
void PeerStateCheck::menuJudged()
{
    m_menuFollows = false;
    m_menuMismatches = 0;
}

// ---- The rule that decides a bin ----

PeerStateCheck::Verdict PeerStateCheck::verdict(const Kept& kept, const Statement& record)
{
    const bool saysNothingOfTheHold = record.activity == HOLD_ACTIVITY_PRODUCT_CHANGED
        || record.activity == HOLD_ACTIVITY_REFRESH;
    // A restatement says what the bin holds; a refresh takes its code from a record it
    // replaces, and so states nothing.
    if (record.restatement && record.activity == HOLD_ACTIVITY_REFRESH)
        return Verdict::Refuse;
    if (record.activity < HOLD_ACTIVITY_STOPPED || record.activity > HOLD_ACTIVITY_REFRESH)
        return Verdict::Refuse;
    // A product or refresh record of a bin held here comes from a controller whose tray
    // knows of no hold yet (it restarted and has its holds to come back): the hold kept
    // here counts on.
    if (saysNothingOfTheHold && kept.holding && !record.restatement)
        return Verdict::KeepHold;
    return Verdict::Take;
}

qint64 PeerStateCheck::endOf(const Kept& kept, const Statement& record, qint64 nowMs)
{
    // A hold restored on the other controller came from the copy kept here: whatever its
    // count says (whole seconds, the link's delay), its end is the one kept.
    if (record.activity == HOLD_ACTIVITY_RESTORED && kept.holding)
        return kept.endMs;
    const qint64 left = record.msLeftGiven ? record.msLeft
                                           : qint64(record.remainingSeconds) * 1000;
    return JsonNumber::added(nowMs, left);
}

qint32 PeerStateCheck::msLeftOf(bool holding, qint64 endMs, qint64 nowMs)
{
    if (!holding)
        return 0;
    const qint64 left = JsonNumber::subtracted(endMs, nowMs);
    return qint32(qBound<qint64>(std::numeric_limits<qint32>::min(), left,
                                 std::numeric_limits<qint32>::max()));
}
