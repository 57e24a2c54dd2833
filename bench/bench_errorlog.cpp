// Loads a year of weekly error logs (about 100 000 lines) into the error controller's
// list and model, as the "Errors Log" page does, then exports them. Reports the time of
// each step and the process's peak memory before and after.
//
//     bench_errorlog [lines]
#include "errorinfomodel.h"
#include "jexerrorcontroller.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>

namespace {
// The kernel's high-water mark, in KiB on Linux. It never falls, so two readings show growth of
// the peak, not memory in use at the time.
long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// 52 weekly files from Monday 2024-01-01, the lines spread over each week.
bool writeYear(int lines)
{
    // Relative path: main must have made the temporary folder current first.
    if (!QDir().mkpath(QStringLiteral("errorLogs")))
        return false;
    const int weeks = 52;
    const QDate first(2024, 1, 1);
    // The remainder is dropped: 100000 lines give 1923 a week, 99996 in all. Below 52 the files
    // are empty.
    const int perWeek = lines / weeks;
    for (int w = 0; w < weeks; ++w) {
        const QDate monday = first.addDays(7 * w);
        QByteArray content;
        // A line takes 30 or 31 bytes, so the buffer doesn't grow inside the loop.
        content.reserve(perWeek * 32);
        for (int i = 0; i < perWeek; ++i) {
            const QDateTime when(monday, QTime(0, 0));
            const QDateTime at = when.addSecs(qint64(i) * 7 * 86400 / perWeek);
            const int kind = i % 4;
            // For i = 5 the fields after the time are 6, 2, 5 and 0.
            content += "1;" + at.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")).toLatin1() + ';'
                + QByteArray::number(kind == 0 ? 2 : kind == 1 ? 6 : kind == 2 ? 3 : 8) + '\t'
                + QByteArray::number(i % 3) + '\t' + QByteArray::number(i % 20) + "\t0\n";
        }
        QFile file(QStringLiteral("errorLogs/el") + monday.toString(QStringLiteral("yyMMdd"))
                   + QStringLiteral(".txt"));
        // A short write counts as failure too, so no truncated log gets measured.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir root;
    if (!root.isValid() || !QDir().mkpath(root.filePath(QStringLiteral("media/usbstorage")))
        || !QDir::setCurrent(root.path()))
        return 1;
    qputenv("JEX_SYSROOT", root.path().toUtf8());
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    if (!writeYear(lines))
        return 1;

    QObject hub;
    // A plain QObject carrying a dynamic property takes the hub's place. Declared before the
    // controller, it outlives it.
    hub.setProperty("numberOfZones", 5);
    JexErrorController controller(nullptr, &hub);
    // Read after the logs are written, so the generator's own peak isn't charged to the load.
    const long before = peakKiB();

    QElapsedTimer timer;
    timer.start();
    controller.clearErrorLogList();
    controller.retrieveAllErrorLogs();
    const qint64 loadMs = timer.elapsed();
    const long afterLoad = peakKiB();

    timer.restart();
    // Same calls as the first load, but here the clear has a full list to discard, which counts in
    // the refresh time.
    controller.clearErrorLogList();
    controller.retrieveAllErrorLogs();
    const qint64 refreshMs = timer.elapsed();

    timer.restart();
    controller.exportErrorLog();
    const qint64 exportMs = timer.elapsed();
    const long afterExport = peakKiB();

    std::printf("records loaded:   %d (model rows %d)\n", controller.get_errorsLogListCount(),
                controller.get_errorInfoModel()->rowCount());
    std::printf("first load:       %lld ms\n", static_cast<long long>(loadMs));
    std::printf("refresh:          %lld ms\n", static_cast<long long>(refreshMs));
    std::printf("export:           %lld ms (reload included)\n", static_cast<long long>(exportMs));
    std::printf("peak memory:      %ld KiB before, %ld KiB after the load (+%ld), %ld KiB "
                "after the export\n",
                before, afterLoad, afterLoad - before, afterExport);
    return controller.get_errorsLogListCount() > 0 ? 0 : 1;
}
