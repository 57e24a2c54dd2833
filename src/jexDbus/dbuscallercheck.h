#ifndef DBUSCALLERCHECK_H
#define DBUSCALLERCHECK_H

#include <QtGlobal>

class QDBusConnection;
class QDBusMessage;

// Who may use the application's bus methods: root and the user the program runs as.
// The bus daemon is asked for the caller's uid; whatever it cannot vouch for is refused.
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

private:
    // The uid the daemon reports for the sender, or -1 when it gives none.
    static qint64 callerUid(const QDBusConnection& connection, const QDBusMessage& message);
    static bool isTrustedUid(qint64 uid);
};

#endif // DBUSCALLERCHECK_H
