#ifndef QMLWARNINGS_H
#define QMLWARNINGS_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The warnings (and worse) logged while a screen lives, binding errors and console.warn
// included: a test points g_warnings at its list and installs collectWarnings with
// qInstallMessageHandler.
inline QStringList* g_warnings = nullptr;

// Where collectWarnings hands every line on, if anywhere.
inline QtMessageHandler g_passWarningsOn = nullptr;

inline void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_warnings && type != QtDebugMsg && type != QtInfoMsg)
        g_warnings->append(text);
    if (g_passWarningsOn)
        g_passWarningsOn(type, context, text);
}

#endif // QMLWARNINGS_H
