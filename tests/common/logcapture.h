#ifndef LOGCAPTURE_H
#define LOGCAPTURE_H

#include <QStringList>
#include <QtGlobal>

// Collects every log line a test produces while installed. The lines still reach the
// handler that was there before: all of them, or only warnings and worse when the
// debug chatter would drown the test's output.
namespace logcapture {

inline QStringList* g_lines = nullptr;
inline QtMessageHandler g_previous = nullptr;
inline bool g_passDebug = true;

inline void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_lines)
        g_lines->append(text);
    const bool chatter = type == QtDebugMsg || type == QtInfoMsg;
    if (g_previous && (g_passDebug || !chatter))
        g_previous(type, context, text);
}

inline void install(QStringList* lines, bool passDebug = true)
{
    g_lines = lines;
    g_passDebug = passDebug;
    g_previous = qInstallMessageHandler(handler);
}

inline void remove()
{
    qInstallMessageHandler(g_previous);
    g_lines = nullptr;
}

} // namespace logcapture

#endif // LOGCAPTURE_H
