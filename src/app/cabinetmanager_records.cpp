// The holding records and the bin timers: the record file, its restore after a power
// interruption or a resync, the time limits on what comes in, and the bin timer commands.
#include "cabinetmanager.h"

#include "applicationversion.h"
#include "brisoltproxy.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "canthread.h"
#include "commandlineoptions.h"
#include "configurationmanager.h"
#include "daypartmanager.h"
#include "dbuscallercheck.h"
#include "eolcabinetlink.h"
#include "eoltesting.h"
#include "holdclock.h"
#include "jexdbusadapter.h"
#include "jexerrorcontroller.h"
#include "jexkivo.h"
#include "jexnetwork.h"
#include "jsonnumber.h"
#include "languagemodel.h"
#include "masteriomanager.h"
#include "masteriosimuilator.h"
#include "mastersync.h"
#include "menumanager.h"
#include "networkupdater.h"
#include "nfcmanager.h"
#include "nfcreadersimulator.h"
#include "platforminfo.h"
#include "qmlenumholders.h"
#include "qmodbusmaster.h"
#include "rs485serialport.h"
#include "cansendrequest.h"
#include "roleitemmodel.h"
#include "soundmanager.h"
#include "statetracer.h"
#include "sysroot.h"
#include "tempprobestatemanager.h"
#include "translator.h"
#include "traybarsc.h"
#include "trayrecordfile.h"
#include "virtualkeyinput.h"
#include "wifimonitor.h"
#include "wifistatsdatalog.h"
#include "zonemanager.h"

#include <QApplication>
#include <QDateTime>
#include <QDataStream>
#include <QDBusConnection>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSerialPort>
#include <QStateMachine>
#include <QUdpSocket>
#include <QtEndian>
#include <QtQml>
#include <limits>

void CabinetManager::wireHoldingRecords()
{
    if (m_iAmMaster && m_nfcEnabled) {
        connect(m_masterSync, &MasterSync::doHoldRestorationSignal, m_nfcManager,
                &NFCmanager::restoreNFC2);
        // After the pan table, before the reading starts (startNfcSubSystem comes next).
        connect(m_masterSync, &MasterSync::systemReadyForTrayHoldUpdates, m_masterIoManager,
                &MasterIoManager::initPreviousUIDs, Qt::QueuedConnection);
    }
    connect(m_masterSync, &MasterSync::doHoldRestorationSignal, this,
            &CabinetManager::readTrayBarHoldingInfo, Qt::QueuedConnection);
    connect(m_masterSync, &MasterSync::systemReadyForTrayHoldUpdates, this,
            &CabinetManager::set_holdRestoreReadyTrue, Qt::QueuedConnection);
    connect(m_masterSync, &MasterSync::setRestoreHoldingFlagSig, this,
            &CabinetManager::set_restoreHoldingFlag, Qt::QueuedConnection);
    connect(m_masterSync, &MasterSync::setHoldRestoreReadySig, this,
            &CabinetManager::set_holdRestoreReady, Qt::QueuedConnection);
    // A resynchronisation suspends the saves and restores again: what runs now must be
    // in the file first. Queued like the suspension, so it lands while saves are allowed.
    connect(m_masterSync, &MasterSync::saveHoldingRecordsSig, this,
            &CabinetManager::saveHoldingRecordsNow, Qt::QueuedConnection);
}

void CabinetManager::saveHoldingRecordsNow()
{
    m_trayInfoSaveSoonTimer.stop();
    writeTrayBarHoldingInfo();
}

QString CabinetManager::trayRecordFilePath() const
{
    return Sysroot::path(QStringLiteral("/root/trayBarInfo.txt"));
}

bool CabinetManager::isHoldingCode(int activity)
{
    return activity >= HOLD_ACTIVITY_STARTED && activity <= HOLD_ACTIVITY_DISCARD;
}

