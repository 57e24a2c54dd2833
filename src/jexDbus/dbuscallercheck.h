#ifndef DBUSCALLERCHECK_H
#define DBUSCALLERCHECK_H

#include <QtGlobal>

class QDBusConnection;
class QDBusMessage;
class QString;

// Who may use the application's bus methods and command signal: root and the user the
// program runs as. The bus daemon is asked for the caller's uid; whatever it cannot vouch
// for is refused.
class DbusCallerCheck
{
public:
    // True for a caller the daemon reports as uid 0 or as our own uid, and for a direct
    // C++ call (no bus message).
    static bool isTrusted(const QDBusConnection& connection, const QDBusMessage& message);

    // For a bus method: true when the caller is served; otherwise the call is answered
    // with AccessDenied, one warning names the caller, and false is returned.
    static bool admit(const QDBusConnection& connection, const QDBusMessage& message);

    // Answers the call with AccessDenied instead of the method's own reply.
    static void deny(const QDBusConnection& connection, const QDBusMessage& message);

    // For a bus signal that asks the program to act: true when its sender is served;
    // otherwise one warning names the sender and its uid (never the body), and false is
    // returned. A sender the daemon no longer knows is refused.
    static bool acceptSignal(const QDBusConnection& connection, const QDBusMessage& message);

private:
    static void logRefusal(const QString& what, const QDBusMessage& message, qint64 uid);
    // The uid the daemon reports for the sender, or -1 when it gives none.
    static qint64 callerUid(const QDBusConnection& connection, const QDBusMessage& message);
    static bool isTrustedUid(qint64 uid);
};

#endif // DBUSCALLERCHECK_H
