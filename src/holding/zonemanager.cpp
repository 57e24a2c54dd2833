/*
 * Runs one zone of trays as a state machine with two parallel regions: one moves the zone between
 * day parts, the other judges its temperature. Readings arrive per index, are stored and averaged,
 * and the changed average drives the temperature guards. In the other direction, hold temperatures
 * and fan speeds set on the trays are gathered into target lists and announced by signal. A
 * lasting temperature fault sets error flags, which in turn decide the disabled flag and its
 * reason text. The lists must be sized before the trays exist, because the tray slots and the
 * guards index into them.
 */
#include "zonemanager.h"

#include "daypartmanager.h"
#include "holdclock.h"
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
// A zone out of range for longer than this (with product in it) is in error.
constexpr int tempErrorDelaySecs = 900;
// The first move check comes at once; while trays hold the old day part, it polls.
constexpr int firstMoveCheckMs = 2;
constexpr int moveCheckPollMs = 30;
}

ZoneManager::ZoneManager(int zoneNumber, int traysPerZone, MenuManager* menu,
                         DayPartManager* dayParts, int tempHandling, int tempLayout,
                         bool mirrorDisplay, QObject* parent)
    : Z5StateMachine(parent)
    , m_menu(menu)
    , m_dayParts(dayParts)
{
    // A negative count would otherwise become the size of the lists built below, so it is treated
    // as a zone without trays.
    if (traysPerZone < 0) {
        qWarning() << "zone" << zoneNumber << "given" << traysPerZone << "trays, using none";
        traysPerZone = 0;
    }
    m_zoneNumber = zoneNumber;
    m_traysPerZone = traysPerZone;
    m_tempHandling = tempHandling;
    m_tempLayout = tempLayout;
    m_mirrorFlag = mirrorDisplay;
    // Differs from 0, the mean of the freshly zeroed list.
    m_actualTemp = -1;
    // The same margin applies above and below the target. With handling 0 and a target of 180, 175
    // to 185 is in range; with handling 1, 150 to 210 is.
    const int margin = tempHandling == 1 ? individualErrorMargin : averagedErrorMargin;
    m_errorHighTemp = margin;
    m_errorLowTemp = margin;

    buildTemperatureLists();

    // Each start() on a running single-shot timer begins the interval again, so the signal comes
    // 50 ms after the last change of a burst.
    m_targetTempsDebounceTimer.setInterval(targetTempsDebounceMs);
    m_targetTempsDebounceTimer.setSingleShot(true);
    connect(&m_targetTempsDebounceTimer, &QTimer::timeout, this,
            &ZoneManager::targetTempsListChanged);
    // Keeps the disabled flag and its text derived from the error flags, so code that changes a
    // flag only has to emit errorFlagsChanged.
    connect(this, &ZoneManager::errorFlagsChanged, this, &ZoneManager::updateDisableReason);

    createTrays();
    buildMachine();
}

// Sizes the temperature lists by layout and handling. With 4 trays, layout 1 gives 4 entries under
// handling 1 but a single one under handling 0, and layout 2 gives 2. Fan targets have one entry
// per tray whatever the layout, so that list can be empty.
void ZoneManager::buildTemperatureLists()
{
    int entries = 0;
    if (m_tempLayout == 2)
        entries = 2;
    else if ((m_tempLayout == 1 && m_tempHandling == 1)
             || (m_tempLayout == 0 && m_tempHandling == 0))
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
        // Bin numbers run on across zones: zone 2 with 4 trays gets bins 8 to 11.
        // senderTrayIndex() takes the remainder to get back to the index, so both must use the
        // same formula.
        auto* tray = new TrayBarSc(m_menu, m_dayParts, this, m_zoneNumber * m_traysPerZone + i);
        // The direct connection runs the slot inside the tray's setter, so the target list is
        // already up to date when the setter returns. The slot relies on sender() to know which
        // tray changed.
        connect(tray, &TrayBarSc::holdTemperatureChanged, this,
                &ZoneManager::updateZoneTargetTempFromTray, Qt::DirectConnection);
        // Signal to signal: a state change of a tray becomes an event of the zone, which makes a
        // waiting day-part move check again.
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
    // Parallel, so the temperature is still judged while the zone waits to change day part.
    auto s1 = m.state("s1", nullptr, QState::ParallelStates);
    m.initial(s1);
    buildDayPartRegion(m.state("dayparts", s1));
    buildTempStatusRegion(m.state("tempStatus", s1));
}

