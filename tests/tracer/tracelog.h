#ifndef TRACELOG_H
#define TRACELOG_H

#include "common/logcapture.h"

#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

// Collects the debug output while it lives: every message, and the tracer's lines
// with their time taken off ("Entered   : a.b" for "\"12:00:00:000 - Entered   : a.b\"").
// Only warnings and worse reach the handler that was there before.
class TraceLog
{
public:
    TraceLog() { logcapture::install(&m_messages, false); }
    ~TraceLog() { logcapture::remove(); }
    Q_DISABLE_COPY(TraceLog)

    QStringList messages() const { return m_messages; }

    QStringList lines() const
    {
        static const QRegularExpression line(
            QStringLiteral("^\"\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d - (.*)\"$"));
        QStringList result;
        for (const QString& message : m_messages) {
            const QRegularExpressionMatch match = line.match(message);
            // The debug stream escapes the quotes inside a quoted string.
            if (match.hasMatch())
                result << match.captured(1).replace(QStringLiteral("\\\""), QStringLiteral("\""));
        }
        return result;
    }

private:
    QStringList m_messages;
};

#endif // TRACELOG_H
