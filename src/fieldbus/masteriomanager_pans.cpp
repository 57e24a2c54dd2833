// Pan tracking: after every complete reading, what happened at each bin (a pan put in,
// returned, moved within the cabinet or brought from another one, lifted, or not
// fitting), the holds it starts, carries and ends, and the cabinet's holding list.
#include "masteriomanager.h"

#include "holdclock.h"
#include "jsonnumber.h"
#include "nfcmanager.h"
#include "nfctagitem2.h"
#include "pantrackinghub.h"
#include "traybarsc.h"

#include <QMap>

#include <limits>

namespace {
constexpr quint8 flexiblePanCode = 0x65;
// With nothing changing, the cloud still hears of the holding list this often.
constexpr qint64 holdingListRepeatMs = 5000;
const QString kivoIot = QStringLiteral("KWO_KIVO");
const QString udpIot = QStringLiteral("KWO_BRVAWS");

// Seconds from `now` to `expiry`, rounded to the nearest second while positive. The expiry
// may come from another cabinet: computed in 64 bits and held within int, it overflows
// for no value.
int remainingSeconds(qint64 expiry, qint64 now)
{
    const qint64 seconds = JsonNumber::added(JsonNumber::subtracted(expiry, now), 500) / 1000;
    return int(qBound<qint64>(std::numeric_limits<int>::min(), seconds,
                              std::numeric_limits<int>::max()));
}
} // namespace

// The working data of one analysis.
struct MasterIoManager::Analysis
{
    PanTrackingHub* hub;
    qint64 now;
    // Old bin -> the pan that left it for another place this time.
    QMap<int, quint64> movedAway;
    bool changed = false;
    bool tableChanged = false;
};

void MasterIoManager::analyzeTagInfo2()
{
    PanTrackingHub* hub = panHub();
    if (!hub || !m_pans)
        return;
    if (m_nfcAccsTestEnabled) {
        runAccessoryTest();
        return;
    }
    if (m_numberOfScansToIgnore > 0) {
        --m_numberOfScansToIgnore;
        return;
    }
    const int bins = qBound(0, hub->get_traysPerCabinet(), int(numberOfBins));
    if (m_scansBeforeHoldStart > 0)
        --m_scansBeforeHoldStart;
    Analysis a{ hub, HoldClock::currentMSecsSinceEpoch(), {}, false, false };
    for (int bin = 0; bin < bins; ++bin)
        analyseBin(a, bin);

    markSeenPans();
    a.tableChanged = sweepExpiredHolds(a.now) || a.tableChanged;
    a.tableChanged = endHoldsOfMovedPans(a) || a.tableChanged;
    a.tableChanged = forgetStaleRegistrations(a) || a.tableChanged;
    // Saves only what really changed, so the sweep's status changes reach the file too.
    if (a.tableChanged)
        m_pans->saveNFC2();
    reportHoldingList(a);
}

// In test mode only bin 0 matters: the screen shows what lies there.
void MasterIoManager::runAccessoryTest()
{
    const quint64 uid = m_currentUIDs[0];
    if (uid == m_previousTestUid)
        return;
    m_previousTestUid = uid;
    if (uid != 0)
        panHub()->soundNfcChime();
    emit nfcAccsTestUpdate();
}

void MasterIoManager::analyseBin(Analysis& a, int bin)
{
    const quint64 prev = m_previousUIDs[bin];
    const quint64 cur = m_currentUIDs[bin];
    if (cur == prev)
        return;
    a.changed = true;
    if (cur == 0)
        panLifted(a, bin, prev);
    else
        panArrived(a, bin, cur);
    // A partner bin below already holds this reading's value, one above the last one's.
    m_previousUIDs[bin] = cur;
}

// The bin keeps counting down; the record stays for a return.
void MasterIoManager::panLifted(Analysis& a, int bin, quint64 prev)
{
    if (const NfcTagItem2* rec = m_pans->viewTagInfo2(prev)) {
        const int seconds = rec->getHoldStatus() == NfcTagItem2::kHoldEnded
            ? 0
            : remainingSeconds(rec->getExpTime(), a.now);
        emit m_pans->panRemoved(a.now, bin, prev, seconds);
    }
    const quint8 b = quint8(bin);
    if (a.hub->getProductPanSizeFromBinNumber(b) != 2) {
        a.hub->showProductMismatch(b, false, 0);
        return;
    }
    // A double pan's mismatch stays while the other half of the pair holds a wrong pan.
    const int product = a.hub->getProductIDfromBinNumber(b);
    const quint64 partner = m_previousUIDs[bin ^ 1];
    const NfcTagItem2* partnerRec = m_pans->viewTagInfo2(partner);
    const quint8 code = NfcTagItem2::productCodeOf(partner);
    const bool partnerFits = partner == 0 || (code == flexiblePanCode && !partnerRec)
        || (code == flexiblePanCode ? partnerRec->getProductId() : code) == quint8(product);
    if (partnerFits)
        a.hub->showProductMismatch(b & 0xFE, false, 0);
}

