/*
 * Runs a dbus-daemon from a configuration file written into a temporary folder, which also holds
 * its socket. The start() without arguments builds a default configuration and passes it to the
 * other overload, which opens the folder to other users, writes the file, launches the daemon and
 * waits until it reports its address. Clients connect through address(), and stop() ends the
 * daemon.
 */
#include "privatesystembus.h"

#include <QFile>

PrivateSystemBus::PrivateSystemBus() = default;

PrivateSystemBus::~PrivateSystemBus()
{
    // The members are destroyed after this body, so the daemon has ended before its folder is
    // removed.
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
    // Flushes the buffered text to the file before the daemon reads it.
    file.close();

    // In the foreground, so that it stays tied to the test; it prints its address once it
    // listens.
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   { QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                     QStringLiteral("--print-address") });
    if (!m_daemon.waitForStarted(10000))
        return false;
    // A complete line means the address is out and clients can connect. If the daemon exits early,
    // as on a rejected configuration, the wait fails and so does start().
    while (!m_daemon.canReadLine()) {
        if (!m_daemon.waitForReadyRead(10000)) {
            stop();
            return false;
        }
    }
    return true;
}

void PrivateSystemBus::stop()
{
    // Makes a repeated stop harmless, such as the destructor's after an explicit one.
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
}

QString PrivateSystemBus::address() const
{
    // Built from the folder, not read from the daemon, so a caller's own configuration must listen
    // on bus.sock there for this to match.
    return QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("bus.sock"));
}
