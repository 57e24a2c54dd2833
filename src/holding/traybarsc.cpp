#include "traybarsc.h"

#include "daypartmanager.h"
#include "holdclock.h"
#include "jsonnumber.h"
#include "menumanager.h"
#include "roleitemmodel.h"
#include "z5machinebuilder.h"
#include "zonemanager.h"

#include <QDebug>
#include <QMetaObject>
#include <QStringList>

#include <limits>

namespace {
// A preheat that has not reached its temperature by then is declared done anyway.
constexpr int preheatLimitMs = 15 * 60 * 1000;
constexpr int countdownTickMs = 1000;
// A tray is at temperature this close below its product's hold temperature.
constexpr int atTargetMargin = 5;
}

TrayBarSc::TrayBarSc()
    : TrayBarSc(nullptr, nullptr, nullptr, 0)
{
}

TrayBarSc::TrayBarSc(MenuManager* menu, DayPartManager* dayParts, ZoneManager* zone,
                     int binNumber)
    : Z5StateMachine(nullptr)
    , m_menumgr(menu)
    , m_dpmgr(dayParts)
    , m_zonemgr(zone)
{
    m_productName = QStringLiteral("product name");
    m_panSize = 1;
    m_holdTemperature = -1;
    m_actualTemperature = -1;
    m_targetFanSpeed = -1;
    m_lidType = -1;
    m_bottomType = -1;
    m_binNumber = binNumber;
    m_groupID = -1;

    m_preheatingTimer.setInterval(preheatLimitMs);
    m_preheatingTimer.setSingleShot(true);

    if (m_zonemgr)
        connect(m_zonemgr, &ZoneManager::disabledFlagChanged, this,
                &TrayBarSc::processZoneDisabledFlag);

    setObjectName(QStringLiteral("tbsc%1").arg(binNumber));
    buildMachine();
}

void TrayBarSc::setTimerIntervalsMs(int tickMs, int preheatLimit)
{
    m_tickMs = tickMs;
    m_preheatingTimer.setInterval(preheatLimit);
}

void TrayBarSc::buildMachine()
{
    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    States& st = m_states;
    st.unassigned = m.state("unassigned");
    m.initial(st.unassigned);
    // The instance made for the QML type registration has no zone and no day parts.
    if (!m_zonemgr || !m_dpmgr)
        return;

    st.assigned = m.state("assigned");
    st.preheating = m.state("preheating", st.assigned);
    st.readyToHold = m.state("readyToHold", st.assigned);
    st.holding = m.state("holding", st.assigned);
    st.waiting = m.state("waiting", st.assigned);
    st.standard = m.state("standard", st.holding);
    st.warning = m.state("warning", st.holding);
    st.restore = m.state("restore", st.holding);
    st.autoXfr = m.state("autoXfr", st.holding);
    st.discard = m.state("discard", st.holding);
    m.initial(st.preheating);
    m.initial(st.standard);

    buildAssignedTransitions();
    buildPreheatAndReadyTransitions();
    buildHoldingTransitions();
    buildEndOfHoldTransitions();
}

void TrayBarSc::buildAssignedTransitions()
{
    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    const States& st = m_states;
    using T = TrayBarSc;
    m.transition("t_unassigned_dp_changed", st.unassigned, nullptr)
        .on(m_dpmgr, &DayPartManager::nextDayPartChanged, "m_dpmgr::nextDayPartChanged(int)")
        .emits(this, &T::assign, "this::assign()");
    m.transition("t_unassigned_assign", st.unassigned, st.assigned)
        .on(this, &T::assign, "this::assign()");
    m.transition("t_assigned_unassign", st.assigned, st.unassigned)
        .on(this, &T::unassign, "this::unassign()");
    m.transition("t_assigned_holding", st.assigned, st.autoXfr)
        .on(this, &T::goToHold, "this::goToHold()")
        .calls(this, &T::notifyHoldingStartedAuto, "this->notifyHoldingStartedAuto()");
    m.transition("t_assigned_discard", st.assigned, st.discard)
        .on(this, &T::trayDiscard, "this::trayDiscard()");
}

