#ifndef CABINETINFO_H
#define CABINETINFO_H

#include <QtGlobal>

// The 66-byte name datagram every primary broadcasts on UDP port 25252; it is also
// what a tracker remembers of a cabinet. Texts are zero-padded, not always ended.
#pragma pack(push, 1)
struct CabinetInfo {
    quint8 magic[2] = { 0xBE, 0xAD }; // 0xADBE, little-endian
    char name[32] = {};
    char mac[32] = {};
};
#pragma pack(pop)

static_assert(sizeof(CabinetInfo) == 66, "CabinetInfo must pack to 66 bytes");

#endif // CABINETINFO_H
