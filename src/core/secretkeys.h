#ifndef SECRETKEYS_H
#define SECRETKEYS_H

#include <QString>

// Settings whose values are access codes or pass phrases (passwdL1..L4, the customer codes,
// the Wi-Fi pass phrases). Their values are never logged, nor are the credentials a URL
// carries.
class SecretKeys
{
public:
    static bool isSecret(const QString& key);

    // The value as it may appear in a log line: masked for a secret key, and without the
    // user name and password of any URL in it.
    static QString loggable(const QString& key, const QString& value);

    // `text` with the user info of every URL in it left out ("https://u:p@host/x" gives
    // "https://host/x"); a password may hold "/" or "@", so everything up to the last "@"
    // before the next blank goes.
    static QString withoutUserInfo(QString text);
};

#endif // SECRETKEYS_H
