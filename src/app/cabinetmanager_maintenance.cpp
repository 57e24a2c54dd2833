// File services for the service staff: the USB stick, menu files, logs, stale backups
// and the application link.
#include "cabinetmanager.h"

#include "sysroot.h"

#include <QDebug>
#include <QDir>
#include <QProcess>

void CabinetManager::set_flashDriveMounted(bool value)
{
    qDebug() << "Flash Drive Mounted = " << value;
    if (m_flashDriveMounted == value)
        return;
    m_flashDriveMounted = value;
    emit flashDriveMountedChanged(value);
}

bool CabinetManager::isFlashDriveMounted()
{
    QProcess mount;
    mount.start(Sysroot::path(QStringLiteral("/bin/mount")), QStringList());
    if (!mount.waitForStarted(30000) || !mount.waitForFinished(30000))
        return false;
    return QString::fromLocal8Bit(mount.readAllStandardOutput())
        .contains(QLatin1String("/media/usbstorage"));
}

void CabinetManager::removeOldBackups()
{
    QDir root(Sysroot::path(QStringLiteral("/root")));
    const QStringList backups = root.entryList({ QStringLiteral("*.txt_*") }, QDir::Files);
    for (const QString& name : backups) {
        if (root.remove(name))
            qDebug() << "Removed old backup" << name;
        else
            qWarning() << "Unable to remove old backup" << name;
    }
}

void CabinetManager::importMenuFiles() {}
void CabinetManager::exportMenuFiles() {}
void CabinetManager::exportIotLog() {}
void CabinetManager::exportKernelLog() {}
void CabinetManager::exportKernelLogProcessWrapUp(int, QProcess::ExitStatus) {}
void CabinetManager::exportScreenShots() {}
void CabinetManager::install_applicationUpdate(QString) {}
