// The main screen against a minimal Qt Quick window of the same size (an 800 x 480
// QQuickWidget with four texts and a 1 s timer), each measured in a fresh process: this
// program runs itself again with a hidden first argument. The two alternate run by run,
// so that a busy machine weighs on both alike.
//
// Start-up: from the child's start (taken by the parent just before it starts the
// child) to the first frame the view renders, from the creation of the child's
// QApplication to that frame, and the CPU time the child used until then. The main
// screen's child builds the hub as the program does ("-simulation", "-singledisplay",
// UI id 1 unless given: a primary without a peer, with its ten bins; UI id 36 has all
// twenty on one controller) in a board tree of its own, so the figures include every
// manager. Each run gets a fresh tree. Cold runs each get an empty QML disk cache, as the
// first start after an update does; the files the run left in it are the screens it had
// to compile. Warm runs share one cache, filled by a run of their own first.
//
// Steady state: the main screen with all its bins counting down, started through the
// hub's bin timer once start-up synchronisation is done, against the minimal window with
// a text that changes once a second. After two seconds to settle, over the measured
// window: CPU time of the whole process (user + system), the frames the view rendered,
// how often the main thread woke up (its voluntary context switches: each is a sleep that
// something ended) and the same for all threads of the process, and the resident memory
// at its end (VmRSS) and at its peak (VmHWM), and the field-bus requests the main screen's
// Modbus master sent: the exchanges its poll periods call for, each of which wakes the
// program. With "-simulation" the main screen's process also runs the simulated IO
// board, as the program does.
//
//     bench_mainscreen [runs] [seconds] [ui-id]     (defaults: 10 runs, a 10 s window, 1)
//
// Offscreen with the software scene graph unless QT_QPA_PLATFORM and QT_QUICK_BACKEND
// say otherwise. JEX_BENCH_LOG=FILE keeps the children's log output there.
#include "applicationsetup.h"
#include "cabinetmanager.h"
#include "commandlineoptions.h"
#include "common/boardtree.h"
#include "common/holdingscene.h"
#include "common/quickstartup.h"
#include "qmodbusmaster.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

const char* const childFlag = "--bench-child";

const char* const minimalQml = "import QtQuick 2.15\n"
                               "Rectangle {\n"
                               "    property int ticks: 0\n"
                               "    width: 800\n"
                               "    height: 480\n"
                               "    color: \"#202428\"\n"
                               "    Column {\n"
                               "        anchors.centerIn: parent\n"
                               "        Text { color: \"white\"; font.pixelSize: 28\n"
                               "               text: \"Ticks: \" + ticks }\n"
                               "        Text { color: \"white\"; font.pixelSize: 20\n"
                               "               text: \"Zone 1\" }\n"
                               "        Text { color: \"white\"; font.pixelSize: 20\n"
                               "               text: \"Zone 2\" }\n"
                               "        Text { color: \"white\"; font.pixelSize: 20\n"
                               "               text: \"Zone 3\" }\n"
                               "    }\n"
                               "    Timer {\n"
                               "        interval: 1000\n"
                               "        repeat: true\n"
                               "        running: true\n"
                               "        onTriggered: parent.ticks++\n"
                               "    }\n"
                               "}\n";

qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double cpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The number after `key` in a status file of /proc ("VmRSS:" in KiB, ...); -1 if none.
long statusValue(const QString& path, const QByteArray& key)
{
    QFile status(path);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

long statusKiB(const QByteArray& key)
{
    return statusValue(QStringLiteral("/proc/self/status"), key);
}

// The times a thread went to sleep and was woken again.
long mainThreadWakeUps()
{
    return statusValue(QStringLiteral("/proc/self/task/%1/status").arg(getpid()),
                       "voluntary_ctxt_switches:");
}

long allThreadsWakeUps()
{
    long sum = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task"))
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks)
        sum += std::max(0L, statusValue(QStringLiteral("/proc/self/task/") + task
                                            + QStringLiteral("/status"),
                                        "voluntary_ctxt_switches:"));
    return sum;
}

