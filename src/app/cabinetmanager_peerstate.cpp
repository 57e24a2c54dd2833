// The hub's side of the agreement of the two controllers on every bin: the rows each side
// builds of the bins it owns and of its copy of the peer's, the digests in the roll call and
// its answer, and the restatement of this controller's bins when the peer's copy stays apart.
#include "cabinetmanager.h"

#include "canbusmanager.h"
#include "holdclock.h"
#include "mastersync.h"
#include "peerstatecheck.h"
#include "traybarsc.h"

#include <QDataStream>

#include <algorithm>

namespace {

QList<TrayBarSc*> byBin(QList<TrayBarSc*> trays)
{
    std::sort(trays.begin(), trays.end(), [](TrayBarSc* a, TrayBarSc* b) {
        return a->get_binNumber() < b->get_binNumber();
    });
    return trays;
}

// One row of a bin of the secondary, built alike by both sides: whether it holds, what,
// the end of its hold as the secondary stated it, and the tray's state.
void appendSecondaryRow(QDataStream& out, const trayInfo& record, bool holding,
                        qint64 statedExpiry, int trayState)
{
    out << quint8(record.trayNumber) << quint8(holding) << quint8(record.isGroup)
        << qint32(record.productId) << quint8(record.groupIndex)
        << qint64(holding ? statedExpiry : 0) << qint32(trayState);
}

} // namespace

void CabinetManager::wirePeerStateCheck()
{
    m_peerStateCheck = new PeerStateCheck(this);
    m_peerStateCheck->setRows([this] { return ownBinRows(); }, [this] { return copyBinRows(); });
    connect(m_peerStateCheck, &PeerStateCheck::restateOwnBins, this,
            &CabinetManager::restateOwnBins);
    connect(m_peerStateCheck, &PeerStateCheck::askForWhatLacks, this,
            &CabinetManager::askPeerForWhatLacks);
    connect(m_peerStateCheck, &PeerStateCheck::sayRefusal, this,
            &CabinetManager::sayPeerMenuRefused);
    connect(m_peerStateCheck, &PeerStateCheck::sendOwnMenu, this,
            &CabinetManager::sendOwnMenuAgain);
    connect(m_peerStateCheck, &PeerStateCheck::ownMenuHandedOver, this,
            &CabinetManager::ownMenuHandedOver);
    connect(m_masterSync, &MasterSync::canLinkBrokenChanged, m_peerStateCheck, [this](bool lost) {
        if (lost)
            m_peerStateCheck->linkDeclaredLost();
    });
    if (m_iAmMaster) {
        // The primary's bins are the truth once its restore is over, until the next sync.
        connect(m_masterSync, &MasterSync::setHoldRestoreReadySig, m_peerStateCheck,
                &PeerStateCheck::setOwnStateTrusted);
        connect(m_masterSync, &MasterSync::systemReadyForTrayHoldUpdates, m_peerStateCheck,
                [this] { m_peerStateCheck->setOwnStateTrusted(true); });
        return;
    }
    connect(m_canbusManager, &CanbusManager::receivedFileLostMpm, m_peerStateCheck,
            &PeerStateCheck::messageLost);
    QList<int> ownBins;
    if (m_uiRole == 2) {
        for (TrayBarSc* tray : qAsConst(m_trays)) {
            const int bin = tray->get_binNumber();
            if (isBinOnThisUI(quint8(bin)) && bin < maxBins)
                ownBins.append(bin);
        }
        wireCrewActions();
    }
    m_peerStateCheck->learnAfterStart(ownBins);
    resumeOwnMenuHandOver();
}

// What the crew does to a bin of this secondary makes it the bin's truth from then on: a
// touch, a cancel, a pan taken out or put in (the primary's reader, by way of the link).
void CabinetManager::wireCrewActions()
{
    for (TrayBarSc* tray : qAsConst(m_trays)) {
        const int bin = tray->get_binNumber();
        const auto acted = [this, bin] { m_peerStateCheck->crewActed(bin); };
        connect(tray, &TrayBarSc::userClicked, m_peerStateCheck, acted);
        connect(tray, &TrayBarSc::cancelHolding, m_peerStateCheck, acted);
        connect(tray, &TrayBarSc::trayRemoved, m_peerStateCheck, acted);
        connect(tray, &TrayBarSc::trayDiscard, m_peerStateCheck, acted);
    }
}

QByteArray CabinetManager::ownBinRows() const
{
    if (m_uiRole == 1 && m_hasMirrorDisplay)
        return mirrorRows();
    if (m_uiRole == 2)
        return secondaryTrayRows();
    return QByteArray();
}

