// The hub's multi-packet messages to and from the other controller of the cabinet.
#include "cabinetmanager.h"

#include "canbusmanager.h"
#include "configurationmanager.h"
#include "daypartmanager.h"
#include "holdclock.h"
#include "jsonnumber.h"
#include "masteriomanager.h"
#include "peerstatecheck.h"
#include "nfcmanager.h"
#include "traybarsc.h"
#include "trayrecordfile.h"

#include <QDataStream>
#include <QDebug>
#include <QtEndian>

#include <memory>

namespace {

// The record as it lies in memory on the controllers: packed, little-endian.
QByteArray encodeTrayInfo(const trayInfo& r)
{
    QByteArray out(TrayRecordFile::recordSize, '\0');
    char* p = out.data();
    p[0] = char(r.trayNumber);
    p[1] = char(r.activity);
    p[2] = char(r.dayPart);
    p[3] = char(r.isGroup);
    qToLittleEndian<qint32>(r.productId, p + 4);
    p[8] = char(r.groupIndex);
    qToLittleEndian<qint32>(r.remainingSeconds, p + 9);
    qToLittleEndian<qint64>(r.expiry, p + 13);
    return out;
}

trayInfo decodeTrayInfo(const QByteArray& data)
{
    const char* p = data.constData();
    trayInfo r;
    r.trayNumber = quint8(p[0]);
    r.activity = quint8(p[1]);
    r.dayPart = quint8(p[2]);
    r.isGroup = quint8(p[3]);
    r.productId = qFromLittleEndian<qint32>(p + 4);
    r.groupIndex = quint8(p[8]);
    r.remainingSeconds = qFromLittleEndian<qint32>(p + 9);
    r.expiry = qFromLittleEndian<qint64>(p + 13);
    return r;
}

// What a record on the link says beyond its 21 bytes: the milliseconds it had left when
// sent and, from a restating secondary, that it is the bin's state.
PeerStateCheck::Statement statementOf(const QByteArray& msg, const trayInfo& record)
{
    constexpr int msAt = TrayRecordFile::recordSize;
    constexpr int markAt = msAt + CabinetManager::recordMsLeftSize;
    PeerStateCheck::Statement said;
    said.activity = record.activity;
    said.remainingSeconds = record.remainingSeconds;
    said.msLeftGiven = msg.size() >= markAt;
    if (said.msLeftGiven)
        said.msLeft = qFromBigEndian<qint32>(msg.constData() + msAt);
    said.restatement = msg.size() > markAt
        && quint8(msg.at(markAt)) == CabinetManager::ownHoldStateMark;
    return said;
}

// The pan in the bin, behind a restatement's mark.
quint64 panBehind(const QByteArray& msg)
{
    constexpr int panAt = TrayRecordFile::recordSize + CabinetManager::recordMsLeftSize + 1;
    return msg.size() >= panAt + 8 ? qFromBigEndian<quint64>(msg.constData() + panAt) : 0;
}

QStringList textLines(const QByteArray* msg)
{
    return QString::fromUtf8(*msg).split(QLatin1Char('\n'));
}

} // namespace

void CabinetManager::wirePeerMultiPackets()
{
    // Direct: the handler owns the array it is given.
    connect(m_canbusManager, &CanbusManager::receivedMpm, this, &CabinetManager::processMpm);
}

void CabinetManager::processMpm(int mpmid, QByteArray* msg)
{
    if (!msg)
        return;
    const std::unique_ptr<QByteArray> owned(msg);
    if (msg->isEmpty()) {
        qWarning() << "this shouldn't happen! " << mpmid;
        return;
    }
    using Handler = void (CabinetManager::*)(QByteArray*);
    static const QHash<int, Handler> handlers = {
        { CanbusManager::JEX_MULTI_ZONEMONITORINFO, &CabinetManager::processZoneMonitorInfo },
        { CanbusManager::JEX_MULTI_DAYPART_INFO, &CabinetManager::processDayPartInfo },
        { CanbusManager::JEX_MULTI_TRAY_INFO, &CabinetManager::processTrayBarHoldingInfo },
        { CanbusManager::JEX_MULTI_RESTORE_TRAY_INFO,
          &CabinetManager::processRestoreTrayBarHoldingInfo },
        { CanbusManager::JEX_MULTI_FW_INFO, &CabinetManager::processFwInfo },
        { CanbusManager::JEX_MULTI_INSTALL_APP, &CabinetManager::processInstallApp },
        { CanbusManager::JEX_MULTI_BIN_PANID, &CabinetManager::processBinPanId },
        { CanbusManager::JEX_MULTI_OBJ_PROPERTY, &CabinetManager::processObjPropertyText },
        { CanbusManager::JEX_MULTI_NFC_DEREGISTER_TAG, &CabinetManager::processDeregisterTag },
        { CanbusManager::JEX_MULTI_TRAY_PANID, &CabinetManager::processBinPanId },
        { CanbusManager::JEX_MULTI_BINS_TARGET_TEMPS, &CabinetManager::processBinsTargetTemps },
        { CanbusManager::JEX_MULTI_HOLD_STOP_EVT, &CabinetManager::processHoldStoppedEvent },
        { CanbusManager::JEX_MULTI_SERIAL_MODEL_INFO, &CabinetManager::processSerialModelInfo },
        { CanbusManager::JEX_MULTI_UI_FW_INFO, &CabinetManager::processUiFwInfo },
        { CanbusManager::JEX_MULTI_HOLD_EXP_EVT, &CabinetManager::processHoldExpiredEvent },
    };
    const Handler handler = handlers.value(mpmid, nullptr);
    if (handler)
        (this->*handler)(msg);
}

