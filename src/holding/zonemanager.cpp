#include "zonemanager.h"

#include "traybarsc.h"
#include "z5machinebuilder.h"

#include <QDebug>

namespace {
// Hold temperatures of a day-part change arrive as a burst, one per tray; the IO board
// gets one set-point write for the whole burst.
constexpr int targetTempsDebounceMs = 50;
// Trays side by side can drift further apart than an averaged zone.
constexpr int individualErrorMargin = 30;
constexpr int averagedErrorMargin = 5;
}

ZoneManager::ZoneManager(int zoneNumber, int traysPerZone, MenuManager* menu,
                         DayPartManager* dayParts, int tempHandling, int tempLayout,
                         bool mirrorDisplay, QObject* parent)
    : Z5StateMachine(parent)
    , m_menu(menu)
    , m_dayParts(dayParts)
{
    if (traysPerZone < 0) {
        qWarning() << "zone" << zoneNumber << "given" << traysPerZone << "trays, using none";
        traysPerZone = 0;
    }
    m_zoneNumber = zoneNumber;
    m_traysPerZone = traysPerZone;
    m_tempHandling = tempHandling;
    m_tempLayout = tempLayout;
    m_mirrorFlag = mirrorDisplay;
    m_actualTemp = -1;
    const int margin = tempHandling == 1 ? individualErrorMargin : averagedErrorMargin;
    m_errorHighTemp = margin;
    m_errorLowTemp = margin;

    buildTemperatureLists();

    m_targetTempsDebounceTimer.setInterval(targetTempsDebounceMs);
    m_targetTempsDebounceTimer.setSingleShot(true);
    connect(&m_targetTempsDebounceTimer, &QTimer::timeout, this,
            &ZoneManager::targetTempsListChanged);
    connect(this, &ZoneManager::errorFlagsChanged, this, &ZoneManager::updateDisableReason);

    createTrays();
    buildMachine();
}

void ZoneManager::buildTemperatureLists()
{
    int entries = 0;
    if (m_tempLayout == 2)
        entries = 2;
    else if ((m_tempLayout == 1 && m_tempHandling == 1) || (m_tempLayout == 0 && m_tempHandling == 0))
        entries = m_traysPerZone;
    // The IO-board manager always reads entry 0, so neither list may be empty.
    entries = qMax(entries, 1);
    m_actualTempsList = QList<int>::fromVector(QVector<int>(entries, 0));
    m_targetTempsList = m_actualTempsList;
    m_targetFansList = QList<int>::fromVector(QVector<int>(m_traysPerZone, 0));
}

void ZoneManager::createTrays()
{
    for (int i = 0; i < m_traysPerZone; ++i) {
        auto* tray = new TrayBarSc(m_menu, m_dayParts, this, m_zoneNumber * m_traysPerZone + i);
        connect(tray, &TrayBarSc::holdTemperatureChanged, this,
                &ZoneManager::updateZoneTargetTempFromTray, Qt::DirectConnection);
        connect(tray, &TrayBarSc::trayStateChanged, this, &ZoneManager::binStateChanged,
                Qt::DirectConnection);
        connect(tray, &TrayBarSc::targetFanSpeedChanged, this,
                &ZoneManager::updateZoneTargetFanSpeedFromTray, Qt::DirectConnection);
        m_traysList.append(tray);
    }
}

void ZoneManager::buildMachine()
{
    Z5MachineBuilder m(this);
    auto s1 = m.state("s1", nullptr, QState::ParallelStates);
    m.initial(s1);
}

QList<QObject*> ZoneManager::get_traysListProperty() const
{
    QList<QObject*> list;
    list.reserve(m_traysList.size());
    for (TrayBarSc* tray : m_traysList)
        list.append(tray);
    return list;
}

void ZoneManager::set_currentDayPart(int value)
{
    if (m_currentDayPart == value)
        return;
    m_prevDayPart = m_currentDayPart;
    m_currentDayPart = value;
    emit currentDayPartChanged(m_currentDayPart);
}

void ZoneManager::setErrorFlags(uint bits)
{
    m_errorFlags |= bits;
    emit errorFlagsChanged(m_errorFlags);
}

void ZoneManager::clearErrorFlags(uint bits)
{
    m_errorFlags &= ~bits;
    emit errorFlagsChanged(m_errorFlags);
}

void ZoneManager::set_actualTempN(int zone, int index, int temperature)
{
    Q_UNUSED(zone)
    Q_UNUSED(index)
    Q_UNUSED(temperature)
}

void ZoneManager::set_actualFanSpeedN(int zone, int index, int speed)
{
    Q_UNUSED(zone)
    Q_UNUSED(index)
    Q_UNUSED(speed)
}

void ZoneManager::updateZoneTargetTempFromTray(int holdTemperature)
{
    Q_UNUSED(holdTemperature)
}

void ZoneManager::updateZoneTargetFanSpeedFromTray(int speed)
{
    Q_UNUSED(speed)
}

void ZoneManager::processDaypartUpdate(int dayPart)
{
    Q_UNUSED(dayPart)
}

void ZoneManager::nextDayPartForced()
{
    m_nextDayPart = m_currentDayPart;
    emit nextDayPartChanged(m_nextDayPart);
}

void ZoneManager::reEmitErrorFlags()
{
    emit errorFlagsChanged(m_errorFlags);
}

void ZoneManager::updateDisableReason(uint flags)
{
    Q_UNUSED(flags)
}

void ZoneManager::restateTargetTemp() {}

void ZoneManager::processNextDayPartAssigned() {}

bool ZoneManager::differentNextDayPart()
{
    return m_nextDayPart != m_currentDayPart;
}

bool ZoneManager::isTempOk()
{
    return false;
}

bool ZoneManager::isTempTooLow()
{
    return false;
}

bool ZoneManager::isTempTooHigh()
{
    return false;
}

bool ZoneManager::isTempTooLowError()
{
    return false;
}

bool ZoneManager::isTempTooHighError()
{
    return false;
}

int ZoneManager::secondsInState()
{
    return 0;
}

void ZoneManager::s1_onEntry() {}
void ZoneManager::s1_onExit() {}
