// The shipped bus policy on a daemon set up like the board's system bus: the program owns
// its name and root is served, while the daemon itself turns away every other user's calls,
// name requests and commands, and keeps the event texts from them.
#include "cabinetmanager.h"
#include "jexdbusadapter.h"
#include "common/boardtree.h"
#include "common/privatesystembus.h"
#include "common/otheruser.h"
#include "common/postedevents.h"
#include "common/tiedprocess.h"
#include "typedlog.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// If this file cannot be opened, the whole test class is skipped, since there are no distribution
// rules to build the private bus from.
const char* const kSystemConf = "/usr/share/dbus-1/system.conf";

using namespace typedlog;
using jexbus::kInterface;
using jexbus::kivoCommand;
using jexbus::kPath;
using jexbus::kService;
using otheruser::runuserProgram;
using otheruser::skipReasonForOtherUser;

// The system bus's rules as the distribution ships them, listening in `folder` and
// including the policies put in its system.d. Whatever would touch the host (its socket,
// pid file, log, service launching, the /etc policies) and the switch to another user
// are left out.
QString systemBusLikeConfig(const QString& shipped, const QString& folder)
{
    QString config = shipped;
    // Plain text patterns, not an XML parse. The last two require /etc/ directly after the tag, so
    // an includedir of /etc/dbus-1/system.d is removed while the relative system.d stays and picks
    // up the shipped policy. The user pattern matches the element alone and leaves attributes such
    // as user="root" in policy rules as they are.
    const QStringList hostOnly{
        QStringLiteral("<user>[^<]*</user>"),
        QStringLiteral("<fork\\s*/>"),
        QStringLiteral("<pidfile>[^<]*</pidfile>"),
        QStringLiteral("<syslog\\s*/>"),
        QStringLiteral("<servicehelper>[^<]*</servicehelper>"),
        QStringLiteral("<standard_system_servicedirs\\s*/>"),
        QStringLiteral("<include[^>]*>/etc/[^<]*</include>"),
        QStringLiteral("<includedir>/etc/[^<]*</includedir>"),
    };
    for (const QString& pattern : hostOnly)
        config.remove(QRegularExpression(pattern));
    // With a folder of /tmp/x the daemon listens at unix:path=/tmp/x/bus.sock. A text without a
    // listen element would come back without the folder, which initTestCase checks for.
    config.replace(QRegularExpression(QStringLiteral("<listen>[^<]*</listen>")),
                   QStringLiteral("<listen>unix:path=") + folder
                       + QStringLiteral("/bus.sock</listen>"));
    return config;
}

} // namespace

// The daemon and the program both answer with AccessDenied, so the cases tell them apart by the
// log: a refusal by the program leaves a "refused" warning, one by the daemon leaves none. Hub,
// bus and root connection are shared by all cases.
class tst_DbusPolicy : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;
    PrivateSystemBus m_bus;
    std::unique_ptr<CabinetManager> m_hub;
    std::unique_ptr<QDBusConnection> m_client;

    static JexDbusAdapter* adaptor()
    {
        return qApp->findChild<JexDbusAdapter*>(QStringLiteral("jexdbus"));
    }

    // dbus-send as nobody, with the event loop running so that the hub could answer.
    void sendAsNobody(const QStringList& arguments, int* exitCode, QByteArray* output)
    {
        // Adds no --print-reply of its own, because one case sends a signal, which has no reply;
        // cases that call a method pass the option themselves.
        otheruser::runAsNobody(m_bus.address(), QStringList{ "dbus-send", "--system" } + arguments,
                               exitCode, output);
    }

    // Takes the interface as an argument so that the standard Properties interface can be called
    // on the same object. A refusal or a timeout comes back as an error message, so callers check
    // the type.
    QDBusMessage callAsRoot(const QString& interface, const QString& method,
                            const QVariantList& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        call.setArguments(arguments);
        return m_client->call(call, QDBus::BlockWithGui, 5000);
    }

