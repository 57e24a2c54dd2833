#ifndef TIMERPERIOD_H
#define TIMERPERIOD_H

#include <QtGlobal>

#include <limits>

// A period in seconds as a timer interval in ms. The product is taken in 64 bits and held
// to what a timer takes, so a period from outside (a setting, a bus call) can never wrap
// to a negative or short interval.
inline int timerIntervalMs(qint64 seconds)
{
    const qint64 ms = qBound<qint64>(0, seconds, std::numeric_limits<int>::max()) * 1000;
    return int(qMin<qint64>(ms, std::numeric_limits<int>::max()));
}

#endif // TIMERPERIOD_H