// ---- Receiving ----

void CabinetManager::processZoneMonitorInfo(QByteArray* msg)
{
    QDataStream in(*msg);
    quint16 mode = 0;
    quint16 temperatures[maxBins] = {};
    in >> mode;
    for (quint16& t : temperatures)
        in >> t;
    if (in.status() != QDataStream::Ok) {
        reportBadPeerInput(QStringLiteral("zone monitor info of %1 bytes").arg(msg->size()));
        return;
    }
    m_masterIoManager->set_operatingMode(mode);
    for (int i = 0; i < maxBins; ++i)
        m_masterIoManager->setBinInfoListItem(i, temperatures[i]);
    m_masterIoManager->updateZonesFromBinInfoList();
}

void CabinetManager::processDayPartInfo(QByteArray* msg)
{
    if (!msg || msg->isEmpty())
        return;
    m_dayPartManager->set_nextDayPart(quint8(msg->at(0)));
}

bool CabinetManager::decodePeerTrayInfo(const QByteArray* msg, int kind, trayInfo* record)
{
    if (!msg || msg->size() < TrayRecordFile::recordSize) {
        reportBadPeerInput(QStringLiteral("holding record (kind %1) of %2 bytes")
                               .arg(kind)
                               .arg(msg ? msg->size() : 0));
        return false;
    }
    *record = decodeTrayInfo(*msg);
    if (!peerBinOk(record->trayNumber, "holding record"))
        return false;
    if (!peerHoldsBin(record->trayNumber, kind)) {
        reportBadPeerInput(QStringLiteral("holding record (kind %1) for bin %2, not the peer's")
                               .arg(kind)
                               .arg(record->trayNumber));
        return false;
    }
    return true;
}

// The secondary reports the holds of its own bins; the primary restores only those into
// the secondary. A record for any other bin would overwrite a hold the receiver owns.
bool CabinetManager::peerHoldsBin(int bin, int kind) const
{
    if (kind == CanbusManager::JEX_MULTI_TRAY_INFO)
        return m_iAmMaster && m_hasSecondaryDisplay && !isBinOnThisUI(quint8(bin));
    return m_uiRole == 2 && isBinOnThisUI(quint8(bin));
}

// The record takes the end the rule gives it, on this controller's clock, and never more
// time than its product allows.
void CabinetManager::takeRuledEnd(trayInfo& record, const PeerStateCheck::Kept& kept,
                                  const PeerStateCheck::Statement& said) const
{
    const qint64 now = HoldClock::currentMSecsSinceEpoch();
    record.expiry = PeerStateCheck::endOf(kept, said, now);
    if (record.activity > HOLD_ACTIVITY_PRODUCT_CHANGED)
        record.remainingSeconds = wholeSecondsLeft(record.expiry, now);
    limitToHoldTime(record, now);
}

