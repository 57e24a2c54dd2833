/*
 * Turns typed IPv4 text into a 32-bit number and back into one plain spelling. parse() decides
 * what counts as an address, and canonical() and setting() rest on it. looksNumeric() judges the
 * last label alone, so it can accept text that parse() refuses.
 */
#include "dottedquad.h"

#include <QDebug>
#include <QStringList>

bool DottedQuad::parse(const QString& text, quint32* address)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    quint32 value = 0;
    for (const QString& part : parts) {
        // Three digits at most keep `octet` within 999 until the check against 255.
        if (part.isEmpty() || part.size() > 3)
            return false;
        int octet = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            octet = octet * 10 + (c.unicode() - '0');
        }
        if (octet > 255)
            return false;
        value = value << 8 | quint32(octet);
    }
    if (address)
        *address = value;
    return true;
}

QString DottedQuad::canonical(const QString& text)
{
    quint32 value = 0;
    if (!parse(text, &value))
        return QString();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(value >> 24)
        .arg((value >> 16) & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg(value & 0xFF);
}

bool DottedQuad::looksNumeric(const QString& host)
{
    const QString name = host.endsWith(QLatin1Char('.')) ? host.chopped(1) : host;
    const QString lastLabel = name.section(QLatin1Char('.'), -1);
    return !lastLabel.isEmpty() && lastLabel.at(0) >= QLatin1Char('0')
           && lastLabel.at(0) <= QLatin1Char('9');
}

QString DottedQuad::setting(const char* key, const QString& text)
{
    const QString plain = canonical(text);
    // An empty text means that no address is set, so it is not logged.
    if (plain.isEmpty() && !text.isEmpty())
        qWarning() << "Address setting" << key << "refused: not a dotted IPv4 address";
    return plain;
}