void TrayBarSc::buildPreheatAndReadyTransitions()
{
    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    const States& st = m_states;
    using T = TrayBarSc;
    using Z = ZoneManager;
    m.transition("t_preheating_atTarget", st.preheating, st.readyToHold)
        .on(this, &T::atTarget, "this::atTarget()");
    m.transition("t_preheating_exitPreheat", st.preheating, st.readyToHold)
        .on(this, &T::userClicked, "this::userClicked()");
    m.transition("t_holding_restore", st.preheating, st.restore)
        .on(this, &T::restoreHolding, "this::restoreHolding()");
    m.transition("t_newDayPart_ph", st.preheating, nullptr)
        .on(m_zonemgr, &Z::nextDayPartChanged, "m_zonemgr::nextDayPartChanged(int)")
        .calls(this, &T::loadNewProduct, "this->loadNewProduct()");
    m.transition("t_currDayPart_ph", st.preheating, nullptr)
        .on(m_zonemgr, &Z::currentDayPartChanged, "m_zonemgr::currentDayPartChanged(int)")
        .calls(this, &T::loadNewProduct, "this->loadNewProduct()");
    m.transition("t_ph_15min_to", st.preheating, st.readyToHold)
        .on(&m_preheatingTimer, &QTimer::timeout, "&m_preheatingTimer::timeout()");
    m.transition("t_preheating_newTemp", st.preheating, nullptr)
        .on(this, &T::actualTemperatureChanged, "this::actualTemperatureChanged(int)")
        .calls(this, &T::checkIfAtTarget, "this->checkIfAtTarget()");
    m.transition("t_preheating_daypartForcedLoad", st.preheating, nullptr)
        .on(m_zonemgr, &Z::forceDayPartReload, "m_zonemgr::forceDayPartReload()")
        .calls(this, &T::loadNewProduct, "this->loadNewProduct()");

    m.transition("t_readyToHold_startHolding", st.readyToHold, nullptr)
        .on(this, &T::userClicked, "this::userClicked()")
        .calls(this, qOverload<>(&T::userRequestsManualTimerStart),
               "this->userRequestsManualTimerStart()");
    m.transition("t__r2h_holding_restore", st.readyToHold, st.restore)
        .on(this, &T::restoreHolding, "this::restoreHolding()");
    m.transition("t_nextDayPart", st.readyToHold, st.waiting)
        .on(m_zonemgr, &Z::movingToAnotherDayPart, "m_zonemgr::movingToAnotherDayPart()");
    m.transition("t_readyToHold_newHoldTime", st.readyToHold, nullptr)
        .on(this, &T::holdTimeChanged, "this::holdTimeChanged(int)")
        .calls(this, &T::setRemainingTimeToHoldTime, "this->setRemainingTimeToHoldTime()");
    m.transition("t_readyToHold_daypartForcedLoad", st.readyToHold, nullptr)
        .on(m_zonemgr, &Z::forceDayPartReload, "m_zonemgr::forceDayPartReload()")
        .calls(this, &T::loadNewProduct, "this->loadNewProduct()");
}

