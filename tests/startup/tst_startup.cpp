// Starts the real program, as the board would, in a temporary board tree with a private
// system bus, and checks what it shows to the outside: the bus registration, the answer to
// SIGUSR1 and that it keeps running until stopped.
#include "common/privatesystembus.h"
#include "common/tiedprocess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {
const char* const kService = "com.quellmark.DBus";

// What the application's object offers, or the error the call got.
QString introspectOn(const QDBusConnection& client)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, "/JexApplication",
                                                       "org.freedesktop.DBus.Introspectable",
                                                       "Introspect");
    QDBusMessage reply = client.call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorName() + QLatin1String(": ") + reply.errorMessage();
    return reply.arguments().value(0).toString();
}

// Asks the program what it offers the moment the bus says it took the service's name, as a
// client waiting for it would.
class FirstCaller : public QObject
{
    Q_OBJECT

public:
    explicit FirstCaller(const QDBusConnection& client)
        : m_client(client)
    {
    }

    QString firstAnswer;

public slots:
    void nameOwnerChanged(const QString& name, const QString&, const QString& newOwner)
    {
        if (name == QLatin1String(kService) && !newOwner.isEmpty() && firstAnswer.isNull())
            firstAnswer = introspectOn(m_client);
    }

private:
    QDBusConnection m_client;
};
}

class tst_Startup : public QObject
{
    Q_OBJECT

private:
    PrivateSystemBus m_bus;
    QTemporaryDir m_sysroot;
    QTemporaryDir m_hostHome;
    QScopedPointer<QDBusConnection> m_client;

    // Starts the program with `arguments`; its whole log collects in *log.
    void startProgram(QProcess* program, const QStringList& arguments, QByteArray* log)
    {
        startProgramOnBus(program, arguments, log, m_bus.address());
    }

