#ifndef TRACELOG_H
#define TRACELOG_H

#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

// Collects the debug output while it lives: every message, and the tracer's lines
// with their time taken off ("Entered   : a.b" for "\"12:00:00:000 - Entered   : a.b\"").
class TraceLog
{
public:
    TraceLog()
    {
        all().clear();
        previous() = qInstallMessageHandler(&TraceLog::collect);
    }
    ~TraceLog() { qInstallMessageHandler(previous()); }

    QStringList messages() const { return all(); }

    QStringList lines() const
    {
        static const QRegularExpression line(
            QStringLiteral("^\"\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d - (.*)\"$"));
        QStringList result;
        for (const QString& message : all()) {
            const QRegularExpressionMatch match = line.match(message);
            // The debug stream escapes the quotes inside a quoted string.
            if (match.hasMatch())
                result << match.captured(1).replace(QStringLiteral("\\\""), QStringLiteral("\""));
        }
        return result;
    }

    void clear() { all().clear(); }

private:
    static QStringList& all()
    {
        static QStringList messages;
        return messages;
    }
    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        all() << message;
    }
};

#endif // TRACELOG_H