void TrayBarSc::buildHoldingTransitions()
{
    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    const States& st = m_states;
    using T = TrayBarSc;
    using Z = ZoneManager;
    m.transition("t_cancelDue2Error", st.holding, st.readyToHold)
        .on(m_zonemgr, &Z::cancelHoldingDue2Error, "m_zonemgr::cancelHoldingDue2Error()");
    m.transition("t_holding_cancel_diffP", st.holding, st.waiting)
        .guardedBy(this, "dayPartChanging")
        .on(this, &T::cancelHolding, "this::cancelHolding()")
        .calls(this, &T::deregisterNfcTag, "this->deregisterNfcTag()")
        .calls(this, &T::notifyHoldingStopped, "this->notifyHoldingStopped()");
    m.transition("t_holding_cancel_sameP", st.holding, st.readyToHold)
        .guardedBy(this, "dayPartNotChanging")
        .on(this, &T::cancelHolding, "this::cancelHolding()")
        .calls(this, &T::deregisterNfcTag, "this->deregisterNfcTag()")
        .calls(this, &T::notifyHoldingStopped, "this->notifyHoldingStopped()");
    m.transition("t_holding_timer", st.holding, nullptr)
        .on(&trayTimer, &QTimer::timeout, "&trayTimer::timeout()")
        .calls(this, &T::decreaseRemainingTime, "this->decreaseRemainingTime()");
    m.transition("t_holding_trayremoved_diffP", st.holding, st.waiting)
        .guardedBy(this, "dayPartChanging")
        .on(this, &T::trayRemoved, "this::trayRemoved()");
    m.transition("t_holding_trayremoved_sameP", st.holding, st.readyToHold)
        .guardedBy(this, "dayPartNotChanging")
        .on(this, &T::trayRemoved, "this::trayRemoved()");
    m.transition("t_standard_warning", st.standard, st.warning)
        .on(this, &T::warningPeriod, "this::warningPeriod()")
        .calls(this, &T::requestWarningAlarm, "this->requestWarningAlarm()");
    m.transition("t_standard_holdTimeExpired", st.standard, st.discard)
        .on(this, &T::holdTimeExpired, "this::holdTimeExpired()")
        .calls(this, &T::requestDiscardAlarm, "this->requestDiscardAlarm()");
    m.transition("t_warning_holdTimeExpired", st.warning, st.discard)
        .on(this, &T::holdTimeExpired, "this::holdTimeExpired()")
        .calls(this, &T::requestDiscardAlarm, "this->requestDiscardAlarm()");
    m.transition("t_std_hold_restore", st.restore, st.standard)
        .on(this, &T::standardHold, "this::standardHold()");
    m.transition("t_holding_restore_warning", st.restore, st.warning)
        .on(this, &T::warningPeriod, "this::warningPeriod()")
        .calls(this, &T::requestWarningAlarm, "this->requestWarningAlarm()");
    m.transition("t_warning_restore_holdTimeExpired", st.restore, st.discard)
        .on(this, &T::holdTimeExpired, "this::holdTimeExpired()")
        .calls(this, &T::requestDiscardAlarm, "this->requestDiscardAlarm()");
    m.transition("t_xfr_std", st.autoXfr, st.standard)
        .on(this, &T::standardHold, "this::standardHold()");
    m.transition("t_xfr_warn", st.autoXfr, st.warning)
        .on(this, &T::warningPeriod, "this::warningPeriod()");
    m.transition("t_xfr_discard", st.autoXfr, st.discard)
        .on(this, &T::holdTimeExpired, "this::holdTimeExpired()");
}

void TrayBarSc::buildEndOfHoldTransitions()
{
    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    const States& st = m_states;
    using T = TrayBarSc;
    using Z = ZoneManager;
    m.transition("t_discard_ack_diffP", st.discard, st.waiting)
        .guardedBy(this, "dayPartChanging")
        .on(this, &T::userClicked, "this::userClicked()")
        .calls(this, &T::deregisterNfcTag, "this->deregisterNfcTag()")
        .calls(this, &T::notifyHoldingStopped, "this->notifyHoldingStopped()");
    m.transition("t_discard_ack_sameP", st.discard, st.readyToHold)
        .guardedBy(this, "dayPartNotChanging")
        .on(this, &T::userClicked, "this::userClicked()")
        .calls(this, &T::deregisterNfcTag, "this->deregisterNfcTag()")
        .calls(this, &T::notifyHoldingStopped, "this->notifyHoldingStopped()");
    m.transition("t_end_wait", st.waiting, st.readyToHold)
        .on(m_zonemgr, &Z::currentDayPartChanged, "m_zonemgr::currentDayPartChanged(int)");
    m.transition("t_wait_2_ready", st.waiting, st.readyToHold)
        .guardedBy(this, "zoneStateIsDayPart")
        .on(m_zonemgr, &Z::zStateChanged, "m_zonemgr::zStateChanged(int)");
    m.transition("t_wait_no_need", st.waiting, st.readyToHold)
        .on(this, &T::endWait, "this::endWait()");
}

// Property writers.

void TrayBarSc::set_panId(qulonglong value)
{
    if (m_panId == value)
        return;
    m_panId = value;
    emit panIdChanged(m_panId);
    m_panIdStr = value ? QString::number(value, 16) : QString();
    emit panIdStrChanged(m_panIdStr);
}

// Operations of the hub, the zone and the screens.

void TrayBarSc::trayInserted()
{
    emit goToHold();
}

void TrayBarSc::updateTrayInfo()
{
    holdingActivityUpdate(HOLD_ACTIVITY_REFRESH);
}

