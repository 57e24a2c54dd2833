#ifndef DOTTEDQUAD_H
#define DOTTEDQUAD_H

#include <QString>
#include <QtGlobal>

// The one reading of an IPv4 address typed as text, for every source (the screens, the
// other controller's config.txt, the bus, the cloud, the settings file): four parts of
// one to three ASCII digits, each read as the decimal number it shows and no larger than
// 255. A leading zero changes nothing ("010" is 10); the system's own parsers would take
// it as octal, so text goes to them only in the canonical form below.
class DottedQuad
{
public:
    // Whether `text` is such an address; `address` (host order) gets its value.
    static bool parse(const QString& text, quint32* address = nullptr);

    // The address in its plain form ("192.168.1.10" for "192.168.001.010"), or an empty
    // text when `text` is not an address.
    static QString canonical(const QString& text);

    // An address setting as it is held: the plain form, or "" for no address. A text
    // that is no address is logged under `key` and held as no address.
    static QString setting(const char* key, const QString& text);
};

#endif // DOTTEDQUAD_H
