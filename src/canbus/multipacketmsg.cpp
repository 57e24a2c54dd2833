/*
 * Collects packets into a preallocated buffer by position, with a bit map recording which ones
 * have arrived.
 */
#include "multipacketmsg.h"

#include <cstring>

bool MultiPacketMsg::initToSize(qint64 n)
{
    if (n < 0 || n > maxSize)
        return false;
    m_size = int(n);
    m_data = QByteArray(m_size, '\0');
    // Rounds up: 20 bytes need 27 / 8 = 3 packets, the last one partly filled.
    m_packetMap = QBitArray(int((n + 7) / 8));
    return true;
}

void MultiPacketMsg::setDataAt(qint64 pos, const quint8* bytes, int len)
{
    // set_size can change m_size without resizing the buffer, so the smaller of the two is the
    // limit.
    const qint64 size = qMin<qint64>(m_size, m_data.size());
    for (int i = 0; i < len; ++i) {
        const qint64 at = pos + i;
        if (at >= 0 && at < size)
            m_data[int(at)] = char(bytes[i]);
    }
}

void MultiPacketMsg::setPacketReceived(qint64 i)
{
    if (i >= 0 && i < m_packetMap.size())
        m_packetMap.setBit(int(i));
}

int MultiPacketMsg::countMissingPackets() const
{
    return m_packetMap.size() - m_packetMap.count(true);
}
