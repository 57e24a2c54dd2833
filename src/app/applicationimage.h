#ifndef APPLICATIONIMAGE_H
#define APPLICATIONIMAGE_H

#include <QString>

// What the other controller may make the start-up program: a plain file of /root that is
// an ELF executable for the machine this program was built for, and none of the files this
// system keeps there (settings, menus, holding state, identity), which a peer can fill
// with any bytes it likes.
class ApplicationImage
{
public:
    // A plain name in /root that is neither the link, its ".bak", nor one of our own files,
    // their moved-aside copies ("_1", "_invalid") or staging files.
    static bool acceptableName(const QString& name);

    // Opens `path` without following a link; when it is a regular file of one name (no
    // hard link to it elsewhere) whose ELF header names an executable of this machine's
    // class, byte order and architecture, gives it mode 0755 through the open descriptor
    // and returns true. Otherwise nothing changes and `why` says what was refused.
    static bool makeExecutable(const QString& path, QString* why);

    // The ELF header test alone, on the first bytes of a file.
    static bool isExecutableForThisMachine(const QByteArray& header);
};

#endif // APPLICATIONIMAGE_H
