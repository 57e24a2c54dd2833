// The hub's object-property and object-action messages: a primary keeps its mirror
// display's trays and zones in step, and the mirror's touches come back to the primary.
#include "cabinetmanager.h"

#include "canbusmanager.h"
#include "mastersync.h"
#include "masteriomanager.h"
#include "menumanager.h"
#include "nfcmanager.h"
#include "soundmanager.h"
#include "traybarsc.h"
#include "zonemanager.h"

#include <QDataStream>
#include <QDebug>
#include <QtEndian>

namespace {

// These numbers travel between the controllers, so both ends must agree on them. Only ids the code
// singles out have names. The other ids from 1 to 20 stand as plain numbers in the send slots and
// the two setter tables, and a new one must also fit the length and zone tests below.
enum ObjectProperty_enum {
    PROP_TRAY_STATE = 1,
    PROP_HOLD_TEMP = 5,
    PROP_ACTUAL_TEMP = 7,
    PROP_BIN_ACTUAL_FAN = 18,
    PROP_BIN_TARGET_FAN = 19,
    PROP_AMBIENT_TEMP = 20,
};

// Actions 1 to 6 name a bin and pass through one range and length check on arrival. Actions 7 and
// 8 name none and are handled ahead of that check, so a new action with a bin cannot simply be
// numbered 9.
enum ObjectAction_enum {
    ACTION_CLICK = 1,
    ACTION_CANCEL_HOLDING = 2,
    ACTION_SELECT_SUB_PRODUCT = 3,
    ACTION_LOAD_PRODUCT = 4,
    ACTION_CLOSE_CANCEL_PANEL = 5,
    ACTION_DISABLE_GROUP_SELECTION = 6,
    ACTION_AMBIENT_ALARM = 7,
    ACTION_CLEAR_AMBIENT_ALARM = 8,
};

// Sender and receiver both take the width of a value from here, so a change on one controller
// alone would shift what the other reads. Such a value arrives unsigned: a state of -1 would come
// out as 255.
bool isOneByteProperty(int id)
{
    return id == 1 || id == 3 || id == 8 || id == 10 || id == 12 || id == 17;
}

bool isZoneProperty(int id)
{
    // Must list exactly the ids that zoneSetter knows, because the receiver calls that setter
    // without a null test.
    return (id >= 10 && id <= 13) || id == 17;
}

int propertyLength(int id)
{
    // Code, id and value make 6 bytes for the ambient temperature, which names no object. The
    // others add an object byte: 3 + 1 = 4 for a short value, 3 + 4 = 7 for a long one.
    return id == PROP_AMBIENT_TEMP ? 6 : isOneByteProperty(id) ? 4 : 7;
}

int actionLength(int id)
{
    // Three bytes hold code, id and bin. The sub-product adds a four-byte index (7), and the
    // product load a four-byte number and a flag byte (8).
    return id == ACTION_SELECT_SUB_PRODUCT ? 7 : id == ACTION_LOAD_PRODUCT ? 8 : 3;
}

void appendBigEndian(QByteArray& message, qint32 value)
{
    // 300 becomes the bytes 0, 0, 1, 44. The length is passed to append because a zero byte would
    // otherwise end the text early.
    char bytes[4];
    qToBigEndian(value, bytes);
    message.append(bytes, 4);
}

using TraySetter = void (*)(TrayBarSc*, qint32);

TraySetter traySetter(int id)
{
    // Covers 2 to 9 and 14 to 16. The receiver branches off every other id from 1 to 20 before it
    // looks here and calls the result unchecked, so an id removed here needs a branch there. The
    // lambdas capture nothing, which lets them convert to plain function pointers.
    switch (id) {
    case 2: return [](TrayBarSc* t, qint32 v) { t->set_productIdFromMaster(v); };
    case 3: return [](TrayBarSc* t, qint32 v) { t->set_holdingFromMaster(v != 0); };
    case 4: return [](TrayBarSc* t, qint32 v) { t->set_holdTime(v); };
    case 5: return [](TrayBarSc* t, qint32 v) { t->set_holdTemperature(v); };
    case 6: return [](TrayBarSc* t, qint32 v) { t->set_remainingTimeFromMaster(v); };
    case 7: return [](TrayBarSc* t, qint32 v) { t->set_actualTemperatureFromMaster(v); };
    case 8: return [](TrayBarSc* t, qint32 v) { t->set_useBin(v != 0); };
    case 9: return [](TrayBarSc* t, qint32 v) { t->set_groupIndexFromMaster(v); };
    case 14: return [](TrayBarSc* t, qint32 v) { t->set_groupID(v); };
    case 15: return [](TrayBarSc* t, qint32 v) { t->set_targetFanSpeed(v); };
    case 16: return [](TrayBarSc* t, qint32 v) { t->set_actualFanSpeed(v); };
    default: return nullptr;
    }
}

using ZoneSetter = void (*)(ZoneManager*, qint32);

ZoneSetter zoneSetter(int id)
{
    // Its cases are the ids isZoneProperty accepts; the two have to change together.
    switch (id) {
    case 10: return [](ZoneManager* z, qint32 v) { z->set_tempError(v != 0); };
    case 11: return [](ZoneManager* z, qint32 v) { z->set_tempStatus(v); };
    case 12: return [](ZoneManager* z, qint32 v) { z->set_disabledFlag(v != 0); };
    // The flags crossed as a signed number; the cast back restores all 32 bits, the top one
    // included.
    case 13: return [](ZoneManager* z, qint32 v) { z->set_errorFlags(uint(v)); };
    case 17: return [](ZoneManager* z, qint32 v) { z->set_currentDayPart(v); };
    default: return nullptr;
    }
}

} // namespace

