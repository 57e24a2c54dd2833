#ifndef JEXBUS_H
#define JEXBUS_H

// The program's name, object and interface on the system bus, and the agent's command
// signal, as the IoT agent sends it.
#include <QDBusMessage>
#include <QString>

namespace jexbus {

constexpr const char* kService = "com.quellmark.DBus";
constexpr const char* kPath = "/JexApplication";
constexpr const char* kInterface = "com.quellmark.DBus.JexApplication";

inline QDBusMessage kivoCommand(const QString& text)
{
    QDBusMessage command = QDBusMessage::createSignal(QString::fromLatin1(kPath),
                                                      QString::fromLatin1(kInterface),
                                                      QStringLiteral("kivoCmd"));
    command << text;
    return command;
}

} // namespace jexbus

#endif // JEXBUS_H
