#include "wifikeycheck.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QPasswordDigestor>

namespace {

constexpr int kMinPassPhraseLength = 8;
constexpr int kMaxPassPhraseLength = 63;
constexpr int kHexKeyLength = 64;
// The supplicant's own derivation of the key from a pass phrase and the network name.
constexpr int kKeyRounds = 4096;
constexpr int kKeyBytes = 32;

} // namespace

QString WifiKeyCheck::problem(const QString& key, bool enterprise)
{
    if (enterprise || key.isEmpty() || isHexKey(key))
        return QString();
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
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha1, passPhrase.toLatin1(),
                                              ssid, kKeyRounds, kKeyBytes);
}
