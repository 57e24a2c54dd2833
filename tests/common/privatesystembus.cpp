#include "privatesystembus.h"

#include <QFile>
#include <QProcess>

#include <csignal>
#include <sys/types.h>

PrivateSystemBus::PrivateSystemBus() = default;

PrivateSystemBus::~PrivateSystemBus()
{
    stop();
}

bool PrivateSystemBus::start()
{
    return start(QStringLiteral(
                     "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig>\n"
                     "  <type>system</type>\n"
                     "  <listen>unix:path=%1/bus.sock</listen>\n"
                     "  <auth>EXTERNAL</auth>\n"
                     "  <policy context=\"default\">\n"
                     "    <allow user=\"*\"/>\n"
                     "    <allow own=\"*\"/><allow send_destination=\"*\"/>\n"
                     "    <allow receive_sender=\"*\"/><allow eavesdrop=\"true\"/>\n"
                     "  </policy>\n"
                     "</busconfig>\n")
                     .arg(m_dir.path()));
}

bool PrivateSystemBus::start(const QString& configText)
{
    // Searchable by everyone, so that a client running as another user reaches the socket.
    if (!QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                 | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                 | QFileDevice::ExeOther))
        return false;
    const QString config = m_dir.filePath(QStringLiteral("system.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(configText.toUtf8());
    file.close();

    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 { QStringLiteral("--config-file=") + config, QStringLiteral("--fork"),
                   QStringLiteral("--print-pid") });
    if (!daemon.waitForFinished(10000) || daemon.exitCode() != 0)
        return false;
    m_pid = daemon.readAllStandardOutput().trimmed().toLongLong();
    return m_pid > 0;
}

void PrivateSystemBus::stop()
{
    if (m_pid > 0)
        ::kill(static_cast<pid_t>(m_pid), SIGTERM);
    m_pid = 0;
}

QString PrivateSystemBus::address() const
{
    return QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("bus.sock"));
}