// The normal cycle is onDayPart, then move2DayPart when a different day part is due, then back
// once the trays permit it. mirroredZone has no transitions, so a mirror display stays there and
// makes no moves of its own.
void ZoneManager::buildDayPartRegion(QState* region)
{
    Z5MachineBuilder m(this);
    auto mirroredZone = m.state("mirroredZone", region);
    auto unassigned = m.state("unassigned", region);
    auto move2DayPart = m.state("move2DayPart", region);
    auto onDayPart = m.state("onDayPart", region);
    m.initial(m_mirrorFlag ? mirroredZone : move2DayPart);

    using Z = ZoneManager;
    m.transition("t_assigned", unassigned, move2DayPart)
        .on(this, &Z::nextDayPartChanged, "this::nextDayPartChanged(int)");
    m.transition("t_moving_bothOK", move2DayPart, onDayPart)
        .on(this, &Z::bothBinsOk2move, "this::bothBinsOk2move()");
    // The transition back to the same state exits and enters it again, which restarts the timer at
    // 2 ms. A tray that changes state is thus checked almost at once instead of at the next 30 ms
    // poll.
    m.transition("t_moving_binUpdate", move2DayPart, move2DayPart)
        .on(this, &Z::binStateChanged, "this::binStateChanged(int)");
    // Without a target state the check runs and the state is kept. Entering it again here would
    // reset the timer to 2 ms on every poll.
    m.transition("t_moving_timer", move2DayPart, nullptr)
        .on(&waitingTimer, &QTimer::timeout, "&waitingTimer::timeout()")
        .calls(this, &Z::signalIfZoneBinsOk2move, "this->signalIfZoneBinsOk2move()");
    // The guard drops announcements that name the day part already running. No such transition is
    // needed in move2DayPart, because each check there reads m_nextDayPart afresh.
    m.transition("t_moving", onDayPart, move2DayPart)
        .guardedBy(this, "differentNextDayPart")
        .on(this, &Z::nextDayPartChanged, "this::nextDayPartChanged(int)");
}

void ZoneManager::buildTempStatusRegion(QState* region)
{
    Z5MachineBuilder m(this);
    auto tsUnknown = m.state("tsUnknown", region);
    auto tsOK = m.state("tsOK", region);
    auto tsTooLow = m.state("tsTooLow", region);
    auto tsTooHigh = m.state("tsTooHigh", region);
    auto tsTooLowError = m.state("tsTooLowError", region);
    auto tsTooHighError = m.state("tsTooHighError", region);
    m.initial(tsUnknown);
    // A mirror display shows the primary's temperature status; it judges nothing itself.
    if (m_mirrorFlag)
        return;

    // Every reading is judged by the state it arrives in; the timer only turns a
    // pending fault into an error.
    auto onReading = [&](const char* name, QState* from, QState* to, const char* guard) {
        // A null guard makes the transition unconditional.
        auto t = m.transition(name, from, to);
        if (guard)
            t.guardedBy(this, guard);
        t.on(this, &ZoneManager::actualTempChanged, "this::actualTempChanged(int)");
    };
    // The guards on this tick measure the time since the out-of-range state was entered, so the
    // tick interval only sets how promptly an expired delay is noticed.
    auto onEvalTick = [&](const char* name, QState* from, QState* to, const char* guard) {
        m.transition(name, from, to)
            .guardedBy(this, guard)
            .on(&m_tempStatusEvalTimer, &QTimer::timeout, "&m_tempStatusEvalTimer::timeout()");
    };
    // Unguarded: the first change of temperature only ends the unknown state, and range checks
    // begin with the next one.
    onReading("t_ts1", tsUnknown, tsOK, nullptr);
    onReading("t_tok1", tsOK, tsTooLow, "isTempTooLow");
    onReading("t_tok2", tsOK, tsTooHigh, "isTempTooHigh");
    onEvalTick("t_tlow1", tsTooLow, tsTooLowError, "isTempTooLowError");
    onReading("t_tlow2", tsTooLow, tsOK, "isTempOk");
    // Swinging straight from too low to too high enters a new state and records a new entry time,
    // so the error delay starts over.
    onReading("t_tlow3", tsTooLow, tsTooHigh, "isTempTooHigh");
    onEvalTick("t_thigh1", tsTooHigh, tsTooHighError, "isTempTooHighError");
    onReading("t_thigh2", tsTooHigh, tsOK, "isTempOk");
    onReading("t_thigh3", tsTooHigh, tsTooLow, "isTempTooLow");
    // An error needs no waiting time to clear: one changed reading back within the margin is
    // enough.
    onReading("t_tlowE1", tsTooLowError, tsOK, "isTempOk");
    onReading("t_tlowE2", tsTooLowError, tsTooHigh, "isTempTooHigh");
    onReading("t_thighE1", tsTooHighError, tsOK, "isTempOk");
    onReading("t_thighE2", tsTooHighError, tsTooLow, "isTempTooLow");
}

