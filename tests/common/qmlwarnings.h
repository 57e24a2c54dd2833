#ifndef QMLWARNINGS_H
#define QMLWARNINGS_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The warnings (and worse) logged while a screen lives, binding errors and console.warn
// included: a test points g_warnings at its list and installs collectWarnings with
// qInstallMessageHandler.
inline QStringList* g_warnings = nullptr;

inline void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (g_warnings && type != QtDebugMsg && type != QtInfoMsg)
        g_warnings->append(text);
}

#endif // QMLWARNINGS_H
