// The error, settings, access, alarm and update events of the cloud formatter in both
// layouts: their whole texts, the bins named from outside, which of them wait for the
// power-on report, and a log that never shows an event text or an access code.
#include "kivorig.h"
#include "bininfo.h"
#include "cabinetmanager.h"
#include "masteriomanager.h"
#include "common/logcapture.h"
#include "common/quickstartup.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using kivorig::Rig;

namespace {

// Passed to the rig store's setIotType to choose the layout. Tests that never call setIotType
// expect the flat texts as well, so a fresh rig has to start out in this layout.
const char* const kFlat = "KWO_KIVO";
const char* const kNested = "KWO_BRVAWS";

// The hub's cabinet: five zones of two trays, ten bins, with NFC.
constexpr int kHubUiId = 32;

// Takes the first argument of each recorded signal, which for sendKivoInfo is the event text.
// Comparing the resulting list with an expected one checks the number of events, their order and
// their whole content in a single step.
QStringList textsOf(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& call : spy)
        texts << call.at(0).toString();
    return texts;
}

// A text that does not parse, or has no "event" key, gives an empty name instead of stopping the
// test. Such a text therefore shows up as a blank entry in the compared list.
QString eventNameOf(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object().value("event").toString();
}

QStringList eventNamesOf(const QSignalSpy& spy)
{
    QStringList names;
    for (const QString& text : textsOf(spy))
        names << eventNameOf(text);
    return names;
}

QString flatErrorWithBin(const QString& code, const QString& desc, int zone, int measured,
                         int setpoint)
{
    return QString::fromUtf8("{\n"
                             "    \"errorCode\": \"%1\",\n"
                             "    \"errorDesc\": \"%2\",\n"
                             "    \"errorValue\": \"TC%3 = %4\u00b0F\",\n"
                             "    \"event\": \"error\",\n"
                             "    \"location\": \"Store 42\",\n"
                             "    \"modelNumber\": \"JX-20\",\n"
                             "    \"serialNumber\": \"SN0001\",\n"
                             "    \"temperatureMeasured\": %4,\n"
                             "    \"temperatureSetpoint\": %5,\n"
                             "    \"timestamp\": 1700000000,\n"
                             "    \"zoneNumber\": %3\n"
                             "}\n")
        .arg(code, desc, QString::number(zone), QString::number(measured),
             QString::number(setpoint));
}

// For codes that name no bin, the flat layout keeps its bin keys: the numbers become -1 and
// errorValue becomes the quoted word "null", not a JSON null.
QString flatErrorWithoutBin(const QString& code, const QString& desc)
{
    return QString("{\n"
                   "    \"errorCode\": \"%1\",\n"
                   "    \"errorDesc\": \"%2\",\n"
                   "    \"errorValue\": \"null\",\n"
                   "    \"event\": \"error\",\n"
                   "    \"location\": \"Store 42\",\n"
                   "    \"modelNumber\": \"JX-20\",\n"
                   "    \"serialNumber\": \"SN0001\",\n"
                   "    \"temperatureMeasured\": -1,\n"
                   "    \"temperatureSetpoint\": -1,\n"
                   "    \"timestamp\": 1700000000,\n"
                   "    \"zoneNumber\": -1\n"
                   "}\n")
        .arg(code, desc);
}

// Here errorValue, both temperatures and zoneNumber are missing altogether, unlike the -1 form
// above. The tests expect this shape when a code points past the cabinet's bins, and also when the
// formatter has no hub to ask.
QString flatErrorOutsideCabinet(const QString& code, const QString& desc)
{
    return QString("{\n"
                   "    \"errorCode\": \"%1\",\n"
                   "    \"errorDesc\": \"%2\",\n"
                   "    \"event\": \"error\",\n"
                   "    \"location\": \"Store 42\",\n"
                   "    \"modelNumber\": \"JX-20\",\n"
                   "    \"serialNumber\": \"SN0001\",\n"
                   "    \"timestamp\": 1700000000\n"
                   "}\n")
        .arg(code, desc);
}

// The timestamp is put in without quotes because it must be a JSON number. The single space in
// errorValue matches the last argument that the tests hand to handle_event_error; the flat texts
// do not show that argument.
QString nestedErrorText(const QString& code, const QString& desc, const QString& timestamp)
{
    return QString("{\n"
                   "    \"cabinetUuid\": \"6f1c2d3e-aaaa-bbbb-cccc-0123456789ab\",\n"
                   "    \"error\": {\n"
                   "        \"errorCode\": \"%1\",\n"
                   "        \"errorDesc\": \"%2\",\n"
                   "        \"errorValue\": \" \"\n"
                   "    },\n"
                   "    \"event\": \"error\",\n"
                   "    \"firmware\": {\n"
                   "        \"firmwareVersion\": \"KIVO-2625\"\n"
                   "    },\n"
                   "    \"location\": \"Store 42\",\n"
                   "    \"menu\": {\n"
                   "        \"menuDescription\": \"\",\n"
                   "        \"menuVersion\": \"\"\n"
                   "    },\n"
                   "    \"modelNumber\": \"JX-20\",\n"
                   "    \"serialNumber\": \"SN0001\",\n"
                   "    \"timestamp\": %3\n"
                   "}\n")
        .arg(code, desc, timestamp);
}

