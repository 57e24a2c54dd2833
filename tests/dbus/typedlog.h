#ifndef TYPEDLOG_H
#define TYPEDLOG_H

// Every message the process logs while a test looks, in the order they came, each line
// led by its message type; the lines still reach the handler that was there before.
// The lines are logcapture's typed lines and the chain is its chain: the handler
// captureMessage replaced is logcapture's previous one.
#include "common/logcapture.h"

#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

namespace typedlog {

inline QStringList g_log;
inline QtMessageHandler& g_previousHandler = logcapture::g_previous;

inline void captureMessage(QtMsgType type, const QMessageLogContext& context,
                           const QString& message)
{
    g_log.append(logcapture::line(type, message, true));
    logcapture::forward(type, context, message, true);
}

inline int linesMatching(QtMsgType type, const QString& pattern)
{
    const QRegularExpression expression(pattern);
    const QString lead = logcapture::line(type, QString(), true);
    int count = 0;
    for (const QString& line : qAsConst(g_log)) {
        if (line.startsWith(lead) && line.contains(expression))
            ++count;
    }
    return count;
}

} // namespace typedlog

#endif // TYPEDLOG_H