void CabinetManager::processTrayBarHoldingInfo(QByteArray* msg)
{
    trayInfo record;
    if (!decodePeerTrayInfo(msg, CanbusManager::JEX_MULTI_TRAY_INFO, &record))
        return;
    const PeerStateCheck::Statement said = statementOf(*msg, record);
    // The end as the secondary stated it, in its clock: what the two compare, never a time
    // taken as ours.
    const qint64 statedExpiry = record.expiry;
    const trayInfo& stored = m_trayBarInfoList.at(record.trayNumber);
    const PeerStateCheck::Kept kept{ isHoldingCode(stored.activity), stored.expiry };
    switch (PeerStateCheck::verdict(kept, said)) {
    case PeerStateCheck::Verdict::Refuse:
        reportBadPeerInput(QStringLiteral("holding record of bin %1 with code %2 refused")
                               .arg(record.trayNumber)
                               .arg(record.activity));
        return;
    case PeerStateCheck::Verdict::KeepHold:
        qDebug() << "hold of bin" << record.trayNumber << "kept for the secondary's restore";
        return;
    case PeerStateCheck::Verdict::Take:
        break;
    }
    if (said.restatement && kept.holding && !isHoldingCode(record.activity))
        qDebug() << "bin" << record.trayNumber << "holds nothing on the secondary: stopped here";
    takeRuledEnd(record, kept, said);
    updateTrayBarHoldingInfo(record);
    m_statedExpiry[record.trayNumber] = statedExpiry;
    releasePansLeftAtPeerBin(record, said.restatement ? panBehind(*msg) : 0);
    if (said.restatement)
        return;
    if (record.activity == HOLD_ACTIVITY_STARTED)
        emit appHoldingStartedSignal(record);
    else if (record.activity == HOLD_ACTIVITY_DISCARD)
        emit holdingUpdateSignal(record);
    else if (record.activity == HOLD_ACTIVITY_STOPPED)
        emit appHoldingStoppedSignal(record);
}

// A pan whose release was lost would stay registered at a bin of the secondary that holds
// nothing, or another pan now: set in again, it would take its old hold back, and the
// holding list would still name it.
void CabinetManager::releasePansLeftAtPeerBin(const trayInfo& record, quint64 panInBin)
{
    if (!m_nfcEnabled)
        return;
    if (!isHoldingCode(record.activity))
        m_nfcManager->releaseHoldsAtBin(record.trayNumber, 0);
    else if (panInBin != 0)
        m_nfcManager->releaseHoldsAtBin(record.trayNumber, panInBin);
}

// Only a bin still unknown here takes the primary's copy of its hold; one the crew acted on
// since the start, or whose tray took an earlier hand-back, is this controller's truth, and
// the primary hears of it when the two compare. A tray that cannot take the hold yet leaves
// the bin unknown, so that the next hand-back restores it.
void CabinetManager::processRestoreTrayBarHoldingInfo(QByteArray* msg)
{
    trayInfo record;
    if (!decodePeerTrayInfo(msg, CanbusManager::JEX_MULTI_RESTORE_TRAY_INFO, &record))
        return;
    const PeerStateCheck::Statement said = statementOf(*msg, record);
    TrayBarSc* tray = getTrayPtr(record.trayNumber);
    if (!tray) {
        reportBadPeerInput(QStringLiteral("hand-back of bin %1, which this controller has not")
                               .arg(record.trayNumber));
        return;
    }
    // Asked for again, it would come the same: the bin is known as holding nothing.
    if (PeerStateCheck::verdict({}, said) != PeerStateCheck::Verdict::Take
        || !isHoldingCode(record.activity)) {
        const QString why = QStringLiteral("code %1 is no hold").arg(record.activity);
        reportBadPeerInput(QStringLiteral("hand-back of bin %1 refused: ").arg(record.trayNumber)
                           + why);
        m_peerStateCheck->refuseHandBack(record.trayNumber, why);
        return;
    }
    m_peerStateCheck->takeHandBack(record.trayNumber, [&] {
        takeRuledEnd(record, {}, said);
        return tray->offerRestore(record);
    });
}

// What every bin of this secondary holds, with the pan in it and the tray's state.
void CabinetManager::sendOwnHoldStates()
{
    for (TrayBarSc* tray : qAsConst(m_trays)) {
        const int bin = tray->get_binNumber();
        if (!isBinOnThisUI(quint8(bin)) || bin >= maxBins)
            continue;
        const trayInfo record = tray->currentHoldRecord();
        QByteArray behind(1, char(ownHoldStateMark));
        const quint64 pan = isHoldingCode(record.activity) ? tray->get_panId() : 0;
        char panBytes[8];
        qToBigEndian<quint64>(pan, panBytes);
        behind.append(panBytes, sizeof panBytes);
        m_statedExpiry[bin] = record.expiry;
        sendHoldRecord(CanbusManager::JEX_MULTI_TRAY_INFO, record, behind);
        sendTrayStateOf(bin, tray->get_trayState());
    }
}

