#include "sysroot.h"

#include <QDebug>
#include <QProcess>

QString Sysroot::prefix()
{
    QString root = qEnvironmentVariable("JEX_SYSROOT");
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
