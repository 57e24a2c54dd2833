#ifndef SYSROOT_H
#define SYSROOT_H

#include <QString>
#include <QStringList>

// Every absolute path of the board (/root, /sys, /etc, /dev, /media, /proc and the
// programs we start) goes through here. With JEX_SYSROOT set, the path is taken
// below that folder, so a development machine or a test never touches its own
// /root, /sys or /etc.
class Sysroot
{
public:
    // The folder every absolute path is placed under; empty on the board.
    static QString prefix();

    // "/root/config.txt" -> "$JEX_SYSROOT/root/config.txt". Relative paths are returned
    // unchanged: they are relative to the working directory.
    static QString path(const QString& absolutePath);

    // The board path of a program found "through the search path" ("date" -> "/bin/date"),
    // to be started through path() like every other board program; empty when there is
    // none. With a sysroot only its /bin, /sbin, /usr/bin and /usr/sbin are searched,
    // never this machine's own folders; without one, the PATH of the environment.
    static QString findProgram(const QString& name);

    // Starts a board program detached ("/bin/sync" and friends), through path().
    static bool startDetached(const QString& program, const QStringList& arguments = {});

    // The detached "/bin/sync" that follows nearly every file we write.
    static void syncDetached();

    // With a sysroot, the per-user folders (settings, caches) move to its /root as well,
    // where they are on the board. Call before the application object exists.
    static void redirectUserFolders();
};

#endif // SYSROOT_H