void MasterIoManager::showMismatch(int bin, quint64 uid, int reason, int shownOn)
{
    panHub()->set_misMatchedPanId(quint8(bin), uid);
    panHub()->showProductMismatch(quint8(shownOn), true, reason);
}

// The product code the pan brings, against the bin's product. A flexible pan takes the
// product of its running hold (here or in another cabinet) or else the bin's.
bool MasterIoManager::productFits(Analysis& a, int bin, quint64 cur)
{
    const quint8 b = quint8(bin);
    const int product = a.hub->getProductIDfromBinNumber(b);
    const quint8 binCode = quint8(product);
    quint8 code = NfcTagItem2::productCodeOf(cur);
    if (code == flexiblePanCode && a.hub->getProductFlexEligible(product)) {
        NfcTagItem2* rec = m_pans->viewTagInfo2(cur);
        if (rec && rec->getHoldStatus() == NfcTagItem2::kHoldExpired) {
            // An expired flexible pan starts afresh wherever it goes; its old hold ends.
            if (a.hub->get_trayState(bin) == TrayBarSc::TRAY_STATE_DISCARD)
                a.hub->stopBinTimer(b);
            const int old = rec->getPosition();
            if (old != bin && !a.hub->doTheseBinsMatch(b, quint8(old)))
                a.movedAway.insert(old, cur);
            rec->setHoldStatus(NfcTagItem2::kHoldEnded);
            rec->setActivationTimeStamp(a.now);
            a.tableChanged = true;
        }
        const bool ownActive = rec && rec->getHoldStatus() != NfcTagItem2::kHoldEnded;
        NfcTagItem2* other = m_pans->getTagFromOthers(cur);
        if (other && other->getHoldStatus() == NfcTagItem2::kHoldExpired)
            other->setHoldStatus(NfcTagItem2::kHoldEnded);
        if (other && other->getHoldStatus() != NfcTagItem2::kHoldEnded) {
            const bool ownIsLater =
                ownActive && rec->getActivationTimeStamp() >= other->getActivationTimeStamp();
            code = ownIsLater ? rec->getProductId() : other->getProductId();
        } else {
            code = ownActive ? rec->getProductId() : binCode;
        }
    }
    if (code != 0 && code == binCode)
        return true;
    showMismatch(bin, cur, 1, bin);
    return false;
}

void MasterIoManager::panArrived(Analysis& a, int bin, quint64 cur)
{
    const quint8 b = quint8(bin);
    if (!productFits(a, bin, cur))
        return;
    // Just after start only recorded: pans already in their bins start nothing.
    if (m_scansBeforeHoldStart > 0)
        return;
    if (a.hub->getProductPanSizeFromBinNumber(b) == 2) {
        const quint64 partner = m_previousUIDs[bin ^ 1];
        if (partner != 0 && partner != cur) {
            showMismatch(bin, cur, 3, bin & 0xFE);
            return;
        }
    }
    if (a.hub->getTrayAlertStatus(b))
        a.hub->showProductMismatch(b, false, 0);

    const NfcTagItem2* rec = m_pans->viewTagInfo2(cur);
    const NfcTagItem2* other = m_pans->getTagFromOthers(cur);
    // An ended hold in another cabinet is nothing to take over.
    if (other && other->getHoldStatus() == NfcTagItem2::kHoldEnded)
        other = nullptr;
    if (rec && other && rec->getActivationTimeStamp() < other->getActivationTimeStamp())
        takePanFromOtherCabinet(a, bin, cur, true);
    else if (rec)
        takeOwnPan(a, bin, cur);
    else if (other)
        takePanFromOtherCabinet(a, bin, cur, false);
    else
        takeNewPan(a, bin, cur);
}

