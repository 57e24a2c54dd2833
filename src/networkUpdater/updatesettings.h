#ifndef UPDATESETTINGS_H
#define UPDATESETTINGS_H

#include <QString>

// Where update packages come from and the public key they are checked with. They live in
// a root-only file of their own, /root/updateSettings.txt ("updateSourceUrl=..." and
// "updateSigningKeyPath=..." lines), edited by the service staff: never in config.txt,
// which travels between the controllers, and never a property the bus or a peer can set.
class UpdateSettings
{
public:
    static const char* const kFile;
    static const char* const kDefaultSourceUrl;
    static const char* const kDefaultSigningKeyPath;

    QString sourceUrl = QString::fromLatin1(kDefaultSourceUrl);
    // Board path of the PEM public key.
    QString signingKeyPath = QString::fromLatin1(kDefaultSigningKeyPath);

    // The built-in values, replaced by those of the file when it is a plain file owned by
    // root (the program's own user) that nobody else may write; otherwise logged and left.
    static UpdateSettings read();

    // Whether the file at `path` (a real path) is a plain file owned by root, or by the
    // user this program runs as, that neither group nor others may write; `why` says what
    // is wrong otherwise. The key file must pass the same test.
    static bool ownedAndGuarded(const QString& path, QString* why);
};

#endif // UPDATESETTINGS_H