void TrayBarSc::holdingActivityUpdate(uint activity)
{
    fillRecord(m_trayInfo, activity);
    if (activity >= HOLD_ACTIVITY_STARTED && activity <= HOLD_ACTIVITY_BIN_TIMER_STARTED)
        m_holdStartActivity = quint8(activity);
    if (activity == HOLD_ACTIVITY_STOPPED)
        emit holdingStoppedSignal(m_trayInfo);
    else if (activity == HOLD_ACTIVITY_STARTED) {
        if (!m_restoring)
            emit holdingStartedSignal(m_trayInfo);
    } else
        emit holdingUpdateSignal(m_trayInfo);
}

void TrayBarSc::fillRecord(trayInfo& record, uint activity) const
{
    record.trayNumber = quint8(m_binNumber);
    record.activity = quint8(activity);
    record.dayPart = quint8(m_zonemgr ? m_zonemgr->get_currentDayPart() : 0);
    if (m_groupID != 0) {
        record.isGroup = 1;
        record.productId = m_groupID;
        record.groupIndex = quint8(m_groupIndex);
    } else {
        record.isGroup = 0;
        record.productId = m_productId;
        record.groupIndex = 0;
    }
    if (activity <= HOLD_ACTIVITY_PRODUCT_CHANGED) {
        record.remainingSeconds = 0;
    } else {
        record.remainingSeconds = m_remainingTime;
        // The end lies where the countdown's ticks put it, to the millisecond, so that a
        // hold restored from this record ends when it would have.
        record.expiry = HoldClock::currentMSecsSinceEpoch() + msToNextTick()
            + qint64(m_remainingTime - 1) * 1000;
    }
}

// What this tray holds now, as a record with the code of how its hold began (or of its
// discard); a tray that holds nothing gives a stop record.
trayInfo TrayBarSc::currentHoldRecord() const
{
    trayInfo record = m_trayInfo;
    const bool holding = m_states.holding && m_states.holding->active();
    const bool discard = m_states.discard && m_states.discard->active();
    const uint activity = !holding ? uint(HOLD_ACTIVITY_STOPPED)
        : discard                  ? uint(HOLD_ACTIVITY_DISCARD)
                                   : uint(m_holdStartActivity);
    fillRecord(record, activity);
    return record;
}

void TrayBarSc::restoreTrayBarHoldingInfo(trayInfo record)
{
    takeRestore(record);
}

// A hold the other controller hands back is the copy it kept of this controller's hold: it is
// taken as a hold restored from the record file is, whatever its zone does (a hold started
// while the zone was off runs on, and a restart of the primary keeps it too).
HoldOffer TrayBarSc::offerRestore(const trayInfo& record)
{
    return takeRestore(record);
}

HoldOffer TrayBarSc::takeRestore(const trayInfo& record)
{
    // Every tray hears every restored record; only its own concerns it.
    if (record.trayNumber != m_binNumber)
        return HoldOffer::Never;
    if (record.activity < HOLD_ACTIVITY_STARTED) {
        qWarning() << "restore record of bin" << m_binNumber << "has code" << record.activity
                   << "- no hold, ignored";
        return HoldOffer::Never;
    }
    // The record comes from a file or a peer: a day part we do not have would send the
    // zone after a layout that does not exist.
    if (record.dayPart > 1) {
        qWarning() << "restore record of bin" << m_binNumber << "has day part"
                   << record.dayPart << "- ignored";
        return HoldOffer::Never;
    }
    // Only preheating and readyToHold take a restore. A tray that goes on with a hold of
    // its own, or waits for its zone's next day part, changes nothing: neither its zone's
    // day parts nor its restoring mark, which would swallow the "started" record of the
    // next genuine hold.
    const bool taken = (m_states.preheating && m_states.preheating->active())
        || (m_states.readyToHold && m_states.readyToHold->active());
    if (!taken) {
        qDebug() << "restore record of bin" << m_binNumber << "not taken: the tray is busy";
        return HoldOffer::NotNow;
    }
    m_restoring = true;
    set_restoreTime(record.remainingSeconds);
    m_restoreExpiryMs = record.expiry;
    if (m_zonemgr) {
        m_zonemgr->set_nextDayPart(record.dayPart);
        m_zonemgr->set_currentDayPart(record.dayPart);
    }
    m_restoredId = record.productId;
    m_restoredGroupIndex = record.groupIndex;
    emit restoreHolding();
    return HoldOffer::Taken;
}