// ---- Wiring ----

void CabinetManager::wireMirrorForwarding()
{
    // A queued connection can carry a custom type only if it is registered, so this comes before
    // the connects.
    qRegisterMetaType<trayInfo>("trayInfo");
    // The role decides the direction: role 1 sends its trays' values to a mirror, roles 2 and 3
    // report to the primary. A primary without a mirror connects no tray here.
    const bool toMirror = m_uiRole == 1 && m_hasMirrorDisplay;
    for (TrayBarSc* tray : qAsConst(m_trays)) {
        if (toMirror)
            wireTrayToMirror(tray);
        else if (m_uiRole == 2 || m_uiRole == 3)
            wireTrayToPrimary(tray);
    }
    if (toMirror) {
        for (ZoneManager* zone : qAsConst(m_zones))
            wireZoneToMirror(zone);
    }
    // Called for every role, since it tests the roles itself.
    wireBinValuesToPeer();
}

// Every change of a primary's tray is shown on its mirror.
void CabinetManager::wireTrayToMirror(TrayBarSc* tray)
{
    using C = CabinetManager;
    using T = TrayBarSc;
    // The slots learn which tray changed from sender(), so they must be reached through a signal;
    // a plain call would send nothing.
    connect(tray, &T::productIdChanged, this, &C::sendProductIdToRemoteDisplay);
    connect(tray, &T::holdingChanged, this, &C::sendHoldingToRemoteDisplay);
    connect(tray, &T::holdTimeChanged, this, &C::sendHoldTimeToRemoteDisplay);
    connect(tray, &T::remainingTimeChanged, this, &C::sendRemainingTimeToRemoteDisplay);
    connect(tray, &T::actualTemperatureChanged, this, &C::sendActualTemperatureToRemoteDisplay);
    connect(tray, &T::useBinChanged, this, &C::sendUseBinToRemoteDisplay);
    connect(tray, &T::groupIndexChanged, this, &C::sendGroupIndexToRemoteDisplay);
    connect(tray, &T::groupIDChanged, this, &C::sendGroupIdToMirror);
    connect(tray, &T::trayStateChanged, this, &C::sendTrayStateToRemoteDisplay);
    // Direct, but the slot itself defers the message (see there).
    connect(tray, &T::holdTemperatureChanged, this, &C::sendHoldTempToRemoteDisplay);
    connect(tray, &T::closeCancelPanel, this, &C::sendCloseCancelPanel);
    connect(tray, &T::sendActionTrayLoadProduct, this, &C::sendActionTrayLoadProduct);
    connect(tray, &T::targetFanSpeedChanged, this, &C::sendTargetFanSpeedRemoteDisplay);
    connect(tray, &T::panIdChanged, this, &C::sendPanIdToRemoteDisplay);
}

