#ifndef STATICADDRESSCHECK_H
#define STATICADDRESSCHECK_H

#include <QString>

// Whether a static IPv4 setup can work: an address and a gateway other than 0.0.0.0 and
// a netmask of contiguous leading ones other than 0.0.0.0, each a dotted address read
// decimal. The screens, and every apply of the stored settings, ask here.
class StaticAddressCheck
{
public:
    // Why the setup cannot work, as a message for the screen, or "" when it can.
    static QString problem(const QString& address, const QString& netmask,
                           const QString& gateway);

private:
    static bool contiguous(quint32 netmask);
};

#endif // STATICADDRESSCHECK_H
