#ifndef SECRETKEYS_H
#define SECRETKEYS_H

#include <QString>

// Settings whose values are access codes or pass phrases (passwdL1..L4, the customer codes,
// the Wi-Fi pass phrases). Their values are never logged.
class SecretKeys
{
public:
    static bool isSecret(const QString& key);

    // The value as it may appear in a log line: masked for a secret key.
    static QString loggable(const QString& key, const QString& value);
};

#endif // SECRETKEYS_H