// The expected result of handle_event_menuUpdated("1699999990", 2, false): the time stays a quoted
// string, 2 becomes "method" and false becomes "success". The group's id also stands as a
// productId in the second day part, where bin 1 holds the group. Product names keep their full 40
// characters here. The raw string ends after a line break, which belongs to the compared text.
const char* const kNestedMenuUpdated = R"({
    "cabinetUuid": "6f1c2d3e-aaaa-bbbb-cccc-0123456789ab",
    "event": "menuUpdated",
    "groups": [
        {
            "groupId": 1073741825,
            "groupName": "Sides",
            "holdTemp": 150,
            "lidType": "Solid",
            "productTemp": 0,
            "products": [
                {
                    "productId": 1
                },
                {
                    "productId": 3
                }
            ],
            "zoneSplits": 1
        }
    ],
    "layout": [
        {
            "daypartName": {
                "eng_USA": "Breakfast",
                "spa": "Breakfast"
            },
            "productLocations": [
                {
                    "bin": 1,
                    "productId": 1
                },
                {
                    "bin": 2,
                    "productId": 3
                }
            ]
        },
        {
            "daypartName": {
                "eng_USA": "Lunch/Dinner",
                "spa": "Lunch/Dinner"
            },
            "productLocations": [
                {
                    "bin": 1,
                    "productId": 1073741825
                },
                {
                    "bin": 2,
                    "productId": 1
                }
            ]
        }
    ],
    "location": "Store 42",
    "menu": {
        "new": "",
        "prev": ""
    },
    "menuVersion": "0",
    "method": 2,
    "modelNumber": "JX-20",
    "products": [
        {
            "bottomType": "Normal",
            "holdTemp": 150,
            "holdTime": 600,
            "lidType": "Solid",
            "productId": 1,
            "productName": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd",
            "productTemp": 140,
            "warningTime": 60,
            "zoneSplits": 1
        },
        {
            "bottomType": "Normal",
            "holdTemp": 170,
            "holdTime": 1200,
            "lidType": "None",
            "productId": 3,
            "productName": "Patty",
            "productTemp": 160,
            "warningTime": 60,
            "zoneSplits": 2
        }
    ],
    "serialNumber": "SN0001",
    "success": false,
    "timestamp": "1699999990"
}
)";

// Pans whose product code (bits 40 to 47) is the 40-character product, and Patty.
constexpr quint64 kPanOfProduct1 = Q_UINT64_C(0x0000010000abcdef);
// Bits 40 to 47 hold 3, the product id of Patty. The events print the pan id as lower-case hex
// without leading zeros, so this one reads "30000000042" in the expected texts.
constexpr quint64 kPanOfPatty = Q_UINT64_C(0x0000030000000042);

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last, and repeats a slot for each row of its "_data" partner. The folder tree
// and the hub are shared by the whole run, while rigs are local to a test or to a pass of its
// loop, so held-back events and the power-on state do not carry over.
class tst_KivoSettings : public QObject
{
    Q_OBJECT

private:
    // Declared before m_hub so that it is destroyed after it, should the hub still exist when the
    // test object goes.
    BoardTree m_tree;
    // Null until hub() is first called, then kept until cleanupTestCase. Whatever a test sets in
    // it stays for the tests that follow, so a test has to set the values it depends on itself.
    std::unique_ptr<CabinetManager> m_hub;

    // One hub for the events that read bins: its holding records, mismatch ids and bin
    // temperatures are set right before each event, with no event loop in between.
    CabinetManager* hub()
    {
        if (m_hub)
            return m_hub.get();
        m_hub.reset(new CabinetManager(7, kHubUiId, QStringList{ "jex" }));
        // A timeout in the wait below gives only a warning, because QVERIFY returns without a
        // value and cannot be used in a function that returns a pointer. The calling test then
        // goes on with the hub as it is.
        quickStartUp(m_hub.get());
        // The start-up has read the settings and restored the holds: what is set now stays.
        if (!QTest::qWaitFor([this] { return m_hub->get_holdRestoreReady(); }, kEventWaitMs))
            qWarning() << "hub start-up did not reach the hold restore";
        // Differs from the rig's own serial number SN0001 on purpose of telling the two apart: the
        // nested mismatch events show HUB7 inside eventId and SN0001 in serialNumber, which proves
        // that the id comes from the hub.
        if (auto* config = m_hub->findChild<ConfigurationManager*>("configManager"))
            config->set_serialNumber("HUB7");
        return m_hub.get();
    }

    // Gives each bin its own pair of values, so a temperature in a text tells which bin it was
    // read from and whether measured and setpoint were swapped. Bin 5, for instance, has 105 and
    // 205. The loop covers the whole bin list, not just the cabinet's ten bins.
    void setBinTemperatures(CabinetManager* h)
    {
        const QList<QObject*> infos = h->masterIoManager()->get_binInfoList();
        for (int bin = 0; bin < infos.size(); ++bin) {
            auto* info = qobject_cast<BinInfo*>(infos.at(bin));
            info->set_actualTemp(100 + bin);
            info->set_targetTemp(200 + bin);
        }
    }