void CabinetManager::set_holdRestoreReadyTrue()
{
    set_holdRestoreReady(true);
}

void CabinetManager::updateTrayBarHoldingInfo(trayInfo ti)
{
    if (ti.trayNumber < m_trayBarInfoList.size()) {
        trayInfo& stored = m_trayBarInfoList[ti.trayNumber];
        if (ti.activity == HOLD_ACTIVITY_REFRESH)
            ti.activity = stored.activity;
        stored = ti;
        m_trayInfoSaveSoonTimer.start();
        bool holding = false;
        for (const trayInfo& r : qAsConst(m_trayBarInfoList))
            holding = holding || isHoldingCode(r.activity);
        set_activelyHolding(holding);
    } else {
        qWarning() << "holding record for tray" << ti.trayNumber << "outside the cabinet ignored";
    }
    m_useMapTimer.start();
}

void CabinetManager::updateTiListProdId(int productId)
{
    const QVariant bin = sender() ? sender()->property("binNumber") : QVariant();
    if (!bin.isValid())
        return;
    const int b = bin.toInt();
    if (b >= 0 && b < maxBins && b < m_trayBarInfoList.size())
        m_trayBarInfoList[b].productId = productId;
}

trayInfo CabinetManager::getTrayInfo(int bin) const
{
    if (bin < 0 || bin >= m_traysPerCabinet || bin >= m_trayBarInfoList.size())
        return trayInfo();
    return m_trayBarInfoList.at(bin);
}

qint64 CabinetManager::get_trayBarExpectedTime(int seconds) const
{
    return HoldClock::currentMSecsSinceEpoch() + qint64(seconds) * 1000;
}

void CabinetManager::writeTrayBarHoldingInfo()
{
    // Before the restore has read the file, writing would destroy the holds it keeps.
    if (!m_holdRestoreReady)
        return;
    m_trayInfoSavePeriodicTimer.start();
    saveRecordFile();
}

bool CabinetManager::saveRecordFile()
{
    return writeRecordFile(HoldClock::currentMSecsSinceEpoch(), m_trayBarInfoList);
}

bool CabinetManager::writeRecordFile(qint64 saveTimeMs, const QList<trayInfo>& records) const
{
    const QString path = trayRecordFilePath();
    if (TrayRecordFile::save(path, saveTimeMs, records))
        return true;
    qWarning() << " Unable to open " << path << " for writing ";
    return false;
}

// The record file as it stands; false, with the reason logged, when there is none to read.
bool CabinetManager::readRecordFile(TrayRecordFile::Contents& contents) const
{
    const QString path = trayRecordFilePath();
    QFile file(path);
    if (!file.exists()) {
        qDebug() << "readTrayBarHoldingInfo: file " << path << " not found!";
        return false;
    }
    if (file.size() == 0) {
        qDebug() << "readTrayBarHoldingInfo: file " << path << " exists but it is empty?!?";
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "readTrayBarHoldingInfo: Unable to open " << path << " for reading";
        return false;
    }
    const bool readable =
        TrayRecordFile::decode(file.readAll(), m_trayBarInfoList.size(), contents);
    file.close();
    if (!readable)
        qWarning() << "readTrayBarHoldingInfo: file " << path << " too short for a save time";
    return readable;
}

// The records keep wall-clock ends. Once the clock has been set (date page, the other
// controller, NTP), every end and the file's save time move by the same step, as the
// pans' ends do, so that no restart afterwards adds or takes away hold time. A clock that
// was not set moves nothing. `setNowMs` is the time on the clock as set: the file is
// written as of it.
void CabinetManager::shiftHoldingRecords(qint64 stepMs, qint64 setNowMs)
{
    if (stepMs == 0)
        return;
    qDebug() << "clock step of" << stepMs << "ms: holding records follow";
    shiftExpiries(m_trayBarInfoList, stepMs);
    if (!m_holdRecordsRestored) {
        // The file still holds what the restore is to read.
        shiftRecordFile(stepMs);
        return;
    }
    // During a resynchronisation its restore writes what memory holds.
    if (m_holdRestoreReady) {
        m_trayInfoSaveSoonTimer.stop();
        writeRecordFile(setNowMs, m_trayBarInfoList);
    }
}

