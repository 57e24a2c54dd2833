/*
 * Turns one received NTP datagram into Unix seconds. The checks run from length through mode, leap
 * bits and stratum to the transmit time, and the first that fails stores its reason and returns
 * false. The caller's seconds are written only after all have passed.
 */
#include "ntpreply.h"

namespace {

constexpr int kModeServer = 4;
constexpr int kLeapUnsynchronised = 3;
constexpr int kTransmitSecondsAt = 40;

quint32 bigEndian32(const QByteArray& data, int at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | quint8(data.at(at + i));
    return value;
}

bool refuse(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

} // namespace

bool NtpReply::parse(const QByteArray& datagram, quint32* utcSeconds, QString* why)
{
    // Has to come first: the later reads reach byte 43 without a bounds check of their own.
    if (datagram.size() < minimumSize)
        return refuse(why, QStringLiteral("only %1 bytes").arg(datagram.size()));
    const quint8 first = quint8(datagram.at(0));
    const int mode = first & 0x07;
    if (mode != kModeServer)
        return refuse(why, QStringLiteral("mode %1, not a server reply").arg(mode));
    if ((first >> 6) == kLeapUnsynchronised)
        return refuse(why, QStringLiteral("the server is not synchronised"));
    const int stratum = quint8(datagram.at(1));
    if (stratum == 0)
        return refuse(why, QStringLiteral("kiss-o'-death ")
                               + QString::fromLatin1(datagram.mid(12, 4).toHex()));
    if (stratum > 15)
        return refuse(why, QStringLiteral("stratum %1").arg(stratum));
    const quint32 transmitSeconds = bigEndian32(datagram, kTransmitSecondsAt);
    if (transmitSeconds == 0)
        return refuse(why, QStringLiteral("no transmit time"));
    // Unsigned subtraction wraps on purpose: 3913056000 gives 1704067200, and 10, just after the
    // 32-bit rollover, gives 2085978506.
    if (utcSeconds)
        *utcSeconds = transmitSeconds - unixEpochOffset;
    if (why)
        why->clear();
    return true;
}