    // Patty (two bins) held at bin 4, the 40-character product at bin 2; a pan of the
    // other product has been put into each, and both alerts are on.
    void setMismatchedBins(CabinetManager* h)
    {
        trayInfo patty;
        patty.trayNumber = 4;
        patty.activity = HOLD_ACTIVITY_STARTED;
        patty.productId = 3;
        trayInfo first;
        first.trayNumber = 2;
        first.activity = HOLD_ACTIVITY_STARTED;
        first.productId = 1;
        // Bin 5 is the second half of the two-bin Patty pan and gets a record with nothing but its
        // number set. An event for bin 5 must therefore find its product and pan through bin 4,
        // which the rows for the odd bin check.
        trayInfo empty;
        empty.trayNumber = 5;
        h->updateTrayBarHoldingInfo(patty);
        h->updateTrayBarHoldingInfo(first);
        h->updateTrayBarHoldingInfo(empty);
        // The ids are crossed: bin 4 holds Patty but gets a pan of product 1, and bin 2 holds
        // product 1 but gets a pan of Patty. Mixing up the held product and the pan's product
        // would thus change the expected text.
        h->set_misMatchedPanId(4, qint64(kPanOfProduct1));
        h->set_misMatchedPanId(2, qint64(kPanOfPatty));
        h->showProductMismatch(4, true, 1);
        h->showProductMismatch(2, true, 1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(kivorig::prepareTree(m_tree));
        // Relative paths resolve inside the test tree from here on. It comes after the two
        // preparing steps because the folder has to exist before it can become the working
        // directory.
        QVERIFY(QDir::setCurrent(m_tree.filePath("/root")));
    }

    void cleanupTestCase()
    {
        // The hub is destroyed here, while the test tree still exists, and before the process-wide
        // clock goes back to system time.
        m_hub.reset();
        HoldClock::useSystemClock();
    }

    // ---- error events ----

    // Sensor and zone errors name a bin and its temperatures; the codes come from outside,
    // so short ones read 0 for what is missing and a bin beyond the cabinet's ten is left
    // out with one log line.
    void flatError_data()
    {
        // The last column tells whether the row expects the "out of range" log line. It goes with
        // the text that leaves the bin keys out, not with the -1 text, which is written without
        // that line.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("outside");

        // In a sensor code the third field is the zero-based bin index: 3 gives zone number 4 and
        // the temperatures 103 and 203.
        QTest::newRow("thermocouple shorted, bin 3")
            << "2.0.3.0" << "Thermocouple 3 shorted."
            << flatErrorWithBin("2.0.3.0", "Thermocouple 3 shorted.", 4, 103, 203) << false;
        QTest::newRow("heater high, last bin")
            << "2.3.9.0" << "Heater 9 high temp error."
            << flatErrorWithBin("2.3.9.0", "Heater 9 high temp error.", 10, 109, 209) << false;
        // In a zone code the third field is the zone and the fourth the tray, and with two trays
        // to a zone the bin index is 2 * 2 + 1 = 5. That gives zone number 6 and the temperatures
        // 105 and 205.
        QTest::newRow("zone 2 too high, second tray")
            << "3.1.2.1" << "Zone 2 Disabled. Temperature too high."
            << flatErrorWithBin("3.1.2.1", "Zone 2 Disabled. Temperature too high.", 6, 105, 205)
            << false;
        // A second field that is no number must not count as the reference error below, which has
        // 4 there. The code is still a sensor error for bin index 7.
        QTest::newRow("sub-code 1 not a number")
            << "2.x.7.0" << "d" << flatErrorWithBin("2.x.7.0", "d", 8, 107, 207) << false;
        QTest::newRow("short: main code only")
            << "2" << "d" << flatErrorWithBin("2", "d", 1, 100, 200) << false;
        // The missing tray reads 0, so the bin index is 4 * 2 + 0 = 8 and the zone number 9.
        QTest::newRow("short: no tray")
            << "3.0.4" << "d" << flatErrorWithBin("3.0.4", "d", 9, 108, 208) << false;
        // The main code is 2 as for the sensors, but the 4 in the second field makes it an error
        // without a bin. The 1 that follows must not be taken for a bin index.
        QTest::newRow("reference error") << "2.4.1.0" << "Cold junction 1 error."
                                         << flatErrorWithoutBin("2.4.1.0", "Cold junction 1 error.")
                                         << false;
        QTest::newRow("other main code") << "1.0.0.0" << "d" << flatErrorWithoutBin("1.0.0.0", "d")
                                         << false;
        QTest::newRow("empty code") << "" << "d" << flatErrorWithoutBin("", "d") << false;
        // Zone 5 gives bin index 5 * 2 + 0 = 10, the first one past the last valid index 9.
        QTest::newRow("zone beyond the cabinet")
            << "3.0.5.0" << "Zone 5 Disabled. Temperature too low."
            << flatErrorOutsideCabinet("3.0.5.0", "Zone 5 Disabled. Temperature too low.") << true;
        QTest::newRow("bin beyond the bin list")
            << "2.0.20.0" << "d" << flatErrorOutsideCabinet("2.0.20.0", "d") << true;
        QTest::newRow("negative bin") << "2.0.-1.0" << "d"
                                      << flatErrorOutsideCabinet("2.0.-1.0", "d") << true;
        // Doubling this zone number does not fit into 32 bits, so the range has to be checked
        // without letting the product overflow. Otherwise a wrapped result could pass for some
        // other bin.
        QTest::newRow("zone at the 32-bit limit")
            << "3.0.2147483647.1" << "d" << flatErrorOutsideCabinet("3.0.2147483647.1", "d")
            << true;
        // The number does not fit into a 32-bit int, and Qt's toInt() returns 0 in that case.
        // Reading it that way would report bin 0 with its temperatures. It must count as out of
        // range, unlike text that is no number, which does read as 0.
        QTest::newRow("bin past 32 bits") << "2.0.99999999999.0" << "d"
                                          << flatErrorOutsideCabinet("2.0.99999999999.0", "d")
                                          << true;
    }

    void flatError()
    {
        QFETCH(QString, code);
        QFETCH(QString, desc);
        QFETCH(QString, expected);
        QFETCH(bool, outside);
        CabinetManager* h = hub();
        Rig rig;
        rig.kivo.setHoldingSources(h, nullptr);
        // Errors wait until the power-on report has gone out, so it is sent first. The spy is
        // created only afterwards, which keeps the report itself out of the count.
        rig.kivo.handle_event_powerOn();
        setBinTemperatures(h);
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        QStringList lines;
        logcapture::install(&lines, false);
        rig.kivo.handle_event_error("1700000000", code, desc, " ");
        // The capture ends before the checks because a failing QCOMPARE leaves the function at
        // once. The log handler would then go on writing to a list that no longer exists.
        logcapture::remove();
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).toString(), expected);
        QCOMPARE(lines.filter("tempSensorIndex is out of range").size(), outside ? 1 : 0);
    }

    // A formatter without the hub names no bin temperatures, whatever the code says.
    void flatErrorWithoutHub()
    {
        Rig rig;
        rig.kivo.handle_event_powerOn();
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        rig.kivo.handle_event_error("1700000000", "2.0.0.0", "d", " ");
        QCOMPARE(textsOf(sent), QStringList{ flatErrorOutsideCabinet("2.0.0.0", "d") });
    }

    // The nested layout names no bin: every code gives the same shape.
    void nestedError_data()
    {
        // Two columns differ only in case: timeStamp is what the slot receives, timestamp is the
        // number expected in the text. The last row shows that a time that cannot be read becomes
        // 0 and the event is still sent.
        QTest::addColumn<QString>("timeStamp");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("timestamp");
        QTest::newRow("sensor error") << "1700000000" << "2.0.3.0" << "1700000000";
        QTest::newRow("zone error beyond the cabinet") << "1700000000" << "3.0.40.0"
                                                       << "1700000000";
        QTest::newRow("short code") << "1700000000" << "3" << "1700000000";
        QTest::newRow("time stamp no number") << "null" << "1.0.0.0" << "0";
    }

    void nestedError()
    {
        QFETCH(QString, timeStamp);
        QFETCH(QString, code);
        QFETCH(QString, timestamp);
        Rig rig;
        rig.store.setIotType(kNested);
        rig.kivo.setHoldingSources(hub(), nullptr);
        rig.kivo.handle_event_powerOn();
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        rig.kivo.handle_event_error(timeStamp, code, "Some error.", " ");
        QCOMPARE(textsOf(sent), QStringList{ nestedErrorText(code, "Some error.", timestamp) });
    }

    // The agent's own cloud-library errors come back through the error log: never sent.
    void cloudLibraryErrorsNotSent()
    {
        // The power-on report comes first, so the hold-back cannot be the reason that nothing is
        // sent. The zero heldBackCount shows in addition that the errors were dropped and not
        // queued. The short forms "8" and "8.1" check that the main code alone decides.
        for (const char* type : { kFlat, kNested }) {
            Rig rig;
            rig.store.setIotType(type);
            rig.kivo.handle_event_powerOn();
            QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
            for (const char* code : { "8.3.5.0", "8.0.0.0", "8", "8.1" })
                rig.kivo.handle_event_error("1700000000", code, "Error on HTTP GET.", " ");
            QCOMPARE(sent.count(), 0);
            QCOMPARE(rig.kivo.heldBackCount(), 0);
        }
    }

    // Errors (and the nested menu report) raised before the power-on report come right
    // after it, in order; the settings events do not wait; a second power-on sends nothing.
    void heldBackUntilPowerOn()
    {
        for (const char* type : { kFlat, kNested }) {
            Rig rig;
            rig.store.setIotType(type);
            // The spy is created before the power-on here, unlike in most tests, because the place
            // of the report among the other events is what is being checked.
            QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
            rig.kivo.handle_event_error("1700000000", "1.0.0.0", "first", " ");
            rig.kivo.handle_event_programModeExit("MenuEditPanel", 2);
            rig.kivo.handle_event_menuUpdated("1699999990", 2, true);
            rig.kivo.handle_event_error("1700000000", "2.4.0.0", "second", " ");
            QCOMPARE(eventNamesOf(sent), QStringList{ "programModeExit" });

            rig.kivo.handle_event_powerOn();
            // The program mode exit went out at once, so it stands before the report. The held
            // events follow in the order they were raised. This makes five events in the nested
            // layout and four in the flat one, where the menu update sends nothing.
            QStringList expected{ "programModeExit", "powerOn", "error" };
            if (QString(type) == kNested)
                expected << "menuUpdated";
            expected << "error";
            QCOMPARE(eventNamesOf(sent), expected);
            QVERIFY(textsOf(sent).at(2).contains("first"));
            QVERIFY(textsOf(sent).last().contains("second"));

            // A repeated power-on must neither send the report again nor replay the held events,
            // so the count stays the same. The error after it then goes out directly, adding
            // exactly one.
            rig.kivo.handle_event_powerOn();
            QCOMPARE(sent.count(), expected.size());
            rig.kivo.handle_event_error("1700000000", "1.0.0.0", "after", " ");
            QCOMPARE(sent.count(), expected.size() + 1);
        }
    }

    // ---- settings, access and cloud-command events ----

    void settingsEvent_data()
    {
        // The action is a short phrase that settingsEvent turns into a slot call; a second word
        // carries the argument, as in "language 2". An empty expected text means that no event may
        // be sent.
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");

        QTest::newRow("language, flat") << kFlat << "language 2" << R"({
    "event": "settingChange",
    "location": "Store 42",
    "modelNumber": "JX-20",
    "serialNumber": "SN0001",
    "setting": "language",
    "settingValue": "fra",
    "settingValuePrev": "eng_USA",
    "timestamp": 1700000001,
    "zoneNumber": -1
}
)";
        // The store already holds "fra" when the slot runs, yet settingValue is expected to be
        // empty. The new value must therefore be looked up from the index passed in, while the
        // previous one comes from the store.
        QTest::newRow("language outside the table, flat") << kFlat << "language 7" << R"({
    "event": "settingChange",
    "location": "Store 42",
    "modelNumber": "JX-20",
    "serialNumber": "SN0001",
    "setting": "language",
    "settingValue": "",
    "settingValuePrev": "eng_USA",
    "timestamp": 1700000001,
    "zoneNumber": -1
}
)";
        // The nested layout passes the index on as a plain number and gives neither a language
        // name nor the previous value.
        QTest::newRow("language, nested") << kNested << "language 2" << R"({
    "cabinetUuid": "6f1c2d3e-aaaa-bbbb-cccc-0123456789ab",
    "event": "languageChange",
    "language": 2,
    "location": "Store 42",
    "modelNumber": "JX-20",
    "serialNumber": "SN0001",
    "timestamp": 1700000001
}
)";
        QTest::newRow("passcode, flat") << kFlat << "passcode" << R"({
    "event": "settingChange",
    "location": "Store 42",
    "modelNumber": "JX-20",
    "serialNumber": "SN0001",
    "setting": "passcode",
    "settingValue": "5823",
    "settingValuePrev": "7391",
    "timestamp": 1700000001,
    "zoneNumber": -1
}
)";
        QTest::newRow("passcode, nested") << kNested << "passcode" << R"({
    "cabinetUuid": "6f1c2d3e-aaaa-bbbb-cccc-0123456789ab",
    "event": "passcodeChange",
    "location": "Store 42",
    "modelNumber": "JX-20",
    "passcode": "5823",
    "serialNumber": "SN0001",
    "timestamp": 1700000001
}
)";
        QTest::newRow("accepted entry, flat") << kFlat << "entered true" << R"({
    "event": "programModeEnter",
    "location": "Store 42",
    "modelNumber": "JX-20",
    "programLevel": 2,
    "programScreen": "MenuEditPanel",
    "serialNumber": "SN0001",
    "timestamp": 1700000001
}
)";
        // The flat layout reports accepted entries only. The nested one sends an event for both
        // outcomes and tells them apart by "authenticated".
        QTest::newRow("refused entry, flat") << kFlat << "entered false" << "";
        QTest::newRow("accepted entry, nested") << kNested << "entered true" << R"({
    "authenticated": true,
    "cabinetUuid": "6f1c2d3e-aaaa-bbbb-cccc-0123456789ab",
    "event": "passcodeEntered",
    "location": "Store 42",
    "modelNumber": "JX-20",
    "screen": "MenuEditPanel",
    "serialNumber": "SN0001",
    "timestamp": 1700000001,
    "userType": 2
}
)";
        QTest::newRow("refused entry, nested") << kNested << "entered false" << R"({
    "authenticated": false,
    "cabinetUuid": "6f1c2d3e-aaaa-bbbb-cccc-0123456789ab",
    "event": "passcodeEntered",
    "location": "Store 42",
    "modelNumber": "JX-20",
    "screen": "MenuEditPanel",
    "serialNumber": "SN0001",
    "timestamp": 1700000001,
    "userType": 2
}
)";
        // One text serves both layouts, so the nested event has no cabinetUuid here, unlike most
        // of its other settings events.
        const char* const exit = R"({
    "event": "programModeExit",
    "location": "Store 42",
    "modelNumber": "JX-20",
    "programLevel": 1,
    "programScreen": "serviceSettingsList",
    "serialNumber": "SN0001",
    "timestamp": 1700000001
}
)";
        QTest::newRow("program mode exit, flat") << kFlat << "exit" << exit;
        QTest::newRow("program mode exit, nested") << kNested << "exit" << exit;
        QTest::newRow("store number, flat") << kFlat << "store" << "";
        // The locationNumber object takes the place of the usual "location" key. The slot gets the
        // new number first and the previous one second, so swapped arguments would show up here.
        QTest::newRow("store number, nested") << kNested << "store" << R"({
    "cabinetUuid": "6f1c2d3e-aaaa-bbbb-cccc-0123456789ab",
    "event": "restaurantNumberUpdated",
    "locationNumber": {
        "new": "Store 43",
        "prev": "Store 42"
    },
    "modelNumber": "JX-20",
    "serialNumber": "SN0001",
    "timestamp": 1700000001
}
)";
        QTest::newRow("interval, flat") << kFlat << "interval" << "";
        // The interval is passed as the number 60 but has to appear as a quoted string.
        QTest::newRow("interval, nested") << kNested << "interval" << R"({
    "cabinetUuid": "6f1c2d3e-aaaa-bbbb-cccc-0123456789ab",
    "event": "performanceDataInterval",
    "location": "Store 42",
    "modelNumber": "JX-20",
    "performanceDataInterval": "60",
    "serialNumber": "SN0001",
    "timestamp": 1700000001
}
)";
        const char* const iot = R"({
    "event": "iotSettings",
    "settings": "KWO_KIVO",
    "timestamp": 1700000000
}
)";
        QTest::newRow("iot settings, flat") << kFlat << "iot" << iot;
        QTest::newRow("iot settings, nested") << kNested << "iot" << iot;
        // commandTs repeats the command's own time in milliseconds unchanged, while timestamp is
        // the current time in whole seconds. Serial number, model and location are absent in both
        // layouts.
        const char* const commandError = R"({
    "batch": {
        "id": "1700000000:SN0001:3"
    },
    "command": "resetHoldCycle",
    "commandTs": 1699999999123,
    "errorDesc": "Unknown batch id",
    "event": "commandError",
    "timestamp": 1700000000
}
)";
        QTest::newRow("command error, flat") << kFlat << "commandError" << commandError;
        QTest::newRow("command error, nested") << kNested << "commandError" << commandError;
        // The value is 2 to the power of 53, up to which a double can hold each whole number
        // exactly. It must be printed with all 16 digits, not rounded or in exponent form. The row
        // also shows that an empty batch id is kept as an empty string.
        QTest::newRow("command error, largest exact time") << kNested << "commandErrorLarge"
                                                                << R"({
    "batch": {
        "id": ""
    },
    "command": "holdingList",
    "commandTs": 9007199254740992,
    "errorDesc": "x",
    "event": "commandError",
    "timestamp": 1700000000
}
)";
        // The timestamp is the slot's own string argument and stays quoted, unlike the numeric
        // times of the other rows here.
        QTest::newRow("firmware updated, nested") << kNested << "firmware" << R"({
    "cabinetUuid": "6f1c2d3e-aaaa-bbbb-cccc-0123456789ab",
    "event": "firmwareUpdated",
    "firmware": {
        "new": "KIVO-2625",
        "prev": "KIVO-2600"
    },
    "location": "Store 42",
    "method": 0,
    "modelNumber": "JX-20",
    "serialNumber": "SN0001",
    "success": true,
    "timestamp": "1699999999"
}
)";
    }

    // None of these waits for the power-on report: each goes out as its slot runs.
    void settingsEvent()
    {
        QFETCH(QString, iotType);
        QFETCH(QString, action);
        QFETCH(QString, expected);
        Rig rig;
        rig.store.setIotType(iotType);
        // The language is set twice so that the store has a known previous value: the second call
        // makes "eng_USA" the previous one, which the flat event reports as settingValuePrev.
        rig.store.set_languageId("eng_USA");
        rig.store.set_languageId("fra");
        rig.store.set_passwdL1("5823");
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);

        // "entered true" splits into "entered" and "true", while one-word actions are compared
        // whole. The QFAIL at the end of the chain matters for rows that expect no event: a
        // misspelt action would otherwise call nothing and pass.
        const QStringList words = action.split(' ');
        if (words.first() == "language")
            rig.kivo.handle_event_languageChange(words.at(1).toInt());
        else if (action == "passcode")
            rig.kivo.handle_event_passcodeChange("5823");
        else if (words.first() == "entered")
            rig.kivo.handle_event_passcodeEntered("MenuEditPanel", 2, words.at(1) == "true");
        else if (action == "exit")
            rig.kivo.handle_event_programModeExit("serviceSettingsList", 1);
        else if (action == "store")
            rig.kivo.handle_event_restaurantNumberUpdated("Store 43", "Store 42");
        else if (action == "interval")
            rig.kivo.handle_event_performanceDataInterval(60);
        else if (action == "iot")
            rig.kivo.handle_event_iotSettings("KWO_KIVO");
        else if (action == "commandError")
            rig.kivo.handle_event_commandError("resetHoldCycle", Q_INT64_C(1699999999123),
                                               "1700000000:SN0001:3", "Unknown batch id");
        else if (action == "commandErrorLarge")
            rig.kivo.handle_event_commandError("holdingList", Q_INT64_C(9007199254740992), "",
                                               "x");
        else if (action == "firmware")
            rig.kivo.handle_event_firmwareUpdated("1699999999", "KIVO-2625", "KIVO-2600", 0, true);
        else
            QFAIL(qPrintable("unknown action " + action));

        // No event and one event with an empty text are different lists, so a row without an
        // expected text really demands silence.
        QCOMPARE(textsOf(sent), expected.isEmpty() ? QStringList() : QStringList{ expected });
        QCOMPARE(rig.kivo.heldBackCount(), 0);
        // Together with the empty queue this shows that the event went out without a power-on
        // report, and that sending it did not mark the report as sent.
        QVERIFY(!rig.kivo.powerOnSent());
    }

    // "commandError" and "iotSettings" carry truncated seconds; the other events of the
    // kind the rounded ones (the clock stands 700 ms past a second).
    void truncatedAgainstRounded()
    {
        // With the clock at 1700000000.7 seconds, truncating gives 1700000000 and rounding gives
        // 1700000001. The line break in the searched texts makes sure the number ends there and
        // that no further key follows it.
        Rig rig;
        rig.store.setIotType(kNested);
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        rig.kivo.handle_event_iotSettings("KWO_BRVAWS");
        rig.kivo.handle_event_commandError("c", 1, "b", "d");
        rig.kivo.handle_event_languageChange(0);
        rig.kivo.handle_event_programModeExit("s", 1);
        const QStringList texts = textsOf(sent);
        QCOMPARE(texts.size(), 4);
        QVERIFY(texts.at(0).contains("\"timestamp\": 1700000000\n"));
        QVERIFY(texts.at(1).contains("\"timestamp\": 1700000000\n"));
        QVERIFY(texts.at(2).contains("\"timestamp\": 1700000001\n"));
        QVERIFY(texts.at(3).contains("\"timestamp\": 1700000001\n"));
    }

    // ---- the product-mismatch alarm ----

    void mismatch_data()
    {
        // The bin column is the zero-based index given to the slot, whereas the texts show
        // one-based numbers. A partOfDay of -1 means that no day part is active and gives an empty
        // daypart.
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<int>("bin");
        QTest::addColumn<QString>("timeStamp");
        QTest::addColumn<int>("partOfDay");
        QTest::addColumn<QString>("expected");

        // Index 5 is stepped down to 4, where the pan starts, and shown as 4 + 1 = 5; without that
        // step the text would say 6. productId is the pan put in and zoneProductId the product
        // held there. The flat layout cuts the 40-character name to 32 characters.
        QTest::newRow("alert, odd bin of a double pan, flat")
            << kFlat << true << 5 << "1700000000" << 0 << R"({
    "alarmCode": "A1",
    "alarmDesc": "binMismatchAlert",
    "alarmValue": "5",
    "daypart": "Breakfast",
    "event": "alarm",
    "location": "Store 42",
    "modelNumber": "JX-20",
    "panId": "10000abcdef",
    "productId": 1,
    "productName": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
    "serialNumber": "SN0001",
    "state": "alarm",
    "timestamp": 1700000000,
    "zoneNumber": 5,
    "zoneProductId": 3,
    "zoneProductName": "Patty"
}
)";
        QTest::newRow("clear without a day part, flat")
            << kFlat << false << 4 << "1700000005" << -1 << R"({
    "alarmCode": "A1",
    "alarmDesc": "binMismatchAlert",
    "alarmValue": "5",
    "daypart": "",
    "event": "alarmCleared",
    "location": "Store 42",
    "modelNumber": "JX-20",
    "panId": "10000abcdef",
    "productId": 1,
    "productName": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
    "serialNumber": "SN0001",
    "state": "ready",
    "timestamp": 1700000005,
    "zoneNumber": 5,
    "zoneProductId": 3,
    "zoneProductName": "Patty"
}
)";
        QTest::newRow("alert, single bin, time stamp no number, flat")
            << kFlat << true << 2 << "null" << 1 << R"({
    "alarmCode": "A1",
    "alarmDesc": "binMismatchAlert",
    "alarmValue": "3",
    "daypart": "Lunch/Dinner",
    "event": "alarm",
    "location": "Store 42",
    "modelNumber": "JX-20",
    "panId": "30000000042",
    "productId": 3,
    "productName": "Patty",
    "serialNumber": "SN0001",
    "state": "alarm",
    "timestamp": 0,
    "zoneNumber": 3,
    "zoneProductId": 1,
    "zoneProductName": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"
}
)";
        // The eventId ends in the zero-based index 2 although "bin" in the same text is the
        // one-based 3. The product name is not shortened in this layout.
        QTest::newRow("alert, single bin, nested")
            << kNested << true << 2 << "1700000000" << 0 << R"({
    "cabinetUuid": "6f1c2d3e-aaaa-bbbb-cccc-0123456789ab",
    "event": "binMisMatchAlert",
    "eventId": "1700000000:HUB7:2",
    "location": "Store 42",
    "modelNumber": "JX-20",
    "pan": {
        "panId": "30000000042",
        "productId": 3,
        "productName": "Patty"
    },
    "serialNumber": "SN0001",
    "timer": {
        "bin": 3,
        "productId": 1,
        "productName": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"
    },
    "timestamp": 1700000000
}
)";
        // The event carries its own time, 1700000009, but the eventId still begins with
        // 1700000000, so the id is not built from the time stamp of the clear. It ends in 4, the
        // first bin of the double pan, although the slot was given 5.
        QTest::newRow("clear, odd bin of a double pan, nested")
            << kNested << false << 5 << "1700000009" << 0 << R"({
    "cabinetUuid": "6f1c2d3e-aaaa-bbbb-cccc-0123456789ab",
    "event": "binMisMatchClear",
    "eventId": "1700000000:HUB7:4",
    "location": "Store 42",
    "modelNumber": "JX-20",
    "pan": {
        "panId": "10000abcdef",
        "productId": 1,
        "productName": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"
    },
    "serialNumber": "SN0001",
    "timer": {
        "bin": 5,
        "productId": 3,
        "productName": "Patty"
    },
    "timestamp": 1700000009
}
)";
    }

    void mismatch()
    {
        QFETCH(QString, iotType);
        QFETCH(bool, alert);
        QFETCH(int, bin);
        QFETCH(QString, timeStamp);
        QFETCH(int, partOfDay);
        QFETCH(QString, expected);
        CabinetManager* h = hub();
        Rig rig;
        rig.store.setIotType(iotType);
        rig.kivo.setHoldingSources(h, nullptr);
        rig.dayParts.set_partOfDay(partOfDay);
        // The hub keeps its records between rows, so they are written anew right before the event
        // is raised.
        setMismatchedBins(h);
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        // The strings "x", "y" and "z" appear in no expected text: apart from the time stamp and
        // the bin, the reported data has to come from the hub's records and the settings. No
        // power-on is sent either, which shows that this alarm does not wait for it.
        if (alert)
            rig.kivo.handle_event_binMisMatchAlert(timeStamp, "x", "y", bin, "z");
        else
            rig.kivo.handle_event_binMisMatchClear(timeStamp, "x", "y", bin, "z");
        QCOMPARE(textsOf(sent), QStringList{ expected });
        QCOMPARE(rig.kivo.heldBackCount(), 0);
    }

    // A bin from outside the cabinet's ten: one log line and no event, in both layouts.
    void mismatchOutsideCabinet_data()
    {
        QTest::addColumn<int>("bin");
        QTest::newRow("first past the cabinet") << 10;
        QTest::newRow("within the bin list, past the cabinet") << 19;
        QTest::newRow("negative") << -1;
        // Cut down to one byte, 260 becomes 4, which is a valid bin. The range therefore has to be
        // checked on the full int before any narrowing.
        QTest::newRow("past a byte") << 260;
    }

    void mismatchOutsideCabinet()
    {
        QFETCH(int, bin);
        CabinetManager* h = hub();
        for (const char* type : { kFlat, kNested }) {
            Rig rig;
            rig.store.setIotType(type);
            rig.kivo.setHoldingSources(h, nullptr);
            QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
            QStringList lines;
            logcapture::install(&lines, false);
            rig.kivo.handle_event_binMisMatchAlert("1700000000", "x", "y", bin, "z");
            rig.kivo.handle_event_binMisMatchClear("1700000000", "x", "y", bin, "z");
            logcapture::remove();
            QCOMPARE(sent.count(), 0);
            // Both slots log one line for each layout. The whole capture is counted without a
            // filter, so any additional line would fail the test too.
            QCOMPARE(lines.size(), 2);
        }
    }

    // ---- menu and firmware updates ----

    void nestedMenuUpdated()
    {
        Rig rig;
        rig.store.setIotType(kNested);
        // The nested menu report is held back until the power-on report is out, so without this
        // call the spy would stay empty.
        rig.kivo.handle_event_powerOn();
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        rig.kivo.handle_event_menuUpdated("1699999990", 2, false);
        QCOMPARE(textsOf(sent), QStringList{ kNestedMenuUpdated });
    }

    // The flat layout leaves the import's outcome in a file for the next report, only
    // while the update folder is there, and sends nothing.
    void flatMenuUpdatedWritesStatus_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("imported") << true << true
                                  << QByteArray("status=updated\nstatusDetail=updated\n");
        QTest::newRow("refused")
            << true << false
            << QByteArray("status=update failed\nstatusDetail=Invalid menu file\n");
        QTest::newRow("no update folder") << false << true << QByteArray();
    }

    void flatMenuUpdatedWritesStatus()
    {
        QFETCH(bool, folder);
        QFETCH(bool, result);
        QFETCH(QByteArray, content);
        const QString status = m_tree.filePath("/root/updates/menuUpdateStatus.txt");
        // Clears what an earlier test or a failed row may have left, since the removal at the end
        // is skipped when a check fails. A status file found later must then come from this row.
        QDir(m_tree.filePath("/root/updates")).removeRecursively();
        // Even without the "menu" folder the parent "updates" is created. A missing status file is
        // then due to the check for that folder, not to a path that cannot be written.
        if (folder)
            QVERIFY(m_tree.makeFolders("/root/updates/menu"));
        else
            QVERIFY(m_tree.makeFolders("/root/updates"));

        Rig rig;
        rig.kivo.handle_event_powerOn();
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        rig.kivo.handle_event_menuUpdated("1699999990", 0, result);
        QCOMPARE(sent.count(), 0);
        QFile file(status);
        QCOMPARE(file.exists(), folder);
        if (folder) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
        QDir(m_tree.filePath("/root/updates")).removeRecursively();
    }

    // The flat layout reports an announced firmware update from its files, once: both
    // files go, so the next check finds nothing to report. The slot's own values are not
    // what is reported.
    void flatFirmwareReport_data()
    {
        // The last column counts the files that the first of the two slot calls fails to open. An
        // empty info or result means that the file is not created at all, not that it is created
        // empty.
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("unopened");

        const QByteArray info("fileName=fw.bin\nfileVersion=2.0\nattemptedAt=2026-01-01\n"
                              "checksumExpected=abc123\n");
        // updateEventId joins file name, version, serial number and attempt time without
        // separators: "fw.bin", "2.0", "SN0001" and "2026-01-01" give "fw.bin2.0SN00012026-01-01".
        // A value missing from the info file simply adds nothing to it.
        const QString report = R"({
    "checksumCalculated": "abc123",
    "checksumExpected": "abc123",
    "event": "updateStatus",
    "fileName": "%1",
    "location": "Store 42",
    "modelNumber": "JX-20",
    "serialNumber": "SN0001",
    "status": "%2",
    "statusDetail": "%3",
    "timestamp": 1700000001,
    "updateEventId": "%4",
    "updateType": "firmware",
    "version": "2.0"
}
)";
        QTest::newRow("installed")
            << info << QByteArray("updateResult=successful\nresultDetail=installed\n")
            << report.arg("fw.bin", "updated", "installed", "fw.bin2.0SN00012026-01-01") << 0;
        // The status stays "updated" once a success line has been read. There is no resultDetail
        // line, so the default detail text appears even next to a success.
        QTest::newRow("a later failure does not undo the success")
            << info << QByteArray("updateResult=successful\nupdateResult=failed\n")
            << report.arg("fw.bin", "updated", "Firmware update did not start",
                          "fw.bin2.0SN00012026-01-01")
            << 0;
        // A line counts only if it holds exactly one '='. The second resultDetail, with the value
        // "x=y", is skipped and "bad image" stays.
        QTest::newRow("failed")
            << info << QByteArray("updateResult=failed\nresultDetail=bad image\nresultDetail=x=y\n")
            << report.arg("fw.bin", "update failed", "bad image", "fw.bin2.0SN00012026-01-01")
            << 0;
        QTest::newRow("no result file")
            << info << QByteArray()
            << report.arg("fw.bin", "update failed", "Firmware update did not start",
                          "fw.bin2.0SN00012026-01-01")
            << 1;
        // The line with two '=' and the one with none are both ignored, so the file name stays
        // empty. With attemptedAt missing too, the event id shrinks to "2.0SN0001".
        QTest::newRow("a file name holding '=' is no line")
            << QByteArray("fileName=fw=1.bin\nfileVersion=2.0\nchecksumExpected=abc123\n"
                          "fileName\n")
            << QByteArray("updateResult=successful\n")
            << report.arg("", "updated", "Firmware update did not start", "2.0SN0001") << 0;
        // Only one file fails to open, although two are involved: without an announcement the
        // result file is not even tried.
        QTest::newRow("nothing announced")
            << QByteArray() << QByteArray("updateResult=successful\n") << QString() << 1;
    }

    void flatFirmwareReport()
    {
        QFETCH(QByteArray, info);
        QFETCH(QByteArray, result);
        QFETCH(QString, expected);
        QFETCH(int, unopened);
        const QString infoFile = "/root/updates/firmwareUpdateInfo.txt";
        const QString resultFile = "/root/updates/firmwareUpdateResult.txt";
        QDir(m_tree.filePath("/root/updates")).removeRecursively();
        QVERIFY(m_tree.makeFolders("/root/updates/firmware"));
        if (!info.isEmpty())
            QVERIFY(m_tree.write(infoFile, info));
        if (!result.isEmpty())
            QVERIFY(m_tree.write(resultFile, result));

        Rig rig;
        rig.kivo.handle_event_powerOn();
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        QStringList lines;
        logcapture::install(&lines, false);
        // None of the slot's arguments appear in the expected report. Even success = false leaves
        // the status "updated" in the row that installs, because the result file decides. The
        // repeated call checks that the report is sent once.
        rig.kivo.handle_event_firmwareUpdated("1", "KIVO-2625", "KIVO-2600", 0, false);
        rig.kivo.handle_event_firmwareUpdated("1", "KIVO-2625", "KIVO-2600", 0, false);
        logcapture::remove();

        QCOMPARE(textsOf(sent), expected.isEmpty() ? QStringList() : QStringList{ expected });
        // The second call finds no announcement.
        QCOMPARE(lines.filter("Unable to Open File !!!").size(), unopened + 1);
        QVERIFY(!QFile::exists(m_tree.filePath(infoFile)));
        // Without an announcement the installer's result stays for a later one.
        QCOMPARE(QFile::exists(m_tree.filePath(resultFile)), info.isEmpty() && !result.isEmpty());
        QDir(m_tree.filePath("/root/updates")).removeRecursively();
    }

    // ---- the log ----

    // Only event names and bins reach the log: never a text, an access code or identity.
    void noEventTextOrAccessCodeLogged()
    {
        CabinetManager* h = hub();
        for (const char* type : { kFlat, kNested }) {
            Rig rig;
            rig.store.setIotType(type);
            rig.kivo.setHoldingSources(h, nullptr);
            setMismatchedBins(h);
            QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
            // The capture starts before the access code is set, so anything the store logs about
            // the change is checked as well.
            QStringList lines;
            logcapture::install(&lines, false);
            rig.store.set_passwdL1("5823");
            // Both errors come before the power-on, so they pass through the hold-back queue. The
            // first names a valid bin, while the second gives index 9 * 2 = 18 and takes the path
            // that logs an out-of-range bin. Bin 44 in the mismatch clear below does the same for
            // the alarm.
            rig.kivo.handle_event_error("1700000000", "2.0.3.0", "Heater open", " ");
            rig.kivo.handle_event_error("1700000000", "3.0.9.0", "Zone beyond", " ");
            rig.kivo.handle_event_menuUpdated("1699999990", 2, true);
            rig.kivo.handle_event_powerOn();
            rig.kivo.handle_event_languageChange(1);
            rig.kivo.handle_event_passcodeChange("5823");
            rig.kivo.handle_event_passcodeEntered("MenuEditPanel", 2, true);
            rig.kivo.handle_event_passcodeEntered("MenuEditPanel", 2, false);
            rig.kivo.handle_event_programModeExit("MenuEditPanel", 2);
            rig.kivo.handle_event_binMisMatchAlert("1700000000", "x", "y", 4, "z");
            rig.kivo.handle_event_binMisMatchClear("1700000000", "x", "y", 44, "z");
            rig.kivo.handle_event_restaurantNumberUpdated("Store 43", "Store 42");
            rig.kivo.handle_event_performanceDataInterval(60);
            rig.kivo.handle_event_iotSettings(type);
            rig.kivo.handle_event_commandError("resetHoldCycle", 1, "batch-9", "Unknown batch");
            rig.kivo.handle_event_firmwareUpdated("1", "KIVO-2625", "KIVO-2600", 0, true);
            logcapture::remove();
            // Guards against a run that passes because nothing happened. The flat layout sends
            // exactly ten here: two errors, power-on, language, passcode, accepted entry, program
            // mode exit, mismatch alert, iot settings and command error.
            QVERIFY(sent.count() >= 10);
            QVERIFY(!lines.isEmpty());
            for (const QString& line : qAsConst(lines)) {
                // The brace and the quoted "event" catch any JSON text, whichever event it belongs
                // to. "Store 4" matches the old and the new store number alike, and both the
                // previous and the new access code are in the list.
                for (const char* secret : { "7391", "5823", "{", "\"event\"", "SN0001", "Store 4",
                                            "Heater open", "Zone beyond", "batch-9", "JX-20" })
                    QVERIFY2(!line.contains(secret), qPrintable(line));
            }
        }
    }
};

// Creates the application object that the hub's timed wait needs for its event loop. The moc file
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_KivoSettings)
#include "tst_kivosettings.moc"
