#ifndef OTHERUSER_H
#define OTHERUSER_H

// What a test needs to send from the bus as another user (nobody, through runuser).
#include "jexbus.h"
#include "tiedprocess.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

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

// The environment variable that turns a test program into the command sender below.
constexpr const char* kSenderVariable = "OTHERUSER_SEND_KIVOCMD";

// The agent's side, run as another user: one kivoCmd on the system bus, "sent" once the
// daemon has it, then the connection stays open until standard input closes, as the
// agent's does. A test's main() calls it when kSenderVariable is set.
inline int sendKivoCommandAndWait(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return 2;
    if (!bus.send(jexbus::kivoCommand(qEnvironmentVariable(kSenderVariable))))
        return 3;
    // A round trip on the same connection: the daemon has routed the signal before it.
    if (!bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")).value())
        return 4;
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    out.write("sent\n");
    out.flush();
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    in.readAll();
    return 0;
}

// Whether nobody may run this test program (its folders may be closed to others).
inline bool programReachableForNobody()
{
    TiedProcess reachable;
    reachable.start(runuserProgram(), { "-u", "nobody", "--", "test", "-x",
                                        QCoreApplication::applicationFilePath() });
    return reachable.waitForFinished(10000) && reachable.exitCode() == 0;
}

// runuser's arguments that run `command` as nobody, on the system bus at `address`.
inline QStringList asNobody(const QString& address, const QStringList& command)
{
    return QStringList{ "-u", "nobody", "--", "env", "DBUS_SYSTEM_BUS_ADDRESS=" + address }
        + command;
}

// Runs `command` as nobody to its end, with the event loop running so that an
// in-process hub can answer it; its exit code and merged output.
inline void runAsNobody(const QString& address, const QStringList& command, int* exitCode,
                        QByteArray* output)
{
    TiedProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(runuserProgram(), asNobody(address, command));
    QVERIFY(client.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, 15000);
    *exitCode = client.exitCode();
    *output = client.readAll();
}

// Starts this test program as nobody, sending `text` as a kivoCmd on the bus at `address`;
// it writes "sent" when the daemon has it and stays connected until its input closes.
inline void startSenderAsNobody(QProcess& sender, const QString& address, const QString& text)
{
    sender.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sender.start(runuserProgram(),
                 asNobody(address, { QLatin1String(kSenderVariable) + QLatin1Char('=') + text,
                                     QCoreApplication::applicationFilePath() }));
}

} // namespace otheruser

#endif // OTHERUSER_H
