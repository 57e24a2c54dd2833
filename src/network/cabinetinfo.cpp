/*
 * Converts between cabinet texts and the fixed datagram layout. The packed struct is itself the
 * wire image, so sending and receiving are plain copies, and a change to its members changes the
 * protocol.
 */
#include "cabinetinfo.h"

#include <cstring>

namespace {

void storeField(char (&field)[CabinetInfo::fieldSize], const QByteArray& text)
{
    // Clearing the whole field removes the tail of a longer old text, which would otherwise be
    // sent and upset sameName and sameMac.
    std::memset(field, 0, sizeof field);
    const int length = qMin(text.size(), CabinetInfo::fieldSize - 1);
    std::memcpy(field, text.constData(), size_t(length));
}

QByteArray readField(const char (&field)[CabinetInfo::fieldSize])
{
    // A received field may use all 32 bytes without a zero, so the search is bounded by the field.
    const void* end = std::memchr(field, 0, sizeof field);
    const int length = end ? int(static_cast<const char*>(end) - field) : CabinetInfo::fieldSize;
    return QByteArray(field, length);
}

} // namespace

void CabinetInfo::setName(const QByteArray& utf8)
{
    storeField(name, utf8);
}

void CabinetInfo::setMac(const QByteArray& text)
{
    storeField(mac, text);
}

QByteArray CabinetInfo::nameBytes() const
{
    return readField(name);
}

QByteArray CabinetInfo::macBytes() const
{
    return readField(mac);
}

QString CabinetInfo::nameText() const
{
    return QString::fromUtf8(nameBytes());
}

bool CabinetInfo::sameName(const CabinetInfo& other) const
{
    // Compares the full field, including bytes behind the first zero.
    return std::memcmp(name, other.name, sizeof name) == 0;
}

bool CabinetInfo::sameMac(const CabinetInfo& other) const
{
    return std::memcmp(mac, other.mac, sizeof mac) == 0;
}

QByteArray CabinetInfo::toDatagram() const
{
    return QByteArray(reinterpret_cast<const char*>(this), size);
}

bool CabinetInfo::fromDatagram(const QByteArray& datagram, CabinetInfo* info)
{
    if (datagram.size() < 2 || quint8(datagram.at(0)) != 0xBE || quint8(datagram.at(1)) != 0xAD)
        return false;
    // On failure the target is left untouched.
    if (datagram.size() != size || !info)
        return false;
    std::memcpy(static_cast<void*>(info), datagram.constData(), size_t(size));
    return true;
}