QList<QObject*> ZoneManager::get_traysListProperty() const
{
    QList<QObject*> list;
    list.reserve(m_traysList.size());
    for (TrayBarSc* tray : m_traysList)
        list.append(tray);
    return list;
}

// The equality check also protects m_prevDayPart. Going from 2 to 3 stores 2 as the previous one;
// setting 3 again must not overwrite it with 3.
void ZoneManager::set_currentDayPart(int value)
{
    if (m_currentDayPart == value)
        return;
    m_prevDayPart = m_currentDayPart;
    m_currentDayPart = value;
    emit currentDayPartChanged(m_currentDayPart);
}

// Bits add up, so several causes can be active together. The signal goes out even if the bits were
// already set.
void ZoneManager::setErrorFlags(uint bits)
{
    m_errorFlags |= bits;
    emit errorFlagsChanged(m_errorFlags);
}

// Clears just the given bits; the zone stays disabled while another known cause remains.
void ZoneManager::clearErrorFlags(uint bits)
{
    m_errorFlags &= ~bits;
    emit errorFlagsChanged(m_errorFlags);
}

// Temperatures.

int ZoneManager::meanOf(const QList<int>& list) const
{
    // Avoids dividing by zero for an empty list. The sum is 64 bits wide, and the division drops
    // the fraction: 180, 181 and 181 give 542 / 3 = 180.
    if (list.isEmpty())
        return 0;
    qint64 sum = 0;
    for (int value : list)
        sum += value;
    return int(sum / list.size());
}

void ZoneManager::set_actualTempN(int zone, int index, int temperature)
{
    // Readings for other zones are ignored, so callers may offer each reading to every zone.
    if (zone != m_zoneNumber || index < 0 || index >= m_actualTempsList.size())
        return;
    // Entry i belongs to tray i; a reading for a tray this zone does not have is not ours.
    if (index >= m_traysList.size()) {
        qDebug() << "zone" << m_zoneNumber << "has no tray for temperature index" << index;
        return;
    }
    // Stored before set_actualTemp(), because the guards triggered by a changed temperature read
    // this list and not the property.
    m_actualTempsList[index] = temperature;
    const int mean = meanOf(m_actualTempsList);
    set_actualTemp(mean);
    // With handling 0 the tray shows the zone's mean, with handling 1 its own reading. Other
    // values leave the tray's temperature untouched.
    if (m_tempHandling == 0)
        m_traysList.at(index)->set_actualTemperature(mean);
    else if (m_tempHandling == 1)
        m_traysList.at(index)->set_actualTemperature(temperature);
}

void ZoneManager::set_actualFanSpeedN(int zone, int index, int speed)
{
    if (zone != m_zoneNumber || index < 0 || index >= m_traysList.size())
        return;
    m_traysList.at(index)->set_actualFanSpeed(speed);
}

// Finds the tray whose signal is being handled, so it works only when called from a slot. Bin 9
// with 4 trays per zone gives index 1. On a null return *index is left unchanged; the count check
// also keeps the remainder from dividing by zero.
TrayBarSc* ZoneManager::senderTrayIndex(int* index) const
{
    auto* tray = qobject_cast<TrayBarSc*>(sender());
    if (!tray || m_traysPerZone <= 0 || !m_traysList.contains(tray))
        return nullptr;
    *index = tray->get_binNumber() % m_traysPerZone;
    return tray;
}

