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

    // Whether a host's text is meant as an address rather than a name: its last label
    // (past a final dot) starts with a digit, which no top-level domain does. The system's
    // resolvers read such text in their own ways ("010" octal, "0x0a" hex, "1.2.3" as
    // 1.2.0.3), so it is taken only as parse() reads it.
    static bool looksNumeric(const QString& host);

    // An address setting as it is held: the plain form, or "" for no address. A text
    // that is no address is logged under `key` and held as no address.
    static QString setting(const char* key, const QString& text);
};

#endif // DOTTEDQUAD_H
