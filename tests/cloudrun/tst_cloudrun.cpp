// The cloud events of the real program, seen from the IoT agent's side of the bus. The
// program runs in simulation mode as a 3x2 primary without pan tags (UI id 21), each run
// in a board tree of its own with its own system bus and its RS-485 line on a pty with
// the simulated devices on the far end. One run keeps the default IoT type (nested
// layout), the other is set to "KWO_KIVO" (flat layout); both run side by side, each
// with a hold restored at start that runs out a few seconds later: on a slow start
// before the power-on report, which a hold's expiry does not wait for. A listener on
// each bus keeps every kivoEvent text in the order of arrival.
#include "programrun.h"
#include "common/postedevents.h"

#include <QDateTime>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sys/types.h>

namespace {

// A distinct level-1 access code, so that the log can be searched for it.
const char* const kPasscode = "6402519783";
const int kBins = 6;
const int kTraysPerZone = 2;
// The restored hold: 0-based bin and its product, the same in both day parts.
const int kHeldBin = 1;
const int kHeldProduct = 2;
const int kHeldSecondsLeft = 8;
const qint64 kHeldProductHoldTime = 1200;
const QString kLongName = QStringLiteral("Grilled Chicken Sandwich With Extra Sauce");

// Warm-up to 80 degrees takes the simulated board a few of its 2 s steps.
const char* const kProducts =
    "p,0,,0,0,185,175,None,Normal,1,0\n"
    "p,1,Fries,420,120,80,75,Vented,Normal,1,0\n"
    "p,2,Nuggets,1200,300,80,75,Vented,Normal,1,30\n"
    "p,3,Grilled Chicken Sandwich With Extra Sauce,1800,300,80,75,Solid,Normal,1,0\n"
    "g,20,Chicken Mix,80,1,Vented,0,1,2\n";
const QList<int> kMorning{ 1, 2, 3, 1, 2, 3 };
const QList<int> kEvening{ 3, 2, 1, 3, 2, 1 };

QByteArray dayPartLine(const QList<int>& bins)
{
    QStringList ids;
    for (int i = 0; i < 20; ++i)
        ids << QString::number(bins.at(i % bins.size()));
    return ids.join(QLatin1Char(',')).toLatin1() + '\n';
}

// Whether a text is of a kind that waits for the power-on report: the day-part changes
// (in the flat layout a "settingChange" of the day part only), the preheat events, errors
// and the menu update.
bool waitsForPowerOn(const QJsonObject& event)
{
    static const QSet<QString> kinds{ "daypartChange", "preheatStart", "preheatComplete",
                                      "error", "menuUpdated" };
    const QString name = event.value("event").toString();
    return kinds.contains(name)
        || (name == QLatin1String("settingChange")
            && event.value("setting").toString() == QLatin1String("daypart"));
}

// The first text of a waiting kind that reached the agent before the power-on report (all
// of them when there was none); empty when there is no such text.
QString waitingTextBeforePowerOn(const ProgramRun& r)
{
    for (const QString& text : r.texts) {
        const QJsonObject event = QJsonDocument::fromJson(text.toUtf8()).object();
        if (event.value("event").toString() == QLatin1String("powerOn"))
            return QString();
        if (waitsForPowerOn(event))
            return text;
    }
    return QString();
}

// The run has caught up with what it did before now: calls made now, one after the
// other, were answered (each lets a queued step of the program's go ahead of it), the
// line the last one writes is in the log, and the texts sent ahead of the answers have
// been taken in.
bool caughtUp(ProgramRun& r)
{
    static int calls = 0;
    const QString mark = QStringLiteral("caughtUpMark%1").arg(++calls);
    for (int step = 0; step < 3; ++step) {
        if (!r.property(QStringLiteral("zone0"), QStringLiteral("currentDayPart")).isValid())
            return false;
    }
    r.property(mark, QStringLiteral("none"));
    return QTest::qWaitFor([&] { return r.log.contains(mark.toLatin1()); }, kEventWaitMs)
        && postedEventsHandled();
}

QStringList sortedKeys(const QJsonObject& object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// The simulation's products, day parts and identity, the config lines of the run and a
// holding-record file with one hold that runs out soon. Returns when it runs out, in
// milliseconds since the epoch.
qint64 fillTree(ProgramRun& run, const QByteArray& config)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    run.files.insert("/root/productsList.txt", kProducts);
    run.files.insert("/root/morningDayPart.txt", dayPartLine(kMorning));
    run.files.insert("/root/eveningDayPart.txt", dayPartLine(kEvening));
    run.files.insert("/root/config.txt", QByteArray("passwdL1=") + kPasscode
                                             + "\nimportedMenu=Spring.Menu.JEX\n" + config);
    run.files.insert("/root/trayBarInfo.txt",
                     ProgramRun::restoredHoldRecords(now, kBins, kHeldBin, kHeldProduct,
                                                     kHeldSecondsLeft));
    return now + kHeldSecondsLeft * 1000;
}

} // namespace