void ZoneManager::updateZoneTargetTempFromTray(int holdTemperature)
{
    int index = 0;
    TrayBarSc* tray = senderTrayIndex(&index);
    // With a one-entry target list only tray 0 gets past this check, so it alone sets the zone's
    // target.
    if (!tray || index >= m_targetTempsList.size())
        return;
    int target = holdTemperature;
    // Product id 0 marks an empty tray, and "below" means a lower index. If tray 0 holds at 180
    // and trays 1 and 2 are empty, a change on tray 2 skips tray 1 and takes 180. If no lower tray
    // has a product, the tray's own hold temperature stands.
    if (tray->get_productId() == 0) {
        // An empty tray heats like the nearest tray below it that holds something.
        for (int i = qMin(index, m_traysList.size()) - 1; i >= 0; --i) {
            if (m_traysList.at(i)->get_productId() != 0) {
                target = m_traysList.at(i)->get_holdTemperature();
                break;
            }
        }
    }
    m_targetTempsList[index] = target;
    m_targetTempsDebounceTimer.start();
}

void ZoneManager::updateZoneTargetFanSpeedFromTray(int speed)
{
    int index = 0;
    if (!senderTrayIndex(&index) || index >= m_targetFansList.size())
        return;
    m_targetFansList[index] = speed;
    // Not debounced, unlike the temperatures: each fan speed change is announced at once.
    emit targetFansListChanged();
}

bool ZoneManager::trayHasProduct(int index) const
{
    return index >= 0 && index < m_traysList.size() && m_traysList.at(index)->get_productId() != 0;
}

// With handling 0 the mean is compared with target entry 0; with handling 1 a single cold tray is
// enough, and trays without a product are skipped. The limit itself is still in range: target 180
// and margin 5 accept 175 and reject 174.
bool ZoneManager::zoneTooLow() const
{
    if (m_tempHandling == 0)
        return meanOf(m_actualTempsList) < m_targetTempsList.value(0) - m_errorLowTemp;
    if (m_tempHandling != 1)
        return false;
    // Stops at the shorter list, so neither index can run past its end.
    for (int i = 0; i < m_targetTempsList.size() && i < m_actualTempsList.size(); ++i) {
        const int lowest = m_targetTempsList.at(i) - m_errorLowTemp;
        if (trayHasProduct(i) && m_actualTempsList.at(i) < lowest)
            return true;
    }
    return false;
}

bool ZoneManager::zoneTooHigh() const
{
    if (m_tempHandling == 0)
        return meanOf(m_actualTempsList) > m_targetTempsList.value(0) + m_errorHighTemp;
    if (m_tempHandling != 1)
        return false;
    for (int i = 0; i < m_targetTempsList.size() && i < m_actualTempsList.size(); ++i) {
        const int highest = m_targetTempsList.at(i) + m_errorHighTemp;
        if (trayHasProduct(i) && m_actualTempsList.at(i) > highest)
            return true;
    }
    return false;
}

bool ZoneManager::isTempOk()
{
    // Both checks are needed: with handling 1 one tray can be too cold while another is too hot.
    return !zoneTooLow() && !zoneTooHigh();
}

bool ZoneManager::isTempTooLow()
{
    return zoneTooLow();
}

bool ZoneManager::isTempTooHigh()
{
    return zoneTooHigh();
}

bool ZoneManager::isTempTooLowError()
{
    // The range is tested again because a tick is no new reading and the target may have moved
    // since. m_tempRangeErrorDisable holds back the error but not the too-low status.
    return trayHasProduct(0) && zoneTooLow() && !m_tempRangeErrorDisable
        && secondsInState() > tempErrorDelaySecs;
}

bool ZoneManager::isTempTooHighError()
{
    return trayHasProduct(0) && zoneTooHigh() && !m_tempRangeErrorDisable
        && secondsInState() > tempErrorDelaySecs;
}

