#include "platforminfo.h"

#include "sysroot.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

const int kProcessLimitMs = 30000;

// Board texts end at their first zero byte and are shown as rich text.
QString richText(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    QString text = QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
    return text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

} // namespace

PlatformInfo::PlatformInfo(QObject* parent)
    : QObject(parent)
{
}

// Blocks the caller until uname has answered or its limits have run out: the dialog
// reads the text right after the call.
void PlatformInfo::getOsKernelInformation()
{
    auto* process = new QProcess(this);
    process->start(Sysroot::path(QStringLiteral("/bin/uname")), { QStringLiteral("-a") });
    if (process->waitForStarted(kProcessLimitMs))
        process->waitForFinished(kProcessLimitMs);
    set_osKernel(richText(process->readAllStandardOutput()));
    delete process;
}

// The last "BSP..." entry of /root in case-blind name order is the version file.
void PlatformInfo::getBSPverInformation()
{
    const QDir root(Sysroot::path(QStringLiteral("/root/")));
    qDebug().noquote() << QStringLiteral("looking for BSP file in : %1").arg(root.absolutePath());

    QString chosen;
    const QStringList entries = root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                               QDir::Name | QDir::IgnoreCase);
    for (const QString& name : entries) {
        if (name.startsWith(QLatin1String("BSP")))
            chosen = name;
    }

    QFile file(root.filePath(chosen));
    if (chosen.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << QStringLiteral("Unable to open file: %1").arg(chosen);
        return;
    }
    set_bspInfo(richText(file.readAll()));
    file.close();
}
