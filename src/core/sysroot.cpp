/*
 * Maps board paths below an optional root folder taken from the environment. prefix() reads the
 * variable anew on each call, and the other methods build on it through path().
 */
#include "sysroot.h"

#include <QDebug>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QString Sysroot::prefix()
{
    QString root = qEnvironmentVariable("JEX_SYSROOT");
    // path() adds a string that begins with a slash, so "/tmp/root/" must become "/tmp/root". A
    // lone "/" ends up empty, the same as unset.
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString Sysroot::path(const QString& absolutePath)
{
    if (!absolutePath.startsWith(QLatin1Char('/')))
        return absolutePath;
    return prefix() + absolutePath;
}

QString Sysroot::findProgram(const QString& name)
{
    // Only a bare name is searched for; one with a slash could lead out of the folders below.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QString();
    if (prefix().isEmpty())
        return QStandardPaths::findExecutable(name);
    // A link that leads out of the tree (a board image's absolute links do) would start
    // this machine's program: not taken.
    const QString root = QFileInfo(prefix()).canonicalFilePath() + QLatin1Char('/');
    for (const char* folder : { "/bin/", "/sbin/", "/usr/bin/", "/usr/sbin/" }) {
        const QString boardPath = QLatin1String(folder) + name;
        const QFileInfo program(path(boardPath));
        // Both sides are canonical, so a root that is itself reached through a link still matches.
        // The slash at the end of root keeps "/tree2/bin/x" from passing for "/tree".
        if (program.isFile() && program.isExecutable()
            && program.canonicalFilePath().startsWith(root))
            return boardPath;
    }
    return QString();
}

bool Sysroot::startDetached(const QString& program, const QStringList& arguments)
{
    const QString resolved = path(program);
    if (!QProcess::startDetached(resolved, arguments)) {
        qWarning() << "Unable to start" << resolved;
        return false;
    }
    return true;
}

void Sysroot::syncDetached()
{
    startDetached(QStringLiteral("/bin/sync"));
}

void Sysroot::redirectUserFolders()
{
    if (prefix().isEmpty())
        return;
    qputenv("XDG_CONFIG_HOME", path(QStringLiteral("/root/.config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", path(QStringLiteral("/root/.cache")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", path(QStringLiteral("/root/.local/share")).toLocal8Bit());
}
