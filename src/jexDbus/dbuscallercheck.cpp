#include "dbuscallercheck.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDebug>

#include <unistd.h>

bool DbusCallerCheck::isTrusted(const QDBusConnection& connection, const QDBusMessage& message)
{
    if (message.type() == QDBusMessage::InvalidMessage)
        return true;
    return isTrustedUid(callerUid(connection, message));
}

bool DbusCallerCheck::admit(const QDBusConnection& connection, const QDBusMessage& message)
{
    if (message.type() == QDBusMessage::InvalidMessage)
        return true;
    const qint64 uid = callerUid(connection, message);
    if (isTrustedUid(uid))
        return true;
    qWarning().noquote() << QStringLiteral("D-Bus call %1 refused: sender %2, uid %3")
                                .arg(message.member(), message.service(),
                                     uid < 0 ? QStringLiteral("unknown") : QString::number(uid));
    deny(connection, message);
    return false;
}

void DbusCallerCheck::deny(const QDBusConnection& connection, const QDBusMessage& message)
{
    message.setDelayedReply(true);
    connection.send(message.createErrorReply(
        QDBusError::AccessDenied, QStringLiteral("Caller is not allowed to use this method")));
}

qint64 DbusCallerCheck::callerUid(const QDBusConnection& connection, const QDBusMessage& message)
{
    QDBusConnectionInterface* daemon = connection.interface();
    if (!daemon || message.service().isEmpty())
        return -1;
    const QDBusReply<uint> reply = daemon->serviceUid(message.service());
    return reply.isValid() ? qint64(reply.value()) : -1;
}

bool DbusCallerCheck::isTrustedUid(qint64 uid)
{
    return uid == 0 || uid == qint64(::getuid());
}
