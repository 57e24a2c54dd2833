/*
 * Steps wait in m_steps. startNext() takes them from the front, runs actions on the spot and
 * returns once a tool has started; endTool() hands over the result and calls startNext() again.
 * m_running stays true until the queue is empty, so a step queued from a handler is only appended.
 */
#include "toolchain.h"

#include <utility>

ToolChain::ToolChain(QObject* parent)
    : QObject(parent)
{
    connect(&m_tool, &WaitedProcess::done, this,
            [this](bool ok, int exitCode, const QByteArray& output) {
                endTool(ok, exitCode, output);
            });
}

ToolChain::~ToolChain() = default;

void ToolChain::run(const QString& program, const QStringList& arguments, OutputHandler done)
{
    enqueue({ program, arguments, std::move(done), ResultHandler(), Action() });
}

void ToolChain::runChecked(const QString& program, const QStringList& arguments,
                           ResultHandler done)
{
    enqueue({ program, arguments, OutputHandler(), std::move(done), Action() });
}

void ToolChain::runCommandLine(const QString& commandLine, OutputHandler done)
{
    QStringList words = QProcess::splitCommand(commandLine);
    const QString program = words.isEmpty() ? QString() : words.takeFirst();
    run(program, words, std::move(done));
}

void ToolChain::then(Action action)
{
    enqueue({ QString(), QStringList(), OutputHandler(), ResultHandler(), std::move(action) });
}

void ToolChain::setLimits(int startMs, int finishMs)
{
    m_tool.setLimits(startMs, finishMs);
}

void ToolChain::enqueue(Step step)
{
    m_steps.append(std::move(step));
    if (!m_running)
        startNext();
}

// Actions and output handlers may queue further steps; those land behind the ones
// already waiting.
void ToolChain::startNext()
{
    while (!m_steps.isEmpty()) {
        Step step = m_steps.takeFirst();
        // Set before the action runs, or an enqueue() inside it would start a nested startNext().
        m_running = true;
        if (step.action) {
            step.action();
            continue;
        }
        // Stored before start(), because a start that fails at once can send done() from within
        // that call.
        m_done = std::move(step.done);
        m_checked = std::move(step.checked);
        if (m_tool.start(step.program, step.arguments))
            return;
        // No done() follows a refused start, so the checked handler gets its false here and the
        // loop goes on.
        if (m_checked)
            std::exchange(m_checked, ResultHandler())(false);
    }
    m_running = false;
    emit idle();
}

void ToolChain::endTool(bool ok, int exitCode, const QByteArray& output)
{
    const OutputHandler done = std::exchange(m_done, OutputHandler());
    const ResultHandler checked = std::exchange(m_checked, ResultHandler());
    // The output is empty after a failed start or an overrun.
    if (done)
        done(output);
    // A tool that ended normally with exit code 1 has ok true, yet counts as failed here.
    if (checked)
        checked(ok && exitCode == 0);
    startNext();
}