class tst_CloudRun : public QObject
{
    Q_OBJECT

private:
    ProgramRun m_nested{ QStringLiteral("nested") };
    ProgramRun m_flat{ QStringLiteral("flat") };
    // When each run's restored hold runs out, in milliseconds since the epoch.
    qint64 m_nestedExpiryMs = 0;
    qint64 m_flatExpiryMs = 0;

    ProgramRun& run(bool flat) { return flat ? m_flat : m_nested; }

    static void addLayoutRows()
    {
        QTest::addColumn<bool>("flat");
        QTest::newRow("nested") << false;
        QTest::newRow("flat") << true;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void powerOnComesOnceBeforeTheWaitingKinds_data() { addLayoutRows(); }
    void powerOnComesOnceBeforeTheWaitingKinds();
    void powerOnDescribesTheCabinet_data() { addLayoutRows(); }
    void powerOnDescribesTheCabinet();
    void preheatEventsFollowPowerOn_data() { addLayoutRows(); }
    void preheatEventsFollowPowerOn();
    void restoredHoldRunsOut_data() { addLayoutRows(); }
    void restoredHoldRunsOut();
    void performanceDataOnRequest();
    void eventsFlowAfterReconnection();
    void logHoldsNoEventText_data() { addLayoutRows(); }
    void logHoldsNoEventText();
    void everyTextIsOneIndentedObject_data() { addLayoutRows(); }
    void everyTextIsOneIndentedObject();
    void restartReportsPowerOnAgain();
};

void tst_CloudRun::initTestCase()
{
    const QString missing = ProgramRun::missingTool();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
    m_nestedExpiryMs = fillTree(m_nested, QByteArray());
    m_flatExpiryMs = fillTree(m_flat, "iotType=KWO_KIVO\n");
    for (ProgramRun* r : { &m_nested, &m_flat }) {
        const QString failed = r->start();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
}

void tst_CloudRun::cleanupTestCase()
{
    m_nested.stop();
    m_flat.stop();
}

// The power-on report comes once, and no text of a kind that waits for it reaches the
// agent before it. Other kinds are not held back: the restored hold may run out first.
void tst_CloudRun::powerOnComesOnceBeforeTheWaitingKinds()
{
    QFETCH(bool, flat);
    ProgramRun& r = run(flat);
    QTRY_VERIFY_WITH_TIMEOUT(r.count("powerOn") == 1, 30000);
    const QString early = waitingTextBeforePowerOn(r);
    QVERIFY2(early.isEmpty(), qPrintable(early));
    const QString text = r.texts.at(r.names().indexOf("powerOn"));
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    QVERIFY(text.startsWith(QLatin1String("{\n    \"")));
    const QJsonValue stamp = QJsonDocument::fromJson(text.toUtf8()).object().value("timestamp");
    QVERIFY(stamp.isDouble());
    const qint64 second = stamp.toVariant().toLongLong();
    QVERIFY(second >= r.startSeconds - 1 && second <= QDateTime::currentSecsSinceEpoch() + 1);
}

void tst_CloudRun::powerOnDescribesTheCabinet()
{
    QFETCH(bool, flat);
    ProgramRun& r = run(flat);
    QTRY_VERIFY_WITH_TIMEOUT(r.count("powerOn") == 1, 30000);
    const QJsonObject on = r.events("powerOn").first();

    const QStringList common{ "event", "language", "layout", "location", "modelNumber",
                              "productGroups", "products", "serialNumber", "timestamp" };
    QStringList expected = common
        + (flat ? QStringList{ "errorCount", "heatedHours", "macAddress", "menuVersion",
                               "pluggedInHours", "softwareVersion", "state", "temperatureUnits" }
                : QStringList{ "cabinetUuid", "firmware", "menu", "passcode" });
    expected.sort();
    QCOMPARE(sortedKeys(on), expected);

    QCOMPARE(on.value("serialNumber").toString(), QStringLiteral("2417000123"));
    QCOMPARE(on.value("modelNumber").toString(), QStringLiteral("HC-5420"));
    QCOMPARE(on.value("location").toString(), QStringLiteral("N.A."));
    QCOMPARE(on.value("language").toString(), QStringLiteral("eng_USA"));

    const QJsonObject firmware = on.value(flat ? "softwareVersion" : "firmware").toObject();
    QStringList firmwareKeys = flat
        ? QStringList{ "firmwareIO", "firmwareIoT", "firmwareReaderBoard", "firmwareUI",
                       "kivoSdk" }
        : QStringList{ "firmwareVersionIO", "firmwareVersionIoT", "firmwareVersionReaderBoard",
                       "firmwareVersionUI" };
    firmwareKeys.sort();
    QCOMPARE(sortedKeys(firmware), firmwareKeys);
    QCOMPARE(firmware.value(flat ? "firmwareUI" : "firmwareVersionUI").toString(),
             QStringLiteral("KIVO-2625"));
    // Everything before the last dot of a ".jex" menu record, in any letter case.
    if (flat) {
        QCOMPARE(on.value("menuVersion").toObject().value("menu").toString(),
                 QStringLiteral("Spring.Menu"));
        QCOMPARE(on.value("state").toString(), QStringLiteral("unready"));
        QCOMPARE(on.value("temperatureUnits").toString(), QStringLiteral("F"));
        QVERIFY(on.value("errorCount").isDouble());
        QCOMPARE(on.value("heatedHours"), on.value("pluggedInHours"));
    } else {
        const QJsonObject menu = on.value("menu").toObject();
        QCOMPARE(menu.value("menuDescription").toString(), QStringLiteral("Spring.Menu"));
        QCOMPARE(menu.value("menuVersion").toString(), QString());
        QCOMPARE(on.value("passcode").toString(), QString::fromLatin1(kPasscode));
        QCOMPARE(on.value("cabinetUuid").toString(),
                 QStringLiteral("5b0f3c2e-8d41-4a57-9c6e-2f1d7a9e4b30"));
    }

    // Both day parts, every bin of the cabinet with the product the day part puts there.
    const QJsonArray layout = on.value("layout").toArray();
    QCOMPARE(layout.size(), 2);
    const QStringList dayPartNames{ "Breakfast", "Lunch/Dinner" };
    for (int d = 0; d < 2; ++d) {
        const QJsonObject part = layout.at(d).toObject();
        if (flat) {
            QCOMPARE(part.value("daypartNameEngUSA").toString(), dayPartNames.at(d));
            QCOMPARE(part.value("daypartNameSpa").toString(), dayPartNames.at(d));
        } else {
            const QJsonObject names = part.value("daypartName").toObject();
            QCOMPARE(names.value("eng_USA").toString(), dayPartNames.at(d));
            QCOMPARE(names.value("spa").toString(), dayPartNames.at(d));
        }
        const QJsonArray bins = part.value("productLocations").toArray();
        QCOMPARE(bins.size(), kBins);
        const QList<int>& products = d == 0 ? kMorning : kEvening;
        for (int b = 0; b < kBins; ++b) {
            const QJsonObject bin = bins.at(b).toObject();
            QCOMPARE(bin.value(flat ? "zoneNumber" : "bin").toInt(), b + 1);
            QCOMPARE(bin.value("productId").toInt(), products.at(b));
        }
    }

    // The products without the empty one and the group; names cut in the flat layout.
    const QJsonArray products = on.value("products").toArray();
    QCOMPARE(products.size(), 3);
    for (int i = 0; i < products.size(); ++i)
        QCOMPARE(products.at(i).toObject().value("productId").toInt(), i + 1);
    const QJsonObject third = products.at(2).toObject();
    QStringList productKeys{ "bottomType", "holdTime", "lidType", "productId", "warningTime",
                             "zoneSplits" };
    productKeys << (flat ? QStringList{ "productNameEngUSA", "productNameSpa", "temperatureHold" }
                         : QStringList{ "holdTemp", "productName", "productTemp" });
    productKeys.sort();
    QCOMPARE(sortedKeys(third), productKeys);
    QCOMPARE(third.value("holdTime").toInt(), 1800);
    QCOMPARE(third.value("lidType").toString(), QStringLiteral("Solid"));
    if (flat) {
        QCOMPARE(third.value("productNameEngUSA").toString(), kLongName.left(32));
        QCOMPARE(third.value("productNameSpa").toString(), kLongName.left(32));
        QCOMPARE(third.value("temperatureHold").toInt(), 80);
    } else {
        QCOMPARE(third.value("productName").toString(), kLongName);
        QCOMPARE(third.value("productTemp").toInt(), 75);
    }

    const QJsonArray groups = on.value("productGroups").toArray();
    QCOMPARE(groups.size(), 1);
    const QJsonObject group = groups.first().toObject();
    QStringList groupKeys{ "lidType", "products", "zoneSplits" };
    groupKeys << (flat ? QStringList{ "productGroupId", "productGroupNameEngUSA",
                                      "productGroupNameSpa", "temperatureHold" }
                       : QStringList{ "groupId", "groupName", "holdTemp", "productTemp" });
    groupKeys.sort();
    QCOMPARE(sortedKeys(group), groupKeys);
    QCOMPARE(group.value(flat ? "productGroupId" : "groupId").toInt(), 20);
    QCOMPARE(group.value(flat ? "productGroupNameEngUSA" : "groupName").toString(),
             QStringLiteral("Chicken Mix"));
    const QJsonArray members = group.value("products").toArray();
    QCOMPARE(members.size(), 2);
    QCOMPARE(members.at(0).toObject().value("productId").toInt(), 1);
    QCOMPARE(members.at(1).toObject().value("productId").toInt(), 2);
}

// The board warms the bins to their set points within seconds: the preheat events of the
// layout arrive, all after the power-on report, as does every other held-back kind.
void tst_CloudRun::preheatEventsFollowPowerOn()
{
    QFETCH(bool, flat);
    ProgramRun& r = run(flat);
    QTRY_VERIFY_WITH_TIMEOUT(r.count("preheatComplete") >= 1, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(r.count("preheatStart") >= 1, 30000);

    QCOMPARE(r.count("powerOn"), 1);
    const QString early = waitingTextBeforePowerOn(r);
    QVERIFY2(early.isEmpty(), qPrintable(early));

    // A controller with role 1 also sends the typed signal of each bin.
    QTRY_VERIFY_WITH_TIMEOUT(r.typedPreheatCompletions >= 1, 10000);

    // The cabinet-level start in the nested layout, one per bin in the flat layout.
    for (const QJsonObject& start : r.events("preheatStart")) {
        QVERIFY(start.value("timestamp").isDouble());
        QCOMPARE(start.value("serialNumber").toString(), QStringLiteral("2417000123"));
        QCOMPARE(start.contains("zoneNumber"), flat);
        QCOMPARE(start.contains("cabinetUuid"), !flat);
        if (flat) {
            QCOMPARE(start.value("state").toString(), QStringLiteral("preheating"));
            QCOMPARE(start.value("temperatureSetpoint").toInt(), 80);
            QVERIFY(start.value("temperatureMeasured").toInt() < 80);
            const int zone = start.value("zoneNumber").toInt();
            QVERIFY(zone >= 1 && zone <= kBins);
        }
    }
    for (const QJsonObject& complete : r.events("preheatComplete")) {
        QVERIFY(complete.value("timestamp").isDouble());
        const int bin = complete.value(flat ? "zoneNumber" : "bin").toInt();
        QVERIFY2(bin >= 1 && bin <= kBins, qPrintable(QString::number(bin)));
        if (flat) {
            QCOMPARE(complete.value("state").toString(), QStringLiteral("ready"));
            QCOMPARE(complete.value("temperatureSetpoint").toInt(), 80);
            QVERIFY(complete.value("temperatureMeasured").toInt() >= 75);
            QVERIFY(complete.value("heatTime").toInt() >= 0);
        } else {
            QCOMPARE(complete.value("cabinetUuid").toString(),
                     QStringLiteral("5b0f3c2e-8d41-4a57-9c6e-2f1d7a9e4b30"));
        }
    }
}

// The hold restored from the record file counts down and runs out in its bin. Without a
// pan tag its hold-cycle id is "0-" and the second of its expiry less the product's hold
// time; the bin's record may be rewritten on the way, a second either side.
void tst_CloudRun::restoredHoldRunsOut()
{
    QFETCH(bool, flat);
    ProgramRun& r = run(flat);
    const qint64 heldExpiryMs = flat ? m_flatExpiryMs : m_nestedExpiryMs;
    QTRY_VERIFY_WITH_TIMEOUT(r.count("holdExpired") >= 1, 40000);
    const QList<QJsonObject> expired = r.events("holdExpired");
    QCOMPARE(expired.size(), 1);
    const QJsonObject event = expired.first();
    QCOMPARE(event.value("panId").toString(), QStringLiteral("0"));
    QCOMPARE(event.value("productId").toInt(), kHeldProduct);
    QCOMPARE(event.value("productName").toString(), QStringLiteral("Nuggets"));

    const qint64 expirySecond = (heldExpiryMs + 500) / 1000;
    const QString id = flat ? event.value("eventUuid").toString()
                            : event.value("batch").toObject().value("id").toString();
    QVERIFY2(id.startsWith(QLatin1String("0-")), qPrintable(id));
    const qint64 idSecond = id.mid(2).toLongLong();
    QVERIFY2(qAbs(idSecond - (expirySecond - kHeldProductHoldTime)) <= 2, qPrintable(id));
    // Reported when the hold ran out, not before.
    const QJsonValue stamp = event.value("timestamp");
    const qint64 stampSecond =
        flat ? stamp.toVariant().toLongLong() : stamp.toString().toLongLong();
    QVERIFY(flat ? stamp.isDouble() : stamp.isString());
    QVERIFY2(stampSecond >= heldExpiryMs / 1000 - 1, qPrintable(QString::number(stampSecond)));

    if (flat) {
        QCOMPARE(event.value("zoneNumber").toInt(), kHeldBin + 1);
        QCOMPARE(event.value("state").toString(), QStringLiteral("overHolding"));
        QCOMPARE(event.value("batchActive").toBool(), true);
        QCOMPARE(event.value("inCabinet").toBool(), false);
        QCOMPARE(event.value("holdSecondsRemaining").toInt(), 0);
    } else {
        // The bin as text here, and the expiry of an untagged hold as the text of its second.
        const QJsonObject cabinet = event.value("cabinet").toObject();
        QCOMPARE(cabinet.value("bin").toString(), QString::number(kHeldBin + 1));
        QCOMPARE(cabinet.value("serialNumber").toString(), QStringLiteral("2417000123"));
        QCOMPARE(cabinet.value("inCabinet").toBool(), false);
        // Its second is taken when the event is built, after the expiry's (truncated)
        // second and before the text reached the agent.
        const QJsonObject batch = event.value("batch").toObject();
        QCOMPARE(batch.value("active").toBool(), true);
        QVERIFY(batch.value("expiration").isString());
        const qint64 expiration = batch.value("expiration").toString().toLongLong();
        const qint64 arrivedSecond =
            (r.arrivedMs.at(r.names().indexOf("holdExpired")) + 500) / 1000;
        QVERIFY2(expiration >= stampSecond && expiration <= arrivedSecond,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(stampSecond).arg(expiration)
                                .arg(arrivedSecond)));
    }
}

// The agent's period for the performance data: every 2 s until it asks for 0. Both runs
// at once. A busy machine may make the program miss a tick, never tick early: the
// closest two samples show the period.
void tst_CloudRun::performanceDataOnRequest()
{
    for (bool flat : { false, true }) {
        QCOMPARE(run(flat).count("performanceData"), 0);
        QCOMPARE(run(flat).call("performanceDataModeEnable", { 2 }).type(),
                 QDBusMessage::ReplyMessage);
    }
    for (bool flat : { false, true }) {
        ProgramRun& r = run(flat);
        QTRY_VERIFY_WITH_TIMEOUT(r.count("performanceData") >= 3, 15000);
        QCOMPARE(r.call("performanceDataModeEnable", { 0 }).type(), QDBusMessage::ReplyMessage);
    }

    for (bool flat : { false, true }) {
        const ProgramRun& r = run(flat);
        const QList<QJsonObject> samples = r.events("performanceData");
        QList<qint64> gaps;
        for (int i = 1; i < samples.size(); ++i)
            gaps << samples.at(i).value("timestamp").toVariant().toLongLong()
                    - samples.at(i - 1).value("timestamp").toVariant().toLongLong();
        const qint64 closest = *std::min_element(gaps.cbegin(), gaps.cend());
        QVERIFY2(closest >= 1 && closest <= 3, qPrintable(QString::number(closest)));
        QVERIFY(r.typedSamples >= 2 * kBins);
        for (const QJsonObject& sample : samples) {
            QCOMPARE(sample.value("serialNumber").toString(), QStringLiteral("2417000123"));
            if (flat) {
                QCOMPARE(sample.value("zone").toArray().size(), kBins);
                QVERIFY(sample.value("timestamp").isDouble());
            } else {
                QCOMPARE(sample.value("heater").toArray().size(), kBins);
                QCOMPARE(sample.value("timer").toArray().size(), kBins);
                QVERIFY(sample.value("timestamp").isString());
            }
        }
    }

    // A tick before the answer to the switch-off came ahead of it; once a call queued now
    // has run, those are counted. After that, nothing for longer than a period.
    bool handled = false;
    QMetaObject::invokeMethod(this, [&handled] { handled = true; }, Qt::QueuedConnection);
    QVERIFY(QTest::qWaitFor([&handled] { return handled; }, kEventWaitMs));
    const int nested = m_nested.count("performanceData");
    const int flat = m_flat.count("performanceData");
    QTest::qWait(3000);
    QCOMPARE(m_nested.count("performanceData"), nested);
    QCOMPARE(m_flat.count("performanceData"), flat);
}

// After SIGUSR1 the program registers on the bus again; its events and methods still
// reach the agent, and no second power-on report is made. A day part set on the first
// zone through the property method is reported for each bin of the zone.
void tst_CloudRun::eventsFlowAfterReconnection()
{
    ProgramRun& r = m_nested;
    QVERIFY(r.pid() > 0);
    QCOMPARE(::kill(pid_t(r.pid()), SIGUSR1), 0);
    QTRY_VERIFY(r.log.contains("/JexApplication object registered?  true"));
    QVERIFY(r.log.contains("Service com.quellmark.DBus registered?  true"));

    const int before = r.count("performanceData");
    QCOMPARE(r.call("performanceDataModeEnable", { 1 }).type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(r.count("performanceData") > before, 15000);
    QCOMPARE(r.call("performanceDataModeEnable", { 0 }).type(), QDBusMessage::ReplyMessage);

    const QDBusMessage read = r.call("getObjectPropertyValue", { "zone0", "currentDayPart" });
    QCOMPARE(read.type(), QDBusMessage::ReplyMessage);
    const int current = read.arguments().value(0).value<QDBusVariant>().variant().toInt();
    QVERIFY(current == 0 || current == 1);
    const int next = 1 - current;
    // A restored hold may have set the day part of its zone at start already.
    const int earlier = r.count("daypartChange");
    QCOMPARE(r.call("setObjectPropertyValue",
                    { "zone0", "currentDayPart", QVariant::fromValue(QDBusVariant(next)) })
                 .type(),
             QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(r.count("daypartChange") >= earlier + kTraysPerZone, 10000);
    const QList<QJsonObject> changes = r.events("daypartChange").mid(earlier);
    QCOMPARE(changes.size(), kTraysPerZone);
    const QStringList names{ "Breakfast", "Lunch/Dinner" };
    for (int i = 0; i < changes.size(); ++i) {
        const QJsonObject part = changes.at(i).value("daypart").toObject();
        QCOMPARE(part.value("zone").toInt(), i + 1);
        QCOMPARE(part.value("new").toString(), names.at(next));
        QCOMPARE(part.value("prev").toString(), names.at(current));
        QVERIFY(changes.at(i).value("timestamp").isDouble());
    }
    QCOMPARE(r.count("powerOn"), 1);
}

// The texts go to the bus only: the program's own output holds none of them, nor the
// access code they carry.
void tst_CloudRun::logHoldsNoEventText()
{
    QFETCH(bool, flat);
    ProgramRun& r = run(flat);
    // The output of all it sent so far has been read.
    QVERIFY(caughtUp(r));
    QVERIFY(!r.log.isEmpty());
    // A key of the texts in quotes, plain or as the debug stream escapes them.
    static const QRegularExpression key(
        QStringLiteral(R"(\\?"(event|timestamp|serialNumber|layout)\\?")"));
    const QRegularExpressionMatch found = key.match(QString::fromUtf8(r.log));
    QVERIFY2(!found.hasMatch(),
             qPrintable(QString::fromUtf8(r.log).mid(found.capturedStart(), 300)));
    QVERIFY(!r.log.contains(kPasscode));
}

// Whatever came in the run: each text one object with its "event", in the indented form
// with a line feed at its end.
void tst_CloudRun::everyTextIsOneIndentedObject()
{
    QFETCH(bool, flat);
    const ProgramRun& r = run(flat);
    QVERIFY(r.texts.size() > 3);
    for (const QString& text : r.texts) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError && document.isObject(), qPrintable(text));
        QVERIFY2(!document.object().value("event").toString().isEmpty(), qPrintable(text));
        QCOMPARE(text, QString::fromUtf8(document.toJson(QJsonDocument::Indented)));
    }
}

// The first run stored the version of the application, so only that run followed its
// power-on report with a firmware update. A restart reads the stored IO board versions at
// start and again once the board answers; it reports power-on once, before the waiting
// kinds, as before.
void tst_CloudRun::restartReportsPowerOnAgain()
{
    ProgramRun& r = m_nested;
    const QList<QJsonObject> updates = r.events("firmwareUpdated");
    QCOMPARE(updates.size(), 1);
    const QJsonObject update = updates.first();
    QCOMPARE(update.value("firmware").toObject().value("new").toString(),
             QStringLiteral("KIVO-2625"));
    // A new tree has no stored version.
    QCOMPARE(update.value("firmware").toObject().value("prev").toString(), QString());
    QCOMPARE(update.value("success").toBool(), true);
    QCOMPARE(update.value("method").toInt(), 0);
    QVERIFY(r.names().indexOf("firmwareUpdated") > r.names().indexOf("powerOn"));
    QCOMPARE(m_flat.count("firmwareUpdated"), 0);

    const QString failed = r.restart();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QTRY_VERIFY_WITH_TIMEOUT(r.count("powerOn") == 1, 30000);
    const QString early = waitingTextBeforePowerOn(r);
    QVERIFY2(early.isEmpty(), qPrintable(early));
    // The board answers before it reports its first zone data.
    QTRY_VERIFY_WITH_TIMEOUT(r.log.contains("zone data:"), 30000);
    // What the answer set off has been sent.
    QVERIFY(caughtUp(r));
    QCOMPARE(r.count("powerOn"), 1);
    QCOMPARE(r.count("firmwareUpdated"), 0);
}

QTEST_GUILESS_MAIN(tst_CloudRun)
#include "tst_cloudrun.moc"