// A record never given an end (0) keeps none.
void CabinetManager::shiftExpiries(QList<trayInfo>& records, qint64 stepMs)
{
    for (trayInfo& r : records) {
        if (r.expiry != 0)
            r.expiry = JsonNumber::added(r.expiry, stepMs);
    }
}

void CabinetManager::shiftRecordFile(qint64 stepMs)
{
    TrayRecordFile::Contents contents;
    if (!readRecordFile(contents))
        return;
    shiftExpiries(contents.records, stepMs);
    writeRecordFile(JsonNumber::added(contents.saveTimeMs, stepMs), contents.records);
}

void CabinetManager::readTrayBarHoldingInfo()
{
    // Only the first restore, at start-up, takes the holds from the file. A later one (a
    // resynchronisation with the other controller) comes after the saves were suspended
    // while touches, pans and commands went on changing the records: the records in
    // memory are what runs, and the file is brought up to them.
    const bool fromMemory = m_holdRecordsRestored;
    m_holdRecordsRestored = true;
    bool expired = false;
    if (fromMemory)
        saveRecordFile();
    else if (!mergeRecordFile(&expired))
        return;
    handRestoredHoldsBack(expired);
}

// Takes the holds the file keeps into the records; false when it has none to give.
bool CabinetManager::mergeRecordFile(bool* expired)
{
    TrayRecordFile::Contents contents;
    if (!readRecordFile(contents))
        return false;
    const qint64 age = HoldClock::currentMSecsSinceEpoch() - contents.saveTimeMs;
    *expired = age > restoreMaxAgeMs;
    for (int i = 0; i < contents.records.size(); ++i) {
        const trayInfo& r = contents.records.at(i);
        if (r.trayNumber != i) {
            qWarning() << "readTrayBarHoldingInfo: record" << i << "names tray" << r.trayNumber
                       << "- ignored";
            continue;
        }
        if (!*expired && isHoldingCode(r.activity))
            m_trayBarInfoList[i] = r;
    }
    return true;
}

void CabinetManager::handRestoredHoldsBack(bool expired)
{
    bool holding = false;
    for (int i = 0; i < m_trayBarInfoList.size(); ++i) {
        if (isHoldingCode(m_trayBarInfoList.at(i).activity)) {
            qDebug() << "readTrayBarHoldingInfo" << i << m_trayBarInfoList.at(i).activity;
            holding = true;
        }
    }
    set_activelyHolding(holding);
    calculateRemainingTimeForHoldingRestore(expired);
    updateUseMap2();
    for (const trayInfo& r : qAsConst(m_trayBarInfoList)) {
        if (isHoldingCode(r.activity) && isBinOnThisUI(r.trayNumber))
            emit restoreTrayInfoSignal(r);
    }
    m_handedBackBins = handPeerHoldsBack();
    if (holding) {
        set_restoreHoldingFlag(true);
        m_dayPartManager->loadDefaultDayPart();
    }
}

void CabinetManager::calculateRemainingTimeForHoldingRestore(bool expire)
{
    if (expire) {
        if (m_nfcManager)
            m_nfcManager->setAllTagExpirationsToInvalid();
        return;
    }
    const qint64 nowMs = HoldClock::currentMSecsSinceEpoch();
    for (trayInfo& r : m_trayBarInfoList) {
        if (r.trayNumber > m_traysPerCabinet || r.activity == HOLD_ACTIVITY_STOPPED)
            continue;
        r.remainingSeconds = wholeSecondsLeft(r.expiry, nowMs);
        limitToHoldTime(r, nowMs);
    }
}

