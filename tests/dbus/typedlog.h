#ifndef TYPEDLOG_H
#define TYPEDLOG_H

// Every message the process logs while a test looks, in the order they came, each line
// led by its message type; the lines still reach the handler that was there before.
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

namespace typedlog {

inline QStringList g_log;
inline QtMessageHandler g_previousHandler = nullptr;

inline void captureMessage(QtMsgType type, const QMessageLogContext& context,
                           const QString& message)
{
    g_log.append(QString::number(int(type)) + QLatin1Char(' ') + message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

inline int linesMatching(QtMsgType type, const QString& pattern)
{
    const QRegularExpression expression(pattern);
    int count = 0;
    for (const QString& line : qAsConst(g_log)) {
        if (line.startsWith(QString::number(int(type)) + QLatin1Char(' '))
            && line.contains(expression))
            ++count;
    }
    return count;
}

} // namespace typedlog

#endif // TYPEDLOG_H
