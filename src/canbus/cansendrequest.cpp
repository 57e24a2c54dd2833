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
    return (m_data.size() + 7) / 8;
}