int ZoneManager::secondsInState()
{
    // Monotonic time, so setting the wall clock cannot shorten or stretch the delay. Whole seconds
    // are compared with "greater than", so 900,999 ms counts as 900 and the error can first pass
    // at 901,000 ms.
    return int((HoldClock::monotonicMs() - m_tempStateEntryMs) / 1000);
}

void ZoneManager::recordTempStateEntry()
{
    m_tempStateEntryMs = HoldClock::monotonicMs();
}

// Day parts.

void ZoneManager::processDaypartUpdate(int dayPart)
{
    // Changes to a day part that is not running here cause no reload.
    if (dayPart == m_currentDayPart)
        emit forceDayPartReload();
}

// Makes the current day part the next one as well, which calls off a pending move: the next check
// in move2DayPart sees both equal and lets the zone settle. In onDayPart the guard ignores the
// signal.
void ZoneManager::nextDayPartForced()
{
    m_nextDayPart = m_currentDayPart;
    emit nextDayPartChanged(m_nextDayPart);
}

void ZoneManager::signalIfZoneBinsOk2move()
{
    bool safe = true;
    bool matches = true;
    for (int i = 0; i < m_traysList.size(); ++i) {
        const TrayBarSc* tray = m_traysList.at(i);
        const int state = tray->get_trayState();
        // In the other states, such as standard, warning or discard, a tray counts as busy and
        // blocks the "safe" path.
        const bool idle = state == TrayBarSc::TRAY_STATE_PREHEATING
            || state == TrayBarSc::TRAY_STATE_READY2HOLD || state == TrayBarSc::TRAY_STATE_WAITING;
        if (!idle || tray->get_warningReason() > 0)
            safe = false;
        // Without a day-part manager 0 is expected, so only empty trays match.
        const int wanted =
            m_dayParts ? m_dayParts->dayPartGetProductId(m_nextDayPart, m_zoneNumber, i) : 0;
        if (tray->get_productId() != wanted)
            matches = false;
    }
    // Any one condition is enough. If every tray already has the product the next day part wants,
    // the zone moves even during a hold, since nothing has to be swapped.
    if (m_traysList.isEmpty() || matches || safe || m_currentDayPart == m_nextDayPart)
        emit bothBinsOk2move();
    // Slows the repeating timer from the first 2 ms to the polling interval.
    waitingTimer.start(moveCheckPollMs);
}

// Errors.

void ZoneManager::reEmitErrorFlags()
{
    // Sends the unchanged flags again, which also makes updateDisableReason() run again.
    emit errorFlagsChanged(m_errorFlags);
}

void ZoneManager::updateDisableReason(uint flags)
{
    const QString reasons[] = {
        tr("Zone error: temperature too low."),
        tr("Zone error: temperature too high"),
        tr("Zone error: temp. B too low."),
        tr("Zone error: temp. B too high"),
        tr("I/O board comm loss."),
        tr("Primary I/O board comm lost."),
        tr("Primary UI communication loss."),
    };
    // Bit n selects reasons[n], and the highest set bit wins: with bits 0 and 4 set, the text is
    // the I/O board loss. A new reason needs both a text at its bit's position and a higher start
    // value here.
    for (int bit = 6; bit >= 0; --bit) {
        if (flags & (1u << bit)) {
            // The text is set before the flag, so whoever reacts to the flag can already read the
            // matching reason.
            set_disableReason(reasons[bit]);
            set_disabledFlag(true);
            return;
        }
    }
    set_disableReason(QString());
    set_disabledFlag(false);
}

// Called when the controller link returns on the secondary. The target list already
// follows every hold-temperature change of the trays, so there is nothing to restate.
void ZoneManager::restateTargetTemp() {}

void ZoneManager::processNextDayPartAssigned() {}

bool ZoneManager::differentNextDayPart()
{
    return m_nextDayPart != m_currentDayPart;
}

// State entries and exits.

void ZoneManager::s1_onEntry() {}
void ZoneManager::s1_onExit() {}
void ZoneManager::dayparts_onEntry() {}
void ZoneManager::dayparts_onExit() {}
void ZoneManager::mirroredZone_onEntry() {}
void ZoneManager::mirroredZone_onExit() {}

