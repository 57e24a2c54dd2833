/*
 * Supplies the update source and the signing key path, starting from the built-in values and
 * letting one small key=value file replace them. read() opens that file only after
 * ownedAndGuarded() has passed it, so a missing, refused, unreadable or oversized file leaves both
 * defaults in place. Nothing is cached: each call looks at the file again.
 */
#include "updatesettings.h"

#include "sysroot.h"

#include <QDebug>
#include <QFile>
#include <QList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

const char* const UpdateSettings::kFile = "/root/updateSettings.txt";
const char* const UpdateSettings::kDefaultSourceUrl =
    "https://updates.jex-cabinet.invalid/jex/jexupdate_0-28-0.tar.gz";
const char* const UpdateSettings::kDefaultSigningKeyPath = "/etc/jex/update-signing.pem";

namespace {

// Two short lines; anything much larger is not this file.
const qint64 kMaxFileBytes = 4096;

} // namespace

bool UpdateSettings::ownedAndGuarded(const QString& path, QString* why)
{
    // lstat() does not follow links, so a symbolic link fails as "not a plain file" whatever it
    // points to.
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode))
        *why = QStringLiteral("not a plain file");
    else if (st.st_uid != 0 && st.st_uid != ::getuid())
        *why = QStringLiteral("not owned by root");
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        *why = QStringLiteral("writable by group or others");
    else
        return true;
    return false;
}

UpdateSettings UpdateSettings::read()
{
    UpdateSettings settings;
    const QString path = Sysroot::path(QString::fromLatin1(kFile));
    if (!QFile::exists(path))
        return settings;
    QString why;
    QFile file(path);
    if (!ownedAndGuarded(path, &why) || !file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Update settings" << kFile << "ignored:"
                             << (why.isEmpty() ? file.errorString() : why);
        return settings;
    }
    // The one extra byte tells a file of exactly 4096 bytes, which is taken, from a longer one.
    const QByteArray content = file.read(kMaxFileBytes + 1);
    if (content.size() > kMaxFileBytes) {
        qWarning().noquote() << "Update settings" << kFile << "ignored: too large";
        return settings;
    }
    for (const QByteArray& line : content.split('\n')) {
        // Only the first '=' splits the line: "updateSigningKeyPath=/a=b" gives "/a=b". The value
        // is trimmed, the key is not, and a repeated key takes its last value.
        const int equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1)).trimmed();
        if (equals < 0 || value.isEmpty())
            continue;
        if (key == "updateSourceUrl")
            settings.sourceUrl = value;
        else if (key == "updateSigningKeyPath")
            settings.signingKeyPath = value;
    }
    return settings;
}
