#ifndef ATOMICFILE_H
#define ATOMICFILE_H

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Writes files that must survive a power cut: the bytes go to a temporary file
// beside the target, which is flushed, fsynced and renamed over the target, so a
// reader sees either the old or the new file, never a torn one. The detached
// "/bin/sync" follows unless told otherwise.
class AtomicFile
{
public:
    enum SyncMode { StartSync, NoSync };

    // `filePath` is a real path (already through Sysroot::path when it names a board path).
    // `permissions` of 0 keeps the default for new files.
    static bool write(const QString& filePath, const QByteArray& data,
                      QFileDevice::Permissions permissions = {}, SyncMode sync = StartSync);

    // Copies `source` over `target` the same way (a failed copy leaves `target` as it was).
    static bool copy(const QString& source, const QString& target,
                     QFileDevice::Permissions permissions = {}, SyncMode sync = StartSync);
};

#endif // ATOMICFILE_H
