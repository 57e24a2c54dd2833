/*
 * Builds Modbus RTU requests into a raw buffer and judges reply bytes without keeping state, so
 * every call gets the request and the bytes again. As a reply arrives, lateReplyLength first looks
 * for a leftover frame at the front of the buffer, check then judges the rest, and
 * storeReadRegisters copies the data out after Complete. Both judges take frame lengths from
 * expectedLength and end in a CRC test.
 */
#include "modbusrtuframe.h"

#include "qrxcrc.h"

namespace {

// The cast keeps bytes from 0x80 up positive where char is signed; 0x83 would otherwise compare as
// a negative number.
quint8 byteAt(const char* buf, int i)
{
    return static_cast<quint8>(buf[i]);
}

quint16 wordAt(const char* buf, int i)
{
    return static_cast<quint16>((byteAt(buf, i) << 8) | byteAt(buf, i + 1));
}

int putWord(char* buf, int i, quint16 value)
{
    buf[i] = static_cast<char>(value >> 8);
    buf[i + 1] = static_cast<char>(value & 0xFF);
    return i + 2;
}

// The checksum goes on the wire low byte first.
int putCrc(char* buf, int len)
{
    const int crc = qrxCrc(buf, len);
    buf[len] = static_cast<char>(crc & 0xFF);
    buf[len + 1] = static_cast<char>((crc >> 8) & 0xFF);
    return len + 2;
}

} // namespace

int ModbusRtuFrame::buildRequest(char* buf, const Request& req, const QList<quint16>& values)
{
    int len = 0;
    buf[len++] = static_cast<char>(req.node);
    buf[len++] = static_cast<char>(req.functionCode);
    len = putWord(buf, len, req.start);
    switch (req.functionCode) {
    case 6:
        len = putWord(buf, len, values.value(0));
        break;
    case 16:
        len = putWord(buf, len, req.quantity);
        // One byte holds this up to quantity 127; maxWriteQuantity gives 246 and a frame of 7 +
        // 246 + 2 = 255 bytes.
        buf[len++] = static_cast<char>(2 * req.quantity);
        for (int i = 0; i < req.quantity; ++i)
            len = putWord(buf, len, values.value(i));
        break;
    default:
        len = putWord(buf, len, req.quantity);
        break;
    }
    return putCrc(buf, len);
}

int ModbusRtuFrame::expectedLength(const char* buf, int count)
{
    if (count < 3)
        return -1;
    const quint8 fc = byteAt(buf, 1);
    if (fc & 0x80)
        return 5;
    switch (fc) {
    case 5: case 6: case 8: case 11: case 15: case 16:
        return 8;
    case 1: case 2: case 3: case 4: case 12: case 20: case 21:
        // Node, function, byte count and the two CRC bytes make five: ten registers give 20 + 5 =
        // 25.
        return byteAt(buf, 2) + 5;
    case 7:
        return 5;
    default:
        return -1;
    }
}

ModbusRtuFrame::Check ModbusRtuFrame::check(const Request& req, const QList<quint16>& values,
                                            const char* buf, int count, quint16* computedCrc)
{
    // Four bytes make bytes 0 to 2 readable for the tests below, which reject a foreign frame
    // before its length is known.
    if (count <= 3)
        return Incomplete;
    if (byteAt(buf, 0) != req.node)
        return WrongNode;
    // A late reply to an earlier request must not pass for this one.
    if ((byteAt(buf, 1) & 0x7F) != req.functionCode)
        return WrongFunction;
    const bool exception = isException(buf);
    if (!exception && (req.functionCode == 3 || req.functionCode == 4)
        && byteAt(buf, 2) != 2 * req.quantity)
        return WrongByteCount;
    const int expected = expectedLength(buf, count);
    if (count < expected)
        return Incomplete;
    // The CRC runs over all received bytes, so anything after a whole frame gives BadCrc: a
    // 25-byte reply followed by one more byte fails.
    const quint16 crc = static_cast<quint16>(qrxCrc(buf, count - 2));
    if (computedCrc)
        *computedCrc = crc;
    if (byteAt(buf, count - 2) != (crc & 0xFF) || byteAt(buf, count - 1) != (crc >> 8))
        return BadCrc;
    if (!exception && !echoMatches(req, values, buf))
        return BadEcho;
    return Complete;
}

int ModbusRtuFrame::lateReplyLength(const Request& req, const char* buf, int count)
{
    // A matching function code gives 0 and leaves the bytes to check.
    if (count < 2 || byteAt(buf, 0) != req.node || (byteAt(buf, 1) & 0x7F) == req.functionCode)
        return 0;
    if (count < 3)
        return -1;
    const int length = expectedLength(buf, count);
    if (length < 0)
        return 0;
    if (count < length)
        return -1;
    // Measured on this frame's own length, since the awaited reply may already follow it.
    const int crc = qrxCrc(buf, length - 2);
    const bool sound = byteAt(buf, length - 2) == (crc & 0xFF)
        && byteAt(buf, length - 1) == ((crc >> 8) & 0xFF);
    return sound ? length : 0;
}

bool ModbusRtuFrame::echoMatches(const Request& req, const QList<quint16>& values,
                                 const char* buf)
{
    switch (req.functionCode) {
    case 6:
        return wordAt(buf, 2) == req.start && wordAt(buf, 4) == values.value(0);
    case 16:
        return wordAt(buf, 2) == req.start && wordAt(buf, 4) == req.quantity;
    default:
        return true;
    }
}

int ModbusRtuFrame::storeReadRegisters(const char* buf, int count, QList<quint16>& values)
{
    if (count < 5)
        return 0;
    // Bounded by what arrived as well as by the byte count, whatever the byte count says.
    const int carried = qMin(byteAt(buf, 2) / 2, (count - 5) / 2);
    for (int i = 0; i < carried && i < values.size(); ++i)
        values[i] = wordAt(buf, 3 + 2 * i);
    // May exceed values.size(), in which case the surplus registers were not stored.
    return carried;
}
