/*
 * Computes CRC-32 by table: the constructor fills 256 entries, and each input byte then costs one
 * lookup and one shift.
 */
#include "crc32.h"

Crc32::Crc32()
{
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        m_table[i] = c;
    }
}

quint32 Crc32::of(const QByteArray& data)
{
    static const Crc32 shared;
    return shared.calculateFromByteArray(data);
}

quint32 Crc32::calculateFromByteArray(const QByteArray& data) const
{
    // The loop would give 0 too: the all-ones start and the final XOR cancel out.
    if (data.isEmpty())
        return 0;
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = m_table[(crc ^ static_cast<quint8>(byte)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}
