/*
 * Holds an outgoing payload, works out its packet count and overwrites stamped bytes shortly
 * before sending.
 */
#include "cansendrequest.h"

void CanSendRequest::set_data(const QByteArray& data)
{
    m_data = data;
    if (m_data.size() > 8)
        m_multi = true;
}

int CanSendRequest::numOfPackets() const
{
    if (!m_multi)
        return 1;
    // Rounds up: 9 bytes give 16 / 8 = 2 packets.
    return (m_data.size() + 7) / 8;
}

void CanSendRequest::set_stamp(int offset, const Stamp& now)
{
    m_stampOffset = offset;
    m_stamp = now;
}

void CanSendRequest::applyStamp()
{
    if (!m_stamp)
        return;
    const QByteArray bytes = m_stamp();
    if (m_stampOffset >= 0 && bytes.size() <= m_data.size() - m_stampOffset)
        m_data.replace(m_stampOffset, bytes.size(), bytes);
}