// A secondary's trays report their records and requests to the primary; a mirror's
// trays only pass on the touches.
void CabinetManager::wireTrayToPrimary(TrayBarSc* tray)
{
    using C = CabinetManager;
    using T = TrayBarSc;
    // Tag removal is passed on only where NFC is in use.
    if (m_nfcEnabled)
        connect(tray, &T::deregisterTag, this, &C::sendDeregisterTag, Qt::QueuedConnection);
    connect(tray, qOverload<uchar>(&T::userRequestsManualTimerStart), this,
            &C::sendUserRequestsManualTimerStart, Qt::QueuedConnection);
    // The mirror leaves here. Without this return it would also send alarms, holding records and
    // tray states, which are the secondary's to report.
    if (m_uiRole == 3) {
        connect(tray, &T::mirrorClicked, this, &C::sendMirrorClick);
        connect(tray, &T::mirrorCancelHolding, this, &C::sendMirrorCancelHolding);
        connect(tray, &T::mirrorSelectSubProduct, this, &C::sendMirrorSelectSubProduct);
        return;
    }
    connect(tray, &T::requestAlarm, this, &C::sendRequestAlarm, Qt::QueuedConnection);
    connect(tray, &T::holdingStartedSignal, this, &C::sendTrayBarHoldingInfo,
            Qt::QueuedConnection);
    connect(tray, &T::holdingStoppedSignal, this, &C::sendTrayBarHoldingInfo,
            Qt::QueuedConnection);
    connect(tray, &T::holdingUpdateSignal, this, &C::sendTrayBarHoldingInfo,
            Qt::QueuedConnection);
    // On the primary these states end up in m_trayStates, through applyTrayStateProperty.
    connect(tray, &T::trayStateChanged, this, &C::sendTrayStateToRemoteDisplay);
}

void CabinetManager::wireZoneToMirror(ZoneManager* zone)
{
    using C = CabinetManager;
    using Z = ZoneManager;
    // The zone state has a single-frame code of its own; the five signals below travel as object
    // properties 10 to 13 and 17.
    connect(zone, &Z::zStateChanged, this, &C::sendZoneState);
    connect(zone, &Z::disabledFlagChanged, this, &C::sendDisabledFlagToRemoteDisplay);
    connect(zone, &Z::tempStatusChanged, this, &C::sendTempStatusToRemoteDisplay);
    connect(zone, &Z::tempErrorChanged, this, &C::sendTempErrorToRemoteDisplay);
    connect(zone, &Z::errorFlagsChanged, this, &C::sendErrorFlagsToRemoteDisplay);
    connect(zone, &Z::currentDayPartChanged, this, &C::sendZoneCurrentDayPartToMirror);
}

void CabinetManager::wireBinValuesToPeer()
{
    using C = CabinetManager;
    using M = MasterIoManager;
    // A secondary reports target temperatures only; the fan speeds and the group-selection message
    // below come from a primary with a peer display.
    if (m_uiRole == 2)
        connect(m_masterIoManager, &M::binTargetTempChanged, this, &C::sendBinTargetTemp);
    if (m_uiRole != 1 || !(m_hasMirrorDisplay || m_hasSecondaryDisplay))
        return;
    connect(m_masterIoManager, &M::binTargetTempChanged, this, &C::sendBinTargetTemp);
    if (m_hasFan) {
        connect(m_masterIoManager, &M::binActualFanSpeedChanged, this, &C::sendBinActualFanSpeed);
        connect(m_masterIoManager, &M::binTargetFanSpeedChanged, this, &C::sendBinTargetFanSpeed);
    }
    connect(m_nfcManager, &NFCmanager::requestingTagInfo, this, &C::sendDisableGroupSelection,
            Qt::QueuedConnection);
}