    void startProgramOnBus(QProcess* program, const QStringList& arguments, QByteArray* log,
                           const QString& busAddress)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("JEX_SYSROOT", m_sysroot.path());
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", busAddress);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_QUICK_BACKEND", "software");
        env.insert("XDG_RUNTIME_DIR", m_sysroot.path() + "/run");
        // The machine's own home stands apart: nothing may be written there.
        env.insert("HOME", m_hostHome.path());
        env.remove("XDG_CONFIG_HOME");
        env.remove("XDG_CACHE_HOME");
        env.remove("XDG_DATA_HOME");
        program->setProcessEnvironment(env);
        program->setWorkingDirectory(m_sysroot.path() + "/root");
        program->setProcessChannelMode(QProcess::MergedChannels);
        connect(program, &QProcess::readyRead, program, [program, log] { log->append(program->readAll()); });
        program->start(JEX_PROGRAM, arguments);
        QVERIFY(program->waitForStarted());
    }

    bool serviceRegistered() const
    {
        return m_client->interface()->isServiceRegistered(kService).value();
    }

    // The unique name of the connection that holds the service, or "".
    QString serviceOwner() const
    {
        return m_client->interface()->serviceOwner(kService).value();
    }

    QString introspect() const
    {
        return introspectOn(*m_client);
    }

    static void stop(QProcess* program)
    {
        program->terminate();
        if (!program->waitForFinished(10000))
            program->kill();
        program->waitForFinished(5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_sysroot.isValid());
        QVERIFY(QDir().mkpath(m_sysroot.path() + "/run"));
        QFile::setPermissions(m_sysroot.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(QProcess::execute(JEX_PREPARE_SYSROOT, { m_sysroot.path() }), 0);
        QVERIFY(m_bus.start());
        m_client.reset(new QDBusConnection(
            QDBusConnection::connectToBus(m_bus.address(), "tst_startup_client")));
        QVERIFY(m_client->isConnected());
    }

    void primaryRegistersAndReconnectsOnSigusr1()
    {
        TiedProcess program;
        QByteArray log;
        startProgram(&program, { "-simulation", "-idConnector32" }, &log);
        QTRY_VERIFY_WITH_TIMEOUT(serviceRegistered(), 60000);
        QVERIFY2(introspect().contains("com.quellmark.DBus.JexApplication"), qPrintable(introspect()));
        QVERIFY(!log.contains("Did not register object in DBUS"));

        const QString firstOwner = serviceOwner();
        QVERIFY(!firstOwner.isEmpty());
        ::kill(static_cast<pid_t>(program.processId()), SIGUSR1);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains("Reconnect to dbus"), 10000);
        QVERIFY(log.contains("Received system signal 10"));
        // Registered again on a fresh connection, answering there, and still running.
        QTRY_VERIFY_WITH_TIMEOUT(!serviceOwner().isEmpty() && serviceOwner() != firstOwner, 10000);
        QTRY_VERIFY(introspect().contains("com.quellmark.DBus.JexApplication"));
        QCOMPARE(program.state(), QProcess::Running);
        stop(&program);

        // Nothing on the board tree was written outside the sysroot (the autosuspend
        // switch went to the tree's own file).
        QCOMPARE(QDir(m_hostHome.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QFile autosuspend(m_sysroot.path() + "/sys/module/usbcore/parameters/autosuspend");
        QVERIFY(autosuspend.open(QIODevice::ReadOnly));
        QCOMPARE(autosuspend.readAll().trimmed(), QByteArray("-1"));
    }

    void secondaryIgnoresSigusr1()
    {
        TiedProcess program;
        QByteArray log;
        startProgram(&program, { "-simulation", "-idConnector2" }, &log);
        // Every controller registers on the bus.
        QTRY_VERIFY_WITH_TIMEOUT(serviceRegistered(), 60000);
        ::kill(static_cast<pid_t>(program.processId()), SIGUSR1);
        // Two calls answered after the signal: its note in the pipe has been read by then.
        QVERIFY(introspect().contains("com.quellmark.DBus.JexApplication"));
        QVERIFY(introspect().contains("com.quellmark.DBus.JexApplication"));
        QCOMPARE(program.state(), QProcess::Running);
        QVERIFY(!log.contains("Received system signal"));
        QVERIFY(!log.contains("Reconnect to dbus"));
        stop(&program);
        QTRY_VERIFY_WITH_TIMEOUT(!serviceRegistered(), 10000);
    }

    // The name is taken once the object is there: a client that calls as soon as it sees
    // the name is answered by the application, never told there is no such object.
    void objectIsThereWhenTheNameIs()
    {
        FirstCaller caller(*m_client);
        QVERIFY(m_client->connect("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "NameOwnerChanged", &caller,
                                  SLOT(nameOwnerChanged(QString,QString,QString))));
        TiedProcess program;
        QByteArray log;
        startProgram(&program, { "-simulation", "-idConnector32" }, &log);
        QTRY_VERIFY_WITH_TIMEOUT(!caller.firstAnswer.isNull(), 60000);
        QVERIFY2(caller.firstAnswer.contains("com.quellmark.DBus.JexApplication"),
                 qPrintable(caller.firstAnswer));
        stop(&program);
        QTRY_VERIFY_WITH_TIMEOUT(!serviceRegistered(), 10000);
    }

    void startsWithoutABus()
    {
        TiedProcess program;
        QByteArray log;
        startProgramOnBus(&program, { "-idConnector32" }, &log,
                          "unix:path=" + m_sysroot.path() + "/run/no-bus.sock");
        QTRY_VERIFY_WITH_TIMEOUT(log.contains("Did not connect to DBUS service"), 60000);
        // The object message comes first, and start-up goes on to the end of the
        // synchronisation.
        QVERIFY(log.contains("Did not register object in DBUS"));
        QVERIFY(log.indexOf("Did not register object in DBUS")
                < log.indexOf("Did not connect to DBUS service"));
        QTRY_VERIFY_WITH_TIMEOUT(log.contains("slaveUIfound is:"), 60000);
        QCOMPARE(program.state(), QProcess::Running);
        stop(&program);
    }
};

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
