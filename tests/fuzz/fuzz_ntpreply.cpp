// libFuzzer target for the NTP reply check. Input: one datagram as it came off the
// socket. An accepted reply must be one a server could send (48 bytes or more, mode 4,
// synchronised, stratum 1 to 15, a transmit time), and its time is the transmit seconds
// moved to the Unix epoch; a refused one says why. Never a read outside the datagram.
#include "../common/fuzzcheck.h"
#include "ntpreply.h"

#include <cstdint>
#include <cstdlib>

namespace {

using fuzzcheck::check;

quint32 transmitSeconds(const QByteArray& d)
{
    return quint32(quint8(d.at(40))) << 24 | quint32(quint8(d.at(41))) << 16
           | quint32(quint8(d.at(42))) << 8 | quint32(quint8(d.at(43)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly the bytes received, in a buffer of their own so that ASan sees every overread.
    const QByteArray datagram(reinterpret_cast<const char*>(data), int(size));
    quint32 seconds = 0xFFFFFFFFu;
    QString why = QStringLiteral("stale");
    const bool accepted = NtpReply::parse(datagram, &seconds, &why);
    if (!accepted) {
        check(!why.isEmpty() && why != QLatin1String("stale"));
        check(seconds == 0xFFFFFFFFu);
        return 0;
    }
    check(why.isEmpty());
    check(datagram.size() >= 48);
    const quint8 first = quint8(datagram.at(0));
    check((first & 0x07) == 4);
    check((first >> 6) != 3);
    const int stratum = quint8(datagram.at(1));
    check(stratum >= 1 && stratum <= 15);
    check(transmitSeconds(datagram) != 0);
    check(seconds == quint32(transmitSeconds(datagram) - NtpReply::unixEpochOffset));
    // The answer is the same without the out-parameters.
    check(NtpReply::parse(datagram, nullptr));
    return 0;
}
