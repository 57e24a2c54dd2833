// The application's bus methods and the agent's command signal against real callers on a
// private system bus, with the real adaptor registered by an in-process hub: who is served,
// which objects the named-object access reaches, and that access codes never leave or
// change through it.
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
#include <QDBusVariant>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using namespace typedlog;
using jexbus::kInterface;
using jexbus::kivoCommand;
using jexbus::kPath;
using jexbus::kService;
using otheruser::skipReasonForOtherUser;

// Counts the captured warnings that match a regular expression, so dots and the like in literal
// text must be escaped by the caller. The log is emptied before each test case, so a count covers
// the current case or data row alone.
int warningsMatching(const QString& pattern)
{
    return linesMatching(QtWarningMsg, pattern);
}

} // namespace

// One hub, one bus and one client connection serve all cases. A property changed through the hub
// therefore stays changed for the cases that follow, which is why some cases seed a value first or
// put the old one back.
class tst_DbusAccess : public QObject
{
    Q_OBJECT

private:
    // Declared in order of dependence: members are destroyed in reverse, so the connection and the
    // hub go before the bus they talk over and the tree they were set up on.
    BoardTree m_tree;
    PrivateSystemBus m_bus;
    std::unique_ptr<CabinetManager> m_hub;
    // Held by pointer because QDBusConnection has no default constructor, and the connection can
    // be made only once the private bus is running.
    std::unique_ptr<QDBusConnection> m_client;

    // Finds an object by name, or gives nullptr. It searches more widely than the bus access does:
    // the rows of refusedForEveryCaller are found here, yet are unreachable or refused over the
    // bus.
    QObject* object(const QString& name) const
    {
        // findChild looks at descendants, not at the object it is called on, so the hub itself has
        // to be compared by hand.
        if (m_hub->objectName() == name)
            return m_hub.get();
        if (QObject* found = m_hub->findChild<QObject*>(name))
            return found;
        // Objects that do not hang below the hub are looked up in the application's tree. The
        // hub's tree comes first, so it wins where a name occurs in both.
        return qApp->findChild<QObject*>(name);
    }

    static JexDbusAdapter* adaptor()
    {
        return qApp->findChild<JexDbusAdapter*>(QStringLiteral("jexdbus"));
    }

    // The event form the ping is answered in.
    void useFlatEvents() const
    {
        // A QVERIFY that fails in here leaves this helper, not the calling test; the test is
        // marked as failed but runs on.
        QObject* settings = object(QStringLiteral("configManager"));
        QVERIFY(settings);
        QVERIFY(settings->setProperty("iotType", QStringLiteral("KWO_KIVO")));
    }

    // Counts events by searching the first signal argument as text, without parsing it. The quotes
    // belong to the pattern, so a longer word that merely contains pingResponse is not counted.
    static int pingResponses(const QSignalSpy& events)
    {
        int count = 0;
        for (const QList<QVariant>& event : events) {
            if (event.value(0).toString().contains(QLatin1String("\"pingResponse\"")))
                ++count;
        }
        return count;
    }

    // Root's ping, sent now from the connection that stays open, is carried out and
    // answered: whatever came in ahead of it has been dealt with.
    bool laterPingAnswered(const QSignalSpy& events)
    {
        // A unique name such as :1.7 contains a dot, which would match any character if it were
        // not escaped.
        const QString accepted = QStringLiteral("kivoCmd accepted from ")
            + QRegularExpression::escape(m_client->baseService());
        // Both counts are taken before sending, because the log and the spy may already hold
        // earlier pings. With 0 and 0 beforehand, the wait below ends when both have reached at
        // least 1.
        const int before = linesMatching(QtDebugMsg, accepted);
        const int answered = pingResponses(events);
        return m_client->send(kivoCommand(QStringLiteral("{\"event\":\"ping\"}")))
            && QTest::qWaitFor([&] {
                   // The log line shows that this connection's command was let in, the response
                   // that it was carried out. Either one alone could be there before the other.
                   return linesMatching(QtDebugMsg, accepted) > before
                       && pingResponses(events) > answered;
               }, kEventWaitMs)
            && postedEventsHandled();
    }

