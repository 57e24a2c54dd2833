#include "atomicfile.h"

#include "sysroot.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    if (permissions & QFileDevice::ReadOwner) mode |= S_IRUSR;
    if (permissions & QFileDevice::WriteOwner) mode |= S_IWUSR;
    if (permissions & QFileDevice::ExeOwner) mode |= S_IXUSR;
    if (permissions & QFileDevice::ReadGroup) mode |= S_IRGRP;
    if (permissions & QFileDevice::WriteGroup) mode |= S_IWGRP;
    if (permissions & QFileDevice::ExeGroup) mode |= S_IXGRP;
    if (permissions & QFileDevice::ReadOther) mode |= S_IROTH;
    if (permissions & QFileDevice::WriteOther) mode |= S_IWOTH;
    if (permissions & QFileDevice::ExeOther) mode |= S_IXOTH;
    return mode;
}

bool writeAll(int fd, const QByteArray& data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// What a file made by open(2) with 0666 would get: the creation mask, read once.
mode_t newFileMode()
{
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return 0666 & ~mask;
}

// A new file takes the place of the old one with the old one's rights.
mode_t modeReplacing(const QString& filePath)
{
    struct stat st;
    if (::stat(QFile::encodeName(filePath).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    return newFileMode();
}

// The staging file is made by mkstemp, owner-only from its first moment, and gets the
// wanted rights before the rename: a file meant for its owner alone is never readable
// by anyone else, not even while it is still empty.
bool writeWithRights(const QString& filePath, const QByteArray& data,
                     QFileDevice::Permissions permissions)
{
    QByteArray staged = QFile::encodeName(filePath) + ".XXXXXX";
    const int fd = ::mkstemp(staged.data());
    if (fd < 0) {
        qWarning() << "Unable to open" << filePath << "for writing:" << ::strerror(errno);
        return false;
    }
    const bool written = writeAll(fd, data) && ::fchmod(fd, modeOf(permissions)) == 0
                         && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed
        || ::rename(staged.constData(), QFile::encodeName(filePath).constData()) != 0) {
        qWarning() << "Unable to write" << filePath << ":" << ::strerror(errno);
        ::unlink(staged.constData());
        return false;
    }
    return AtomicFile::syncFolder(AtomicFile::folderOf(filePath));
}

} // namespace

bool AtomicFile::write(const QString& filePath, const QByteArray& data,
                       QFileDevice::Permissions permissions, SyncMode sync)
{
    if (permissions != QFileDevice::Permissions()) {
        if (!writeWithRights(filePath, data, permissions))
            return false;
        if (sync == StartSync)
            Sysroot::syncDetached();
        return true;
    }
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "Unable to open" << filePath << "for writing:" << file.errorString();
        return false;
    }
    if (permissions != QFileDevice::Permissions())
        file.setPermissions(permissions);
    if (file.write(data) != data.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        qWarning() << "Unable to write" << filePath << ":" << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qWarning() << "Unable to replace" << filePath << ":" << file.errorString();
        return false;
    }
    if (!syncFolder(folderOf(filePath)))
        return false;
    if (sync == StartSync)
        Sysroot::syncDetached();
    return true;
}

bool AtomicFile::copy(const QString& source, const QString& target,
                      QFileDevice::Permissions permissions, SyncMode sync)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        qWarning() << "Unable to open" << source << "for reading:" << in.errorString();
        return false;
    }
    // A source that fails part way (a stick pulled) must not replace the target.
    const QByteArray data = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        qWarning() << "Unable to read" << source << ":" << in.errorString();
        return false;
    }
    return write(target, data, permissions, sync);
}

// One fixed name per target, so that a file a power cut left half written is replaced by
// the next write instead of piling up. It is owner-only from its first moment and gets the
// wanted rights before anyone can see it under the target's name.
QString AtomicFile::stage(const QString& filePath, const QByteArray& data,
                          QFileDevice::Permissions permissions)
{
    const QString staged = filePath + QStringLiteral(".new");
    const QByteArray name = QFile::encodeName(staged);
    ::unlink(name.constData());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        qWarning() << "Unable to open" << staged << "for writing:" << ::strerror(errno);
        return QString();
    }
    const mode_t mode = permissions != QFileDevice::Permissions() ? modeOf(permissions)
                                                                  : modeReplacing(filePath);
    errno = 0;
    int error = 0;
    if (!writeAll(fd, data) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        error = errno != 0 ? errno : EIO;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        qWarning() << "Unable to write" << staged << ":" << ::strerror(error);
        ::unlink(name.constData());
        return QString();
    }
    return staged;
}

bool AtomicFile::syncFolder(const QString& folderPath)
{
    const int fd = ::open(QFile::encodeName(folderPath).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        qWarning() << "Unable to open the folder" << folderPath << ":" << ::strerror(errno);
        return false;
    }
    // Some file systems cannot sync a folder (EINVAL): their entries need nothing more.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    if (!synced)
        qWarning() << "Unable to sync the folder" << folderPath << ":" << ::strerror(errno);
    ::close(fd);
    return synced;
}

QString AtomicFile::folderOf(const QString& filePath)
{
    return QFileInfo(filePath).absolutePath();
}

QString AtomicFile::firstFreeNumberedName(const QString& filePath)
{
    for (int n = 1;; ++n) {
        const QString candidate = filePath + QLatin1Char('_') + QString::number(n);
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

void AtomicFile::removeLeftovers(const QString& folder, const QStringList& names)
{
    bool removed = false;
    const QDir dir(folder);
    for (const QString& name : names) {
        // The six characters mkstemp and QSaveFile put in place of "XXXXXX".
        const QRegularExpression leftover(
            QStringLiteral("^") + QRegularExpression::escape(name)
            + QStringLiteral("(\\.backup)?"
                             "(\\.new|\\.undo|\\.new\\.[A-Za-z0-9]{6}|\\.[A-Za-z0-9]{6})$"));
        const QStringList candidates = dir.entryList({ name + QStringLiteral(".*") },
                                                     QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& candidate : candidates) {
            // The first backup itself is kept for good.
            if (!leftover.match(candidate).hasMatch()
                || candidate == name + QLatin1String(".backup"))
                continue;
            qWarning() << "Removing" << candidate << "left by an interrupted write";
            if (QFile::remove(dir.filePath(candidate)))
                removed = true;
            else
                qWarning() << "Unable to remove" << dir.filePath(candidate);
        }
    }
    if (removed)
        syncFolder(folder);
}