void MasterIoManager::takeOwnPan(Analysis& a, int bin, quint64 cur)
{
    NfcTagItem2* rec = m_pans->viewTagInfo2(cur);
    if (rec->getHoldStatus() == NfcTagItem2::kHoldEnded) {
        m_pans->removeTag2(cur);
        takeNewPan(a, bin, cur);
        return;
    }
    const quint8 b = quint8(bin);
    if (a.hub->getProductIDfromBinNumber(b) <= 0) {
        a.hub->soundNfcChime();
        return;
    }
    const int old = rec->getPosition();
    rec->setActivationTimeStamp(a.now);
    const int seconds = remainingSeconds(rec->getExpTime(), a.now);
    if (old == bin || a.hub->doTheseBinsMatch(b, quint8(old))) {
        // Returned to its place: it goes on with the time it has left.
        m_pans->setUidInBin(b, cur);
        m_pans->removeTagFromOthers(cur);
        a.hub->startBinTimer(quint8(old), seconds, cur);
        emit m_pans->panReturned(a.now, bin, cur, seconds);
    } else {
        // Moved within the cabinet: the hold comes along, the old bin's ends after the loop.
        a.movedAway.insert(old, cur);
        rec->setPosition(b);
        a.hub->startBinTimer(b, seconds, cur);
        m_pans->setUidInBin(b, cur);
        m_pans->removeTagFromOthers(cur);
        emit m_pans->panTransfered(a.now, bin, cur, seconds);
    }
    a.tableChanged = true;
    a.hub->soundNfcChime();
}

void MasterIoManager::takePanFromOtherCabinet(Analysis& a, int bin, quint64 cur, bool own)
{
    const quint8 b = quint8(bin);
    const NfcTagItem2* other = m_pans->getTagFromOthers(cur);
    const int product = a.hub->getProductIDfromBinNumber(b);
    if (a.hub->getProductCrc32(product) != other->getCrc32()) {
        showMismatch(bin, cur, 2, bin);
        return;
    }
    if (own)
        m_pans->removeTag2(cur);
    auto* rec = new NfcTagItem2;
    rec->setUid(cur);
    rec->setPosition(b);
    rec->setHoldStatus(other->getHoldStatus());
    rec->setHoldExpired(other->getHoldStatus() == NfcTagItem2::kHoldExpired);
    // Another cabinet's list is taken on trust only so far: no longer than this bin's
    // product would hold it from now, nor expired longer ago than that hold (later clock
    // steps move the end, which must stay far from the range's ends).
    const qint64 holdMs = qint64(a.hub->getProductHoldTime(product)) * 1000;
    rec->setExpTime(qBound(JsonNumber::subtracted(a.now, holdMs), other->getExpTime(),
                           JsonNumber::added(a.now, holdMs)));
    rec->setActivationTimeStamp(a.now);
    rec->setCrc32(other->getCrc32());
    rec->setBatchId(other->getBatchId());
    rec->setProductId(other->getProductId());
    const int seconds = remainingSeconds(rec->getExpTime(), a.now);
    a.hub->startBinTimer(b, seconds, cur);
    emit m_pans->panTransfered(a.now, bin, cur, seconds);
    m_pans->setUidInBin(b, cur);
    // Deletes `other`.
    m_pans->removeTagFromOthers(cur);
    m_pans->registerTag2(rec);
    a.tableChanged = true;
    a.hub->soundNfcChime();
}

void MasterIoManager::takeNewPan(Analysis& a, int bin, quint64 cur)
{
    const quint8 b = quint8(bin);
    const int product = a.hub->getProductIDfromBinNumber(b);
    int hold = 0;
    quint32 crc = 0;
    if (product > 0) {
        hold = int(qMin<uint>(a.hub->getProductHoldTime(product),
                              uint(std::numeric_limits<int>::max())));
        crc = a.hub->getProductCrc32(product);
    }
    auto* rec = new NfcTagItem2;
    rec->setUid(cur);
    rec->setPosition(b);
    rec->setHoldStatus(NfcTagItem2::kHoldRunning);
    rec->setExpTime(a.now + qint64(hold) * 1000);
    rec->setActivationTimeStamp(a.now);
    rec->setCrc32(crc);
    rec->setProductId(quint8(product));
    m_pans->registerTag2(rec);
    m_pans->setUidInBin(b, cur);
    m_pans->removeTagFromOthers(cur);
    a.hub->startBinTimer(b, hold, cur);
    a.hub->sendHoldStartedEventToDbus(b, cur, QStringLiteral("auto"));
    a.tableChanged = true;
    a.hub->soundNfcChime();
}

