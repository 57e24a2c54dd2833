#ifndef PRIVATESYSTEMBUS_H
#define PRIVATESYSTEMBUS_H

#include "tiedprocess.h"

#include <QString>
#include <QTemporaryDir>

// A dbus-daemon of its own, configured as a system bus with an allow-all policy, for
// tests of the cloud link. Its folder and policy let every user connect, so that a client
// running as another user can call in. It is stopped when the object goes, and dies with
// the test when the test is killed.
class PrivateSystemBus
{
public:
    PrivateSystemBus();
    ~PrivateSystemBus();

    bool start();
    // The same with a configuration of the caller's own (one that listens in folder()).
    bool start(const QString& configText);
    void stop();

    // The bus's own folder, searchable by everyone.
    QString folder() const { return m_dir.path(); }

    // "unix:path=.../bus.sock", for DBUS_SYSTEM_BUS_ADDRESS.
    QString address() const;

private:
    QTemporaryDir m_dir;
    TiedProcess m_daemon;
};

#endif // PRIVATESYSTEMBUS_H
