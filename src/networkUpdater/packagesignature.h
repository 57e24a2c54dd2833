#ifndef PACKAGESIGNATURE_H
#define PACKAGESIGNATURE_H

#include <QByteArray>
#include <QString>

// The origin check of an update package: a detached signature over the whole file,
// made with the private half of the PEM public key kept on the device. Ed25519 keys
// sign the file itself; RSA keys (2048 bits and more) sign its SHA-256 digest with
// PSS padding.
class PackageSignature
{
public:
    // Empty when `signature` fits the file at `packagePath` and the key at `keyPath`
    // (both real paths); otherwise the check that failed, for the log.
    static QString check(const QString& packagePath, const QByteArray& signature,
                         const QString& keyPath);

    // Signatures are raw bytes: 64 for Ed25519, the modulus size for RSA.
    static const int kMaxSignatureBytes = 1024;
};

#endif // PACKAGESIGNATURE_H
