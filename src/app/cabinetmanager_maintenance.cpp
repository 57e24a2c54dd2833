// File services for the service staff: the USB stick, menu files, logs, stale backups
// and the application link.
#include "cabinetmanager.h"

#include "applicationimage.h"
#include "atomicfile.h"
#include "holdclock.h"
#include "sysroot.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kStickMountPoint = "/media/usbstorage";
const char* const kStickFolder = "/media/usbstorage/";
const char* const kRootFolder = "/root/";
const char* const kAppLink = "jexlfb";
const char* const kAppLinkBackup = "jexlfb.bak";
const char* const kKernelLogProcess = "kernelLogExportProcess";
const char* const kScreenshotFolder = "screenshots";
constexpr int kMountWaitMs = 30000;

const QStringList& menuFileNames()
{
    static const QStringList names = { QStringLiteral("productsList.txt"),
                                       QStringLiteral("eveningDayPart.txt"),
                                       QStringLiteral("morningDayPart.txt") };
    return names;
}

// The stick's file of that name, as the board names it and as this run reaches it.
QString stickBoardPath(const QString& name)
{
    return QLatin1String(kStickFolder) + name;
}

QString stickPath(const QString& name)
{
    return Sysroot::path(stickBoardPath(name));
}

QString rootPath(const QString& name)
{
    return Sysroot::path(QLatin1String(kRootFolder) + name);
}

// The mode of the entry itself, a link not followed; 0 when there is none.
mode_t entryMode(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

bool entryExists(const QString& path)
{
    return entryMode(path) != 0;
}

// Removes the stick's file of that name first, as the copy will not overwrite one.
// `durable`: the copy is fsynced and renamed into place, for a source deleted afterwards.
bool copyToStick(const QString& source, const QString& name, bool durable = false)
{
    const QString target = stickPath(name);
    if (entryExists(target))
        QFile::remove(target);
    if (durable)
        return AtomicFile::copy(source, target, {}, AtomicFile::NoSync);
    return QFile::copy(source, target);
}

// Plain files only: a link in a folder anyone can write to could lead anywhere.
QStringList plainFiles(const QDir& folder, const QString& pattern)
{
    return folder.entryList({ pattern }, QDir::Files | QDir::NoSymLinks, QDir::Name);
}

// A link to `target` under a fresh name in `folder`, made beside the live link so that
// one rename puts it in place; empty when none could be made.
QString makeStagedLink(const QString& target, const QString& folder)
{
    const QByteArray targetName = QFile::encodeName(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString staged = folder + QStringLiteral(".jexlfb.")
            + QString::number(QRandomGenerator::global()->generate(), 16);
        if (::symlink(targetName.constData(), QFile::encodeName(staged).constData()) == 0)
            return staged;
        if (errno != EEXIST)
            break;
    }
    qDebug() << "Unable to create the new app link:" << ::strerror(errno);
    return QString();
}

// The link in place now becomes the ".bak" when that name is free; a second name for
// the same link, so "jexlfb" itself never goes missing.
bool keepCurrentLinkAsBackup(const QString& link, const QString& backup)
{
    if (!entryExists(link))
        return false;
    qDebug() << "Renaming app link ";
    return ::linkat(AT_FDCWD, QFile::encodeName(link).constData(), AT_FDCWD,
                    QFile::encodeName(backup).constData(), 0)
        == 0;
}

// The new file, an executable for this machine, gets 0755 and "/root/jexlfb" points at
// it; on any failure the link in place stays as it was.
bool activateApplication(const QString& newAppName)
{
    if (!ApplicationImage::acceptableName(newAppName)) {
        qWarning() << "Refusing to install app file" << newAppName;
        return false;
    }
    // The no-follow open is the one check of what the name is: a check before it could
    // be answered by another file than the one opened.
    const QString appFile = rootPath(newAppName);
    QString why;
    if (!ApplicationImage::makeExecutable(appFile, &why)) {
        qWarning() << "Refusing to install app file" << newAppName << ":" << why;
        return false;
    }
    // Relative, so the link means the same on the board and in any tree it is copied to.
    const QString staged = makeStagedLink(newAppName, rootPath(QString()));
    if (staged.isEmpty())
        return false;
    const QString link = rootPath(QLatin1String(kAppLink));
    const QString backup = rootPath(QLatin1String(kAppLinkBackup));
    const bool backupMade = keepCurrentLinkAsBackup(link, backup);
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(link).constData())
        != 0) {
        qDebug() << "Unable to replace the app link:" << ::strerror(errno);
        ::unlink(QFile::encodeName(staged).constData());
        if (backupMade)
            ::unlink(QFile::encodeName(backup).constData());
        return false;
    }
    return true;
}

} // namespace

void CabinetManager::set_flashDriveMounted(bool value)
{
    if (m_flashDriveMounted == value)
        return;
    qDebug().nospace() << "Flash Drive Mounted = " << value;
    m_flashDriveMounted = value;
    emit flashDriveMountedChanged(value);
}