void TrayBarSc::processZoneDisabledFlag(bool disabled)
{
    if (!disabled)
        return;
    emit cancelHolding();
    if (m_panId == 0)
        return;
    emit deregisterTag(m_panId);
    set_panId(0);
    m_panIdStr.clear();
    emit panIdStrChanged(m_panIdStr);
}

void TrayBarSc::loadSubProduct(int n)
{
    if (m_groupID <= 0)
        return;
    set_groupIndex(n);
    loadProduct(false);
}

// Product loading.

void TrayBarSc::loadProduct(bool defaultProduct)
{
    const int dayPart = m_zonemgr ? m_zonemgr->get_currentDayPart() : 0;
    const int id = m_dpmgr ? m_dpmgr->getProdIdOnBin(dayPart, m_binNumber) : 0;
    const int row = m_menumgr ? m_menumgr->getProductIndex(id) : 0;
    loadProductFromMenuManager(defaultProduct, id, row);
    emit sendActionTrayLoadProduct(id, defaultProduct);
}

void TrayBarSc::loadNewProduct()
{
    loadProduct(true);
    holdingActivityUpdate(HOLD_ACTIVITY_PRODUCT_CHANGED);
}

void TrayBarSc::loadProductFromMenuManager(bool& defaultProduct, int id, int row)
{
    const QAbstractItemModel* model = m_menumgr ? m_menumgr->productsModel() : nullptr;
    const QVariantMap rowData = RoleItemModel::getModelData(model, row);
    if (row != m_lastMenuRow) {
        // A newly assigned product or group always starts from the group's default.
        m_lastMenuRow = row;
        defaultProduct = true;
    }
    const int group = rowData.value(QStringLiteral("groupID")).toInt();
    if (group < 1) {
        applyProductRow(id, rowData);
        set_groupPList(QVariant());
        set_groupID(0);
        return;
    }
    int newIndex = -1;
    const int member = loadGroupMember(rowData, defaultProduct, &newIndex);
    const int memberRow = m_menumgr ? m_menumgr->getProductIndex(member) : 0;
    applyProductRow(member, RoleItemModel::getModelData(model, memberRow));
    set_groupPList(rowData.value(QStringLiteral("productList")).toStringList());
    if (newIndex >= 0)
        set_groupIndex(newIndex);
    set_groupID(group);
}

// The primary's choice of member stands: a load that kept its member keeps the one the
// primary sent, also where this tray last showed another row (messages lost on the way).
void TrayBarSc::loadProductFromMaster(int id, bool defaultProduct)
{
    const int row = m_menumgr ? m_menumgr->getProductIndex(id) : 0;
    if (!defaultProduct)
        m_lastMenuRow = row;
    loadProductFromMenuManager(defaultProduct, id, row);
}

// The member of a group row to load; `newIndex` gets the group index when the
// default member was taken (else stays -1).
int TrayBarSc::loadGroupMember(const QVariantMap& groupRow, bool& defaultProduct, int* newIndex)
{
    const QStringList members = groupRow.value(QStringLiteral("productList")).toStringList();
    if (members.isEmpty()) {
        // A group without members has nothing to hold: the bin shows the empty product.
        *newIndex = 0;
        return 0;
    }
    if (m_groupIndex < 0 || m_groupIndex >= members.size())
        defaultProduct = true;
    if (!defaultProduct)
        return members.at(m_groupIndex).toInt();
    bool ok = false;
    const int d = groupRow.value(QStringLiteral("default")).toString().toInt(&ok);
    *newIndex = (ok && d >= 0 && d < members.size()) ? d : 0;
    return members.at(*newIndex).toInt();
}