// ---- Refresh after a synchronisation ----

void CabinetManager::refreshMirror()
{
    // The mark tells the receiver, at the end of the synchronisation, that menu files come behind
    // the settings block. It is set only once the peer has been found.
    const bool menuFollows = m_masterSync && m_masterSync->get_slaveUIfound();
    sendSyncEndSettings(m_handedBackBins | (menuFollows ? menuFollowsMark : 0));
    // Behind the settings block, on whose arrival the peer saves its settings: so that save
    // cannot replace the received settings file before the reload reads it.
    sendMenuFilesToPeer();
    // Only a mirror gets the trays' values again; a secondary is sent the settings and menu alone
    // from here.
    if (m_hasMirrorDisplay)
        resendTraysToMirror();
}

// The trays re-emit every value; the forwarders above turn them into messages.
void CabinetManager::resendTraysToMirror()
{
    // The flag makes sendHoldTempToRemoteDisplay send at once during the loop. This works because
    // that slot is connected directly: a queued call would arrive after the flag is cleared again.
    m_mirrorRefreshing = true;
    for (TrayBarSc* tray : qAsConst(m_trays))
        tray->refreshAll();
    m_mirrorRefreshing = false;
}

// ---- Object properties ----

void CabinetManager::sendObjectProperty(int id, int object, qint32 value)
{
    QByteArray message;
    message.append(char(CanbusManager::JEXMSGSINGLE_OBJ_PROP));
    message.append(char(id));
    // The ambient temperature belongs to the whole cabinet, so its value starts at byte 2 instead
    // of byte 3. The receiver makes the same exception.
    if (id != PROP_AMBIENT_TEMP)
        message.append(char(quint8(object)));
    // Just the low byte of a short value is sent, so these ids suit flags and small numbers only.
    if (isOneByteProperty(id))
        message.append(char(quint8(value)));
    else
        appendBigEndian(message, value);
    sendSingleCanMessage(message);
}

void CabinetManager::sendTrayStateOf(int bin, int state)
{
    // Takes the bin as an argument and so, unlike sendTrayProperty, works outside a tray's signal.
    sendObjectProperty(PROP_TRAY_STATE, bin, state);
}

void CabinetManager::sendTrayProperty(int id, qint32 value)
{
    // sender() is still valid here because the slot calls this helper while the signal is being
    // delivered. With no tray behind the call, nothing is sent.
    if (auto* tray = qobject_cast<TrayBarSc*>(sender()))
        sendObjectProperty(id, tray->get_binNumber(), value);
}

void CabinetManager::sendZoneProperty(int id, qint32 value)
{
    // As for trays, the object byte comes from the signalling object, here the zone's number.
    if (auto* zone = qobject_cast<ZoneManager*>(sender()))
        sendObjectProperty(id, zone->get_zoneNumber(), value);
}

// Each slot below pairs its signal with a property id, which fixes both the width on the wire and
// the setter the peer calls. A flag travels as 0 or 1.
void CabinetManager::sendTrayStateToRemoteDisplay(int state) { sendTrayProperty(1, state); }
void CabinetManager::sendProductIdToRemoteDisplay(int productId) { sendTrayProperty(2, productId); }
void CabinetManager::sendHoldingToRemoteDisplay(bool holding) { sendTrayProperty(3, holding); }
void CabinetManager::sendHoldTimeToRemoteDisplay(int seconds) { sendTrayProperty(4, seconds); }
void CabinetManager::sendRemainingTimeToRemoteDisplay(int seconds) { sendTrayProperty(6, seconds); }
void CabinetManager::sendUseBinToRemoteDisplay(bool useBin) { sendTrayProperty(8, useBin); }
void CabinetManager::sendGroupIndexToRemoteDisplay(int index) { sendTrayProperty(9, index); }
void CabinetManager::sendGroupIdToMirror(int groupId) { sendTrayProperty(14, groupId); }
void CabinetManager::sendTargetFanSpeedRemoteDisplay(int speed) { sendTrayProperty(15, speed); }
void CabinetManager::sendActualFanSpeedRemoteDisplay(int speed) { sendTrayProperty(16, speed); }
void CabinetManager::sendTempErrorToRemoteDisplay(bool error) { sendZoneProperty(10, error); }
void CabinetManager::sendTempStatusToRemoteDisplay(int status) { sendZoneProperty(11, status); }
void CabinetManager::sendDisabledFlagToRemoteDisplay(bool disabled)
{
    sendZoneProperty(12, disabled);
}