// Blocks on purpose: QML and the constructor need the answer at once, and nothing may
// run in between.
bool CabinetManager::isFlashDriveMounted()
{
    QProcess mount;
    mount.start(Sysroot::path(QStringLiteral("/bin/mount")), QStringList());
    if (!mount.waitForStarted(kMountWaitMs))
        return false;
    mount.waitForFinished(kMountWaitMs);
    const QByteArray table = mount.readAllStandardOutput();
    if (mount.state() != QProcess::NotRunning) {
        mount.kill();
        mount.waitForFinished(1000);
    }
    return table.contains(kStickMountPoint);
}

void CabinetManager::removeOldBackups()
{
    const QDir root(Sysroot::path(QStringLiteral("/root")));
    if (!root.exists())
        return;
    const QStringList backups =
        root.entryList({ QStringLiteral("*.txt_*") }, QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : backups) {
        if (QFile::remove(root.filePath(name)))
            qDebug().noquote() << "Removed old backup file: " + name;
        else
            qDebug().noquote() << "Unable to remove old backup file: " + name;
    }
}

// Each file replaces its old copy whole: a stick pulled during the copy leaves the
// old file as it was.
void CabinetManager::importMenuFiles()
{
    for (const QString& name : menuFileNames()) {
        const QString onStick = stickBoardPath(name);
        qDebug().noquote() << "Checking if " + onStick + " exists!";
        if (!QFileInfo::exists(stickPath(name)))
            continue;
        qDebug().noquote() << "Copying " + onStick + " to /root/";
        if (!AtomicFile::copy(stickPath(name), rootPath(name), {}, AtomicFile::NoSync))
            qDebug().noquote() << "Unable to copy " + onStick + "; the file in /root/ is kept";
    }
    Sysroot::syncDetached();
    emit zqUpdateReloadFiles();
}

void CabinetManager::exportMenuFiles()
{
    for (const QString& name : menuFileNames()) {
        if (QFileInfo::exists(rootPath(name)))
            copyToStick(rootPath(name), name);
    }
}

void CabinetManager::exportIotLog()
{
    const QDir tmp(Sysroot::path(QStringLiteral("/tmp")));
    for (const QString& name : plainFiles(tmp, QStringLiteral("*.log"))) {
        if (QFileInfo::exists(tmp.filePath(name)))
            copyToStick(tmp.filePath(name), name);
    }
}

void CabinetManager::exportKernelLog()
{
    auto* process = new QProcess;
    process->setObjectName(QLatin1String(kKernelLogProcess));
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &CabinetManager::exportKernelLogProcessWrapUp);
    // A tool that never started never finishes either.
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        qDebug() << "Unable to start /bin/dmesg";
        process->deleteLater();
    });
    qDebug() << "CabinetManager::exportKernelLog() starting process /bin/dmesg ";
    process->start(Sysroot::path(QStringLiteral("/bin/dmesg")), QStringList());
}

void CabinetManager::exportKernelLogProcessWrapUp(int exitCode, QProcess::ExitStatus exitStatus)
{
    qDebug() << "CabinetManager::exportKernelLogProcessWrapUp exitCode = " << exitCode
             << " ; exitStatus = " << exitStatus;
    auto* process = qobject_cast<QProcess*>(sender());
    if (!process || process->objectName() != QLatin1String(kKernelLogProcess))
        return;
    process->deleteLater();
    if (exitStatus == QProcess::CrashExit)
        return;
    const QString text = QString::fromUtf8(process->readAllStandardOutput());
    const QString name = QStringLiteral("kernelLog_")
        + HoldClock::currentDateTime().toString(QStringLiteral("yyMMdd-HHmmss"))
        + QStringLiteral(".txt");
    // Written whole and fsynced: a stick pulled right after holds the complete log or none.
    if (!AtomicFile::write(stickPath(name), text.toUtf8(), {}, AtomicFile::NoSync))
        qDebug().noquote() << "Unable to Open File !!! " + stickBoardPath(name);
}

// A screenshot is deleted only once its copy on the stick is complete and on the stick.
// "Exported" is reported only when every screenshot made it; otherwise the page's busy
// indicator runs out and the rest stay for the next export.
void CabinetManager::exportScreenShots()
{
    const QDir folder(QString::fromLatin1(kScreenshotFolder));
    if (!folder.exists())
        return;
    const QStringList shots = plainFiles(folder, QStringLiteral("*.png"));
    if (shots.isEmpty()) {
        emit noScreenShotsToExport();
        return;
    }
    int failed = 0;
    for (const QString& name : shots) {
        const QString source = folder.filePath(name);
        if (!QFileInfo::exists(source))
            continue;
        if (copyToStick(source, name, true)) {
            QFile::remove(source);
        } else {
            qDebug().noquote() << "Unable to copy " + source + " to the flash drive";
            ++failed;
        }
    }
    Sysroot::syncDetached();
    if (failed == 0)
        emit screenshotsExported();
}

void CabinetManager::install_applicationUpdate(QString newAppName)
{
    const bool installed = activateApplication(newAppName);
    Sysroot::syncDetached();
    sendNewAppInstallSucess(installed);
}
