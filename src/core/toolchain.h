#ifndef TOOLCHAIN_H
#define TOOLCHAIN_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "waitedprocess.h"

#include <functional>

// Board tools that the caller would otherwise wait for, run one after the other beside the
// event loop, each as a WaitedProcess: one that misses its start or finish limit is
// killed and the chain goes on. Exit codes are looked at only by a step run with
// runChecked(). Steps that are plain work (writing a file, starting an unwaited tool)
// take their turn in the same queue, so everything keeps the order it was asked in.
class ToolChain : public QObject
{
    Q_OBJECT

public:
    using OutputHandler = std::function<void(const QByteArray& standardOutput)>;
    using Action = std::function<void()>;
    // Told whether the tool did its work: it started, ended within the limits and exited 0.
    using ResultHandler = std::function<void(bool succeeded)>;

    explicit ToolChain(QObject* parent = nullptr);
    ~ToolChain() override;

    // A board program (an absolute board path, through Sysroot) with its arguments.
    void run(const QString& program, const QStringList& arguments,
             OutputHandler done = OutputHandler());
    // A whole command line, split the way a shell splits plain words.
    void runCommandLine(const QString& commandLine, OutputHandler done = OutputHandler());
    // A board program whose outcome the caller acts on; `done` runs before the next step.
    void runChecked(const QString& program, const QStringList& arguments, ResultHandler done);
    void then(Action action);

    bool isBusy() const { return m_running || !m_steps.isEmpty(); }
    void setLimits(int startMs, int finishMs);

signals:
    void idle();

private:
    struct Step {
        QString program;
        QStringList arguments;
        OutputHandler done;
        ResultHandler checked;
        Action action;
    };

    void enqueue(Step step);
    void startNext();
    void endTool(bool ok, int exitCode, const QByteArray& output);

    QList<Step> m_steps;
    bool m_running = false;
    WaitedProcess m_tool;
    OutputHandler m_done;
    ResultHandler m_checked;
};

#endif // TOOLCHAIN_H