void ZoneManager::unassigned_onEntry()
{
    set_zState(ZONE_STATE_UNASSIGNED);
}

void ZoneManager::unassigned_onExit() {}

void ZoneManager::move2DayPart_onEntry()
{
    set_zState(ZONE_STATE_MOVE_2_DAYPART);
    // Sent on every entry, so also again each time a tray's state change re-enters this state.
    emit movingToAnotherDayPart();
    waitingTimer.setSingleShot(false);
    waitingTimer.start(firstMoveCheckMs);
}

void ZoneManager::move2DayPart_onExit()
{
    waitingTimer.stop();
}

void ZoneManager::onDayPart_onEntry()
{
    // The switch happens here, after the trays have permitted it, and before the state is
    // published, so listeners to the state see the new day part.
    if (m_currentDayPart != m_nextDayPart)
        set_currentDayPart(m_nextDayPart);
    set_zState(ZONE_STATE_ON_DAYPART);
}

void ZoneManager::onDayPart_onExit() {}
void ZoneManager::tempStatus_onEntry() {}
void ZoneManager::tempStatus_onExit() {}

void ZoneManager::tsUnknown_onEntry()
{
    set_tempStatus(ZONE_TEMP_STATUS_UNKNOWN);
}

void ZoneManager::tsUnknown_onExit() {}

void ZoneManager::tsOK_onEntry()
{
    // tempError is cleared here and not on leaving an error state, so it stays set if the zone
    // swings from one error directly to the opposite out-of-range state.
    set_tempError(false);
    set_tempStatus(ZONE_TEMP_STATUS_OK);
    recordTempStateEntry();
    m_tempStatusEvalTimer.stop();
}

void ZoneManager::tsOK_onExit() {}

void ZoneManager::tsTooLow_onEntry()
{
    set_tempStatus(ZONE_TEMP_STATUS_TOO_LOW);
    // Starts the error delay that secondsInState() measures. The error states record no entry time
    // of their own.
    recordTempStateEntry();
    m_tempStatusEvalTimer.setSingleShot(false);
    m_tempStatusEvalTimer.start(m_tempStatusEvalTickMs);
}

void ZoneManager::tsTooLow_onExit()
{
    // The evaluation timer is shared with the too-high state, so each state stops it on leaving
    // and starts it on entry.
    m_tempStatusEvalTimer.stop();
}

void ZoneManager::tsTooHigh_onEntry()
{
    set_tempStatus(ZONE_TEMP_STATUS_TOO_HIGH);
    recordTempStateEntry();
    m_tempStatusEvalTimer.setSingleShot(false);
    m_tempStatusEvalTimer.start(m_tempStatusEvalTickMs);
}

void ZoneManager::tsTooHigh_onExit()
{
    m_tempStatusEvalTimer.stop();
}

void ZoneManager::tsTooLowError_onEntry()
{
    qDebug() << "Temp too low error" << m_zoneNumber;
    set_tempError(true);
    set_tempStatus(ZONE_TEMP_STATUS_TOO_LOW_ERROR);
    emit zoneErrorInfo(3, 0, m_zoneNumber, 0);
    // Disables the zone through errorFlagsChanged before the holds are cancelled, so receivers of
    // the cancel signal find the disabled flag and reason already set.
    setErrorFlags(ZE_TEMP_TOO_LOW_ERROR);
    emit cancelHoldingDue2Error();
}

void ZoneManager::tsTooLowError_onExit()
{
    // Lifts the disabled flag only if no other error bit is left.
    clearErrorFlags(ZE_TEMP_TOO_LOW_ERROR);
}

void ZoneManager::tsTooHighError_onEntry()
{
    set_tempError(true);
    set_tempStatus(ZONE_TEMP_STATUS_TOO_HIGH_ERROR);
    // The second argument tells the direction: 1 for too high, 0 for too low.
    emit zoneErrorInfo(3, 1, m_zoneNumber, 0);
    setErrorFlags(ZE_TEMP_TOO_HIGH_ERROR);
    emit cancelHoldingDue2Error();
}

void ZoneManager::tsTooHighError_onExit()
{
    clearErrorFlags(ZE_TEMP_TOO_HIGH_ERROR);
}
