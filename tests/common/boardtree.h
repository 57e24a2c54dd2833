#ifndef BOARDTREE_H
#define BOARDTREE_H

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A private board tree for tests: a temporary folder that stands in for the board's
// root, addressed with the board's own absolute paths ("/root/config.txt").
class BoardTree : public QTemporaryDir
{
public:
    BoardTree();

    // Sets JEX_SYSROOT to this tree, so that every board path of the code under test
    // lands below it.
    bool useAsSysroot() const;

    // "/root/x" -> "<tree>/root/x".
    QString filePath(const QString& boardPath) const;

    // Writes the whole file, creating the folders it needs.
    bool write(const QString& boardPath, const QByteArray& content);

    // The file's bytes, or "<missing>" when it cannot be read.
    QByteArray read(const QString& boardPath) const;

    bool makeFolders(const QString& boardPath);

    // A /bin/sync that does nothing, for code that syncs after every file it writes.
    bool addNoOpSync();

    // Stand-ins for the sound players "/usr/bin/play" and "/usr/bin/gst-launch-0.10": each
    // start appends "<seconds since the epoch> <program>" and its arguments, tab-separated,
    // as one line to /run/players.log, then ends at once, or plays on for the seconds
    // written in /run/playerSeconds.
    bool addFakePlayers();

    // The tree a hub built in-process needs: this tree as sysroot, /root and the USB
    // parameter folder, an NTP server name on this machine, and a system-bus address that
    // leads nowhere (registration fails, start-up goes on).
    bool prepareForHub();

    // Removes a folder with everything in it; true when it is gone.
    bool removeFolder(const QString& boardPath);
};

#endif // BOARDTREE_H
