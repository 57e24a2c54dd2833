#include "toolchain.h"

ToolChain::ToolChain(QObject* parent)
    : QObject(parent)
{
    connect(&m_tool, &WaitedProcess::done, this,
            [this](bool, int, const QByteArray& output) { endTool(output); });
}

ToolChain::~ToolChain() = default;

void ToolChain::run(const QString& program, const QStringList& arguments, OutputHandler done)
{
    enqueue({ program, arguments, std::move(done), Action() });
}

void ToolChain::runCommandLine(const QString& commandLine, OutputHandler done)
{
    QStringList words = QProcess::splitCommand(commandLine);
    const QString program = words.isEmpty() ? QString() : words.takeFirst();
    run(program, words, std::move(done));
}

void ToolChain::then(Action action)
{
    enqueue({ QString(), QStringList(), OutputHandler(), std::move(action) });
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
        m_running = true;
        if (step.action) {
            step.action();
            continue;
        }
        m_done = std::move(step.done);
        if (m_tool.start(step.program, step.arguments))
            return;
    }
    m_running = false;
    emit idle();
}

void ToolChain::endTool(const QByteArray& output)
{
    const OutputHandler done = std::move(m_done);
    m_done = OutputHandler();
    if (done)
        done(output);
    startNext();
}
