/*
 * Fills a temporary folder with the files, links and scripts that code under test expects on the
 * board. Board paths are mapped through filePath(), and the larger set-ups chain the small
 * helpers, returning false at the first failure and leaving what was already made. The environment
 * variables set here apply to the whole process and outlast the tree.
 */
#include "boardtree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

BoardTree::BoardTree() = default;

bool BoardTree::useAsSysroot() const
{
    return isValid() && qputenv("JEX_SYSROOT", path().toUtf8());
}

QString BoardTree::filePath(const QString& boardPath) const
{
    // Plain joining, so the board path must start with a slash: "root/x" would land beside the
    // tree, not in it.
    return path() + boardPath;
}

bool BoardTree::write(const QString& boardPath, const QByteArray& content)
{
    const QString full = filePath(boardPath);
    if (!QDir().mkpath(QFileInfo(full).absolutePath()))
        return false;
    QFile file(full);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray BoardTree::read(const QString& boardPath) const
{
    QFile file(filePath(boardPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool BoardTree::makeFolders(const QString& boardPath)
{
    return QDir().mkpath(filePath(boardPath));
}

bool BoardTree::removeFolder(const QString& boardPath)
{
    return QDir(filePath(boardPath)).removeRecursively();
}

bool BoardTree::addNoOpSync()
{
    // link() does not replace an existing entry, so a second call on the same tree returns false.
    return makeFolders(QStringLiteral("/bin"))
        && QFile::link(QStringLiteral("/bin/true"), filePath(QStringLiteral("/bin/sync")));
}

bool BoardTree::addFakePlayers()
{
    const QString log = filePath(QStringLiteral("/run/players.log"));
    const QString seconds = filePath(QStringLiteral("/run/playerSeconds"));
    for (const QString& program : { QStringLiteral("/usr/bin/play"),
                                    QStringLiteral("/usr/bin/gst-launch-0.10") }) {
        // The multi-argument arg() fills all three places in one pass, so a "%1" inside a path
        // stays untouched. With exec, sleep takes over the shell's process, so killing the player
        // also ends the wait.
        const QString script = QStringLiteral(
            "#!/bin/sh\n"
            "tab=$(printf '\\t')\n"
            "line=\"$(date +%s.%N) %1\"\n"
            "for a in \"$@\"; do line=\"$line$tab$a\"; done\n"
            "printf '%s\\n' \"$line\" >> '%2'\n"
            "[ -s '%3' ] && exec sleep \"$(cat '%3')\"\n"
            "exit 0\n").arg(program, log, seconds);
        // The script's ">>" creates the log but not its folder, hence /run here.
        if (!makeFolders(QStringLiteral("/run")) || !write(program, script.toUtf8())
            || !QFile::setPermissions(filePath(program), QFile::ReadOwner | QFile::WriteOwner
                                                            | QFile::ExeOwner | QFile::ReadGroup
                                                            | QFile::ExeGroup))
            return false;
    }
    return true;
}

bool BoardTree::prepareForHub()
{
    // Has to precede the first use of the system bus, as an open connection keeps its address.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + filePath("/none")).toUtf8());
    // A primary asks its NTP server within seconds: one on this machine, never outside.
    return useAsSysroot() && makeFolders("/root") && makeFolders("/sys/module/usbcore/parameters")
        && write("/root/ntpServerInfo.txt", "ntpServerName=127.0.0.1\n");
}