void CabinetManager::processFwInfo(QByteArray* msg)
{
    using Setter = void (ConfigurationManager::*)(QString);
    static const Setter setters[] = {
        &ConfigurationManager::set_ioBoardFirmwareVersion0,
        &ConfigurationManager::set_ioBoardFirmwareVersion1,
        &ConfigurationManager::set_ioBoardFirmwareVersion2,
        &ConfigurationManager::set_ioBoardFirmwareVersion3,
        &ConfigurationManager::set_ioBoardFirmwareVersion4,
        &ConfigurationManager::set_readerFirmwareVersion1,
        &ConfigurationManager::set_readerFirmwareVersion2,
        &ConfigurationManager::set_iotSoftwareVersion,
        &ConfigurationManager::set_iotSdkVersion,
    };
    const QStringList lines = textLines(msg);
    const int count = qMin(lines.size(), int(std::size(setters)));
    for (int i = 0; i < count; ++i)
        (m_configManager->*setters[i])(lines.at(i));
}

void CabinetManager::processInstallApp(QByteArray* msg)
{
    install_applicationUpdate(QString::fromUtf8(*msg));
}

void CabinetManager::processBinPanId(QByteArray* msg)
{
    QDataStream in(*msg);
    qint8 bin = 0;
    quint64 panId = 0;
    in >> bin >> panId;
    if (in.status() != QDataStream::Ok) {
        reportBadPeerInput(QStringLiteral("bin pan id of %1 bytes").arg(msg->size()));
        return;
    }
    if (!peerBinOk(bin, "bin pan id"))
        return;
    if (TrayBarSc* tray = getTrayPtr(quint8(bin)))
        tray->set_panId(panId);
}

// Only a tray's hold time may be set this way: the text names objects and properties,
// and the peer must not reach anything else of ours.
void CabinetManager::processObjPropertyText(QByteArray* msg)
{
    const QString text = QString::fromUtf8(*msg);
    const int colon = text.indexOf(QLatin1Char(':'));
    const int equals = text.indexOf(QLatin1Char('='), colon + 1);
    if (colon < 0 || equals < 0) {
        reportBadPeerInput(QStringLiteral("object property text without ':' or '='"));
        return;
    }
    const QString object = text.left(colon);
    const QString property = text.mid(colon + 1, equals - colon - 1);
    bool ok = false;
    const int value = text.mid(equals + 1).toInt(&ok);
    TrayBarSc* tray = nullptr;
    for (TrayBarSc* t : qAsConst(m_trays)) {
        if (t->objectName() == object)
            tray = t;
    }
    if (!tray || property != QLatin1String("holdTime") || !ok) {
        reportBadPeerInput(QStringLiteral("object property text ") + text.left(64)
                           + QStringLiteral(" refused"));
        return;
    }
    tray->set_holdTime(value);
}

void CabinetManager::processDeregisterTag(QByteArray* msg)
{
    QDataStream in(*msg);
    quint64 uid = 0;
    in >> uid;
    if (in.status() != QDataStream::Ok) {
        reportBadPeerInput(QStringLiteral("tag release of %1 bytes").arg(msg->size()));
        return;
    }
    qDebug() << "rcvd de-register tag:  " << QString::number(uid, 16) << "; ";
    m_nfcManager->deregisterTag2(uid);
}

void CabinetManager::processBinsTargetTemps(QByteArray* msg)
{
    const int count = quint8(msg->at(0));
    const int bins = m_masterIoManager->get_binInfoList().size();
    const int limit = qMin(count, qMin(bins, (msg->size() - 1) / 2));
    if (limit < count)
        reportBadPeerInput(
            QStringLiteral("%1 bin targets announced, %2 used").arg(count).arg(limit));
    QDataStream in(msg->mid(1));
    for (int i = 0; i < limit; ++i) {
        quint16 temperature = 0;
        in >> temperature;
        m_masterIoManager->setBinTargetTemp(i, temperature);
    }
}

void CabinetManager::processHoldStoppedEvent(QByteArray* msg)
{
    QDataStream in(*msg);
    qint8 bin = 0;
    quint64 panId = 0;
    QString method;
    qint32 remaining = 0;
    in >> bin >> panId >> method >> remaining;
    if (in.status() != QDataStream::Ok) {
        reportBadPeerInput(QStringLiteral("hold stop event of %1 bytes").arg(msg->size()));
        return;
    }
    if (!peerBinOk(bin, "hold stop event"))
        return;
    emit event_holdStopped(QString::number(HoldClock::currentSecsSinceEpoch()),
                           catalogueName(getProductIDfromBinNumber(quint8(bin))),
                           QString::number(panId, 16), bin, method, remaining);
}

