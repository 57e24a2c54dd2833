#ifndef CONFIGURATIONTAG_H
#define CONFIGURATIONTAG_H

#include <QMetaType>
#include <QtGlobal>

// The settings a menu data file carries, 26 packed bytes behind a CRC-16/MODBUS of
// the 24 bytes after it.
#pragma pack(push, 1)
struct ConfigurationTag {
    quint16 crc = 0;
    quint8 reserved0 = 0;
    quint8 language = 0;          // 1 Spanish, 2 French, else US English
    quint8 reserved1 = 0;
    quint8 useFirst = 0;
    quint8 groupDots = 0;
    quint8 splitView = 0;
    quint8 individualDayParts = 0;
    quint8 labelFontSize = 0;
    quint8 productsHash[16] = {}; // MD5 digest of the packed product records
};
#pragma pack(pop)

typedef ConfigurationTag Configuration_t;

static_assert(sizeof(ConfigurationTag) == 26, "ConfigurationTag must pack to 26 bytes");

Q_DECLARE_METATYPE(ConfigurationTag)

#endif // CONFIGURATIONTAG_H