// The frames a view has rendered; a QQuickWidget renders through its offscreen window,
// which reports every frame with afterRendering.
class FrameCounter
{
public:
    explicit FrameCounter(QQuickWindow* window)
    {
        QObject::connect(window, &QQuickWindow::afterRendering, window, [this] {
            if (m_frames++ == 0) {
                m_firstNs = monotonicNs();
                m_firstCpuMs = cpuMs();
            }
        }, Qt::DirectConnection);
    }

    long frames() const { return m_frames; }
    qint64 firstNs() const { return m_firstNs; }
    double firstCpuMs() const { return m_firstCpuMs; }

private:
    long m_frames = 0;
    qint64 m_firstNs = 0;
    double m_firstCpuMs = 0;
};

// ---- the child ----------------------------------------------------------------------

struct ChildOptions {
    bool mainScreen = false;
    bool steady = false;
    qint64 spawnNs = 0;
    int seconds = 10;
    int uiId = 1;
    QString minimalQmlPath;
};

// `exchanges` counts the field-bus requests sent (none for the minimal window).
int measureSteady(const FrameCounter& frames, int seconds, int holding, int bins,
                  const long& exchanges)
{
    holdingscene::pause(2000);
    const long exchangesBefore = exchanges;
    const long framesBefore = frames.frames();
    const long mainBefore = mainThreadWakeUps();
    const long allBefore = allThreadsWakeUps();
    const double cpuBefore = cpuMs();
    QElapsedTimer window;
    window.start();
    holdingscene::pause(seconds * 1000);
    const double cpu = cpuMs() - cpuBefore;
    const long mainWakeUps = mainThreadWakeUps() - mainBefore;
    const long allWakeUps = allThreadsWakeUps() - allBefore;
    printf("result steady %.1f %lld %ld %ld %ld %d %d %ld %ld %ld\n", cpu, window.elapsed(),
           frames.frames() - framesBefore, statusKiB("VmRSS:"), statusKiB("VmHWM:"), holding,
           bins, mainWakeUps, allWakeUps, exchanges - exchangesBefore);
    return 0;
}

int reportFirstFrame(const FrameCounter& frames, const ChildOptions& options, qint64 appNs)
{
    if (!holdingscene::waitFor([&] { return frames.frames() > 0; }, 60000)) {
        fprintf(stderr, "no frame rendered\n");
        return 1;
    }
    printf("result start %lld %lld %.1f %ld\n", frames.firstNs() - options.spawnNs,
           frames.firstNs() - appNs, frames.firstCpuMs(), statusKiB("VmRSS:"));
    return 0;
}

int runMainScreen(const ChildOptions& options, qint64 appNs)
{
    const QStringList arguments{ "jex", "-simulation", "-singledisplay" };
    CabinetManager hub(CommandLineOptions::simulationFlags(arguments), options.uiId, arguments);
    if (options.steady)
        quickStartUp(&hub);
    FrameCounter frames(hub.qmlView()->quickWindow());
    qApp->installEventFilter(&hub);
    hub.setGeometry(0, 0, 800, 480);
    hub.show();
    hub.activateWindow();
    if (!options.steady)
        return reportFirstFrame(frames, options, appNs);

    if (!holdingscene::waitForStartUp(&hub)) {
        fprintf(stderr, "start-up synchronisation did not finish\n");
        return 1;
    }
    long exchanges = 0;
    QObject::connect(hub.findChild<QModbusMaster*>(QStringLiteral("mbm")),
                     &QModbusMaster::pollRequestSent, [&exchanges] { ++exchanges; });
    int holding = 0;
    for (TrayBarSc* tray : hub.trays()) {
        if (holdingscene::startHold(&hub, tray->get_binNumber(), 1500))
            ++holding;
    }
    return measureSteady(frames, options.seconds, holding, hub.trays().size(), exchanges);
}

int runMinimal(const ChildOptions& options, qint64 appNs)
{
    QQuickWidget view;
    view.setResizeMode(QQuickWidget::SizeRootObjectToView);
    FrameCounter frames(view.quickWindow());
    view.setSource(QUrl::fromLocalFile(options.minimalQmlPath));
    if (view.status() != QQuickWidget::Ready) {
        fprintf(stderr, "minimal window did not load\n");
        return 1;
    }
    view.setGeometry(0, 0, 800, 480);
    view.show();
    if (!options.steady)
        return reportFirstFrame(frames, options, appNs);
    const long noExchanges = 0;
    return measureSteady(frames, options.seconds, 0, 0, noExchanges);
}

