#ifndef CABINETINFO_H
#define CABINETINFO_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The 66-byte name datagram every primary broadcasts on UDP port 25252; it is also
// what a tracker remembers of a cabinet. Texts are zero-padded, not always ended.
#pragma pack(push, 1)
struct CabinetInfo {
    static constexpr int size = 66;
    static constexpr int fieldSize = 32;

    quint8 magic[2] = { 0xBE, 0xAD }; // 0xADBE, little-endian
    char name[fieldSize] = {};
    char mac[fieldSize] = {};

    // Stores at most 31 bytes, cut without regard to character boundaries; the rest of
    // the field is zero.
    void setName(const QByteArray& utf8);
    void setMac(const QByteArray& text);

    // A field up to its first zero byte, never past its end.
    QByteArray nameBytes() const;
    QByteArray macBytes() const;
    QString nameText() const;

    bool sameName(const CabinetInfo& other) const;
    bool sameMac(const CabinetInfo& other) const;

    QByteArray toDatagram() const;
    // True for exactly 66 bytes starting 0xBE, 0xAD; `info` is then filled from them.
    static bool fromDatagram(const QByteArray& datagram, CabinetInfo* info);
};
#pragma pack(pop)

static_assert(sizeof(CabinetInfo) == CabinetInfo::size, "CabinetInfo must pack to 66 bytes");

#endif // CABINETINFO_H
