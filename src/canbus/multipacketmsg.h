#ifndef MULTIPACKETMSG_H
#define MULTIPACKETMSG_H

#include <QBitArray>
#include <QByteArray>

// One incoming multi-packet or file message being reassembled: a buffer of the size
// its START frame announced and one bit per 8-byte packet. Positions and packet numbers
// come from the other controller, so every write is checked against the buffer.
class MultiPacketMsg
{
public:
    enum Status { Created = -1, Started = 1, Receiving = 2, Finished = 3 };

    // Largest payload taken from a START frame; far above the biggest file transfer.
    static constexpr qint64 maxSize = 1024 * 1024;

    // Makes the buffer n zero bytes and the packet map n/8 bits (rounded up), all clear.
    // Refuses (and changes nothing) when n is outside 0..maxSize.
    bool initToSize(qint64 n);
    // Writes len bytes at pos; positions outside 0..size-1 are skipped.
    void setDataAt(qint64 pos, const quint8* bytes, int len);
    // Marks packet i; an index outside the map is ignored.
    void setPacketReceived(qint64 i);
    int countMissingPackets() const;

    QByteArray data() const { return m_data; }
    QByteArray get_data() const { return m_data; }
    int get_id() const { return m_id; }
    void set_id(int id) { m_id = id; }
    int get_status() const { return m_status; }
    void set_status(int status) { m_status = status; }
    int get_size() const { return m_size; }
    void set_size(int size) { m_size = size; }

private:
    int m_id = -1;
    int m_size = 0;
    int m_status = Created;
    QByteArray m_data;
    QBitArray m_packetMap;
};

#endif // MULTIPACKETMSG_H
