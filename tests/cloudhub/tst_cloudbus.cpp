// The cloud link on a private system bus, seen by a listener of its own: the formatter's
// texts reach kivoEvent from the primary only, the bus's period for the performance data
// sets the primary's timer (held to what a timer takes), and the reconnection logs its
// steps and keeps the texts flowing. Built once per role: CLOUDBUS_UI_ID names the
// controller.
#include "cabinetmanager.h"
#include "jexkivo.h"
#include "common/boardtree.h"
#include "common/logcapture.h"
#include "common/postedevents.h"
#include "common/privatesystembus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>
#include <QTimer>

#include <limits>
#include <memory>

namespace {

const char* const kService = "com.quellmark.DBus";
const char* const kPath = "/JexApplication";
const char* const kInterface = "com.quellmark.DBus.JexApplication";

} // namespace

// Collects the kivoEvent texts seen on the bus.
class KivoListener : public QObject
{
    Q_OBJECT

public:
    QStringList texts;

public slots:
    void onKivoEvent(const QString& text) { texts << text; }
};

class tst_CloudBus : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;
    PrivateSystemBus m_bus;
    std::unique_ptr<CabinetManager> m_hub;
    std::unique_ptr<QDBusConnection> m_client;
    KivoListener m_listener;
    QStringList m_log;

    JexKivo* kivo() const { return m_hub->findChild<JexKivo*>(); }

    QTimer* performanceTimer() const
    {
        return m_hub->findChild<QTimer*>(QStringLiteral("performanceDataTimer"));
    }

    QDBusMessage call(const QString& method, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        message.setArguments(arguments);
        return m_client->call(message, QDBus::BlockWithGui, 5000);
    }

    // Everything the hub put on the bus so far has reached the listener: the answer to a
    // call from the listener's connection comes after it.
    bool busCaughtUp()
    {
        return call(QStringLiteral("rollCal"), {}).type() == QDBusMessage::ReplyMessage
            && postedEventsHandled();
    }

    // A probe text sent by the formatter arrives on the bus (or, by the time a later
    // call is answered, not; a call left unanswered shows nothing and counts as arrived).
    bool probeArrives(const QString& probe)
    {
        m_listener.texts.clear();
        emit kivo()->sendKivoInfo(probe);
        if (m_hub->get_iAmMaster())
            return QTest::qWaitFor([&] { return m_listener.texts.contains(probe); }, kEventWaitMs);
        return !busCaughtUp() || !m_listener.texts.isEmpty();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(m_bus.start());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus.address().toUtf8());
        m_hub.reset(new CabinetManager(7, CLOUDBUS_UI_ID, QStringList{ "jex" }));
        QVERIFY(m_hub->dbusRegistered());
        m_client.reset(new QDBusConnection(
            QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("tst_cloudbus"))));
        QVERIFY(m_client->isConnected());
        QVERIFY(m_client->connect(QString(), kPath, kInterface, QStringLiteral("kivoEvent"),
                                  &m_listener, SLOT(onKivoEvent(QString))));
        logcapture::install(&m_log, false);
    }

    void cleanupTestCase()
    {
        logcapture::remove();
        m_client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("tst_cloudbus"));
        m_hub.reset();
    }

    void formatterTextsReachTheBusOnThePrimaryOnly()
    {
        QCOMPARE(probeArrives(QStringLiteral("{\n    \"event\": \"probe\"\n}\n")),
                 m_hub->get_iAmMaster());
    }

    void periodFromTheBus_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("interval");

        const int most = std::numeric_limits<int>::max();
        QTest::newRow("2 s") << 2 << true << 2000;
        QTest::newRow("0 stops") << 0 << false << -1;
        QTest::newRow("30 s") << 30 << true << 30000;
        QTest::newRow("-5 stops") << -5 << false << -1;
        QTest::newRow("past 32 bits") << 2147484 << true << most;
    }

    void periodFromTheBus()
    {
        QFETCH(int, seconds);
        QFETCH(bool, active);
        QFETCH(int, interval);

        const QDBusMessage reply =
            call(QStringLiteral("performanceDataModeEnable"), QVariantList{ seconds });
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QTimer* timer = performanceTimer();
        if (!m_hub->get_iAmMaster()) {
            QVERIFY(!timer);
            return;
        }
        QVERIFY(timer);
        QCOMPARE(timer->isActive(), active);
        if (active)
            QCOMPARE(timer->interval(), interval);
        timer->stop();
    }

    void reconnectionLogsAndKeepsTheTexts()
    {
        if (!m_hub->get_iAmMaster())
            QSKIP("only the primary reconnects");
        m_log.clear();
        QVERIFY(m_hub->reconnectToDbus());
        // The fresh connection owns no name yet, so the unregistration reports false.
        const QStringList expected{ "System bus connected =  true",
                                    "New connection isConnected =  true",
                                    "System Bus service registered?  false",
                                    "Service com.quellmark.DBus registered?  true",
                                    "/JexApplication object registered?  true" };
        int at = -1;
        for (const QString& line : expected) {
            const int found = m_log.indexOf(line, at + 1);
            QVERIFY2(found > at, qPrintable(line + " in\n" + m_log.join('\n')));
            at = found;
        }
        QVERIFY(probeArrives(QStringLiteral("{\n    \"event\": \"again\"\n}\n")));
        // Once only: the relay is not doubled by the reconnection.
        QVERIFY(busCaughtUp());
        QCOMPARE(m_listener.texts.size(), 1);
    }
};

QTEST_MAIN(tst_CloudBus)
#include "tst_cloudbus.moc"
