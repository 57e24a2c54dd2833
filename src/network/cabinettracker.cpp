/*
 * Keeps the time a cabinet was last heard and derives its age from it.
 */
#include "cabinettracker.h"

#include <QHostAddress>

#include <limits>

QString CabinetTracker::addressText() const
{
    return QHostAddress(address).toString();
}

void CabinetTracker::markHeard(qint64 now)
{
    lastHeard = now;
    age = 0;
    missing = false;
}

qint64 CabinetTracker::updateAge(qint64 now)
{
    const qint64 full = now - lastHeard;
    // Clamped, so beyond about 24.8 days the stored age stops growing instead of wrapping.
    age = qint32(qBound<qint64>(std::numeric_limits<qint32>::min(), full,
                                std::numeric_limits<qint32>::max()));
    return full;
}