void TrayBarSc::applyProductRow(int productId, const QVariantMap& row)
{
    auto text = [&row](const char* role) { return row.value(QLatin1String(role)).toString(); };
    auto number = [&row](const char* role) { return row.value(QLatin1String(role)).toInt(); };
    set_productId(productId);
    set_productName(text("name"));
    set_productAb(text("abreviation"));
    set_productAb8(text("abreviation8"));
    set_holdTime(number("holdTime"));
    set_warningTime(number("warningTime"));
    set_panSize(number("panSize"));
    set_holdTemperature(number("holdTemp"));
    // The zone's target list follows every load, changed or not.
    emit holdTemperatureChanged(m_holdTemperature);
    set_targetFanSpeed(number("targetFanSpeed"));
    const QString lid = text("lidType");
    set_lidType(lid == QLatin1String("Solid") ? 1 : lid == QLatin1String("Vented") ? 2 : 0);
    set_bottomType(text("bottomType") == QLatin1String("False") ? 1 : 0);
}

// The load goes out as loadProduct() sends it: a group bin as its group, whose member
// the group index sent before it names. As its member, the mirror would load a plain
// product and lose the group.
void TrayBarSc::refreshAll()
{
    emit productIdChanged(m_productId);
    emit holdingChanged(m_holding);
    emit holdTimeChanged(m_holdTime);
    emit remainingTimeChanged(m_remainingTime);
    emit actualTemperatureChanged(m_actualTemperature);
    emit useBinChanged(m_useBin);
    emit groupIndexChanged(m_groupIndex);
    emit groupIDChanged(m_groupID);
    emit trayStateChanged(m_trayState);
    emit holdTemperatureChanged(m_holdTemperature);
    emit sendActionTrayLoadProduct(m_groupID > 0 ? m_groupID : m_productId, false);
    emit targetFanSpeedChanged(m_targetFanSpeed);
    emit panIdChanged(m_panId);
}

void TrayBarSc::holdTempEmit()
{
    emit holdTemperatureChanged(m_holdTemperature);
}

void TrayBarSc::set_trayStateFromMaster(int value)
{
    set_trayState(value);
}

void TrayBarSc::set_productIdFromMaster(int value)
{
    set_productId(value);
}

void TrayBarSc::set_holdingFromMaster(bool value)
{
    set_holding(value);
}

void TrayBarSc::set_remainingTimeFromMaster(int value)
{
    set_remainingTime(value);
}

void TrayBarSc::set_actualTemperatureFromMaster(int value)
{
    set_actualTemperature(value);
}

void TrayBarSc::set_groupIndexFromMaster(int n)
{
    // A tray that shows no group yet keeps the member for the group's load that follows.
    if (m_groupID <= 0)
        set_groupIndex(n);
    loadSubProduct(n);
    holdingActivityUpdate(HOLD_ACTIVITY_PRODUCT_CHANGED);
}

// Guards.

bool TrayBarSc::dayPartChanging()
{
    return m_zonemgr && m_zonemgr->get_currentDayPart() != m_zonemgr->get_nextDayPart();
}

bool TrayBarSc::dayPartNotChanging()
{
    return !dayPartChanging();
}

bool TrayBarSc::zoneStateIsDayPart()
{
    return m_zonemgr && m_zonemgr->get_zState() == ZoneManager::ZONE_STATE_ON_DAYPART;
}

// Actions.

QString TrayBarSc::nowSecsText() const
{
    return QString::number(HoldClock::currentSecsSinceEpoch());
}

void TrayBarSc::deregisterNfcTag()
{
    emit deregisterTag(m_panId);
}

void TrayBarSc::notifyHoldingStopped()
{
    emit holdingStopped(nowSecsText(), m_productName, m_panIdStr, m_binNumber,
                        QStringLiteral("manual"), m_remainingTime);
}

void TrayBarSc::notifyHoldingStartedAuto()
{
    emit holdingStarted(nowSecsText(), m_productName, m_panIdStr, m_binNumber,
                        QStringLiteral("auto"), m_remainingTime);
}

void TrayBarSc::requestWarningAlarm()
{
    emit requestAlarm(1, true);
}

void TrayBarSc::requestDiscardAlarm()
{
    emit requestAlarm(2, true);
}

void TrayBarSc::setRemainingTimeToHoldTime()
{
    set_remainingTime(m_holdTime);
}

