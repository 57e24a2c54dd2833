#ifndef CRC32_H
#define CRC32_H

#include <QByteArray>
#include <QtGlobal>

// The CRC-32 of IEEE 802.3 and zlib (reflected polynomial 0xEDB88320, initial value
// and final XOR all ones). Peers and the cloud compare these values, so they must
// match any other implementation of the standard.
class Crc32
{
public:
    Crc32();

    // 0 for an empty array.
    quint32 calculateFromByteArray(const QByteArray& data) const;
    // The same, with one table shared by every caller.
    static quint32 of(const QByteArray& data);

private:
    quint32 m_table[256];
};

#endif // CRC32_H
