#ifndef HOLDCLOCK_H
#define HOLDCLOCK_H

#include <QDateTime>
#include <QtGlobal>

// The one "now" of the holding logic (trays, zones, probes). Durations such as the
// 900 s zone error or the 300 s probe fault are measured on the monotonic clock, so
// setting the date (NTP, the user) neither fakes nor hides them; hold expiries and
// event time stamps use the wall clock.
//
// Tests freeze both clocks and move them forward by hand, so the long rules run
// without waiting.
class HoldClock
{
public:
    // Wall clock.
    static QDateTime currentDateTime();
    static qint64 currentMSecsSinceEpoch();
    static qint64 currentSecsSinceEpoch();

    // Monotonic milliseconds from an arbitrary origin; only differences mean anything.
    static qint64 monotonicMs();

    // Test seam: stop both clocks where they are now; from then on only advance()
    // moves them. useSystemClock() returns to the real clocks.
    static void freeze();
    static void advance(qint64 ms);
    static void useSystemClock();
    // Test seam: stop the wall clock at `wallTime` (frozen from then on, as after
    // freeze()); the monotonic clock is left where it is.
    static void setFrozenTo(const QDateTime& wallTime);
    static bool isFrozen();
};

#endif // HOLDCLOCK_H
