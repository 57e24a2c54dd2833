/*
 * Decides whether a D-Bus message is accepted by asking the bus daemon for its sender's uid and
 * comparing that with root and the program's own user. The three public checks share this path and
 * differ in the refusal: isTrusted() is silent, admit() logs and sends an error reply,
 * acceptSignal() only logs. No result is cached, so each bus message is judged afresh.
 */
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
    // A default-constructed message has this type, which is how a direct C++ call gets through
    // without a daemon query.
    if (message.type() == QDBusMessage::InvalidMessage)
        return true;
    return isTrustedUid(callerUid(connection, message));
}

bool DbusCallerCheck::admit(const QDBusConnection& connection, const QDBusMessage& message)
{
    if (message.type() == QDBusMessage::InvalidMessage)
        return true;
    // Looked up once and reused, so the warning shows the very uid that was judged.
    const qint64 uid = callerUid(connection, message);
    if (isTrustedUid(uid))
        return true;
    logRefusal(QStringLiteral("call"), message, uid);
    deny(connection, message);
    return false;
}

bool DbusCallerCheck::acceptSignal(const QDBusConnection& connection, const QDBusMessage& message)
{
    if (message.type() == QDBusMessage::InvalidMessage)
        return true;
    const qint64 uid = callerUid(connection, message);
    if (isTrustedUid(uid))
        return true;
    logRefusal(QStringLiteral("signal"), message, uid);
    // A signal has no reply, so no error is sent.
    return false;
}

void DbusCallerCheck::logRefusal(const QString& what, const QDBusMessage& message, qint64 uid)
{
    const QString sender = message.service().isEmpty() ? QStringLiteral("unknown")
                                                       : message.service();
    // One arg() call fills all four places together, so a percent sign in a name is not expanded
    // again.
    qWarning().noquote() << QStringLiteral("D-Bus %1 %2 refused: sender %3, uid %4")
                                .arg(what, message.member(), sender,
                                     uid < 0 ? QStringLiteral("unknown") : QString::number(uid));
}

void DbusCallerCheck::deny(const QDBusConnection& connection, const QDBusMessage& message)
{
    // Without this, Qt would also send the method's own return value as a reply.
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
    // Widening to 64 bits keeps -1 apart from every uid, even 4294967295.
    return reply.isValid() ? qint64(reply.value()) : -1;
}

bool DbusCallerCheck::isTrustedUid(qint64 uid)
{
    // The unknown uid, -1, equals neither side and so is refused.
    return uid == 0 || uid == qint64(::getuid());
}
