// The board paths of the pan-tracking fuzzer: as on a development machine, but no
// board program is ever started. Every file the tracking writes is followed by a
// detached "/bin/sync", which would cost a process per input step.
#include "sysroot.h"

QString Sysroot::prefix()
{
    QString root = qEnvironmentVariable("JEX_SYSROOT");
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString Sysroot::path(const QString& absolutePath)
{
    return absolutePath.startsWith(QLatin1Char('/')) ? prefix() + absolutePath : absolutePath;
}

bool Sysroot::startDetached(const QString&, const QStringList&)
{
    return true;
}

void Sysroot::syncDetached() {}

void Sysroot::redirectUserFolders() {}

QString Sysroot::findProgram(const QString&)
{
    return QString();
}