// Whole seconds begun until `expiry`, so that the countdown's first tick can come when the
// part of a second the expiry keeps has passed (the tray takes it from the expiry); after
// the end, the whole seconds since. A damaged expiry saturates rather than overflows.
qint32 CabinetManager::wholeSecondsLeft(qint64 expiry, qint64 nowMs)
{
    const qint64 leftMs = JsonNumber::subtracted(expiry, nowMs);
    const qint64 remaining = leftMs > 0 ? JsonNumber::added(leftMs, 999) / 1000
                                        : -(JsonNumber::subtracted(0, leftMs) / 1000);
    return qint32(qBound<qint64>(std::numeric_limits<qint32>::min(), remaining,
                                 std::numeric_limits<qint32>::max()));
}

// The full hold time of the product a record names (the loaded member of a group), or -1
// when the catalogue does not have it.
int CabinetManager::holdTimeOfRecord(const trayInfo& record) const
{
    if (!m_menuManager)
        return -1;
    int productId = record.productId;
    if (record.isGroup) {
        const QStringList members =
            m_menuManager->getProductGroupPList(record.productId).toStringList();
        productId = record.groupIndex < members.size() ? members.at(record.groupIndex).toInt()
                                                       : 0;
    }
    if (m_menuManager->getProductIndex(productId) <= 0)
        return -1;
    return int(qMin<uint>(getProductHoldTime(productId), uint(std::numeric_limits<int>::max())));
}

// A hold never has more time left than its product allows, whatever the clock that wrote
// its expiry said (a board that started before its clock was set, a clock set back, the
// other controller's clock).
void CabinetManager::limitToHoldTime(trayInfo& record, qint64 nowMs) const
{
    const int limit = holdTimeOfRecord(record);
    if (limit < 0 || record.remainingSeconds <= limit)
        return;
    qWarning() << "hold of bin" << record.trayNumber << "had" << record.remainingSeconds
               << "s left, more than its product's" << limit << "s: limited";
    record.remainingSeconds = limit;
    record.expiry = nowMs + qint64(limit) * 1000;
}

void CabinetManager::updateUseMap2()
{
    m_useMap.clear();
    const qint64 now = HoldClock::currentMSecsSinceEpoch();
    for (const trayInfo& r : qAsConst(m_trayBarInfoList)) {
        if (r.activity < HOLD_ACTIVITY_STARTED || r.activity > HOLD_ACTIVITY_BIN_TIMER_STARTED
            || r.expiry <= now)
            continue;
        const int product = getProductIDfromBinNumber(r.trayNumber);
        auto it = m_useMap.find(product);
        if (it != m_useMap.end() && r.expiry >= it->expiry)
            continue;
        binUsageInfo_struct use;
        use.bin = r.trayNumber;
        use.productId = product;
        use.remainingSeconds = r.remainingSeconds;
        use.expiry = r.expiry;
        m_useMap.insert(product, use);
    }
    updateAllUseMap2();
}

void CabinetManager::updateAllUseMap2()
{
    quint8 flags[maxBins] = {};
    if (m_configManager && m_configManager->get_useFirstEnabled()) {
        for (const binUsageInfo_struct& use : qAsConst(m_useMap)) {
            if (use.bin < m_traysPerCabinet && use.bin < maxBins)
                flags[use.bin] = 1;
        }
    } else {
        const int bins = qMin(m_trayBarInfoList.size(), int(maxBins));
        for (int bin = 0; bin < bins; ++bin) {
            const int a = m_trayBarInfoList.at(bin).activity;
            flags[bin] = (a >= HOLD_ACTIVITY_STARTED && a <= HOLD_ACTIVITY_BIN_TIMER_STARTED)
                    || a == HOLD_ACTIVITY_REFRESH;
        }
    }
    quint32 mask = 0;
    for (int bin = 0; bin < m_traysPerCabinet && bin < maxBins; ++bin) {
        if (TrayBarSc* tray = getTrayPtr(quint8(bin)))
            tray->set_useBin(flags[bin] != 0);
        m_binUseFlags[bin] = flags[bin];
        if (flags[bin])
            mask |= 1u << bin;
    }
    if (m_hasMirrorDisplay || m_hasSecondaryDisplay)
        sendBinsToUse(mask);
}

