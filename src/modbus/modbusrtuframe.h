#ifndef MODBUSRTUFRAME_H
#define MODBUSRTUFRAME_H

#include <QList>
#include <QtGlobal>

// Building of request frames and checking of reply frames on the RTU line, kept apart
// from the master's state machine so that every rule on untrusted reply bytes sits in
// one place (and can be fed any bytes on its own).
class ModbusRtuFrame
{
public:
    // Both frame buffers of the master are this long; no frame of ours is longer.
    static constexpr int bufferSize = 256;
    // Protocol limits: a read reply must fit the buffer, a write frame too.
    static constexpr int maxReadQuantity = 125;
    static constexpr int maxWriteQuantity = 123;

    // What the reply bytes received so far say about the request on the line.
    enum Check {
        Incomplete,     // wait for more bytes
        Complete,       // a whole, sound reply to this request (exception replies too)
        WrongNode,      // first byte is another node's
        WrongFunction,  // not the request's function code, with or without the 0x80 bit
        WrongByteCount, // a read reply that does not carry exactly the quantity asked
        BadCrc,
        BadEcho,        // a write's echo that does not repeat the request
    };

    struct Request {
        quint8 node = 0;
        quint8 functionCode = 0;
        quint16 start = 0;
        quint16 quantity = 0;
    };

    // Builds the frame of a function 3, 6 or 16 request into `buf` (bufferSize bytes);
    // `values` must hold at least `quantity` values for a write. Returns the length.
    static int buildRequest(char* buf, const Request& req, const QList<quint16>& values);

    // The reply length its function code implies, or -1 when the code implies none.
    // Needs at least 3 bytes.
    static int expectedLength(const char* buf, int count);

    // Checks `count` received bytes as the reply to `req`. `computedCrc` gets the
    // checksum over all but the last two bytes when the checksum was tested.
    static Check check(const Request& req, const QList<quint16>& values, const char* buf,
                       int count, quint16* computedCrc = nullptr);

    // A whole frame with a sound checksum from the request's node but for another function:
    // a reply that came too late for an earlier request. Returns its length; 0 when the
    // bytes are no such frame, -1 while they may still become one.
    static int lateReplyLength(const Request& req, const char* buf, int count);

    static bool isException(const char* buf) { return (static_cast<quint8>(buf[1]) & 0x80) != 0; }

    // Stores the registers of a complete read reply into `values`, at most as many as
    // the list holds; the list keeps its length. Returns the number of registers carried.
    static int storeReadRegisters(const char* buf, int count, QList<quint16>& values);

private:
    static bool echoMatches(const Request& req, const QList<quint16>& values, const char* buf);
};

#endif // MODBUSRTUFRAME_H
