#ifndef CANSENDREQUEST_H
#define CANSENDREQUEST_H

#include <QByteArray>

#include <functional>

// One outgoing CAN message. Builders make it on the heap and hand it to
// CanbusManager::enqueueSendRequest, which owns it from then on.
class CanSendRequest
{
public:
    int get_frameId() const { return m_frameId; }
    void set_frameId(int value) { m_frameId = value; }
    int get_multiId() const { return m_multiId; }
    void set_multiId(int value) { m_multiId = value; }
    bool get_multi() const { return m_multi; }
    void set_multi(bool value) { m_multi = value; }
    int get_currentPacketNum() const { return m_currentPacketNum; }
    void set_currentPacketNum(int value) { m_currentPacketNum = value; }

    // A payload longer than one frame makes the request multi-packet; nothing
    // here ever clears that again.
    void set_data(const QByteArray& data);
    QByteArray get_data() const { return m_data; }
    QByteArray get_data(int pos, int len) const { return m_data.mid(pos, len); }
    int get_dataSize() const { return m_data.size(); }

    // 1 for a single frame, else the 8-byte packets needed (0 for no payload).
    int numOfPackets() const;

    // Bytes that must say how things stand when the message leaves, not when it was
    // queued: a hold's milliseconds left would otherwise gain the time the request waited
    // behind others. `now` makes them, in place of as many bytes at `offset`.
    using Stamp = std::function<QByteArray()>;
    void set_stamp(int offset, const Stamp& now);
    // Called as the first frame is built. Bytes that would not lie inside the payload are
    // left out: the size, and with it the frames announced, never changes.
    void applyStamp();

private:
    int m_frameId = 0;
    int m_multiId = 0;
    bool m_multi = false;
    int m_currentPacketNum = 0;
    QByteArray m_data;
    int m_stampOffset = 0;
    Stamp m_stamp;
};

#endif // CANSENDREQUEST_H
