/*
 * Builds a received frame; a null data pointer leaves its bytes zero.
 */
#include "canframe.h"

#include <cstring>

CanFrame::CanFrame() = default;

CanFrame::CanFrame(quint32 id, const quint8* data)
    : m_id(id)
{
    if (data)
        std::memcpy(m_data, data, sizeof m_data);
}