void CabinetManager::sendErrorFlagsToRemoteDisplay(uint flags)
{
    // The cast keeps the bit pattern, and the receiver's setter turns it back into unsigned flags.
    sendZoneProperty(13, qint32(flags));
}

void CabinetManager::sendZoneCurrentDayPartToMirror(int dayPart) { sendZoneProperty(17, dayPart); }

// The mask turns a negative reading into a positive number: -5 is sent as 65531, not as a negative
// four-byte value.
void CabinetManager::sendActualTemperatureToRemoteDisplay(int temperature)
{
    // The mirror gets the 16-bit pattern the IO board reports, read as unsigned.
    sendTrayProperty(PROP_ACTUAL_TEMP, temperature & 0xffff);
}

// The hold temperature follows the tray's other changes of the same turn, since the
// zone's set point is derived from them; a refresh sends it in its place in the order.
void CabinetManager::sendHoldTempToRemoteDisplay(int temperature)
{
    auto* tray = qobject_cast<TrayBarSc*>(sender());
    if (!tray)
        return;
    // Read now, because sender() no longer names the tray when the deferred call below runs.
    const int bin = tray->get_binNumber();
    // All values are re-emitted in order during a refresh, so deferring would move this one behind
    // the other trays' values.
    if (m_mirrorRefreshing) {
        sendObjectProperty(PROP_HOLD_TEMP, bin, temperature);
        return;
    }
    // Runs after control returns to the event loop. If a tray changes its hold temperature first
    // and its product id next, the product id still goes out first. The call carries the value
    // captured here, and Qt drops it if this object is destroyed before then.
    QMetaObject::invokeMethod(
        this, [this, bin, temperature] { sendObjectProperty(PROP_HOLD_TEMP, bin, temperature); },
        Qt::QueuedConnection);
}

void CabinetManager::sendBinActualFanSpeed(int binNum, int value)
{
    // The signal names the bin itself, so no sender is needed.
    sendObjectProperty(PROP_BIN_ACTUAL_FAN, binNum, value);
}

void CabinetManager::sendBinTargetFanSpeed(int binNum, int value)
{
    sendObjectProperty(PROP_BIN_TARGET_FAN, binNum, value);
}

void CabinetManager::sendPanIdToRemoteDisplay(qulonglong panId)
{
    auto* tray = qobject_cast<TrayBarSc*>(sender());
    if (!tray)
        return;
    // One byte of bin and eight of pan id make nine, more than the eight a classic CAN frame
    // holds, hence the multi-frame message.
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << qint8(tray->get_binNumber()) << quint64(panId);
    sendMultiCanMessage(CanbusManager::JEX_MULTI_TRAY_PANID, payload);
}

