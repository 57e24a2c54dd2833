/*
 * Checks a static IPv4 setup and returns the first problem as translated text. All three texts are
 * parsed before a value is judged, so a missing gateway is reported ahead of an address of
 * 0.0.0.0.
 */
#include "staticaddresscheck.h"

#include "dottedquad.h"

#include <QCoreApplication>

QString StaticAddressCheck::problem(const QString& address, const QString& netmask,
                                    const QString& gateway)
{
    quint32 host = 0;
    quint32 mask = 0;
    quint32 router = 0;
    if (!DottedQuad::parse(address, &host))
        return QCoreApplication::translate("StaticAddressCheck", "The IP address is missing.");
    if (!DottedQuad::parse(netmask, &mask))
        return QCoreApplication::translate("StaticAddressCheck", "The netmask is missing.");
    if (!DottedQuad::parse(gateway, &router))
        return QCoreApplication::translate("StaticAddressCheck",
                                           "The default gateway is missing.");
    if (host == 0)
        return QCoreApplication::translate("StaticAddressCheck",
                                           "The IP address cannot be 0.0.0.0.");
    // Zero needs its own test, because contiguous() accepts it: its host part plus one wraps to 0.
    if (mask == 0 || !contiguous(mask))
        return QCoreApplication::translate("StaticAddressCheck",
                                           "The netmask must be ones followed by zeros, "
                                           "like 255.255.255.0.");
    if (router == 0)
        return QCoreApplication::translate("StaticAddressCheck",
                                           "The default gateway cannot be 0.0.0.0.");
    return QString();
}

// Ones from the top, then zeros: the zeros plus one are a single bit.
bool StaticAddressCheck::contiguous(quint32 netmask)
{
    const quint32 hostPart = ~netmask;
    return (hostPart & (hostPart + 1)) == 0;
}