    // A call from a second connection of this process (same user), answered while the
    // event loop runs, since the adaptor lives on this thread.
    QDBusMessage callAsSameUser(const QString& method, const QVariantList& arguments)
    {
        // If no answer comes within 5 seconds, call() returns an error message rather than a
        // reply, so callers compare the type with ReplyMessage before they use the arguments.
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        call.setArguments(arguments);
        return m_client->call(call, QDBus::BlockWithGui, 5000);
    }

    static QVariantList propertyArgs(const QString& objName, const QString& propName)
    {
        return { objName, propName };
    }

    // The value is wrapped in a QDBusVariant so that it travels as a D-Bus variant, as the
    // "variant:" arguments do in the dbus-send rows. A bare QVariant would be sent as its inner
    // type and give the call another signature.
    static QVariantList writeArgs(const QString& objName, const QString& propName,
                                  const QVariant& value)
    {
        return { objName, propName, QVariant::fromValue(QDBusVariant(value)) };
    }

    // dbus-send as nobody; the event loop keeps running so that the hub can answer.
    void callAsNobody(const QString& method, const QStringList& arguments, int* exitCode,
                      QByteArray* output)
    {
        // With --print-reply dbus-send waits for the answer, prints it and exits with a non-zero
        // code on an error reply; the cases judge by that code and the text. The method is passed
        // in the form interface.method.
        otheruser::runAsNobody(m_bus.address(),
                               QStringList{ "dbus-send", "--system", "--print-reply",
                                            "--reply-timeout=5000",
                                            QStringLiteral("--dest=") + kService, kPath,
                                            QLatin1String(kInterface) + QLatin1Char('.') + method }
                                   + arguments,
                               exitCode, output);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(m_bus.start());
        // The address must be in the environment before the hub is made, since Qt reads it when
        // the process first connects to the system bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus.address().toUtf8());
        m_hub.reset(new CabinetManager(7, 32, QStringList{ "jex" }));
        QVERIFY(m_hub->dbusRegistered());
        // The start-up restore sets the hub's flags once; the cases below start after it.
        QTRY_VERIFY(m_hub->get_holdRestoreReady());
        m_client.reset(new QDBusConnection(
            QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("tst_dbusaccess_client"))));
        // A separate named connection has its own unique name, so its calls travel through the
        // daemon and reach the adaptor as those of a caller with the same user id.
        QVERIFY(m_client->isConnected());
        // Installed last, so that start-up messages still go to the previous handler and only
        // those of the cases are captured.
        g_previousHandler = qInstallMessageHandler(captureMessage);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previousHandler);
        // The object is released before the disconnect, because Qt keeps a named connection open
        // for as long as a QDBusConnection still refers to it.
        m_client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("tst_dbusaccess_client"));
        m_hub.reset();
    }

    void init()
    {
        // QtTest runs init() before every data row as well as every plain case, so exact counts
        // such as 1 or 0 hold per row.
        g_log.clear();
    }

    // The caller's message is not part of the bus signature, and no second form of a
    // checked method (one that would go unchecked) is on the bus.
    void checkedMethodsHaveOneBusForm()
    {
        const QDBusMessage reply = m_client->call(
            QDBusMessage::createMethodCall(kService, kPath,
                                           QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                           QStringLiteral("Introspect")),
            QDBus::BlockWithGui, 5000);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const QString xml = reply.arguments().value(0).toString();
        // Checked first, because in an empty or unrelated document the absence of QDBusMessage on
        // the next line would prove nothing.
        QVERIFY2(xml.contains(QLatin1String(kInterface)), qPrintable(xml));
        QVERIFY(!xml.contains(QLatin1String("QDBusMessage")));
        const QStringList methods{ "getObjectPropertyValue", "setObjectPropertyValue",
                                   "flashDriveMounted", "flashDriveNotMounted",
                                   "performanceDataModeEnable", "takeScreenShot",
                                   "handle_event_holdStart", "handle_event_holdStop",
                                   "set_model", "set_retaurantNumber", "set_serialNumber",
                                   "set_modelNumber", "set_machineID", "set_firmwareVersion",
                                   "set_menuVersion", "set_iotEventType", "notifyTrayInfo",
                                   "processActivelyHolding", "processZoneExitPreheatSignal" };
        for (const QString& method : methods) {
            // The closing quote keeps set_model from also counting set_modelNumber. The optional
            // slash accepts both a self-closed element and one that holds arguments.
            const QRegularExpression form("<method name=\"" + method + "\"\\s*/?>");
            int forms = 0;
            for (auto match = form.globalMatch(xml); match.hasNext(); match.next())
                ++forms;
            // Zero would mean that the method has left the bus, two that an overload is exposed
            // beside it. A method added to the caller check has to be added to the list above to
            // be covered.
            QVERIFY2(forms == 1, qPrintable(method));
        }
    }

    // The arguments are in dbus-send's type:value notation. An empty objName means there is no
    // property to watch, and an invalid seed means the watched property keeps whatever value it
    // has.
    void otherUserIsDenied_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("objName");
        QTest::addColumn<QString>("propName");
        QTest::addColumn<QVariant>("seed");

        QTest::newRow("read a setting")
            << "getObjectPropertyValue" << QStringList{ "string:configManager", "string:storeNumber" }
            << "" << "" << QVariant();
        // The read rows change nothing, so they watch no object; for them the error reply and the
        // warning are the whole proof.
        QTest::newRow("read an access code")
            << "getObjectPropertyValue" << QStringList{ "string:configManager", "string:passwdL1" }
            << "" << "" << QVariant();
        QTest::newRow("load a foreign screen")
            << "setObjectPropertyValue"
            << QStringList{ "string:mainQmlView", "string:source", "variant:string:file:///x/x.qml" }
            << "mainQmlView" << "source" << QVariant();
        // The seed is the opposite of what the call tries to write. Were the flag already false, a
        // write that got through would look the same as a refused one.
        QTest::newRow("hold restore flag")
            << "setObjectPropertyValue"
            << QStringList{ "string:cabinetManager", "string:holdRestoreReady", "variant:boolean:false" }
            << "cabinetManager" << "holdRestoreReady" << QVariant(true);
        QTest::newRow("disable a zone")
            << "setObjectPropertyValue"
            << QStringList{ "string:zone0", "string:disabledFlag", "variant:boolean:true" }
            << "zone0" << "disabledFlag" << QVariant(false);
        QTest::newRow("flash drive") << "flashDriveMounted" << QStringList() << "cabinetManager"
                                     << "flashDriveMounted" << QVariant(false);
        QTest::newRow("performance data") << "performanceDataModeEnable" << QStringList{ "int32:1" }
                                          << "performanceDataTimer" << "interval" << QVariant();
        // Seeded with SN-1 while the call sends EVIL, so a change would show in the comparison at
        // the end.
        QTest::newRow("serial number") << "set_serialNumber" << QStringList{ "string:EVIL" }
                                       << "jexdbus" << "serialNumber" << QVariant("SN-1");
        QTest::newRow("model") << "set_model" << QStringList{ "string:EVIL" } << "jexdbus"
                               << "model" << QVariant();
        QTest::newRow("event type") << "set_iotEventType" << QStringList{ "int32:3" }
                                    << "jexdbus" << "iotEventType" << QVariant();
        QTest::newRow("firmware version") << "set_firmwareVersion" << QStringList{ "string:X" }
                                          << "jexdbus" << "firmwareVersion" << QVariant();
        // This row and the tray and screenshot rows have no property to compare; the signal spies
        // in the test body watch for their effect.
        QTest::newRow("actively holding") << "processActivelyHolding"
                                          << QStringList{ "boolean:true" } << "" << ""
                                          << QVariant();
        QTest::newRow("tray info") << "notifyTrayInfo" << QStringList() << "" << ""
                                   << QVariant();
        QTest::newRow("preheat complete") << "processZoneExitPreheatSignal" << QStringList()
                                          << "" << "" << QVariant();
        QTest::newRow("screenshot") << "takeScreenShot" << QStringList() << "" << ""
                                    << QVariant();
        QTest::newRow("hold start")
            << "handle_event_holdStart"
            << QStringList{ "string:1", "string:p", "string:0-1", "int32:1", "string:m" } << ""
            << "" << QVariant();
    }

    // Another user gets AccessDenied from the application (one warning names it), and
    // nothing changes.
    void otherUserIsDenied()
    {
        const QString reason = skipReasonForOtherUser();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        QFETCH(QString, method);
        QFETCH(QStringList, arguments);
        QFETCH(QString, objName);
        QFETCH(QString, propName);
        QFETCH(QVariant, seed);

        QObject* watched = objName.isEmpty() ? nullptr : object(objName);
        // A misspelt object name in a row fails here instead of quietly turning the row into one
        // that watches nothing.
        QVERIFY(objName.isEmpty() || watched);
        if (watched && seed.isValid())
            QVERIFY(watched->setProperty(qPrintable(propName), seed));
        // Read after seeding, so this is the value that the property must still have when the call
        // has been refused.
        const QVariant before = watched ? watched->property(qPrintable(propName)) : QVariant();
        // The spies stand before the call, since a QSignalSpy records only what is emitted after
        // it was made.
        QSignalSpy holding(adaptor(), &JexDbusAdapter::activelyHolding);
        QSignalSpy screenShot(adaptor(), &JexDbusAdapter::screenShotRequested);
        QSignalSpy trayInfo(adaptor(), &JexDbusAdapter::trayInformation);

        // Starts as success, so if the helper left it untouched the check for a non-zero code
        // below would fail.
        int exitCode = 0;
        QByteArray output;
        callAsNobody(method, arguments, &exitCode, &output);
        // A failed check inside a helper returns from the helper alone, so the test has to stop
        // here itself, before it judges an incomplete result.
        if (QTest::currentTestFailed())
            return;
        // Counts are not negative, so a sum of 0 means that none of the three signals was emitted.
        QCOMPARE(holding.count() + screenShot.count() + trayInfo.count(), 0);
        QVERIFY2(exitCode != 0, output.constData());
        QVERIFY2(output.contains("org.freedesktop.DBus.Error.AccessDenied"), output.constData());
        // One warning, naming the caller's unique name and uid.
        QCOMPARE(warningsMatching(QStringLiteral("uid 65534")), 1);
        QCOMPARE(warningsMatching(QStringLiteral("sender :\\d+\\.\\d+, uid 65534")), 1);
        if (watched)
            QCOMPARE(watched->property(qPrintable(propName)), before);
    }

    // The liveness probe stays open: the same client reaches the application, so the
    // refusals above are the application's and not the bus policy's.
    void otherUserReachesLivenessProbe()
    {
        const QString reason = skipReasonForOtherUser();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        // Starts as a failure here, the reverse of the denied cases, because this call is expected
        // to end with 0.
        int exitCode = -1;
        QByteArray output;
        callAsNobody(QStringLiteral("rollCal"), {}, &exitCode, &output);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(exitCode, 0);
        QVERIFY2(output.contains("boolean true"), output.constData());
        QCOMPARE(warningsMatching(QStringLiteral("uid 65534")), 0);
    }

    // Each written value has to differ from what the property holds at that moment, which the test
    // body verifies before it writes.
    void sameUserReadsAndWritesManagers_data()
    {
        QTest::addColumn<QString>("objName");
        QTest::addColumn<QString>("propName");
        QTest::addColumn<QVariant>("written");

        QTest::newRow("store number") << "configManager" << "storeNumber" << QVariant("4711");
        QTest::newRow("hub flag") << "cabinetManager" << "holdRestoreReady" << QVariant(false);
        QTest::newRow("zone flag") << "zone0" << "disabledFlag" << QVariant(true);
        QTest::newRow("probe manager") << "tpsm_0" << "ignoreErrorsFlag" << QVariant(true);
    }

    void sameUserReadsAndWritesManagers()
    {
        QFETCH(QString, objName);
        QFETCH(QString, propName);
        QFETCH(QVariant, written);
        QObject* target = object(objName);
        QVERIFY(target);
        // property() gives an invalid QVariant for a name the object does not have, so the next
        // line catches a misspelt property.
        const QVariant original = target->property(qPrintable(propName));
        QVERIFY(original.isValid());
        // If both were equal, the checks after the write would pass even if nothing had been
        // written.
        QVERIFY(original != written);

        QDBusMessage reply = callAsSameUser("getObjectPropertyValue", propertyArgs(objName, propName));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant(), original);

        reply = callAsSameUser("setObjectPropertyValue", writeArgs(objName, propName, written));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // Looked up on the object itself, because a write that is turned down ends in an ordinary
        // reply too, as refusedForEveryCaller shows; the reply type alone says nothing about
        // success.
        QCOMPARE(target->property(qPrintable(propName)), written);
        reply = callAsSameUser("getObjectPropertyValue", propertyArgs(objName, propName));
        QCOMPARE(qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant(), written);
        QCOMPARE(warningsMatching(QStringLiteral("refused")), 0);

        // A direct call from the program itself is served the same way.
        auto* adaptor = qApp->findChild<JexDbusAdapter*>(QStringLiteral("jexdbus"));
        QVERIFY(adaptor);
        // A default-constructed message names no bus sender and so stands for a call made from
        // within the program.
        QCOMPARE(adaptor->getObjectPropertyValue(objName, propName, QDBusMessage()).variant(),
                 written);

        // The hub is shared, so the old value is put back for the cases that follow.
        QVERIFY(target->setProperty(qPrintable(propName), original));
    }

    // The secret column selects the kind of refusal expected: true for a hidden property of a
    // reachable object, false for an object that named access does not reach at all.
    void refusedForEveryCaller_data()
    {
        QTest::addColumn<QString>("objName");
        QTest::addColumn<QString>("propName");
        QTest::addColumn<QVariant>("seed");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<bool>("secret");

        QTest::newRow("main view source") << "mainQmlView" << "source" << QVariant()
                                          << QVariant("file:///x/x.qml") << false;
        QTest::newRow("main view name") << "mainQmlView" << "objectName" << QVariant()
                                        << QVariant("renamed") << false;
        QTest::newRow("hub's timer") << "performanceDataTimer" << "interval" << QVariant()
                                     << QVariant(1) << false;
        QTest::newRow("a manager's part") << "cabinetConfInfo" << "timeoutMs" << QVariant()
                                          << QVariant(1) << false;
        // The codes are seeded with distinctive texts, old and new different, because the test
        // later searches the captured log for both of them.
        QTest::newRow("access code") << "configManager" << "passwdL1" << QVariant("4321")
                                     << QVariant("9876") << true;
        QTest::newRow("customer code") << "configManager" << "passwdKwoAccess"
                                       << QVariant("5432") << QVariant("8765") << true;
        QTest::newRow("wifi pass phrase") << "configManager" << "wifiPassword"
                                          << QVariant("kitchen-wifi-pass") << QVariant("new-pass-x")
                                          << true;
    }

    // Read gives the empty text, write changes nothing, for the program's own user too;
    // secrets appear in no log line.
    void refusedForEveryCaller()
    {
        QFETCH(QString, objName);
        QFETCH(QString, propName);
        QFETCH(QVariant, seed);
        QFETCH(QVariant, written);
        QFETCH(bool, secret);
        QObject* target = object(objName);
        QVERIFY(target);
        if (seed.isValid()) {
            QVERIFY(target->setProperty(qPrintable(propName), seed));
            // Reads the seed back, since setProperty can return true although a setter dropped or
            // altered the value.
            QCOMPARE(target->property(qPrintable(propName)), seed);
        }
        const QVariant before = target->property(qPrintable(propName));
        QVERIFY(before.isValid());
        QVERIFY(before != written);

        QDBusMessage reply = callAsSameUser("getObjectPropertyValue", propertyArgs(objName, propName));
        // A turned-down read is answered with a normal reply, not an error, so the value inside
        // the reply is what tells.
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant(),
                 QVariant(QString()));

        reply = callAsSameUser("setObjectPropertyValue", writeArgs(objName, propName, written));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(target->property(qPrintable(propName)), before);
        // The two bus calls, one read and one write, leave one warning each. A secret row gives 2
        // and 0, any other row 0 and 2. This has to be counted before the direct call below, which
        // could log more.
        QCOMPARE(warningsMatching(QStringLiteral("refused")), secret ? 2 : 0);
        QCOMPARE(warningsMatching(QStringLiteral("not reachable")), secret ? 0 : 2);

        auto* adaptor = qApp->findChild<JexDbusAdapter*>(QStringLiteral("jexdbus"));
        QVERIFY(adaptor);
        // The program's own direct call gets the same answer, so what decides here is the object
        // and property asked for, not the caller.
        QCOMPARE(adaptor->getObjectPropertyValue(objName, propName, QDBusMessage()).variant(),
                 QVariant(QString()));

        if (secret) {
            // qAsConst lets the loop read the shared log without detaching it. Both the stored and
            // the attempted value are looked for, since a refused write could leak the new one.
            for (const QString& line : qAsConst(g_log)) {
                QVERIFY2(!line.contains(before.toString()), qPrintable(line));
                QVERIFY2(!line.contains(written.toString()), qPrintable(line));
            }
        }
    }

    // The program's own connections (root here) are served by every checked bus method.
    void sameUserSetsIdentity()
    {
        JexDbusAdapter* bus = adaptor();
        QVERIFY(bus);
        const QString original = bus->get_serialNumber();
        QSignalSpy changed(bus, &JexDbusAdapter::serialNumberChanged);
        const QDBusMessage reply = callAsSameUser("set_serialNumber", { QStringLiteral("SN-77") });
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(bus->get_serialNumber(), QStringLiteral("SN-77"));
        // Exactly one notification, so the write went through the setter once. This relies on the
        // number not being SN-77 already.
        QCOMPARE(changed.count(), 1);
        QSignalSpy holding(bus, &JexDbusAdapter::activelyHolding);
        QCOMPARE(callAsSameUser("processActivelyHolding", { true }).type(),
                 QDBusMessage::ReplyMessage);
        // processActivelyHolding has no property to read back; its signal shows that the call was
        // let in.
        QCOMPARE(holding.count(), 1);
        QCOMPARE(warningsMatching(QStringLiteral("refused")), 0);
        // The restore comes after the last count on the changed spy, because it may emit that
        // signal again.
        bus->set_serialNumber(original);
    }

    // Root's command from a connection that stays open is carried out: the ping is answered.
    void rootCommandIsCarriedOut()
    {
        // Set before the ping is sent, because pingResponses looks for the answer in this event
        // form.
        useFlatEvents();
        QSignalSpy events(adaptor(), &JexDbusAdapter::kivoEvent);
        // send() merely queues the signal and a signal has no reply, so true does not mean that
        // the hub has seen it; the waiting check below runs the event loop until it has.
        QVERIFY(m_client->send(kivoCommand(QStringLiteral("{\"event\":\"ping\"}"))));
        QTRY_COMPARE(pingResponses(events), 1);
        // The pattern includes this connection's unique name, so the log line has to name the real
        // sender.
        QCOMPARE(linesMatching(QtDebugMsg, QStringLiteral("kivoCmd accepted from ")
                                               + QRegularExpression::escape(m_client->baseService())),
                 1);
        QCOMPARE(warningsMatching(QStringLiteral("refused")), 0);
    }

    // A sender that is gone by the time the command is looked at cannot be vouched for.
    void commandOfVanishedSenderIsRefused()
    {
        const QString name = QStringLiteral("tst_dbusaccess_shortlived");
        QString unique;
        {
            // The inner block drops this object before disconnectFromBus is called; a reference
            // still alive would keep the connection open and its sender known to the bus.
            QDBusConnection gone = QDBusConnection::connectToBus(m_bus.address(), name);
            QVERIFY(gone.isConnected());
            unique = gone.baseService();
            QVERIFY(gone.send(kivoCommand(QStringLiteral("{\"event\":\"ping\"}"))));
            // Without running the event loop: the hub sees the command only afterwards.
            QVERIFY(gone.interface()->isServiceRegistered(unique).value());
        }
        QDBusConnection::disconnectFromBus(name);
        QDBusMessage owned = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        owned << unique;
        // Closing is noticed by the daemon a little later, so it is asked until the name has no
        // owner, up to 100 times with 10 ms between.
        for (int i = 0; i < 100; ++i) {
            // QDBus::Block, unlike the BlockWithGui used elsewhere, does not run the event loop.
            // Otherwise the hub could handle the command while its sender still exists and find
            // out its uid.
            const QDBusMessage reply = m_client->call(owned, QDBus::Block, 5000);
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
            if (!reply.arguments().value(0).toBool())
                break;
            // qSleep is used rather than qWait for the same reason: qWait would process events.
            QTest::qSleep(10);
        }
        // The event form and the spy must be ready before the waiting check below first runs the
        // event loop, which is when the hub gets the command.
        useFlatEvents();
        QSignalSpy events(adaptor(), &JexDbusAdapter::kivoEvent);
        QTRY_COMPARE_WITH_TIMEOUT(
            warningsMatching(QStringLiteral("signal kivoCmd refused: sender ")
                             + QRegularExpression::escape(unique) + QStringLiteral(", uid unknown")),
            1, 5000);
        // Has to precede laterPingAnswered, whose own ping adds an accepted line.
        QCOMPARE(linesMatching(QtDebugMsg, QStringLiteral("kivoCmd accepted")), 0);
        // Root's ping, sent after it, is the only one answered.
        QVERIFY(laterPingAnswered(events));
        // Had the vanished sender's ping been answered as well, there would be 2 responses.
        QCOMPARE(pingResponses(events), 1);
    }

    // Another user's command, from a connection that stays open, does nothing: one warning
    // names the sender and its uid, never the text.
    void otherUsersCommandIsRefused()
    {
        const QString reason = skipReasonForOtherUser();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        // The sender is this same test binary started in its other role, see main(), so nobody
        // needs to be able to reach and execute it.
        if (!otheruser::programReachableForNobody())
            QSKIP("the test program is not reachable for nobody");

        useFlatEvents();
        QSignalSpy events(adaptor(), &JexDbusAdapter::kivoEvent);
        // The marker is a text that occurs nowhere else, so that finding it in the log would mean
        // the command's text was written there.
        const QString text = QStringLiteral("{\"event\":\"ping\",\"marker\":\"n0b0dy-text\"}");
        TiedProcess sender;
        otheruser::startSenderAsNobody(sender, m_bus.address(), text);
        QVERIFY(sender.waitForStarted());
        // Also ends when the process has stopped, so a sender that dies early fails on the next
        // line at once instead of after 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(sender.canReadLine() || sender.state() == QProcess::NotRunning,
                                 15000);
        QCOMPARE(sender.readLine(), QByteArray("sent\n"));
        QTRY_COMPARE_WITH_TIMEOUT(
            warningsMatching(QStringLiteral("signal kivoCmd refused: sender :\\d+\\.\\d+, uid 65534")),
            1, 5000);
        // The sender was still there: it was refused for its uid, not for being gone.
        QCOMPARE(sender.state(), QProcess::Running);
        // The sender stays until its input is closed, which lets it finish by itself with exit
        // code 0.
        sender.closeWriteChannel();
        QVERIFY(sender.waitForFinished(10000));
        QCOMPARE(sender.exitCode(), 0);

        QCOMPARE(linesMatching(QtDebugMsg, QStringLiteral("kivoCmd accepted")), 0);
        // One refusal in total, so the earlier match was not accompanied by a second warning in
        // another wording.
        QCOMPARE(warningsMatching(QStringLiteral("refused")), 1);
        for (const QString& line : qAsConst(g_log))
            QVERIFY2(!line.contains(QLatin1String("n0b0dy-text")), qPrintable(line));
        // Root's ping comes last: it adds an accepted line and an answer, which would upset the
        // counts of zero above.
        QVERIFY(laterPingAnswered(events));
        QCOMPARE(pingResponses(events), 1);
    }
};

// Written out instead of using QTEST_MAIN because the binary has two roles: the test itself, and
// the command sender it starts as another user.
int main(int argc, char** argv)
{
    // The environment variable selects the sender role. It is looked at before the QApplication is
    // made, so the sender does not set up the test's application or the hub.
    if (qEnvironmentVariableIsSet(otheruser::kSenderVariable))
        return otheruser::sendKivoCommandAndWait(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_DbusAccess test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dbusaccess.moc"
