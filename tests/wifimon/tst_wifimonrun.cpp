// The real program as a primary in simulation mode, in a board tree prepared by the
// run script's tool with its stand-in network tools: the Wi-Fi monitor runs the
// stand-in iwconfig and its figures can be read on the bus under "wifiMon".
#include "common/privatesystembus.h"
#include "common/tiedprocess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char* const kService = "com.quellmark.DBus";
const char* const kPath = "/JexApplication";
const char* const kInterface = "com.quellmark.DBus.JexApplication";

} // namespace

// Runs the program as a child process on a bus of its own and checks its figures from outside. The
// order matters: the board tree is prepared, the configuration is written into it, the bus is
// started so that its address is known, and the program then gets the tree and the address through
// its environment.
class tst_WifiMonRun : public QObject
{
    Q_OBJECT

private:
    // Gives an invalid QVariant when the call ends in an error or a timeout. Its toString() is
    // empty, so a poll made before the program answers counts as a mismatch and is tried again.
    QVariant readProperty(QDBusConnection& bus, const QString& object, const QString& property)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(kService), QString::fromLatin1(kPath),
            QString::fromLatin1(kInterface), QStringLiteral("getObjectPropertyValue"));
        call << object << property;
        const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return QVariant();
        // The value arrives wrapped in a D-Bus variant and has to be unwrapped; value(0) keeps a
        // reply without arguments from becoming an out-of-range access.
        return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant();
    }

private slots:
    void monitorFiguresOnTheBus()
    {
        QTemporaryDir sysroot;
        QVERIFY(sysroot.isValid());
        QCOMPARE(QProcess::execute(QStringLiteral(JEX_PREPARE_SYSROOT), { sysroot.path() }), 0);
        // Written after the tool has run, because opening for writing does not create the folder.
        QFile config(sysroot.path() + "/root/config.txt");
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("wifiEnabled=true\nwifiSSID=Kitchen\n");
        config.close();
        PrivateSystemBus systemBus;
        QVERIFY(systemBus.start());

        TiedProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("JEX_SYSROOT", sysroot.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_QUICK_BACKEND", "software");
        env.insert("XDG_RUNTIME_DIR", sysroot.path() + "/run");
        env.insert("HOME", sysroot.path() + "/root");
        // D-Bus clients look up the system bus under this variable, so the program joins the
        // private bus instead of the machine's.
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBus.address());
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(sysroot.path() + "/root");
        program.setProcessChannelMode(QProcess::MergedChannels);
        QByteArray log;
        connect(&program, &QProcess::readyRead, this, [&] { log.append(program.readAll()); });
        program.start(QStringLiteral(JEX_PROGRAM), { "-simulation", "-idConnector32" });
        QVERIFY(program.waitForStarted());

        QDBusConnection bus = QDBusConnection::connectToBus(systemBus.address(),
                                                            QStringLiteral("wifimonrun"));
        QVERIFY(bus.isConnected());
        // The network name is the gate: it is polled for up to 30 s while the program starts, and
        // the event loop running between polls also drains the log. The figures after it are read
        // once, without a retry.
        QTRY_COMPARE_WITH_TIMEOUT(readProperty(bus, "wifiMon", "essid").toString(),
                                  QStringLiteral("Kitchen"), 30000);
        QCOMPARE(readProperty(bus, "wifiMon", "accessPoint").toString(),
                 QStringLiteral("00:1E:C0:AA:BB:01"));
        QCOMPARE(readProperty(bus, "wifiMon", "linkQuality").toDouble(), 0.829);
        QCOMPARE(readProperty(bus, "wifiMon", "signalLevel").toDouble(), 96.0);
        QCOMPARE(readProperty(bus, "wifiMon", "signalLevelDecibel").toDouble(), -52.0);
        QCOMPARE(readProperty(bus, "wifiMon", "frequency").toString(), QStringLiteral("2.437"));

        QFile tools(sysroot.path() + "/run/tools.log");
        QVERIFY(tools.open(QIODevice::ReadOnly));
        QVERIFY(tools.readAll().contains("/usr/sbin/iwconfig\twlan0"));

        QDBusConnection::disconnectFromBus(QStringLiteral("wifimonrun"));
        program.terminate();
        // terminate() only asks the process to end, hence the wait of up to 10 s; on failure the
        // last 2000 bytes of merged output are shown.
        QVERIFY2(program.waitForFinished(10000), log.right(2000).constData());
    }
};

QTEST_GUILESS_MAIN(tst_WifiMonRun)
#include "tst_wifimonrun.moc"