bool CabinetManager::getBinUseFlag(int bin) const
{
    return binInCabinet(bin) && m_binUseFlags[bin] != 0;
}

// A double pan over an even/odd pair runs its hold on the even bin.
int CabinetManager::pairedBin(quint8 bin) const
{
    if (m_nfcEnabled && getProductPanSizeFromBinNumber(bin) == 2)
        return bin & ~1;
    return bin;
}

bool CabinetManager::binOnPeer(quint8 bin) const
{
    return !m_iAmMaster || !isBinOnThisUI(bin);
}

void CabinetManager::startBinTimer(quint8 whichBin, int timeVal, quint64 panId)
{
    if (!binInCabinet(whichBin)) {
        qWarning() << "bin timer start for bin" << whichBin << "outside the cabinet ignored";
        return;
    }
    const quint8 bin = quint8(pairedBin(whichBin));
    indicateNfcTagDetected(bin, false);
    if (binOnPeer(bin)) {
        sendBinPanId(bin, panId);
        sendStartBinTimer(bin, timeVal);
        return;
    }
    TrayBarSc* tray = getTrayPtr(bin);
    if (!tray)
        return;
    tray->set_panId(panId);
    timeVal = tray->limitedToHoldTime(timeVal);
    tray->set_remainingTime(timeVal);
    if (timeVal < 1)
        emit tray->trayDiscard();
    else
        tray->trayInserted();
    tray->holdingActivityUpdate(HOLD_ACTIVITY_BIN_TIMER_STARTED);
}

void CabinetManager::stopBinTimer(quint8 whichBin)
{
    if (!binInCabinet(whichBin)) {
        qWarning() << "bin timer stop for bin" << whichBin << "outside the cabinet ignored";
        return;
    }
    const quint8 bin = quint8(pairedBin(whichBin));
    if (binOnPeer(bin)) {
        sendStopBinTimer(bin);
        return;
    }
    if (TrayBarSc* tray = getTrayPtr(bin))
        emit tray->trayRemoved();
}

void CabinetManager::registerTagAtTimerUsingBin(quint64 taguid, int whichBin)
{
    if (!binInCabinet(whichBin)) {
        qWarning() << "tag registration for bin" << whichBin << "outside the cabinet ignored";
        return;
    }
    const quint8 bin = quint8(pairedBin(quint8(whichBin)));
    // The bins a controller shows come from the cabinet's layout, not from a fixed
    // split: a single controller may show all 20.
    if (binOnPeer(bin)) {
        sendBinPanId(bin, taguid);
        return;
    }
    if (TrayBarSc* tray = getTrayPtr(bin))
        tray->set_panId(taguid);
}

void CabinetManager::setTagUidAtTrayTimer(quint8 binNum, quint64 uid)
{
    if (!binInCabinet(binNum)) {
        qWarning() << "pan id for bin" << binNum << "outside the cabinet ignored";
        return;
    }
    if (!isBinOnThisUI(binNum)) {
        sendBinPanId(binNum, uid);
        return;
    }
    if (TrayBarSc* tray = getTrayPtr(binNum))
        tray->set_panId(uid);
}

void CabinetManager::cancelAllHolding()
{
    for (TrayBarSc* tray : qAsConst(m_trays))
        emit tray->cancelHolding();
    if (m_iAmMaster) {
        sendCancelAllHolding();
        if (m_nfcEnabled && m_nfcManager)
            m_nfcManager->resetNFC2();
    }
    m_defaultDayPartTimer.start();
}

