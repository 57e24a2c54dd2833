#ifndef TIMEZONES_H
#define TIMEZONES_H

#include "configurationmanager.h"

#include <QString>

// Sets the store's time zone to the one named `zoneId` ("UTC-05:00"); false when the
// store's table has no such zone.
inline bool selectTimeZone(ConfigurationManager* store, const QString& zoneId)
{
    for (int i = 0; i < 64; ++i) {
        store->set_timeZoneIndex(i);
        if (store->getCurrentTimeZoneId() == zoneId)
            return true;
    }
    return false;
}

#endif // TIMEZONES_H