// argv: program, childFlag, "main"|"minimal", "start"|"steady", spawn ns, seconds, UI id,
// qml path
int runChild(int argc, char** argv)
{
    if (argc < 8)
        return 2;
    ChildOptions options;
    options.mainScreen = QByteArray(argv[2]) == "main";
    options.steady = QByteArray(argv[3]) == "steady";
    options.spawnNs = QByteArray(argv[4]).toLongLong();
    options.seconds = std::max(1, atoi(argv[5]));
    options.uiId = atoi(argv[6]);
    options.minimalQmlPath = QString::fromLocal8Bit(argv[7]);

    ApplicationSetup::beforeApplication();
    const qint64 appNs = monotonicNs();
    QApplication app(argc, argv);
    ApplicationSetup::afterApplication();
    return options.mainScreen ? runMainScreen(options, appNs) : runMinimal(options, appNs);
}

// ---- the parent ---------------------------------------------------------------------

struct StartFigures {
    double spawnMs = 0;
    double appMs = 0;
    double cpuMs = 0;
    double rssMiB = 0;
    double compiled = 0;
};

struct SteadyFigures {
    double cpuMs = 0;
    double windowMs = 0;
    long frames = 0;
    long rssKiB = 0;
    long hwmKiB = 0;
    int holding = 0;
    int bins = 0;
    long mainWakeUps = 0;
    long allWakeUps = 0;
    long exchanges = 0;
};

class Parent
{
public:
    Parent(int seconds, int uiId)
        : m_seconds(seconds)
        , m_uiId(uiId)
    {
    }

    bool prepare()
    {
        m_qmlPath = m_shared.filePath(QStringLiteral("minimal.qml"));
        QFile qml(m_qmlPath);
        return m_shared.isValid() && QDir().mkpath(m_shared.filePath(QStringLiteral("xdg")))
            && qml.open(QIODevice::WriteOnly) && qml.write(minimalQml) > 0;
    }

    // A QML disk cache folder: the shared warm one, or a new empty one.
    QString cacheFolder(bool warm)
    {
        const QString name = warm ? QStringLiteral("cache-warm")
                                  : QStringLiteral("cache-cold-%1").arg(++m_coldCaches);
        const QString path = m_shared.filePath(name);
        return QDir().mkpath(path) ? path : QString();
    }

    // One child with `cache` as its QML disk cache; its "result" line split into
    // numbers, empty on failure.
    QList<double> run(bool mainScreen, bool steady, const QString& cache)
    {
        BoardTree tree;
        if (cache.isEmpty() || !holdingscene::prepare(tree)
            || !QFile::link(cache, tree.filePath(QStringLiteral("/root/.cache"))))
            return {};
        QProcess child;
        child.setProcessEnvironment(environment(tree));
        child.setWorkingDirectory(tree.filePath(QStringLiteral("/root")));
        const QString log = qEnvironmentVariable("JEX_BENCH_LOG");
        if (log.isEmpty())
            child.setStandardErrorFile(QProcess::nullDevice());
        else
            child.setStandardErrorFile(log, QIODevice::Append);
        const QStringList arguments{ QString::fromLatin1(childFlag),
                                     mainScreen ? "main" : "minimal",
                                     steady ? "steady" : "start",
                                     QString::number(monotonicNs()), QString::number(m_seconds),
                                     QString::number(m_uiId), m_qmlPath };
        child.start(QCoreApplication::applicationFilePath(), arguments);
        const int timeoutMs = (steady ? m_seconds * 1000 + 90000 : 90000);
        if (!child.waitForFinished(timeoutMs) || child.exitCode() != 0) {
            child.kill();
            child.waitForFinished();
            return {};
        }
        const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
        QList<double> numbers;
        for (int i = 2; i < words.size(); ++i)
            numbers << words.at(i).toDouble();
        return words.value(0) == "result" ? numbers : QList<double>();
    }

