// The real program in simulation mode, as the run script starts it: a 5x2 primary in a
// board tree of its own, its RS-485 line a pty with simulated devices on the far end.
// The simulated IO board must heat the zones towards their set points until the trays
// leave preheat, as seen in the program's own log.
#include "common/tiedprocess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct ZoneData {
    int mode = -1;
    QList<int> actual;
    QList<int> target;
    int preheating = -1;
};

QList<int> numbers(const QString& text)
{
    QList<int> list;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        list << part.toInt();
    return list;
}

// The "zone data" lines of the log, in order.
QList<ZoneData> zoneData(const QByteArray& log)
{
    static const QRegularExpression line(QStringLiteral(
        "zone data: mode (\\d+) actual ([-\\d,]+) target ([-\\d,]+) trays preheating (\\d+)"));
    QList<ZoneData> all;
    auto it = line.globalMatch(QString::fromUtf8(log));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        ZoneData d;
        d.mode = m.captured(1).toInt();
        d.actual = numbers(m.captured(2));
        d.target = numbers(m.captured(3));
        d.preheating = m.captured(4).toInt();
        all << d;
    }
    return all;
}

} // namespace

class tst_SimulationRun : public QObject
{
    Q_OBJECT

private slots:
    void zonesHeatAndTraysLeavePreheat();
};

void tst_SimulationRun::zonesHeatAndTraysLeavePreheat()
{
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
        QSKIP("socat is needed for the serial line");
    QTemporaryDir sysroot;
    QVERIFY(sysroot.isValid());
    QCOMPARE(QProcess::execute(QStringLiteral(JEX_PREPARE_SYSROOT), { sysroot.path() }), 0);
    QDir().mkpath(sysroot.path() + "/dev");
    QDir().mkpath(sysroot.path() + "/run");

    TiedProcess socat;
    const QString farEnd = sysroot.path() + "/run/rs485-far";
    socat.start(QStringLiteral("socat"),
                { "pty,raw,echo=0,link=" + sysroot.path() + "/dev/ttyO4",
                  "pty,raw,echo=0,link=" + farEnd });
    QVERIFY(socat.waitForStarted());
    QTRY_VERIFY(QFile::exists(farEnd));
    TiedProcess slaves;
    slaves.setProcessChannelMode(QProcess::ForwardedChannels);
    slaves.start(QStringLiteral(JEX_LINE_SLAVES), { farEnd });
    QVERIFY(slaves.waitForStarted());

    TiedProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JEX_SYSROOT", sysroot.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_QUICK_BACKEND", "software");
    env.insert("XDG_RUNTIME_DIR", sysroot.path() + "/run");
    env.insert("HOME", sysroot.path() + "/root");
    env.remove("DBUS_SYSTEM_BUS_ADDRESS");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(sysroot.path() + "/root");
    program.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray log;
    connect(&program, &QProcess::readyRead, this, [&] { log.append(program.readAll()); });
    program.start(QStringLiteral(JEX_PROGRAM), { "-simulation", "-idConnector32", "-logmodbus" });
    QVERIFY(program.waitForStarted());

    // The board starts cold in preheat; 2 s per step of 5 degrees brings it near the
    // products' set points within about a minute.
    auto trayLeftPreheat = [&] {
        const QList<ZoneData> data = zoneData(log);
        return !data.isEmpty() && data.last().preheating < data.first().preheating;
    };
    QTRY_VERIFY_WITH_TIMEOUT(trayLeftPreheat(), 150000);
    program.terminate();
    program.waitForFinished(5000);
    slaves.kill();
    socat.terminate();
    socat.waitForFinished(2000);
    slaves.waitForFinished(2000);

    const QList<ZoneData> data = zoneData(log);
    QVERIFY(data.size() >= 2);
    const ZoneData& first = data.first();
    const ZoneData& last = data.last();
    QCOMPARE(first.actual.size(), 10);
    // The board starts cold at 60; a slow start may log its first data a step or two later.
    QVERIFY2(first.actual.value(0) >= 60 && first.actual.value(0) <= 70,
             qPrintable(QString::number(first.actual.value(0))));
    // The preheat exit was commanded and the board follows it.
    QCOMPARE(last.mode, 3);
    for (int b = 0; b < last.actual.size(); ++b) {
        QVERIFY2(last.actual.at(b) > first.actual.at(b), qPrintable(QString::number(b)));
        QVERIFY(last.target.at(b) > 60);
        QVERIFY(last.actual.at(b) <= last.target.at(b) + 6);
    }
    // Nothing on the line went unanswered: no reader or line errors of the simulation's own.
    const int error = log.indexOf("Modbus Error");
    QVERIFY2(error < 0, log.mid(error, 600).constData());
}

QTEST_GUILESS_MAIN(tst_SimulationRun)
#include "tst_simulationrun.moc"