QByteArray CabinetManager::copyBinRows() const
{
    if (m_uiRole == 3)
        return mirrorRows();
    if (m_uiRole == 1 && m_hasSecondaryDisplay)
        return secondaryRecordRows();
    return QByteArray();
}

// What a tray shows, as the primary's trays send it to the mirror property by property;
// the count and the live temperatures are left out (they follow every second anyway).
QByteArray CabinetManager::mirrorRows() const
{
    QByteArray rows;
    QDataStream out(&rows, QIODevice::WriteOnly);
    for (TrayBarSc* tray : byBin(m_trays)) {
        out << quint8(tray->get_binNumber()) << qint32(tray->get_trayState())
            << qint32(tray->get_productId()) << quint8(tray->get_holding())
            << qint32(tray->get_holdTime()) << qint32(tray->get_holdTemperature())
            << quint8(tray->get_useBin()) << qint32(tray->get_groupID())
            << qint32(tray->get_groupIndex()) << quint64(tray->get_panId());
    }
    return rows;
}

QByteArray CabinetManager::secondaryTrayRows() const
{
    QByteArray rows;
    QDataStream out(&rows, QIODevice::WriteOnly);
    for (TrayBarSc* tray : byBin(m_trays)) {
        const int bin = tray->get_binNumber();
        if (!isBinOnThisUI(quint8(bin)) || bin >= maxBins)
            continue;
        const trayInfo record = tray->currentHoldRecord();
        appendSecondaryRow(out, record, isHoldingCode(record.activity), m_statedExpiry[bin],
                           tray->get_trayState());
    }
    return rows;
}

QByteArray CabinetManager::secondaryRecordRows() const
{
    QByteArray rows;
    QDataStream out(&rows, QIODevice::WriteOnly);
    const int bins = qMin(qMin(m_traysPerCabinet, maxBins), int(m_trayBarInfoList.size()));
    for (int bin = 0; bin < bins; ++bin) {
        const trayInfo& record = m_trayBarInfoList.at(bin);
        if (!isBinOnThisUI(quint8(bin)))
            appendSecondaryRow(out, record, isHoldingCode(record.activity), m_statedExpiry[bin],
                               m_trayStates[bin]);
    }
    return rows;
}

// The peer's copy stayed apart from what this controller holds: it says it all again. A
// restatement is no event: the records say what the bins hold, and the screen's setters
// change nothing that is already right.
void CabinetManager::restateOwnBins()
{
    if (m_uiRole == 2) {
        sendOwnHoldStates();
        return;
    }
    if (m_uiRole == 1 && m_hasMirrorDisplay)
        resendTraysToMirror();
}

// A repair is no start: nothing is restored or reloaded here, no day part is chosen, no
// prompt or box is shown on either screen; the peer gets what it lacks and the end mark
// that tells it the answer is complete. A request that comes while this controller
// synchronises is answered by that synchronisation.
void CabinetManager::answerRepairRequest(quint8 lacks)
{
    if (!m_holdRestoreReady || !m_masterSync->get_slaveUIfound()) {
        qDebug() << "repair request while synchronising: the synchronisation answers it";
        return;
    }
    const bool holds = lacks & PeerStateCheck::LacksHolds;
    const bool menu = lacks & PeerStateCheck::LacksMenu;
    qDebug() << "repair request answered: holds" << holds << "menu" << menu;
    if (holds && m_hasMirrorDisplay)
        resendTraysToMirror();
    const quint32 handedBack = holds ? handPeerHoldsBack() : 0;
    sendSyncEndSettings(handedBack | repairAnswerMark | (menu ? menuFollowsMark : 0));
    if (menu)
        sendMenuFilesToPeer();
}

// The holds this primary keeps for a secondary's bins go back to it, each record with the
// time it has left; the bins handed back, as bits.
quint32 CabinetManager::handPeerHoldsBack()
{
    quint32 handedBack = 0;
    const qint64 nowMs = HoldClock::currentMSecsSinceEpoch();
    for (trayInfo r : qAsConst(m_trayBarInfoList)) {
        if (!isHoldingCode(r.activity) || isBinOnThisUI(r.trayNumber))
            continue;
        r.remainingSeconds = wholeSecondsLeft(r.expiry, nowMs);
        sendRestoreTrayBarHoldingInfo(r);
        if (r.trayNumber < maxBins)
            handedBack |= 1u << r.trayNumber;
    }
    return handedBack;
}
