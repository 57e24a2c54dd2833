#ifndef WIFIKEYCHECK_H
#define WIFIKEYCHECK_H

#include <QByteArray>
#include <QString>

// The keys the supplicant takes for a WPA-PSK network: a pass phrase of 8 to 63
// printable ASCII characters, or the 256-bit key itself as 64 hex digits. No key at all
// is an open network; a WPA-Enterprise network has a password of its own, not checked
// here. The Wi-Fi dialog, the cloud, the other controller's settings, the agent's
// hand-over and the supplicant file's writer all ask here, and about the network's name.
class WifiKeyCheck
{
public:
    // Why `key` cannot be the key of the network, as a message for the screen, or "".
    static QString problem(const QString& key, bool enterprise);

    // The value of the "psk=" line for an accepted pass phrase or hex key, for a network
    // named by `ssid` as the file carries it. A pass phrase goes in quotes; one holding a
    // quote or a backslash goes in as the key it stands for, which reads the same way
    // whatever the reader makes of those characters.
    static QString pskValue(const QString& key, const QByteArray& ssid);

    static bool isHexKey(const QString& key);

    // Whether `ssid` can name a network: 1 to 32 bytes of UTF-8, no control character.
    static bool isUsableSsid(const QString& ssid);

    // Why `ssid` cannot name the network, as a message for the screen, or "".
    static QString ssidProblem(const QString& ssid);

    // What stands between the double quotes of a value as the supplicant's file holds
    // text; false, and `text` untouched, when the value is not in quotes.
    static bool quotedValue(const QString& value, QString* text);

    // The key a "psk=" value of the supplicant's file stands for: a pass phrase in double
    // quotes, or the key itself as 64 hex digits without them. False for anything else,
    // which the supplicant would refuse or read as another key; `key` is then untouched.
    static bool keyOfPskValue(const QString& value, QString* key);

private:
    static bool isPrintableAscii(const QString& text);
    static QByteArray derivedKey(const QString& passPhrase, const QByteArray& ssid);
};

#endif // WIFIKEYCHECK_H