void CabinetManager::clearHoldingHistory()
{
    if (QFile::exists(QStringLiteral("SavedHash.dat"))) {
        qDebug() << "Hash file found... erasing";
        QFile::remove(QStringLiteral("SavedHash.dat"));
    }
    if (QFile::exists(trayRecordFilePath())) {
        qDebug() << "trayBarInfo.txt file found... erasing";
        QFile::remove(trayRecordFilePath());
    }
    Sysroot::syncDetached();
}

void CabinetManager::notifyZonesOfBrokenLinkStatus(bool broken)
{
    for (ZoneManager* zone : qAsConst(m_zones)) {
        if (broken)
            zone->setErrorFlags(ZoneManager::ZE_PRIMARY_IO_COMM_LOSS);
        else
            zone->clearErrorFlags(ZoneManager::ZE_PRIMARY_IO_COMM_LOSS);
    }
}

void CabinetManager::notifyZonesOfBrokenCanLinkStatus(bool broken)
{
    // No peer is left to wait for: its restore box must not block this screen.
    if (broken)
        emit holdRestorationDialogBlockEnabled(false);
    if (m_iAmMaster) {
        if (!m_hasSecondaryDisplay)
            return;
        // A lost link ends no hold here: the secondary's records stay, their expiries
        // counting on. A secondary that restarted gets them back at the next sync; one
        // that stayed up restates what its bins hold once the two compare again, and that
        // replaces them.
        updateUseMap2();
        return;
    }
    for (ZoneManager* zone : qAsConst(m_zones)) {
        if (broken)
            zone->setErrorFlags(ZoneManager::ZE_PRIMARY_UI_COMM_LOSS);
        else
            zone->clearErrorFlags(ZoneManager::ZE_PRIMARY_UI_COMM_LOSS);
    }
}

void CabinetManager::sendHoldStartedEventToDbus(quint8 bin, quint64 panId, QString method)
{
    if (!binInCabinet(bin))
        return;
    const qint64 secs = (HoldClock::currentMSecsSinceEpoch() + 500) / 1000;
    emit event_holdStarted(QString::number(secs), catalogueName(getProductIDfromBinNumber(bin)),
                           QString::number(panId, 16), bin, method);
}

// The seconds are counted again as the frame leaves: queued behind a menu's files, the
// start would otherwise give the peer the wait as extra hold time. A start at its end
// already (a discard) says so as it is.
void CabinetManager::sendStartBinTimer(quint8 bin, int seconds)
{
    const auto secondsField = [](qint32 value) {
        QByteArray field(4, '\0');
        qToBigEndian<qint32>(value, field.data());
        return field;
    };
    QByteArray message;
    message.append(char(CanbusManager::JEXMSGSINGLE_NFC_START_BIN_TIMER));
    message.append(char(bin));
    message.append(secondsField(seconds));
    if (seconds < 1) {
        sendSingleCanMessage(message);
        return;
    }
    const qint64 end = HoldClock::monotonicMs() + qint64(seconds) * 1000;
    sendStampedCanMessage(message, 2, [end, secondsField] {
        const qint64 left = (end - HoldClock::monotonicMs() + 500) / 1000;
        return secondsField(qint32(left));
    });
}

void CabinetManager::sendStopBinTimer(quint8 bin)
{
    QByteArray message;
    message.append(char(CanbusManager::JEXMSGSINGLE_NFC_STOP_BIN_TIMER));
    message.append(char(bin));
    sendSingleCanMessage(message);
}

void CabinetManager::sendCancelAllHolding()
{
    sendSingleCanMessage(QByteArray(1, char(CanbusManager::JEXMSGSINGLE_ZQ_CANCEL_ALL_HOLDING)));
}

void CabinetManager::sendBinsToUse(quint32 mask)
{
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << quint8(CanbusManager::JEXMSGSINGLE_BINS_2_USE) << mask;
    sendSingleCanMessage(message);
}
