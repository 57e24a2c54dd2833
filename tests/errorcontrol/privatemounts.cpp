/*
 * Gives tests a small, full or read-only file system by mounting tmpfs in a mount namespace
 * private to the process. The TmpfsMount constructor enters that namespace before it mounts, and
 * its destructor detaches only what was mounted. WriteRefusal works on a mount already in place:
 * refuse() either remounts it read-only or fills it through fillUp(), and notes which, so that
 * lift() undoes the same one.
 */
#include "privatemounts.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

bool PrivateMounts::available()
{
    static const bool entered = [] {
        // The static runs this once per process, so later calls repeat the first answer, a failure
        // included, and no second namespace is entered.
        if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0)
            return false;
        // Nothing mounted from here on propagates back to the host's namespace.
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return entered;
}

TmpfsMount::TmpfsMount(const QString& folder, int sizeKiB, bool readOnly)
    : m_folder(folder)
{
    if (!PrivateMounts::available() || !QDir().mkpath(folder))
        return;
    const QByteArray options = "size=" + QByteArray::number(sizeKiB) + "k";
    const unsigned long flags = readOnly ? MS_RDONLY : 0;
    m_mounted = ::mount("jextest", QFile::encodeName(folder).constData(), "tmpfs", flags,
                        options.constData())
        == 0;
    if (!m_mounted)
        qWarning() << "tmpfs not mounted on" << folder;
}

TmpfsMount::~TmpfsMount()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool fillUp(const QString& folder, const QString& name)
{
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    while (file.write(block) == block.size()) {
    }
    // The last block may have gone in part: try byte by byte until nothing fits.
    while (file.write("x", 1) == 1) {
    }
    return true;
}

namespace {
const char* const kFiller = "filler";

bool remount(const QString& folder, unsigned long flags)
{
    return ::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | flags,
                   nullptr) == 0;
}
} // namespace

bool WriteRefusal::refuse(const QString& how, int blocksLeft)
{
    m_readOnly = how == QLatin1String("read-only");
    if (m_readOnly)
        return remount(m_folder, MS_RDONLY);
    const QString filler = QDir(m_folder).filePath(QLatin1String(kFiller));
    // Cutting whole blocks off the filler frees them: a filler of 40960 bytes with blocksLeft 2
    // shrinks to 32768.
    return fillUp(m_folder, QLatin1String(kFiller))
        && (blocksLeft == 0 || QFile::resize(filler, QFileInfo(filler).size() - blocksLeft * 4096));
}

bool WriteRefusal::lift()
{
    if (m_readOnly)
        return remount(m_folder, 0);
    return QFile::remove(QDir(m_folder).filePath(QLatin1String(kFiller)));
}
