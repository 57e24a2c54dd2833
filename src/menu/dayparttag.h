#ifndef DAYPARTTAG_H
#define DAYPARTTAG_H

#include <QMetaType>
#include <QtGlobal>

// The bin table of one day part in a menu data file: 20 product or group ids in the
// menu tool's order of bin positions, behind a CRC-16/MODBUS of those 80 bytes.
#pragma pack(push, 1)
struct DayPartTag {
    quint16 crc = 0;
    qint32 ids[20] = {};
};
#pragma pack(pop)

typedef DayPartTag DayPart_t;

static_assert(sizeof(DayPartTag) == 82, "DayPartTag must pack to 82 bytes");

Q_DECLARE_METATYPE(DayPartTag)

#endif // DAYPARTTAG_H
