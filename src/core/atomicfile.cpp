#include "atomicfile.h"

#include "sysroot.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <unistd.h>

bool AtomicFile::write(const QString& filePath, const QByteArray& data,
                       QFileDevice::Permissions permissions, SyncMode sync)
{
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
    return write(target, in.readAll(), permissions, sync);
}