    // One start-up; with `warm` false in an empty cache, whose compiled files are counted.
    bool start(bool mainScreen, bool warm, std::vector<StartFigures>* runs)
    {
        const QString cache = cacheFolder(warm);
        const QList<double> n = run(mainScreen, false, cache);
        if (n.size() < 4)
            return false;
        StartFigures figures{ n.at(0) / 1e6, n.at(1) / 1e6, n.at(2), n.at(3) / 1024, 0 };
        if (!warm)
            figures.compiled = countCompiled(cache);
        runs->push_back(figures);
        return true;
    }

    bool steady(bool mainScreen, SteadyFigures* figures)
    {
        const QList<double> n = run(mainScreen, true, cacheFolder(true));
        if (n.size() < 10)
            return false;
        *figures = { n.at(0),       n.at(1),       long(n.at(2)), long(n.at(3)), long(n.at(4)),
                     int(n.at(5)),  int(n.at(6)),  long(n.at(7)), long(n.at(8)), long(n.at(9)) };
        return true;
    }

    // The .qmlc and .jsc files a start wrote into its cache: the screens it compiled.
    static int countCompiled(const QString& cache)
    {
        int count = 0;
        QDirIterator it(cache, { QStringLiteral("*.qmlc"), QStringLiteral("*.jsc") },
                        QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            it.next();
            ++count;
        }
        return count;
    }

private:
    QProcessEnvironment environment(const BoardTree& tree) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JEX_SYSROOT"), tree.path());
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + tree.filePath(QStringLiteral("/none")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_shared.filePath(QStringLiteral("xdg")));
        // A single display has no peer: no controller link, unless the caller gives one.
        if (!env.contains(QStringLiteral("JEX_CAN")))
            env.insert(QStringLiteral("JEX_CAN"), QStringLiteral("none"));
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (env.value(QStringLiteral("QT_QPA_PLATFORM")) == QLatin1String("offscreen")
            && !env.contains(QStringLiteral("QT_QUICK_BACKEND")))
            env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        return env;
    }

    int m_seconds;
    int m_uiId;
    QTemporaryDir m_shared;
    QString m_qmlPath;
    int m_coldCaches = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Field>
std::vector<double> column(const std::vector<StartFigures>& runs, Field field)
{
    std::vector<double> values;
    for (const StartFigures& f : runs)
        values.push_back(f.*field);
    return values;
}

QByteArray range(const std::vector<double>& values)
{
    return QByteArray::number(*std::min_element(values.begin(), values.end()), 'f', 0) + ".."
        + QByteArray::number(*std::max_element(values.begin(), values.end()), 'f', 0);
}

void printRow(const char* label, double minimal, double main, const char* unit)
{
    printf("%-32s %10.1f %-3s %11.1f %-3s %6.1fx\n", label, minimal, unit, main, unit,
           minimal > 0 ? main / minimal : 0.0);
}

void printStartRows(const char* label, const std::vector<StartFigures>& minimal,
                    const std::vector<StartFigures>& main, double StartFigures::*field)
{
    const std::vector<double> a = column(minimal, field);
    const std::vector<double> b = column(main, field);
    printRow(label, median(a), median(b), "ms");
    printf("%-32s %10s %-3s %11s %-3s\n", "    min..max", range(a).constData(), "ms",
           range(b).constData(), "ms");
}

// Cold and warm starts of both, alternating; the warm cache is filled first by a run of
// each that is not counted.
bool startRuns(Parent& parent, int runs, std::vector<StartFigures> cold[2],
               std::vector<StartFigures> warm[2])
{
    std::vector<StartFigures> filling;
    for (int main = 0; main < 2; ++main) {
        if (!parent.start(main, true, &filling))
            return false;
    }
    for (int i = 0; i < runs; ++i) {
        for (int main = 0; main < 2; ++main) {
            if (!parent.start(main, false, &cold[main]) || !parent.start(main, true, &warm[main]))
                return false;
        }
    }
    return true;
}