// The seconds a restored hold has left, counted from its expiry: the hub hands a restore in
// with its end on this controller's clock (a file of its own, or the other controller's
// count taken on arrival), and the expiry keeps the part of a second the seconds cannot.
// The countdown's first tick comes when that part has passed, so the hold ends when it
// would have, however long the restore took to get here.
int TrayBarSc::restoredSeconds()
{
    // Saturating: the expiry came from a file or the other controller's count.
    const qint64 leftMs =
        JsonNumber::subtracted(m_restoreExpiryMs, HoldClock::currentMSecsSinceEpoch());
    if (m_tickMs != 1000 || leftMs <= 0)
        return m_restoreTime;
    const qint64 seconds = JsonNumber::added(leftMs, 999) / 1000;
    if (seconds > std::numeric_limits<int>::max())
        return m_restoreTime;
    if (limitedToHoldTime(int(seconds)) == int(seconds))
        startTicks(int(leftMs - (seconds - 1) * 1000));
    return int(seconds);
}

void TrayBarSc::startTicks(int firstMs)
{
    trayTimer.start(firstMs);
    m_nextTickMono = HoldClock::monotonicMs() + firstMs;
}

// Milliseconds to the countdown's next tick as scheduled (negative while a busy event
// loop keeps it waiting); a whole second while it does not run.
qint64 TrayBarSc::msToNextTick() const
{
    if (m_tickMs != 1000 || !trayTimer.isActive())
        return 1000;
    return qBound<qint64>(-60000, m_nextTickMono - HoldClock::monotonicMs(), 1000);
}

// Time handed in from outside (a restore, a pan, the other controller) never gives the
// loaded product more than its full hold. A bin without a product has no hold to go by.
int TrayBarSc::limitedToHoldTime(int seconds) const
{
    return m_holdTime > 0 ? qMin(seconds, m_holdTime) : seconds;
}

void TrayBarSc::userRequestsManualTimerStart()
{
    emit userRequestsManualTimerStart(uchar(m_binNumber));
}

void TrayBarSc::decreaseRemainingTime()
{
    // After a restore's shorter first tick the countdown goes on in whole ticks. The end
    // is reckoned from the ticks as scheduled, so a tick that a busy moment delays does not
    // move it.
    if (trayTimer.interval() != m_tickMs)
        trayTimer.setInterval(m_tickMs);
    m_nextTickMono += m_tickMs;
    const int ticks = 1 + catchUpMissedTicks();
    set_remainingTime(m_remainingTime - ticks);
    if (m_remainingTime <= 0)
        emit holdTimeExpired();
    else if (m_remainingTime <= m_warningTime)
        emit warningPeriod();
}

// An event loop kept busy past a whole tick gets one late tick, and the timer goes on
// from it: the seconds in between would never be counted, the count would fall behind the
// clock and the hold would run longer than its product allows. They are counted here, and
// the next tick is put back on the schedule.
int TrayBarSc::catchUpMissedTicks()
{
    const qint64 now = HoldClock::monotonicMs();
    if (m_tickMs != 1000 || m_nextTickMono > now)
        return 0;
    const int missed = int((now - m_nextTickMono) / m_tickMs) + 1;
    m_nextTickMono += qint64(missed) * m_tickMs;
    trayTimer.setInterval(int(m_nextTickMono - now));
    return missed;
}

void TrayBarSc::checkIfAtTarget()
{
    if (m_actualTemperature >= m_holdTemperature - atTargetMargin && m_holdTemperature != 0)
        emit atTarget();
    if (!m_preheatAnnounced && m_actualTemperature < m_holdTemperature - atTargetMargin) {
        m_preheatAnnounced = true;
        emit enterPreheat();
    }
}

// The hub owns the cloud link; it is the parent of the menu manager.
void TrayBarSc::sendHoldExpiredEvent()
{
    QObject* hub = m_menumgr ? m_menumgr->parent() : nullptr;
    if (!hub || hub->metaObject()->indexOfSlot("sendHoldExpiredEventToDbus(quint8,quint64)") < 0)
        return;
    QMetaObject::invokeMethod(hub, "sendHoldExpiredEventToDbus", Qt::DirectConnection,
                              Q_ARG(quint8, quint8(m_binNumber)), Q_ARG(quint64, quint64(0)));
}

// State entries and exits.

void TrayBarSc::unassigned_onEntry() {}
void TrayBarSc::unassigned_onExit() {}

void TrayBarSc::assigned_onEntry()
{
    set_assigned(true);
}

void TrayBarSc::assigned_onExit() {}