void CabinetManager::processObjectPropertySetting(QByteArray* msg)
{
    // The message stays the property of processSinglePacket, which frees it after this returns; it
    // must not be kept or deleted here.
    if (!msg || msg->size() < 2)
        return;
    const int id = quint8(msg->at(1));
    // The length is a minimum: extra bytes are ignored, while a short message or an id outside 1
    // to 20 is reported and changes nothing.
    if (id < PROP_TRAY_STATE || id > PROP_AMBIENT_TEMP || msg->size() < propertyLength(id)) {
        reportBadPeerInput(
            QStringLiteral("object property %1 in %2 bytes").arg(id).arg(msg->size()));
        return;
    }
    const char* data = msg->constData();
    // Handled first, as byte 2 already belongs to the value and would be misread as an object
    // number.
    if (id == PROP_AMBIENT_TEMP) {
        m_masterIoManager->set_ambientTemperature(qFromBigEndian<qint32>(data + 2));
        return;
    }
    // With id 4, object 3 and the bytes 0, 0, 1, 44, the tray of bin 3 gets a hold time of 300.
    const int object = quint8(data[2]);
    const qint32 value =
        isOneByteProperty(id) ? quint8(data[3]) : qFromBigEndian<qint32>(data + 3);
    if (isZoneProperty(id)) {
        ZoneManager* zone = peerZoneOk(object, "zone property") ? getZonePtr(quint8(object))
                                                                : nullptr;
        // A valid zone may still have no manager on this controller; the value is then dropped
        // without a report.
        if (zone)
            zoneSetter(id)(zone, value);
    } else if (id == PROP_BIN_ACTUAL_FAN || id == PROP_BIN_TARGET_FAN) {
        applyBinInfoProperty(id, object, value);
    } else if (id == PROP_TRAY_STATE) {
        // What happens to a state depends on this controller's role, so it has its own path
        // instead of a place in the setter table.
        applyTrayStateProperty(object, value);
    } else if (peerBinOk(object, "tray property")) {
        if (TrayBarSc* tray = getTrayPtr(quint8(object)))
            traySetter(id)(tray, value);
    }
}

// A mirror shows the state; the primary keeps a secondary's states for its own use.
void CabinetManager::applyTrayStateProperty(int bin, int state)
{
    if (!peerBinOk(bin, "tray state"))
        return;
    if (m_uiRole == 3) {
        if (TrayBarSc* tray = getTrayPtr(quint8(bin)))
            tray->set_trayStateFromMaster(state);
    }
    // Separate from the mirror's branch. The bound protects the array itself, whatever number of
    // bins the cabinet has.
    if (m_iAmMaster && bin < maxBins)
        m_trayStates[bin] = state;
}

void CabinetManager::applyBinInfoProperty(int id, int bin, qint32 value)
{
    const QList<QObject*> bins = m_masterIoManager->get_binInfoList();
    // The bin number doubles as the index into the list, which may be shorter than the cabinet's
    // range of bins.
    if (!peerBinOk(bin, "bin fan speed") || bin >= bins.size())
        return;
    // The names must match declared properties, since Qt would quietly store an unknown name as a
    // dynamic property.
    bins.at(bin)->setProperty(id == PROP_BIN_ACTUAL_FAN ? "actualFanSpeed" : "targetFanSpeed",
                              value);
}

// ---- Object actions ----

void CabinetManager::sendObjectAction(int id, int bin, const QByteArray& arguments)
{
    QByteArray message;
    message.append(char(CanbusManager::JEXMSGSINGLE_OBJ_ACTION));
    message.append(char(id));
    // A negative bin means the action concerns no bin, and the byte is left out.
    if (bin >= 0)
        message.append(char(quint8(bin)));
    message.append(arguments);
    sendSingleCanMessage(message);
}

void CabinetManager::sendTrayAction(int id, const QByteArray& arguments)
{
    if (auto* tray = qobject_cast<TrayBarSc*>(sender()))
        sendObjectAction(id, tray->get_binNumber(), arguments);
}

void CabinetManager::sendMirrorClick() { sendTrayAction(ACTION_CLICK); }
void CabinetManager::sendMirrorCancelHolding() { sendTrayAction(ACTION_CANCEL_HOLDING); }
// Runs from primary to mirror, against the direction of the touches above. The mirror raises the
// same signal on its own tray, but has no connection that would send it back.
void CabinetManager::sendCloseCancelPanel() { sendTrayAction(ACTION_CLOSE_CANCEL_PANEL); }

