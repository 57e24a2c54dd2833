#include "packagesignature.h"

#include <QFile>
#include <QList>

#include <memory>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {

// A public key file is a few hundred bytes; anything much larger is not one.
const qint64 kMaxKeyFileBytes = 16384;
const int kMinRsaBits = 2048;

struct OpenSslFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
template <typename T>
using OpenSslPtr = std::unique_ptr<T, OpenSslFree>;

// The whole file is one PEM public key: its first line, base64 lines, its last line and
// nothing around them but the line end after it. OpenSSL alone would take a key found
// anywhere in a file, such as one placed between the lines of a settings file.
bool isSinglePemPublicKey(const QByteArray& pem)
{
    QByteArray text = pem;
    if (text.endsWith('\n'))
        text.chop(1);
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 3 || lines.first() != "-----BEGIN PUBLIC KEY-----"
        || lines.last() != "-----END PUBLIC KEY-----")
        return false;
    for (int i = 1; i < lines.size() - 1; ++i) {
        const QByteArray& line = lines.at(i);
        if (line.isEmpty())
            return false;
        for (const char c : line) {
            const bool base64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
                || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
            if (!base64)
                return false;
        }
    }
    return true;
}

OpenSslPtr<EVP_PKEY> readPublicKey(const QString& keyPath, QString* failure)
{
    QFile file(keyPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *failure =
            QStringLiteral("public key %1 not readable: %2").arg(keyPath, file.errorString());
        return nullptr;
    }
    const QByteArray pem = file.read(kMaxKeyFileBytes + 1);
    if (pem.size() > kMaxKeyFileBytes) {
        *failure = QStringLiteral("public key %1 is too large").arg(keyPath);
        return nullptr;
    }
    if (!isSinglePemPublicKey(pem)) {
        *failure = QStringLiteral("public key %1 is not one PEM public key alone").arg(keyPath);
        return nullptr;
    }
    OpenSslPtr<BIO> bio(BIO_new_mem_buf(pem.constData(), pem.size()));
    OpenSslPtr<EVP_PKEY> key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr)
                                 : nullptr);
    if (!key)
        *failure = QStringLiteral("public key %1 is no PEM public key").arg(keyPath);
    return key;
}

// Sets the context up for the key's scheme; false, with the reason, for any other key.
bool beginVerify(EVP_MD_CTX* ctx, EVP_PKEY* key, QString* failure)
{
    switch (EVP_PKEY_get_base_id(key)) {
    case EVP_PKEY_ED25519:
        if (EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1)
            return true;
        break;
    case EVP_PKEY_RSA:
    case EVP_PKEY_RSA_PSS: {
        if (EVP_PKEY_get_bits(key) < kMinRsaBits) {
            *failure = QStringLiteral("RSA key shorter than %1 bits").arg(kMinRsaBits);
            return false;
        }
        EVP_PKEY_CTX* keyCtx = nullptr;
        if (EVP_DigestVerifyInit(ctx, &keyCtx, EVP_sha256(), nullptr, key) == 1
            && EVP_PKEY_CTX_set_rsa_padding(keyCtx, RSA_PKCS1_PSS_PADDING) == 1
            && EVP_PKEY_CTX_set_rsa_pss_saltlen(keyCtx, RSA_PSS_SALTLEN_AUTO) == 1)
            return true;
        break;
    }
    default:
        *failure = QStringLiteral("unsupported key type");
        return false;
    }
    *failure = QStringLiteral("signature check could not be set up");
    return false;
}

QString verify(const QString& packagePath, const QByteArray& signature, EVP_PKEY* key)
{
    QFile package(packagePath);
    if (!package.open(QIODevice::ReadOnly))
        return QStringLiteral("package not readable: %1").arg(package.errorString());
    // Ed25519 signs the message in one pass: the file is mapped rather than read into
    // memory, since packages can be large.
    const qint64 size = package.size();
    static const uchar kEmpty = 0;
    const uchar* data = size > 0 ? package.map(0, size) : &kEmpty;
    if (!data)
        return QStringLiteral("package not readable: %1").arg(package.errorString());

    QString failure;
    OpenSslPtr<EVP_MD_CTX> ctx(EVP_MD_CTX_new());
    if (!ctx)
        failure = QStringLiteral("signature check could not be set up");
    else if (beginVerify(ctx.get(), key, &failure)
             && EVP_DigestVerify(ctx.get(),
                                 reinterpret_cast<const unsigned char*>(signature.constData()),
                                 static_cast<size_t>(signature.size()), data,
                                 static_cast<size_t>(size))
                 != 1)
        failure = QStringLiteral("signature does not match");
    return failure;
}

} // namespace

QString PackageSignature::check(const QString& packagePath, const QByteArray& signature,
                                const QString& keyPath)
{
    QString failure;
    if (signature.isEmpty())
        failure = QStringLiteral("signature is empty");
    else if (signature.size() > kMaxSignatureBytes)
        failure = QStringLiteral("signature is too long");
    else if (OpenSslPtr<EVP_PKEY> key = readPublicKey(keyPath, &failure))
        failure = verify(packagePath, signature, key.get());
    ERR_clear_error();
    return failure;
}