void TrayBarSc::preheating_onEntry()
{
    m_preheatingTimer.start();
    // A zone that is already warm gets its preheat test as soon as this entry is done.
    if (m_actualTemperature > 0)
        emit actualTemperatureChanged(m_actualTemperature);
    m_preheatAnnounced = false;
    m_preheatStartMs = HoldClock::monotonicMs();
    loadNewProduct();
    holdingActivityUpdate(HOLD_ACTIVITY_PRODUCT_CHANGED);
    set_trayState(TRAY_STATE_PREHEATING);
}

void TrayBarSc::preheating_onExit()
{
    m_preheatingTimer.stop();
    if (m_preheatAnnounced)
        emit exitPreheat();
    emit requestAlarm(1, true);
    loadNewProduct();
    // Written without a change signal: the preheat-exit receivers read it themselves.
    m_heatTime = int((HoldClock::monotonicMs() - m_preheatStartMs) / 1000);
}

void TrayBarSc::readyToHold_onEntry()
{
    emit currentUseSignal(m_binNumber, m_productId, false);
    loadProduct(false);
    set_remainingTime(m_holdTime);
    if (m_trayInfo.productId != m_productId)
        holdingActivityUpdate(HOLD_ACTIVITY_PRODUCT_CHANGED);
    set_panId(0);
    m_panIdStr.clear();
    emit panIdStrChanged(m_panIdStr);
    set_trayState(TRAY_STATE_READY2HOLD);
    emit trayIotInfo(nowSecsText(), m_binNumber, m_productName, m_holdTemperature, m_holdTime,
                     m_remainingTime, m_useBin);
}

void TrayBarSc::readyToHold_onExit() {}

void TrayBarSc::holding_onEntry()
{
    emit currentUseSignal(m_binNumber, m_productId, true);
    trayTimer.setTimerType(Qt::PreciseTimer);
    trayTimer.setSingleShot(false);
    startTicks(m_tickMs);
    holdingActivityUpdate(HOLD_ACTIVITY_STARTED);
    emit trayIotInfo(nowSecsText(), m_binNumber, m_productName, m_holdTemperature, m_holdTime,
                     m_remainingTime, m_useBin);
}

void TrayBarSc::holding_onExit()
{
    holdingActivityUpdate(HOLD_ACTIVITY_STOPPED);
    trayTimer.stop();
    m_restoring = false;
}

void TrayBarSc::waiting_onEntry()
{
    set_trayState(TRAY_STATE_WAITING);
    set_groupID(0);
    if (zoneStateIsDayPart())
        emit endWait();
}

void TrayBarSc::waiting_onExit() {}

void TrayBarSc::standard_onEntry()
{
    set_trayState(TRAY_STATE_STANDARD);
}

void TrayBarSc::standard_onExit() {}

void TrayBarSc::warning_onEntry()
{
    set_trayState(TRAY_STATE_WARNING);
}

void TrayBarSc::warning_onExit() {}

void TrayBarSc::restore_onEntry()
{
    set_groupID(m_restoredId);
    set_groupIndex(m_restoredGroupIndex);
    loadProduct(false);
    set_remainingTime(limitedToHoldTime(restoredSeconds()));
    holdingActivityUpdate(HOLD_ACTIVITY_RESTORED);
    if (m_remainingTime < 0)
        emit holdTimeExpired();
    else if (m_remainingTime < m_warningTime)
        emit warningPeriod();
    else
        emit standardHold();
}

void TrayBarSc::restore_onExit() {}

void TrayBarSc::autoXfr_onEntry()
{
    emit closeCancelPanel();
    if (m_remainingTime <= 0)
        emit holdTimeExpired();
    else if (m_remainingTime <= m_warningTime)
        emit warningPeriod();
    else
        emit standardHold();
}

void TrayBarSc::autoXfr_onExit() {}

void TrayBarSc::discard_onEntry()
{
    set_trayState(TRAY_STATE_DISCARD);
    emit currentUseSignal(m_binNumber, m_productId, false);
    startTicks(m_tickMs);
    holdingActivityUpdate(HOLD_ACTIVITY_DISCARD);
    if (m_panId == 0)
        sendHoldExpiredEvent();
}

void TrayBarSc::discard_onExit()
{
    trayTimer.stop();
    emit requestAlarm(2, false);
}
