/*
 * Every reading goes through one process-wide record: while its flag is set the stored values are
 * returned, otherwise the system's. freeze() fills the record, advance() and setFrozenTo() freeze
 * first where needed and then change it, and useSystemClock() only clears the flag.
 */
#include "holdclock.h"

#include <QElapsedTimer>

namespace {
struct FrozenClock {
    bool frozen = false;
    qint64 wallMs = 0;
    qint64 monotonicMs = 0;
};

FrozenClock& frozenClock()
{
    static FrozenClock clock;
    return clock;
}

qint64 realMonotonicMs()
{
    // Started by the first call, so readings count from there.
    static QElapsedTimer origin;
    if (!origin.isValid())
        origin.start();
    return origin.elapsed();
}
} // namespace

QDateTime HoldClock::currentDateTime()
{
    return QDateTime::fromMSecsSinceEpoch(currentMSecsSinceEpoch());
}

qint64 HoldClock::currentMSecsSinceEpoch()
{
    const FrozenClock& c = frozenClock();
    return c.frozen ? c.wallMs : QDateTime::currentMSecsSinceEpoch();
}

qint64 HoldClock::currentSecsSinceEpoch()
{
    return currentMSecsSinceEpoch() / 1000;
}

qint64 HoldClock::monotonicMs()
{
    const FrozenClock& c = frozenClock();
    return c.frozen ? c.monotonicMs : realMonotonicMs();
}

void HoldClock::freeze()
{
    FrozenClock& c = frozenClock();
    // A second freeze keeps the stopped values, so time added by advance() is not lost.
    if (c.frozen)
        return;
    c.wallMs = QDateTime::currentMSecsSinceEpoch();
    c.monotonicMs = realMonotonicMs();
    c.frozen = true;
}

void HoldClock::advance(qint64 ms)
{
    FrozenClock& c = frozenClock();
    if (!c.frozen)
        freeze();
    c.wallMs += ms;
    c.monotonicMs += ms;
}

void HoldClock::setFrozenTo(const QDateTime& wallTime)
{
    // Does nothing when already frozen, so the monotonic value stays.
    freeze();
    frozenClock().wallMs = wallTime.toMSecsSinceEpoch();
}

void HoldClock::useSystemClock()
{
    frozenClock().frozen = false;
}

bool HoldClock::isFrozen()
{
    return frozenClock().frozen;
}
