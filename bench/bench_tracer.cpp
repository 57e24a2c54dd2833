// The cost of one logged transition: a traced two-state machine toggled back and forth,
// each step writing an exit, a trigger and an entry line to the debug output (discarded
// here) and lighting the rows of the tracer's trees.
//
//     bench_tracer [steps]
#include "statetracer.h"
#include "z5statemachine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalTransition>
#include <QState>

#include <cstdio>

namespace {
int lines = 0;

void discard(QtMsgType, const QMessageLogContext&, const QString&)
{
    ++lines;
}

class Toggle : public Z5StateMachine
{
    Q_OBJECT
public:
    explicit Toggle(QObject* parent)
        : Z5StateMachine(parent)
    {
        setObjectName(QStringLiteral("toggle"));
        auto* off = new QState(this);
        off->setObjectName(QStringLiteral("\"off\""));
        auto* on = new QState(this);
        on->setObjectName(QStringLiteral("\"on\""));
        off->addTransition(this, &Toggle::flip, on)->setObjectName(QStringLiteral("t_on"));
        on->addTransition(this, &Toggle::flip, off)->setObjectName(QStringLiteral("t_off"));
        setInitialState(off);
    }

signals:
    void flip();
};
} // namespace

// Nanoseconds for `steps` transitions of the machine.
qint64 run(Toggle* machine, int steps)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < steps; ++i) {
        emit machine->flip();
        QCoreApplication::processEvents();
    }
    return timer.nsecsElapsed();
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int steps = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    QObject hub;
    hub.setObjectName(QStringLiteral("cabinetManager"));
    auto* bare = new Toggle(&hub);
    bare->start();
    QCoreApplication::processEvents();
    const qint64 untraced = run(bare, steps);

    auto* machine = new Toggle(&hub);
    StateTracer::attachTo(machine, &hub);
    machine->start();
    QCoreApplication::processEvents();

    qInstallMessageHandler(discard);
    const qint64 traced = run(machine, steps);
    qInstallMessageHandler(nullptr);
    std::printf("%d transitions, %d lines: %.2f us per logged transition, %.2f us untraced\n",
                steps, lines, traced / 1000.0 / steps, untraced / 1000.0 / steps);
    return lines >= 3 * steps ? 0 : 1;
}

#include "bench_tracer.moc"
