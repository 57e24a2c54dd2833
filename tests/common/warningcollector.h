#ifndef WARNINGCOLLECTOR_H
#define WARNINGCOLLECTOR_H

#include "common/qmlwarnings.h"

#include <QStringList>
#include <QtGlobal>

// Collects the warnings logged while it lives. With `passOn` every line still reaches
// the handler that was there before.
class WarningCollector
{
public:
    explicit WarningCollector(bool passOn = false)
    {
        g_warnings = &m_warnings;
        m_previous = qInstallMessageHandler(collectWarnings);
        g_passWarningsOn = passOn ? m_previous : nullptr;
    }
    ~WarningCollector()
    {
        qInstallMessageHandler(m_previous);
        g_warnings = nullptr;
        g_passWarningsOn = nullptr;
    }
    WarningCollector(const WarningCollector&) = delete;
    WarningCollector& operator=(const WarningCollector&) = delete;

    // Everything collected so far; a test may add lines of its own or start again.
    QStringList& warnings() { return m_warnings; }
    const QStringList& warnings() const { return m_warnings; }

    // The screens' own complaints: bindings, references, components and images.
    QStringList screenWarnings() const
    {
        QStringList found;
        for (const QString& line : m_warnings) {
            if (line.contains(QLatin1String("qrc:/")) || line.contains(QLatin1String("QML")))
                found << line;
        }
        return found;
    }

private:
    QStringList m_warnings;
    QtMessageHandler m_previous = nullptr;
};

#endif // WARNINGCOLLECTOR_H
