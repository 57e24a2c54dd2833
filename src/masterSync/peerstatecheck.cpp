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

const char* stepName(OwnMenuHandOver::Step step)
{
    switch (step) {
    case OwnMenuHandOver::Step::TakenThere:
        return "the primary holds it";
    case OwnMenuHandOver::Step::NewerThere:
        return "the primary has a newer menu";
    case OwnMenuHandOver::Step::NotStoredThere:
        return "the primary never stored it";
    case OwnMenuHandOver::Step::Untold:
        return "the primary tells no menu digest";
    default:
        return "?";
    }
}

QString digestsText(const QList<quint32>& digests)
{
    QStringList texts;
    for (quint32 d : digests)
        texts << QString::number(d, 16);
    return texts.join(QLatin1Char(' '));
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
    // The start's own request goes out now, for both.
    m_holdsPacer = ResyncPacer(ResyncPacer::holdsPace);
    m_menuPacer = ResyncPacer(ResyncPacer::menuPace);
    m_menuLacking = false;
    m_menuFollows = false;
    m_menuDiffers = false;
    m_menuMismatches = 0;
    m_menuAgrees = true;
    m_takenBatchUnjudged = false;
    const qint64 now = HoldClock::monotonicMs();
    m_holdsPacer.asked(now);
    m_menuPacer.asked(now);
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

// A controller handing its own menu over wants none of the primary's meanwhile.
bool PeerStateCheck::menuLacks() const
{
    return !m_ownMenu.pending() && (m_menuLacking || m_menuFollows || m_menuDiffers);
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
    const bool firstEnd = !m_syncEndSeen;
    if (firstEnd)
        m_learntSinceAnswer = true;
    m_syncEndSeen = true;
    m_primarySyncing = false;
    m_mismatches = 0;
    if (menuFollows && m_asksWhatLacks) {
        m_menuFollows = true;
        m_menuMismatches = 0;
    }
    const qint64 now = HoldClock::monotonicMs();
    m_holdsPacer.answered(now, learnFromSyncEnd(handedBackBins));
    menuAnswered(firstEnd, now);
    m_learntSinceAnswer = false;
    m_handBackNotYet.clear();
    // A synchronisation after this controller knew its bins was the primary's own (a
    // restart): what it keeps is older than what the bins hold here. A repair's answer is
    // no such thing.
    if (knewEveryBin && !repair)
        emit restateOwnBins();
}

// The first end brings what a start lacks. A menu that comes behind an end lacks until its
// batch is judged: until then the answer counts as one the link cut. While this
// controller's own menu is handed over, the pace is that of its sends.
void PeerStateCheck::menuAnswered(bool firstEnd, qint64 nowMs)
{
    if (m_ownMenu.pending())
        return;
    if (firstEnd)
        m_menuPacer.answered(nowMs, ResyncPacer::Answer::BroughtSomething);
    else if (m_menuFollows)
        m_menuPacer.answered(nowMs, ResyncPacer::Answer::CutOnTheLink);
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
    m_holdsPacer.rollCallCame(now);
    m_menuPacer.rollCallCame(now);
    const quint8 due = dueNow(lacks(), now);
    if (!due)
        return;
    qDebug() << "roll calls come and this controller still lacks" << whatLacks()
             << ": asking for it again, pause"
             << (due & LacksMenu ? m_menuPacer : m_holdsPacer).pauseMs() << "ms";
    if (due & LacksHolds)
        m_holdsPacer.asked(now);
    if (due & LacksMenu)
        m_menuPacer.asked(now);
    emit askForWhatLacks(due);
}

// What lacks and whose pause is over. A lack that ended starts its pause over; the
// menu's only once the primary's digest agreed with a batch taken here. The end of an
// answer tells which bins it handed back only when the request asked for them: a request
// that goes while holds lack always asks for them too (a few frames more).
quint8 PeerStateCheck::dueNow(quint8 lacking, qint64 nowMs)
{
    quint8 due = 0;
    if (!(lacking & LacksHolds))
        m_holdsPacer.startOver();
    else if (m_holdsPacer.mayAsk(nowMs))
        due |= LacksHolds;
    if (!(lacking & LacksMenu)) {
        if (m_menuAgrees && !m_takenBatchUnjudged && !m_ownMenu.pending())
            m_menuPacer.startOver();
    } else if (m_menuPacer.mayAsk(nowMs)) {
        due |= LacksMenu;
    }
    return due ? quint8(due | (lacking & LacksHolds)) : due;
}

void PeerStateCheck::messageLost()
{
    const qint64 now = HoldClock::monotonicMs();
    m_holdsPacer.messageLost(now);
    m_menuPacer.messageLost(now);
}

// A difference that a batch on its way may end, or one digest alone (the roll call may
// have been sent while the batch was being queued), is no lack yet.
void PeerStateCheck::menuDigestsCompared(quint32 primarys, quint32 held, bool batchOnItsWay)
{
    if (!m_asksWhatLacks)
        return;
    if (m_ownMenu.pending()) {
        handOwnMenuOver(primarys, batchOnItsWay);
        return;
    }
    if (primarys == 0 || batchOnItsWay || m_menuFollows) {
        m_menuMismatches = 0;
        if (primarys == 0)
            judgeTakenBatch(true);
        return;
    }
    m_menuAgrees = primarys == held;
    judgeTakenBatch(m_menuAgrees);
    if (m_menuAgrees) {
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
    // Not wanted while the menu saved here is handed over.
    if (m_ownMenu.pending())
        return;
    m_menuLacking = m_asksWhatLacks;
    if (m_asksWhatLacks)
        m_menuPacer.answerCompleted(HoldClock::monotonicMs(),
                                why == Refusal::FilesMissing
                                    ? ResyncPacer::Answer::CutOnTheLink
                                    : ResyncPacer::Answer::LeftTheLack);
    ++m_refusalsInRow;
    const int refusalsBeforeSaying = m_asksWhatLacks ? 2 : 1;
    if (m_refusalsInRow == refusalsBeforeSaying)
        emit sayRefusal(why);
}

// A batch taken in answer brought something only when the primary's next digest agrees
// with it: one that leaves them apart (a file changed on the way, say) would otherwise be
// asked for again and again at the first pause.
void PeerStateCheck::menuBatchTaken()
{
    if (m_asksWhatLacks && menuLacks())
        m_takenBatchUnjudged = true;
    menuJudged();
    m_menuLacking = false;
    m_menuDiffers = false;
    m_refusalsInRow = 0;
}

void PeerStateCheck::menuBatchLeftAside()
{
    qDebug() << "the primary's batch holds a menu that the one saved here replaced: "
                "not taken, the menu saved here goes to the primary";
    menuJudged();
}

void PeerStateCheck::judgeTakenBatch(bool agrees)
{
    if (!m_takenBatchUnjudged)
        return;
    m_takenBatchUnjudged = false;
    if (!agrees)
        qDebug() << "the menu taken from the primary is not the one it tells: the pause grows";
    m_menuPacer.answerCompleted(HoldClock::monotonicMs(),
                                agrees ? ResyncPacer::Answer::BroughtSomething
                                       : ResyncPacer::Answer::LeftTheLack);
}

// ---- The menu saved here, handed over to the primary ----

bool PeerStateCheck::ownMenuSaved(const QList<quint32>& replaced, quint32 own, bool sent)
{
    if (!m_asksWhatLacks)
        return false;
    const bool pending =
        m_ownMenu.saved(replaced, own, sent, m_menuPacer, HoldClock::monotonicMs());
    if (pending) {
        qDebug().noquote() << "the menu saved here (digest" << QString::number(own, 16)
                           << ") goes to the primary; it replaced" << digestsText(replaced);
        m_menuLacking = false;
        m_menuDiffers = false;
        m_menuMismatches = 0;
        m_takenBatchUnjudged = false;
    }
    return pending;
}

bool PeerStateCheck::takesPrimarysBatch(quint32 batchDigest)
{
    switch (m_ownMenu.judge(batchDigest)) {
    case OwnMenuHandOver::Batch::NoHandOver:
        return true;
    case OwnMenuHandOver::Batch::Older:
        menuBatchLeftAside();
        return false;
    case OwnMenuHandOver::Batch::Own:
        ownMenuOver(OwnMenuHandOver::Step::TakenThere);
        return true;
    case OwnMenuHandOver::Batch::Newer:
        ownMenuOver(OwnMenuHandOver::Step::NewerThere);
        return true;
    }
    return true;
}

void PeerStateCheck::primaryResynchronises()
{
    m_primarySyncing = true;
    m_primarySyncSinceMs = HoldClock::monotonicMs();
    m_ownMenu.primaryRestarts(m_menuPacer);
}

void PeerStateCheck::primaryLacksOwnMenu()
{
    if (!m_ownMenu.pending()) {
        qDebug() << "the primary lacks a menu of this controller, but none is handed over";
        return;
    }
    qDebug() << "the menu saved here did not all come to the primary";
    m_ownMenu.sendCut(m_menuPacer, HoldClock::monotonicMs());
}

void PeerStateCheck::handOwnMenuOver(quint32 primarys, bool batchOnItsWay)
{
    const qint64 now = HoldClock::monotonicMs();
    const bool primaryDone = m_syncEndSeen
        && (!m_primarySyncing || now - m_primarySyncSinceMs >= primarySyncLongestMs);
    const OwnMenuHandOver::Step step =
        m_ownMenu.rollCall(primarys, batchOnItsWay, primaryDone, m_menuPacer, now);
    switch (step) {
    case OwnMenuHandOver::Step::Wait:
        return;
    case OwnMenuHandOver::Step::Send:
        qDebug() << "the primary still tells a menu the one saved here replaced: sending it "
                    "again, pause" << m_menuPacer.pauseMs() << "ms";
        emit sendOwnMenu();
        return;
    default:
        ownMenuOver(step);
    }
}

// Over: the menu held here is the primary's from now on. One that gave way lacks the
// primary's, which is asked for at once.
void PeerStateCheck::ownMenuOver(OwnMenuHandOver::Step step)
{
    m_ownMenu.clear();
    m_menuPacer.newEffort();
    m_menuMismatches = 0;
    m_menuAgrees = true;
    const bool gaveWay =
        step == OwnMenuHandOver::Step::NewerThere || step == OwnMenuHandOver::Step::NotStoredThere;
    m_menuDiffers = gaveWay;
    qDebug() << (gaveWay ? "the menu saved here gives way to the primary's:"
                         : "the hand-over of the menu saved here is over:")
             << stepName(step);
    emit ownMenuHandedOver(step);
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