void CabinetManager::processSerialModelInfo(QByteArray* msg)
{
    const QStringList parts = textLines(msg);
    if (parts.size() < 2)
        return;
    m_configManager->set_serialNumber(parts.at(0));
    m_configManager->set_modelNumber(parts.at(1));
}

void CabinetManager::processUiFwInfo(QByteArray* msg)
{
    m_configManager->set_theOtherUiFwVersion(QString::fromUtf8(*msg));
}

void CabinetManager::processHoldExpiredEvent(QByteArray* msg)
{
    QDataStream in(*msg);
    qint8 bin = 0;
    quint64 panId = 0;
    in >> bin >> panId;
    if (in.status() != QDataStream::Ok) {
        reportBadPeerInput(QStringLiteral("hold expiry event of %1 bytes").arg(msg->size()));
        return;
    }
    if (peerBinOk(bin, "hold expiry event"))
        sendHoldExpiredEventToDbus(quint8(bin), panId);
}

// ---- Sending ----

void CabinetManager::sendTrayBarHoldingInfo(trayInfo ti)
{
    if (ti.trayNumber < maxBins)
        m_statedExpiry[ti.trayNumber] = ti.expiry;
    sendHoldRecord(CanbusManager::JEX_MULTI_TRAY_INFO, ti);
}

void CabinetManager::sendRestoreTrayBarHoldingInfo(trayInfo ti)
{
    sendHoldRecord(CanbusManager::JEX_MULTI_RESTORE_TRAY_INFO, ti);
}

// The record as the link lays it out, then the milliseconds it has left, both on this
// controller's clock, then whatever the caller puts behind. The milliseconds are taken
// again as the frames leave: a record queued behind a menu's files would otherwise give
// the peer the wait as extra hold time.
void CabinetManager::sendHoldRecord(int kind, const trayInfo& record, const QByteArray& behind)
{
    const bool holding = record.activity > HOLD_ACTIVITY_PRODUCT_CHANGED;
    const qint64 end = record.expiry;
    const auto msLeftNow = [holding, end] {
        QByteArray msLeft(recordMsLeftSize, '\0');
        qToBigEndian<qint32>(
            PeerStateCheck::msLeftOf(holding, end, HoldClock::currentMSecsSinceEpoch()),
            msLeft.data());
        return msLeft;
    };
    const QByteArray payload = encodeTrayInfo(record);
    sendMultiCanMessage(kind, payload + msLeftNow() + behind, payload.size(), msLeftNow);
}

void CabinetManager::sendBinPanId(quint8 bin, quint64 panId)
{
    qDebug() << "sending bin-panid: " << bin << ": " << QString::number(panId, 16);
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << qint8(bin) << panId;
    sendMultiCanMessage(CanbusManager::JEX_MULTI_BIN_PANID, payload);
}

void CabinetManager::sendDeregisterTag(qulonglong whichUid)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << quint64(whichUid);
    sendMultiCanMessage(CanbusManager::JEX_MULTI_NFC_DEREGISTER_TAG, payload);
}

void CabinetManager::sendHoldStoppedEventToMaster(uchar whichBin, qulonglong uid, QString method,
                                                  int timeRemaining)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << qint8(whichBin) << quint64(uid) << method << qint32(timeRemaining);
    sendMultiCanMessage(CanbusManager::JEX_MULTI_HOLD_STOP_EVT, payload);
}

void CabinetManager::sendHoldExpiredEventToMaster(uchar whichBin, qulonglong uid)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << qint8(whichBin) << quint64(uid);
    sendMultiCanMessage(CanbusManager::JEX_MULTI_HOLD_EXP_EVT, payload);
}

void CabinetManager::sendObjPropertyViaCanbus(QString theSender, QString prop, QString value)
{
    // One pass: none of the three may be read as a place marker.
    const QString text = QStringLiteral("%1:%2=%3").arg(theSender, prop, value);
    sendMultiCanMessage(CanbusManager::JEX_MULTI_OBJ_PROPERTY, text.toLocal8Bit());
}

void CabinetManager::sendTrayHoldTime(int ht)
{
    if (auto* tray = qobject_cast<TrayBarSc*>(sender()))
        sendObjPropertyViaCanbus(tray->objectName(), QStringLiteral("holdTime"),
                                 QString::number(ht));
}
