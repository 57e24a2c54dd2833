/*
 * Judges Wi-Fi keys and network names, and converts keys to and from the form the supplicant's
 * file holds. The 64-digit hex test comes first in each key path, since such a text is the key
 * itself and not a pass phrase. pskValue() expects a key that problem() has accepted, while
 * keyOfPskValue() runs that check itself on text read back. No state is kept between calls.
 */
#include "wifikeycheck.h"

#include "textlimit.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QPasswordDigestor>

namespace {

constexpr int kMinPassPhraseLength = 8;
constexpr int kMaxPassPhraseLength = 63;
constexpr int kHexKeyLength = 64;
constexpr int kMaxSsidBytes = 32;
// The supplicant's own derivation of the key from a pass phrase and the network name.
constexpr int kKeyRounds = 4096;
constexpr int kKeyBytes = 32;

} // namespace

QString WifiKeyCheck::problem(const QString& key, bool enterprise)
{
    // An empty key passes here as an open network, so callers that need a key must test for
    // emptiness themselves.
    if (enterprise || key.isEmpty() || isHexKey(key))
        return QString();
    // Caught before the length test, so that one mistyped digit in a hex key gets a message about
    // hex digits and not about length.
    if (key.size() == kHexKeyLength)
        return QCoreApplication::translate("WifiKeyCheck",
                                           "A Wi-Fi password of 64 characters must be all hex "
                                           "digits (0-9, A-F).");
    if (key.size() < kMinPassPhraseLength || key.size() > kMaxPassPhraseLength)
        return QCoreApplication::translate("WifiKeyCheck",
                                           "The Wi-Fi password must be 8 to 63 characters "
                                           "long, or 64 hex digits.");
    if (!isPrintableAscii(key))
        return QCoreApplication::translate("WifiKeyCheck",
                                           "The Wi-Fi password may hold only English letters, "
                                           "digits, blanks and keyboard symbols.");
    return QString();
}

QString WifiKeyCheck::pskValue(const QString& key, const QByteArray& ssid)
{
    if (isHexKey(key))
        return key;
    // The derived key depends on the network name, so this form has to be built again when the
    // SSID changes; the quoted form does not.
    if (key.contains(QLatin1Char('"')) || key.contains(QLatin1Char('\\')))
        return QString::fromLatin1(derivedKey(key, ssid).toHex());
    return QLatin1Char('"') + key + QLatin1Char('"');
}

bool WifiKeyCheck::isHexKey(const QString& key)
{
    if (key.size() != kHexKeyLength)
        return false;
    const QLatin1String hexDigits("0123456789abcdefABCDEF");
    for (const QChar ch : key) {
        if (!hexDigits.contains(ch))
            return false;
    }
    return true;
}

bool WifiKeyCheck::isUsableSsid(const QString& ssid)
{
    // The limit counts encoded bytes, not characters: 20 letters of two bytes each make 40 and are
    // refused.
    const int bytes = ssid.toUtf8().size();
    return bytes >= 1 && bytes <= kMaxSsidBytes && !TextLimit::hasControlCharacters(ssid);
}

QString WifiKeyCheck::ssidProblem(const QString& ssid)
{
    if (isUsableSsid(ssid))
        return QString();
    return QCoreApplication::translate("WifiKeyCheck",
                                       "The Wi-Fi network name (SSID) must be 1 to 32 bytes "
                                       "long, where a letter with an accent takes two, and may "
                                       "contain no tabs or other control characters.");
}

bool WifiKeyCheck::quotedValue(const QString& value, QString* text)
{
    const QChar quote(QLatin1Char('"'));
    // The size test keeps a lone quote, which both starts and ends with one, from counting as a
    // quoted value.
    if (value.size() < 2 || !value.startsWith(quote) || !value.endsWith(quote))
        return false;
    *text = value.mid(1, value.size() - 2);
    return true;
}

// A quoted value of 64 hex digits is no pass phrase (too long) and, stored, would be
// taken for the key itself.
bool WifiKeyCheck::keyOfPskValue(const QString& value, QString* key)
{
    if (isHexKey(value)) {
        *key = value;
        return true;
    }
    QString passPhrase;
    // problem() alone would let through an empty text and 64 hex digits, hence the two tests
    // before it.
    if (!quotedValue(value, &passPhrase) || passPhrase.isEmpty()
        || passPhrase.size() > kMaxPassPhraseLength || !problem(passPhrase, false).isEmpty())
        return false;
    *key = passPhrase;
    return true;
}

bool WifiKeyCheck::isPrintableAscii(const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7E)
            return false;
    }
    return true;
}

QByteArray WifiKeyCheck::derivedKey(const QString& passPhrase, const QByteArray& ssid)
{
    // Accepted pass phrases are ASCII, so toLatin1() loses nothing. The 32 bytes become the 64 hex
    // digits of an unquoted key.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha1, passPhrase.toLatin1(),
                                              ssid, kKeyRounds, kKeyBytes);
}
