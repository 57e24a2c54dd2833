#ifndef OTHERUSER_H
#define OTHERUSER_H

// What a test needs to send from the bus as another user (nobody, through runuser).
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <pwd.h>
#include <unistd.h>

namespace otheruser {

// runuser lives in sbin, which is not always on a test's path.
inline QString runuserProgram()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("runuser"));
    if (!found.isEmpty())
        return found;
    return QFileInfo::exists(QStringLiteral("/usr/sbin/runuser"))
        ? QStringLiteral("/usr/sbin/runuser")
        : QString();
}

// Empty when the test can run a client as nobody; else why it cannot.
inline QString skipReasonForOtherUser()
{
    if (::geteuid() != 0)
        return QStringLiteral("needs root to run a client as nobody");
    if (runuserProgram().isEmpty())
        return QStringLiteral("runuser is not installed");
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-send")).isEmpty())
        return QStringLiteral("dbus-send is not installed");
    if (!::getpwnam("nobody"))
        return QStringLiteral("there is no user nobody");
    return QString();
}

} // namespace otheruser

#endif // OTHERUSER_H
