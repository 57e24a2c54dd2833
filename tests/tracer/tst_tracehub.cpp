// The hub's "-trace(...)" step: which argument is taken, what is logged, and which
// machines get a tracer, on a hub built in-process in a private board tree.
#include "cabinetmanager.h"
#include "statetracer.h"
#include "tracelog.h"
#include "common/boardtree.h"

#include <QSplitter>
#include <QTreeWidget>

#include <QStateMachine>
#include <QTest>

namespace {
// "*" in a list of expected machines stands for every machine under the hub.
QStringList expand(const QStringList& names, const QStringList& every)
{
    // Replaces the star in place and keeps order and repeats: cbm, *, zone0 becomes cbm, then all
    // machines, then zone0.
    QStringList result;
    for (const QString& name : names) {
        if (name == QLatin1String("*"))
            result << every;
        else
            result << name;
    }
    return result;
}

// Builds the message expected in the log, for example Arguments ("jex", "-trace(cbm)") 1, where
// the number is the index of the argument taken, or -1.
QString argumentsLine(const QStringList& arguments, int index)
{
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted << QLatin1Char('"') + argument + QLatin1Char('"');
    return QStringLiteral("Arguments (%1) %2").arg(quoted.join(QStringLiteral(", "))).arg(index);
}
} // namespace

class tst_TraceHub : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests here; a hub can be built only after initTestCase() has prepared it.
    BoardTree m_tree;

private slots:
    void initTestCase()
    {
        // If this fails, QtTest skips the remaining tests, so none builds a hub in an unprepared
        // tree.
        QVERIFY(m_tree.prepareForHub());
    }

    void traceArgumentAttachesTracers_data()
    {
        // Each row gives the program's arguments, the index expected in the log and the machines
        // expected to be traced, in order.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("traced");
        QTest::newRow("one machine") << QStringList{ "jex", "-simulation", "-trace(cbm)" } << 2
                                     << QStringList{ "cbm" };
        QTest::newRow("two names") << QStringList{ "jex", "-trace(zone0,tbsc3)" } << 1
                                   << QStringList{ "zone0", "tbsc3" };
        // Names are not made unique: a machine named twice gets two tracers.
        QTest::newRow("named twice") << QStringList{ "jex", "-trace(cbm,cbm)" } << 1
                                     << QStringList{ "cbm", "cbm" };
        QTest::newRow("an empty name selects every machine")
            << QStringList{ "jex", "-trace(cbm,,zone0)" } << 1
            << QStringList{ "cbm", "*", "zone0" };
        QTest::newRow("two empty names") << QStringList{ "jex", "-trace(,)" } << 1
                                         << QStringList{ "*", "*" };
        // The text taken is "cbm),zone0", which splits into "cbm)" and "zone0"; the first matches
        // no machine.
        QTest::newRow("up to the last parenthesis")
            << QStringList{ "jex", "-trace(cbm),zone0)" } << 1 << QStringList{ "zone0" };
        // The argument itself is found, so the index is 1 although no tracer is attached.
        QTest::newRow("unknown name") << QStringList{ "jex", "-trace(nothing)" } << 1
                                      << QStringList();
        QTest::newRow("not a state machine") << QStringList{ "jex", "-trace(nfcManager)" } << 1
                                             << QStringList();
        QTest::newRow("first matching argument") << QStringList{ "jex", "-trace(cbm)", "-trace(zone0)" }
                                                 << 1 << QStringList{ "cbm" };
        QTest::newRow("case matters") << QStringList{ "jex", "-Trace(cbm)" } << -1 << QStringList();
        // At least one character is needed between the parentheses; a lone comma is enough, as in
        // the row with two empty names.
        QTest::newRow("nothing between the parentheses") << QStringList{ "jex", "-trace()" } << -1
                                                         << QStringList();
        QTest::newRow("text before") << QStringList{ "jex", "x-trace(cbm)" } << -1 << QStringList();
        QTest::newRow("text after") << QStringList{ "jex", "-trace(cbm)x" } << -1 << QStringList();
        QTest::newRow("no option") << QStringList{ "jex" } << -1 << QStringList();
        // The argument matches at index 0, which is logged, but only an index above 0 leads to
        // tracing.
        QTest::newRow("in the program's place") << QStringList{ "-trace(cbm)" } << 0
                                                << QStringList();
    }

    void traceArgumentAttachesTracers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, index);
        QFETCH(QStringList, traced);
        // Created before the hub, so it catches what the constructor logs.
        TraceLog log;
        QScopedPointer<CabinetManager> hub(new CabinetManager(7, 32, arguments));
        QStringList every;
        // The names are collected in findChildren() order, and the star is expected to attach
        // tracers in that same order.
        for (QStateMachine* machine : hub->findChildren<QStateMachine*>())
            every << machine->objectName();
        // Guards the star rows: with an empty list they would expect no tracers and prove little.
        QVERIFY(every.size() > 20);
        QStringList titles;
        for (StateTracer* tracer : hub->tracers()) {
            // The window title carries the machine's name and so identifies the tracer.
            titles << tracer->windowTitle();
            QVERIFY(tracer->isTracing());
            QVERIFY(!tracer->window()->isVisible());
        }
        const QStringList messages = log.messages();
        QCOMPARE(titles, expand(traced, every));
        QVERIFY2(messages.contains(argumentsLine(arguments, index)),
                 qPrintable(argumentsLine(arguments, index)));
        bool listed = false;
        for (const QString& message : messages)
            listed = listed || message.startsWith(QLatin1String("objects to trace: "));
        // The list of objects is logged for any index above 0, even if no name matches; for -1 and
        // 0 it must be absent.
        QCOMPARE(listed, index > 0);
    }

    void tracedMachineIsLoggedFromItsFirstEntry()
    {
        TraceLog log;
        // The tracer is attached while the hub is constructed, before this test runs the event
        // loop, so the first entry is not missed.
        QScopedPointer<CabinetManager> hub(
            new CabinetManager(7, 32, QStringList{ "jex", "-trace(zone0)" }));
        QObject* zone = hub->findChild<QStateMachine*>("zone0");
        QVERIFY(zone);
        QTRY_VERIFY(zone->property("isRunning").toBool());
        QTRY_VERIFY(!log.lines().isEmpty());
        const QStringList lines = log.lines();
        // The dot after zone0 demands a state inside the machine, not the machine itself.
        QVERIFY2(lines.first().startsWith("Entered   : cabinetManager.zone0."),
                 qPrintable(lines.first()));
        // No line may come from another machine, though the hub holds many.
        for (const QString& line : lines)
            QVERIFY2(line.contains(" : cabinetManager.zone0."), qPrintable(line));
        // The tree of the traced machine has its states, the first one active.
        StateTracer* tracer = hub->tracers().first();
        QCOMPARE(tracer->objectTree()->topLevelItem(0)->text(0), QString("zone0"));
        QVERIFY(tracer->objectTree()->topLevelItem(0)->childCount() > 0);
    }
};

QTEST_MAIN(tst_TraceHub)
#include "tst_tracehub.moc"
