#include "traybarsc.h"

#include "z5machinebuilder.h"
#include "zonemanager.h"

namespace {
// A preheat that has not reached its temperature by then is declared done anyway.
constexpr int preheatLimitMs = 15 * 60 * 1000;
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

void TrayBarSc::buildMachine()
{
    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    auto unassigned = m.state("unassigned");
    m.initial(unassigned);
}

void TrayBarSc::set_panId(qulonglong value)
{
    if (m_panId == value)
        return;
    m_panId = value;
    emit panIdChanged(m_panId);
    m_panIdStr = value ? QString::number(value, 16) : QString();
    emit panIdStrChanged(m_panIdStr);
}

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
    Q_UNUSED(activity)
}

void TrayBarSc::restoreTrayBarHoldingInfo(trayInfo record)
{
    Q_UNUSED(record)
}

void TrayBarSc::processZoneDisabledFlag(bool disabled)
{
    Q_UNUSED(disabled)
}

void TrayBarSc::loadSubProduct(int n)
{
    Q_UNUSED(n)
}

void TrayBarSc::loadProductFromMenuManager(bool& defaultProduct, int id, int row)
{
    Q_UNUSED(defaultProduct)
    Q_UNUSED(id)
    Q_UNUSED(row)
}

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
    emit sendActionTrayLoadProduct(m_productId, false);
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
    loadSubProduct(n);
    holdingActivityUpdate(HOLD_ACTIVITY_PRODUCT_CHANGED);
}

void TrayBarSc::unassigned_onEntry() {}
void TrayBarSc::unassigned_onExit() {}
