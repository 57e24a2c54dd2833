#ifndef ATOMICFILE_H
#define ATOMICFILE_H

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

// Writes files that must survive a power cut: the bytes go to a temporary file
// beside the target, which is flushed, fsynced and renamed over the target, and the
// folder is synced, so a reader sees either the old or the new file, never a torn one,
// and a write reported done stays done. The detached "/bin/sync" follows unless told
// otherwise.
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

    // Puts the folder's entries (names made, renamed or removed in it) on the disk; a
    // renamed file is only sure to keep its new name once its folder is synced.
    static bool syncFolder(const QString& folderPath);

    // The folder a real file path lies in.
    static QString folderOf(const QString& filePath);

    // The first "<filePath>_<n>" (n from 1) that does not exist.
    static QString firstFreeNumberedName(const QString& filePath);

    // Writes `data` to "<filePath>.new" (replacing a leftover of that name), flushed and
    // fsynced, with `permissions` (0: those of the file it is to replace, else the usual
    // ones of a new file), and returns that name; empty when it failed (nothing is then
    // left behind). Renaming it over `filePath` is the caller's business.
    static QString stage(const QString& filePath, const QByteArray& data,
                         QFileDevice::Permissions permissions = {});

    // At start-up, before any of the files `names` (plain names in `folder`) is written
    // again: removes what writes of them that a power cut or a kill interrupted left
    // beside them, and nothing else. Those are the temporary files of write()
    // ("<name>.XXXXXX"), the staged files of stage() ("<name>.new"), what a FileBatch
    // adds (staged first backups "<name>.backup.new", second names "<name>.undo"), and
    // the temporary files of a staged file written by write() ("<name>.new.XXXXXX"), as
    // earlier versions replaced the files received from the other controller.
    static void removeLeftovers(const QString& folder, const QStringList& names);
};

#endif // ATOMICFILE_H