private slots:
    void initTestCase()
    {
        // The board tree points the system bus nowhere; the daemon below replaces that.
        QVERIFY(m_tree.prepareForHub());
        QFile shipped(QString::fromLatin1(kSystemConf));
        // A skip in initTestCase skips every case of the class.
        if (!shipped.open(QIODevice::ReadOnly))
            QSKIP("the distribution's system bus configuration is not installed");
        // The daemon resolves a relative includedir against the folder of its configuration, hence
        // a system.d inside the bus folder. It has to be filled before the start, as the policies
        // are read then.
        const QString policyFolder = m_bus.folder() + QStringLiteral("/system.d");
        QVERIFY(QDir().mkpath(policyFolder));
        // JEX_DBUS_POLICY is the path of the shipped policy, handed in by the build. The copy's
        // name must end in .conf, since the daemon ignores other files in an includedir.
        QVERIFY(QFile::copy(QStringLiteral(JEX_DBUS_POLICY),
                            policyFolder + QStringLiteral("/com.quellmark.DBus.conf")));
        const QString config =
            systemBusLikeConfig(QString::fromUtf8(shipped.readAll()), m_bus.folder());
        // Shows that the listen address was replaced. Without that the daemon would try the host's
        // own socket.
        QVERIFY2(config.contains(m_bus.folder()), qPrintable(config));
        // Shows that the relative include survived the removal of the /etc ones. If the
        // distribution wrote it differently, the copied policy would not be loaded and the cases
        // would test the wrong rules.
        QVERIFY2(config.contains(QLatin1String("<includedir>system.d</includedir>")),
                 qPrintable(config));
        QVERIFY(m_bus.start(config));
        // Set before the hub is made, because its system bus connection takes the address from
        // here.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus.address().toUtf8());

        // Whether the name was obtained is left to programOwnsItsName, so a policy that forbids it
        // fails in a case of its own.
        m_hub.reset(new CabinetManager(7, 32, QStringList{ "jex" }));
        QTRY_VERIFY(m_hub->get_holdRestoreReady());
        m_client.reset(new QDBusConnection(
            QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("tst_dbuspolicy_root"))));
        QVERIFY(m_client->isConnected());
        g_previousHandler = qInstallMessageHandler(captureMessage);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previousHandler);
        // Released before the disconnect, since a remaining reference would keep the connection
        // open.
        m_client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("tst_dbuspolicy_root"));
        m_hub.reset();
    }

    void init()
    {
        g_log.clear();
    }

    // The system bus lets no one own a name without a policy: the shipped one lets root.
    void programOwnsItsName()
    {
        // The flag is the program's own view; the lines below ask the daemon, which has to agree.
        QVERIFY(m_hub->dbusRegistered());
        const QDBusReply<QString> owner = m_client->interface()->serviceOwner(kService);
        QVERIFY(owner.isValid());
        QVERIFY(!owner.value().isEmpty());
    }

    void rootIsServed()
    {
        QDBusMessage reply = callAsRoot(kInterface, QStringLiteral("rollCal"), {});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant(), QVariant(true));

        reply = callAsRoot(kInterface, QStringLiteral("set_serialNumber"), { QStringLiteral("SN-5") });
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(adaptor()->get_serialNumber(), QStringLiteral("SN-5"));

        // Properties is an interface of its own beside the application's, so the policy must let
        // root through to both. Set and Get take the interface and the property name as their
        // first arguments.
        const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
        reply = callAsRoot(properties, QStringLiteral("Set"),
                           { QString::fromLatin1(kInterface), QStringLiteral("machineID"),
                             QVariant::fromValue(QDBusVariant(QStringLiteral("M-9"))) });
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // Read directly from the adaptor, which shows that the write arrived and that the Get
        // below is not just repeating a value held elsewhere.
        QCOMPARE(adaptor()->get_machineID(), QStringLiteral("M-9"));
        reply = callAsRoot(properties, QStringLiteral("Get"),
                           { QString::fromLatin1(kInterface), QStringLiteral("machineID") });
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant(),
                 QVariant(QStringLiteral("M-9")));

        QVERIFY(m_client->send(kivoCommand(QStringLiteral("{\"command\":\"ping\"}"))));
        // The accepted line is all that is checked here; what the program does with a ping is not
        // this test's concern.
        QTRY_COMPARE_WITH_TIMEOUT(linesMatching(QtDebugMsg, QStringLiteral("kivoCmd accepted")), 1,
                                  5000);
        QCOMPARE(linesMatching(QtWarningMsg, QStringLiteral("refused")), 0);
    }

    // The call column holds the interface.member followed by its arguments in dbus-send notation.
    // With byUniqueName the message is addressed to the connection's own name instead of the
    // service name, which the policy has to cover as well.
    void otherUserIsRefusedByTheDaemon_data()
    {
        QTest::addColumn<bool>("byUniqueName");
        QTest::addColumn<QStringList>("call");

        const QString method = QLatin1String(kInterface) + QLatin1Char('.');
        QTest::newRow("liveness probe") << false << QStringList{ method + "rollCal" };
        QTest::newRow("getter") << false << QStringList{ method + "get_serialNumber" };
        QTest::newRow("setter") << false
                                << QStringList{ method + "set_serialNumber", "string:EVIL" };
        QTest::newRow("named object")
            << false
            << QStringList{ method + "getObjectPropertyValue", "string:configManager",
                            "string:storeNumber" };
        // Set would change the serial number without calling the setter method, so it needs a row
        // beside the setter's.
        QTest::newRow("property write")
            << false
            << QStringList{ "org.freedesktop.DBus.Properties.Set", "string:" + QString(kInterface),
                            "string:serialNumber", "variant:string:EVIL" };
        QTest::newRow("property read")
            << false
            << QStringList{ "org.freedesktop.DBus.Properties.Get", "string:" + QString(kInterface),
                            "string:serialNumber" };
        QTest::newRow("introspection")
            << false << QStringList{ "org.freedesktop.DBus.Introspectable.Introspect" };
        QTest::newRow("setter by unique name")
            << true << QStringList{ method + "set_serialNumber", "string:EVIL" };
    }

    // Refused by the daemon: the program hears nothing (no warning of its own) and nothing
    // changes.
    void otherUserIsRefusedByTheDaemon()
    {
        const QString reason = skipReasonForOtherUser();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        QFETCH(bool, byUniqueName);
        QFETCH(QStringList, call);
        // A known value ahead of each row: the writing rows send EVIL, so a call that got through
        // would show.
        adaptor()->set_serialNumber(QStringLiteral("SN-1"));
        // The unique name is assigned by the daemon when the program connects, so it is asked for
        // and not written down. A failed query yields an empty text, which the check below
        // catches.
        const QString destination = byUniqueName
            ? m_client->interface()->serviceOwner(kService).value()
            : QString::fromLatin1(kService);
        QVERIFY(!destination.isEmpty());

        int exitCode = 0;
        QByteArray output;
        // dbus-send expects its options first, then the object path, the member and the arguments,
        // which is why the row's list is appended last.
        sendAsNobody(QStringList{ "--print-reply", "--reply-timeout=5000", "--dest=" + destination,
                                  kPath }
                         + call,
                     &exitCode, &output);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(exitCode != 0, output.constData());
        QVERIFY2(output.contains("org.freedesktop.DBus.Error.AccessDenied"), output.constData());
        // Meaningful for the rows that write; the reading rows rely on the error alone.
        QCOMPARE(adaptor()->get_serialNumber(), QStringLiteral("SN-1"));
        // The program logs a warning when it refuses a caller itself, so none here means that the
        // call was stopped before reaching it.
        QCOMPARE(linesMatching(QtWarningMsg, QStringLiteral("refused")), 0);
    }

    void otherUserCannotOwnTheName()
    {
        const QString reason = skipReasonForOtherUser();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        int exitCode = 0;
        QByteArray output;
        // RequestName is a call to the daemon itself. Flag 2 asks to replace the present owner, so
        // the name being taken is not what should turn it down; the error has to be AccessDenied.
        sendAsNobody({ "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                       "org.freedesktop.DBus.RequestName", "string:" + QString(kService),
                       "uint32:2" },
                     &exitCode, &output);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(exitCode != 0, output.constData());
        QVERIFY2(output.contains("org.freedesktop.DBus.Error.AccessDenied"), output.constData());
        QVERIFY(m_hub->dbusRegistered());
    }

    // Another user's command never reaches the program: root's, sent after it, is the only
    // one the program hears.
    void otherUsersCommandIsDroppedByTheDaemon()
    {
        const QString reason = skipReasonForOtherUser();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        int exitCode = 0;
        QByteArray output;
        sendAsNobody({ "--type=signal", kPath, QLatin1String(kInterface) + ".kivoCmd",
                       "string:{\"command\":\"ping\"}" },
                     &exitCode, &output);
        if (QTest::currentTestFailed())
            return;
        // A signal gets no answer, so exit code 0 says no more than that dbus-send handed it over.
        // The proof that it was dropped comes from the count below.
        QVERIFY2(exitCode == 0, output.constData());
        QVERIFY(m_client->send(kivoCommand(QStringLiteral("{\"command\":\"ping\"}"))));
        QTRY_COMPARE_WITH_TIMEOUT(linesMatching(QtDebugMsg, QStringLiteral("kivoCmd accepted")), 1,
                                  5000);
        // Whatever came in ahead of root's has been dealt with, queued work included.
        QVERIFY(postedEventsHandled());
        // Counted again after the queued work: the wait above could end at 1 before a second
        // command was handled. Had the other user's got through, this would be 2, or there would
        // be a refusal.
        QCOMPARE(linesMatching(QtDebugMsg, QStringLiteral("kivoCmd accepted")), 1);
        QCOMPARE(linesMatching(QtWarningMsg, QStringLiteral("refused")), 0);
    }

    // The event texts carry access codes: another user listening for the application's
    // signals gets the others, never kivoEvent.
    void otherUserDoesNotReceiveEventTexts()
    {
        const QString reason = skipReasonForOtherUser();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-monitor")).isEmpty())
            QSKIP("dbus-monitor is not installed");
        TiedProcess monitor;
        // Error output is merged in, so a monitor that could not start or listen explains itself
        // in the failure message.
        monitor.setProcessChannelMode(QProcess::MergedChannels);
        monitor.start(runuserProgram(),
                      otheruser::asNobody(m_bus.address(),
                                          { "dbus-monitor", "--system",
                                            "type='signal',interface='" + QString(kInterface)
                                                + "'" }));
        // Started does not mean listening yet; the loop below finds that out.
        QVERIFY(monitor.waitForStarted());
        QByteArray seen;
        // The listener is in place once it hears the first open signal.
        for (int i = 0; i < 100 && !seen.contains("preheat-mark"); ++i) {
            emit adaptor()->event_preheatStart(QStringLiteral("preheat-mark"));
            QTest::qWait(50);
            seen += monitor.readAll();
        }
        QVERIFY2(seen.contains("preheat-mark"), seen.constData());
        // Sent between two open signals. One connection's signals arrive in order, so once
        // after-mark has been seen, a kivoEvent let through would have been seen before it.
        emit adaptor()->kivoEvent(QStringLiteral("{\"secret\":\"k1vo-text\"}"));
        emit adaptor()->event_preheatStart(QStringLiteral("after-mark"));
        // The macro evaluates its expression repeatedly, and each evaluation appends the new
        // output, so a mark split over two reads is still found.
        QTRY_VERIFY((seen += monitor.readAll()).contains("after-mark"));
        // The monitor does not end by itself, so it is stopped before the last checks, which could
        // leave the function early.
        monitor.kill();
        monitor.waitForFinished(5000);
        QVERIFY2(!seen.contains("k1vo-text"), seen.constData());
        // Looks for the signal's name too, so an event delivered with another text would also be
        // noticed.
        QVERIFY(!seen.contains("kivoEvent"));
    }
};

QTEST_MAIN(tst_DbusPolicy)
#include "tst_dbuspolicy.moc"