void CabinetManager::sendMirrorSelectSubProduct(int index)
{
    QByteArray arguments;
    appendBigEndian(arguments, index);
    sendTrayAction(ACTION_SELECT_SUB_PRODUCT, arguments);
}

void CabinetManager::sendActionTrayLoadProduct(int pn, bool defaultProd)
{
    QByteArray arguments;
    appendBigEndian(arguments, pn);
    // With code, id and bin in front, the flag lands at byte 7, where the receiver reads it as
    // arguments[4].
    arguments.append(char(defaultProd ? 1 : 0));
    sendTrayAction(ACTION_LOAD_PRODUCT, arguments);
}

void CabinetManager::sendDisableGroupSelection(int binNum)
{
    // The bin must not be negative: the message would then lack its bin byte and be refused as too
    // short.
    sendObjectAction(ACTION_DISABLE_GROUP_SELECTION, binNum);
}

void CabinetManager::sendClearAmbientTempAlarm()
{
    sendObjectAction(ACTION_CLEAR_AMBIENT_ALARM, -1);
}

void CabinetManager::stopAmbientTempAlarmSlot()
{
    // Reached through a queued signal when the peer clears the alarm: silences the sound first,
    // then resets the alarm state.
    emit m_soundManager->prodChangeAlarmStop();
    m_masterIoManager->resetAmbientTempAlarm();
}

void CabinetManager::processObjectAction(QByteArray* msg)
{
    if (!msg || msg->size() < 2)
        return;
    const int id = quint8(msg->at(1));
    // Tested before the length check, because these two messages are complete with two bytes.
    if (id == ACTION_AMBIENT_ALARM) {
        emit m_masterIoManager->ambientTemperatureAlarm();
        return;
    }
    if (id == ACTION_CLEAR_AMBIENT_ALARM) {
        emit stopAmbientTempAlarm();
        return;
    }
    if (id < ACTION_CLICK || id > ACTION_DISABLE_GROUP_SELECTION
        || msg->size() < actionLength(id)) {
        reportBadPeerInput(
            QStringLiteral("object action %1 in %2 bytes").arg(id).arg(msg->size()));
        return;
    }
    const int bin = quint8(msg->at(2));
    if (!peerBinOk(bin, "object action"))
        return;
    const char* arguments = msg->constData() + 3;
    // Comes before the tray lookup, since a product can also be loaded for a bin that has no tray
    // here.
    if (id == ACTION_LOAD_PRODUCT) {
        applyLoadProductAction(bin, qFromBigEndian<qint32>(arguments), arguments[4] != 0);
        return;
    }
    TrayBarSc* tray = getTrayPtr(quint8(bin));
    if (!tray)
        return;
    switch (id) {
    case ACTION_CLICK: emit tray->userClicked(); break;
    case ACTION_CANCEL_HOLDING: emit tray->cancelHolding(); break;
    case ACTION_SELECT_SUB_PRODUCT:
        // The product is loaded before the activity update, so that the update follows the change
        // it announces.
        tray->loadSubProduct(qFromBigEndian<qint32>(arguments));
        tray->holdingActivityUpdate(HOLD_ACTIVITY_PRODUCT_CHANGED);
        break;
    case ACTION_CLOSE_CANCEL_PANEL: emit tray->closeCancelPanel(); break;
    // Only action 6 gets here: the range check and the branches above have dealt with the rest.
    default: emit tray->disableGroupSelectionSignal(); break;
    }
}

// A bin shown elsewhere still keeps its product in the record list.
void CabinetManager::applyLoadProductAction(int bin, int productId, bool defaultProduct)
{
    TrayBarSc* tray = getTrayPtr(quint8(bin));
    if (!tray) {
        // Without a tray only the product number is stored, and defaultProduct has no effect. A
        // bin past the end of the list is ignored.
        if (bin < m_trayBarInfoList.size())
            m_trayBarInfoList[bin].productId = productId;
        return;
    }
    tray->loadProductFromMaster(productId, defaultProduct);
    tray->holdingActivityUpdate(HOLD_ACTIVITY_PRODUCT_CHANGED);
}
