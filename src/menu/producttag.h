#ifndef PRODUCTTAG_H
#define PRODUCTTAG_H

#include <QMetaType>
#include <QtGlobal>

// One product or group as a packed little-endian 134-byte record: the unit of the
// catalogue fingerprint and the product record of a menu data file. `crc` is the
// CRC-16/MODBUS of the 132 bytes behind it.
#pragma pack(push, 1)
struct ProductTag {
    quint16 crc = 0;
    quint8 type = 0;          // 'p' product, 'g' group
    quint8 reserved = 0;
    quint32 id = 0;
    char name[64] = {};       // UTF-8, zero-filled, no terminator when full
    quint32 holdTime = 0;
    quint32 warningTime = 0;
    quint32 holdTemp = 0;
    quint32 prodTemp = 0;
    quint8 lidType = 0;       // 1 solid, 2 vented, else none
    quint8 bottomType = 0;    // 1 false bottom, else normal
    quint8 panSize = 0;
    quint8 defaultIndex = 0;
    quint32 memberIds[10] = {};
    quint8 fanSpeed = 0;
    quint8 flexEligible = 0;  // bit 0
};
#pragma pack(pop)

typedef ProductTag Product_t;

static_assert(sizeof(ProductTag) == 134, "ProductTag must pack to 134 bytes");

Q_DECLARE_METATYPE(ProductTag)

#endif // PRODUCTTAG_H
