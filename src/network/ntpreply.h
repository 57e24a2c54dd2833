#ifndef NTPREPLY_H
#define NTPREPLY_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A server's answer to our NTP client request. Only the transmit time is taken from it,
// and only from a reply that can be a server's valid answer: a kiss-o'-death, a stray
// client packet or an unsynchronised server would otherwise set the clock to nonsense.
class NtpReply
{
public:
    // The seconds from 1900-01-01 to 1970-01-01.
    static constexpr quint32 unixEpochOffset = 2208988800u;
    static constexpr int minimumSize = 48;

    // True with `utcSeconds` set (seconds since 1970-01-01 UTC, read modulo 2^32 so that
    // the next NTP era continues it) when the datagram is accepted; false with `why`
    // telling what was wrong. Reads nothing beyond the datagram.
    static bool parse(const QByteArray& datagram, quint32* utcSeconds, QString* why = nullptr);
};

#endif // NTPREPLY_H
