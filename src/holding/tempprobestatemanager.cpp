/*
 * Runs a state machine fed from two sides, probe readings and error codes, both reduced to the
 * same three signals: normal, shorted and open. A fault signal first leads to a provisional state,
 * where a repeating timer keeps asking whether the fault has lasted long enough; then the error
 * state is entered and announces it. A normal signal leads from each fault state straight back to
 * valid.
 */
#include "tempprobestatemanager.h"

#include "holdclock.h"
#include "z5machinebuilder.h"

namespace {
// A shorted or open probe is reported only once the fault has lasted this long, so a
// loose contact or a single bad reading never shows as a probe error.
constexpr qint64 errorDelaySecs = 300;
// Readings beyond these are the IO board's shorted and open markers.
constexpr int shortedAbove = -326;
// Both limits are themselves normal: -326 and 326 pass, while -327 counts as shorted and 327 as
// open.
constexpr int openBelow = 326;
}

TempProbeStateManager::TempProbeStateManager(QObject* parent)
    : Z5StateMachine(parent)
{
    m_tps = TPS_UNKNOWN;
    m_tpvalue = -1;
    m_tpNumber = -1;
    connect(this, &TempProbeStateManager::tpvalueChanged, this,
            &TempProbeStateManager::processNewValue, Qt::DirectConnection);
    buildMachine();
}

void TempProbeStateManager::buildMachine()
{
    Z5MachineBuilder m(this);
    auto managerState = m.state("managerState");
    auto unknown = m.state("unknownState", managerState);
    auto ignore = m.state("ignoreErrorsState", managerState);
    auto valid = m.state("validState", managerState);
    auto tooLow = m.state("tooLowState", managerState);
    auto shorted = m.state("shortedState", managerState);
    auto tooHigh = m.state("tooHighState", managerState);
    auto opened = m.state("openedState", managerState);
    m.initial(managerState);
    m.initial(unknown);

    using T = TempProbeStateManager;
    // No transition leaves the ignore state, so later readings change nothing and tps stays at
    // unknown.
    m.transition("t_ignore", unknown, ignore)
        .on(this, &T::ignoreErrorsSignal, "this::ignoreErrorsSignal()");
    m.transition("t_1", unknown, valid).on(this, &T::tpsNormal, "this::tpsNormal()");
    m.transition("t_2", unknown, tooLow).on(this, &T::tpsShorted, "this::tpsShorted()");
    m.transition("t_3", unknown, tooHigh).on(this, &T::tpsOpen, "this::tpsOpen()");
    m.transition("t_valid_1", valid, tooLow).on(this, &T::tpsShorted, "this::tpsShorted()");
    m.transition("t_valid_2", valid, tooHigh).on(this, &T::tpsOpen, "this::tpsOpen()");
    // A repeated tpsShorted has no transition in tooLow, so further bad readings do not restart
    // the delay.
    m.transition("t_low_1", tooLow, shorted)
        .guardedBy(this, "longEnough4Error")
        .on(&errorDelayTimer, &QTimer::timeout, "&errorDelayTimer::timeout()");
    m.transition("t_low_2", tooLow, valid).on(this, &T::tpsNormal, "this::tpsNormal()");
    // A swing to the opposite fault enters the other provisional state, whose delay starts from
    // zero.
    m.transition("t_low_3", tooLow, tooHigh).on(this, &T::tpsOpen, "this::tpsOpen()");
    m.transition("t_high_1", tooHigh, opened)
        .guardedBy(this, "longEnough4Error")
        .on(&errorDelayTimer, &QTimer::timeout, "&errorDelayTimer::timeout()");
    m.transition("t_high2", tooHigh, valid).on(this, &T::tpsNormal, "this::tpsNormal()");
    m.transition("t_high3", tooHigh, tooLow).on(this, &T::tpsShorted, "this::tpsShorted()");
    m.transition("t_shorted_1", shorted, valid).on(this, &T::tpsNormal, "this::tpsNormal()");
    m.transition("t_shorted_2", shorted, tooHigh).on(this, &T::tpsOpen, "this::tpsOpen()");
    m.transition("t_opened_1", opened, valid).on(this, &T::tpsNormal, "this::tpsNormal()");
    m.transition("t_opened_2", opened, tooLow).on(this, &T::tpsShorted, "this::tpsShorted()");
}

void TempProbeStateManager::processNewValue(int value)
{
    if (value < shortedAbove)
        emit tpsShorted();
    else if (value > openBelow)
        emit tpsOpen();
    else
        emit tpsNormal();
}

void TempProbeStateManager::processTcErrorState(quint16 itemNumber, quint16 err)
{
    // The number starts at -1, which no quint16 equals, so codes are ignored until a probe number
    // is set.
    if (int(itemNumber) != m_tpNumber)
        return;
    if (err == 1)
        emit tpsShorted();
    else if (err == 2)
        emit tpsOpen();
    else
        emit tpsNormal();
}

bool TempProbeStateManager::longEnough4Error()
{
    // Whole seconds, rounded down: 299999 ms gives 299 and waits on, 300000 ms gives 300 and
    // passes.
    return (HoldClock::monotonicMs() - m_lastStateEntryMs) / 1000 >= errorDelaySecs;
}

void TempProbeStateManager::enterState(int state)
{
    set_tps(state);
    m_lastStateEntryMs = HoldClock::monotonicMs();
}

void TempProbeStateManager::startErrorDelay()
{
    // Repeating, because the early ticks fail the guard; a single shot would leave a lasting fault
    // unreported.
    errorDelayTimer.setSingleShot(false);
    errorDelayTimer.start(m_errorDelayTickMs);
}

void TempProbeStateManager::managerState_onEntry() {}
void TempProbeStateManager::managerState_onExit() {}

void TempProbeStateManager::unknownState_onEntry()
{
    enterState(TPS_UNKNOWN);
    // No transition leads back to this state, so the flag has to be set before the machine starts.
    if (m_ignoreErrorsFlag)
        emit ignoreErrorsSignal();
}

void TempProbeStateManager::unknownState_onExit() {}
void TempProbeStateManager::ignoreErrorsState_onEntry() {}
void TempProbeStateManager::ignoreErrorsState_onExit() {}

void TempProbeStateManager::validState_onEntry()
{
    enterState(TPS_VALID);
}

void TempProbeStateManager::validState_onExit() {}

void TempProbeStateManager::tooLowState_onEntry()
{
    enterState(TPS_TOO_LOW);
    startErrorDelay();
}

void TempProbeStateManager::tooLowState_onExit()
{
    // Both provisional states share this timer; the exit runs before the next entry, so the stop
    // cannot cancel the delay of the opposite fault.
    errorDelayTimer.stop();
}

void TempProbeStateManager::shortedState_onEntry()
{
    enterState(TPS_SHORTED_ERROR);
    emit tpsShortedError();
}

void TempProbeStateManager::shortedState_onExit() {}

void TempProbeStateManager::tooHighState_onEntry()
{
    enterState(TPS_TOO_HIGH);
    startErrorDelay();
}

void TempProbeStateManager::tooHighState_onExit()
{
    errorDelayTimer.stop();
}

void TempProbeStateManager::openedState_onEntry()
{
    enterState(TPS_OPEN_ERROR);
    // Told once per entry, since a further tpsOpen has no transition here.
    emit tpsOpenError();
}

void TempProbeStateManager::openedState_onExit() {}