void printReport(int runs, int uiId, const std::vector<StartFigures> cold[2],
                 const std::vector<StartFigures> warm[2], const SteadyFigures& steadyMinimal,
                 const SteadyFigures& steadyMain)
{
    const QByteArray platform = qEnvironmentVariableIsSet("QT_QPA_PLATFORM")
        ? qgetenv("QT_QPA_PLATFORM") : QByteArray("offscreen");
    const QByteArray backend = qEnvironmentVariableIsSet("QT_QUICK_BACKEND")
        ? qgetenv("QT_QUICK_BACKEND")
        : QByteArray(platform == "offscreen" ? "software" : "default");
    printf("Main screen (UI id %d, -singledisplay, -simulation) against a minimal 800 x 480 "
           "Qt Quick window\nplatform %s, scene graph %s\n\n", uiId, platform.constData(),
           backend.constData());
    printf("%-32s %14s %15s %7s\n", "", "minimal", "main screen", "ratio");
    printf("start-up, QML cache empty, over %d runs (median)\n", runs);
    printStartRows("  child start to first frame", cold[0], cold[1], &StartFigures::spawnMs);
    printStartRows("  QApplication to first frame", cold[0], cold[1], &StartFigures::appMs);
    printStartRows("  CPU time to first frame", cold[0], cold[1], &StartFigures::cpuMs);
    printRow("  screens compiled at start", median(column(cold[0], &StartFigures::compiled)),
             median(column(cold[1], &StartFigures::compiled)), "");
    printf("start-up, QML cache filled, over %d runs (median)\n", runs);
    printStartRows("  child start to first frame", warm[0], warm[1], &StartFigures::spawnMs);
    printStartRows("  QApplication to first frame", warm[0], warm[1], &StartFigures::appMs);
    printStartRows("  CPU time to first frame", warm[0], warm[1], &StartFigures::cpuMs);
    printRow("  resident memory at first frame", median(column(warm[0], &StartFigures::rssMiB)),
             median(column(warm[1], &StartFigures::rssMiB)), "MiB");
    const double window = steadyMain.windowMs / 1000;
    const double windowMinimal = steadyMinimal.windowMs / 1000;
    printf("steady state over %.1f s (main screen: %d of its %d bins counting down)\n",
           window, steadyMain.holding, steadyMain.bins);
    printRow("  CPU time, user + system", steadyMinimal.cpuMs, steadyMain.cpuMs, "ms");
    printRow("  CPU load", 100 * steadyMinimal.cpuMs / steadyMinimal.windowMs,
             100 * steadyMain.cpuMs / steadyMain.windowMs, "%");
    printRow("  main-thread wake-ups per second", steadyMinimal.mainWakeUps / windowMinimal,
             steadyMain.mainWakeUps / window, "");
    printRow("  all threads' wake-ups per second", steadyMinimal.allWakeUps / windowMinimal,
             steadyMain.allWakeUps / window, "");
    printRow("  field-bus requests per second", steadyMinimal.exchanges / windowMinimal,
             steadyMain.exchanges / window, "");
    printRow("  frames rendered", steadyMinimal.frames, steadyMain.frames, "");
    printRow("  resident memory at the end", steadyMinimal.rssKiB / 1024.0,
             steadyMain.rssKiB / 1024.0, "MiB");
    printRow("  peak resident memory", steadyMinimal.hwmKiB / 1024.0,
             steadyMain.hwmKiB / 1024.0, "MiB");
}

int runParent(int runs, int seconds, int uiId)
{
    Parent parent(seconds, uiId);
    if (!parent.prepare()) {
        fprintf(stderr, "cannot prepare the shared folder\n");
        return 1;
    }
    std::vector<StartFigures> cold[2];
    std::vector<StartFigures> warm[2];
    if (!startRuns(parent, runs, cold, warm)) {
        fprintf(stderr, "a start-up run failed (JEX_BENCH_LOG=FILE keeps the log)\n");
        return 1;
    }
    SteadyFigures steadyMinimal;
    SteadyFigures steadyMain;
    if (!parent.steady(false, &steadyMinimal) || !parent.steady(true, &steadyMain)) {
        fprintf(stderr, "a steady-state run failed (JEX_BENCH_LOG=FILE keeps the log)\n");
        return 1;
    }
    printReport(runs, uiId, cold, warm, steadyMinimal, steadyMain);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == childFlag)
        return runChild(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    const int uiId = argc > 3 ? atoi(argv[3]) : 1;
    QCoreApplication app(argc, argv);
    return runParent(runs, seconds, uiId);
}
