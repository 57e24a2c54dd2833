#ifndef CANFRAME_H
#define CANFRAME_H

#include <QMetaType>
#include <QtGlobal>

#include <linux/can.h>

// One received CAN frame on its way up to the message layer: the identifier as read
// and always 8 data bytes. The frame length is not carried; bytes beyond it are
// whatever the kernel left in the frame.
class CanFrame
{
public:
    CanFrame();
    // Copies exactly 8 bytes from `data`.
    CanFrame(quint32 id, const quint8* data);
    CanFrame(const CanFrame& other) = default;
    CanFrame& operator=(const CanFrame& other) = default;

    quint32 id() const { return m_id; }
    const quint8* data() const { return m_data; }

private:
    quint32 m_id = 0;
    quint8 m_data[8] = {};
};

Q_DECLARE_METATYPE(CanFrame)
Q_DECLARE_METATYPE(can_frame)

#endif // CANFRAME_H
