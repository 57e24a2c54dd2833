#ifndef PRIVATESYSTEMBUS_H
#define PRIVATESYSTEMBUS_H

#include <QString>
#include <QTemporaryDir>

// A dbus-daemon of its own, configured as a system bus with an allow-all policy, for
// tests of the cloud link. Its folder and policy let every user connect, so that a client
// running as another user can call in. It is stopped when the object goes.
class PrivateSystemBus
{
public:
    PrivateSystemBus();
    ~PrivateSystemBus();

    bool start();
    void stop();

    // "unix:path=.../bus.sock", for DBUS_SYSTEM_BUS_ADDRESS.
    QString address() const;

private:
    QTemporaryDir m_dir;
    qint64 m_pid = 0;
};

#endif // PRIVATESYSTEMBUS_H