void MasterIoManager::markSeenPans()
{
    m_pans->clearAllSeenInCabinet();
    for (quint64 uid : m_previousUIDs) {
        if (uid != 0)
            m_pans->setTagSeenInCabinet(uid);
    }
}

// Holds whose time has run out become expired, once; an expired hold whose bin another
// pan has taken (now or in an earlier sweep) is ended.
bool MasterIoManager::sweepExpiredHolds(qint64 now)
{
    PanTrackingHub* hub = panHub();
    bool changed = false;
    // The events may reach code that changes the table: walk a copy of the keys.
    const QList<quint64> uids = m_pans->ownedTags.keys();
    for (quint64 uid : uids) {
        NfcTagItem2* rec = m_pans->viewTagInfo2(uid);
        if (!rec)
            continue;
        const quint8 bin = rec->getPosition();
        if (!rec->getHoldExpired() && rec->getHoldStatus() <= NfcTagItem2::kHoldExpired
            && rec->getExpTime() <= now) {
            rec->setHoldExpired(true);
            rec->setHoldStatus(NfcTagItem2::kHoldExpired);
            hub->sendHoldExpiredEventToDbus(bin, uid);
            changed = true;
        }
        if (rec->getHoldStatus() != NfcTagItem2::kHoldExpired)
            continue;
        auto anotherPan = [this, uid](int b) {
            const quint64 there = m_pans->getUidInBin(quint8(b));
            return there != 0 && there != uid;
        };
        const bool doublePan = bin < numberOfBins && hub->getProductPanSizeFromBinNumber(bin) == 2;
        if (!anotherPan(bin) && !(doublePan && anotherPan(bin ^ 1)))
            continue;
        rec->setHoldStatus(NfcTagItem2::kHoldEnded);
        rec->setActivationTimeStamp(now);
        hub->sendHoldStoppedEventToDbus(bin, uid, QStringLiteral("manual"),
                                        remainingSeconds(rec->getExpTime(), now));
        changed = true;
    }
    return changed;
}

// A pan that left a bin for another ends the old bin's hold, unless a pan of its own
// has been put there meanwhile.
bool MasterIoManager::endHoldsOfMovedPans(const Analysis& a)
{
    bool changed = false;
    for (auto it = a.movedAway.cbegin(); it != a.movedAway.cend(); ++it) {
        const quint8 old = quint8(it.key());
        const quint64 registered = m_pans->getUidInBin(old);
        if (a.hub->getTrayAlertStatus(old) || registered == 0 || registered == it.value())
            emit m_pans->stopBinTimer(old);
        if (registered != it.value())
            continue;
        m_pans->setUidInBin(old, 0);
        set_currentUID(old, 0);
        changed = true;
    }
    return changed;
}

// A pan is registered where its record is (and on the other half of its double pan). A
// double pan returned to its other half is registered on both; when it moves on, or its
// record is replaced, the half its record did not name would keep it, and would end the
// expired hold of the next pan on that pair.
bool MasterIoManager::forgetStaleRegistrations(const Analysis& a)
{
    bool changed = false;
    for (int bin = 0; bin < numberOfBins; ++bin) {
        const quint64 uid = m_pans->getUidInBin(quint8(bin));
        const NfcTagItem2* rec = uid ? m_pans->viewTagInfo2(uid) : nullptr;
        if (!rec)
            continue;
        const quint8 position = rec->getPosition();
        if (position == bin || a.hub->doTheseBinsMatch(quint8(bin), position))
            continue;
        m_pans->setUidInBin(quint8(bin), 0);
        changed = true;
    }
    return changed;
}

void MasterIoManager::reportHoldingList(const Analysis& a)
{
    const QString iot = a.hub->get_iotType();
    const bool kivo = iot == kivoIot;
    const qint64 nowMs = HoldClock::currentMSecsSinceEpoch();
    if (a.changed)
        savePreviousUIDs();
    if (kivo && (a.changed || nowMs - m_lastHoldingListChangeMs > holdingListRepeatMs)) {
        a.hub->holdingListChanged(QString::number((a.now + 500) / 1000));
        m_lastHoldingListChangeMs = nowMs;
    }
    if (iot == udpIot)
        m_pans->broadcastHoldingList();
}
