#ifndef LOGCAPTURE_H
#define LOGCAPTURE_H

#include <QStringList>
#include <QtGlobal>

// Collects every log line a test produces while installed. The lines still reach the
// handler that was there before: all of them, or only warnings and worse when the
// debug chatter would drown the test's output. A line can keep its message type, as
// the type's number and a space before the text.
namespace logcapture {

inline QStringList* g_lines = nullptr;
inline QtMessageHandler g_previous = nullptr;
inline bool g_passDebug = true;
inline bool g_keepType = false;

inline QString line(QtMsgType type, const QString& text, bool keepType)
{
    return keepType ? QString::number(int(type)) + QLatin1Char(' ') + text : text;
}

// Hands a message on to the handler that was there before.
inline void forward(QtMsgType type, const QMessageLogContext& context, const QString& text,
                    bool passDebug)
{
    const bool chatter = type == QtDebugMsg || type == QtInfoMsg;
    if (g_previous && (passDebug || !chatter))
        g_previous(type, context, text);
}

inline void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_lines)
        g_lines->append(line(type, text, g_keepType));
    forward(type, context, text, g_passDebug);
}

inline void install(QStringList* lines, bool passDebug = true, bool keepType = false)
{
    g_lines = lines;
    g_passDebug = passDebug;
    g_keepType = keepType;
    g_previous = qInstallMessageHandler(handler);
}

inline void remove()
{
    qInstallMessageHandler(g_previous);
    g_lines = nullptr;
}

} // namespace logcapture

#endif // LOGCAPTURE_H
