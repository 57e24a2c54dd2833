// The performance report and the day-part and preheat events, read from a real hub of
// a small cabinet (two zones of two bins, NFC, no peer): both layouts against whole
// texts, the tray states, bins from outside, and which events wait for the power-on
// report.
#include "bininfo.h"
#include "cabinetmanager.h"
#include "configurationmanager.h"
#include "daypartmanager.h"
#include "holdclock.h"
#include "jexkivo.h"
#include "masteriomanager.h"
#include "menumanager.h"
#include "nfcmanager.h"
#include "nfctagitem2.h"
#include "translator.h"
#include "traybarsc.h"
#include "wifimonitor.h"
#include "binstatefeed.h"
#include "common/boardtree.h"
#include "common/logcapture.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// 1700000000.700 s: the report's "now" is the nearest second, 1700000001.
constexpr qint64 kNowMs = Q_INT64_C(1700000000700);
// Passed to the CabinetManager constructor. initTestCase checks that it gives four trays in zones
// of two, and the expected texts below depend on that size.
constexpr int kSmallCabinet = 17;
// buildScene registers a record for this pan, so its batch id can be reported. The pan below is
// put in a bin without a record and must come out as id "0-...", not with its own number.
constexpr quint64 kTaggedPan = Q_UINT64_C(0xab12cd34ef56);
constexpr quint64 kPanWithoutRecord = Q_UINT64_C(0x1234);

// id, name, hold time, warning time, temperatures, lid, bottom, pan size, fan; Patty
// takes two bins; the group holds Fries-like product 1 and Patty.
const char* const kProducts = "p,0,,0,0,185,175,None,Normal,1,0\n"
                              "p,1,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd,600,60,150,140,"
                              "Solid,Normal,1,0\n"
                              "p,3,Patty,1200,60,170,160,None,Normal,2,0\n"
                              "g,1073741825,Sides,150,1,Solid,0,1,3\n";
// Serial and model number must turn up in both layouts. The uuid turns up as cabinetUuid in the
// nested one.
const char* const kIdentity = "serialNumber=2417000123\n"
                              "modelNumber=HC-5420\n"
                              "uuidNumber=5b0f3c2e-8d41-4a57-9c6e-2f1d7a9e4b30\n";

const char* const kFlatReport = R"({
    "daypart": "Lunch/Dinner",
    "event": "performanceData",
    "location": "Store 42",
    "modelNumber": "HC-5420",
    "serialNumber": "2417000123",
    "signalStrength": -67.5,
    "timestamp": 1700000001,
    "zone": [
        {
            "eventUuid": "ab12cd34ef56-1699999700",
            "holdSecondsRemaining": 299,
            "panSize": 1,
            "productId": 1,
            "productName": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
            "state": "holding",
            "temperatureMeasured": 148,
            "temperatureSetpoint": 150,
            "timerMode": "standard",
            "zoneNumber": 1
        },
        {
            "eventUuid": "0-1699998791",
            "holdSecondsRemaining": -10,
            "panSize": 2,
            "productId": 3,
            "productName": "Patty",
            "state": "overholding",
            "temperatureMeasured": 171,
            "temperatureSetpoint": 170,
            "timerMode": "discard",
            "zoneNumber": 2
        },
        {
            "eventUuid": "null",
            "holdSecondsRemaining": 1200,
            "panSize": 2,
            "productId": 3,
            "productName": "Patty",
            "state": "preheating",
            "temperatureMeasured": 120,
            "temperatureSetpoint": 170,
            "timerMode": "idle",
            "zoneNumber": 3
        },
        {
            "eventUuid": "null",
            "holdSecondsRemaining": 0,
            "panSize": 1,
            "productId": 0,
            "productName": "",
            "state": "off",
            "temperatureMeasured": 0,
            "temperatureSetpoint": 0,
            "timerMode": "idle",
            "zoneNumber": 4
        }
    ]
}
)";

// The same scene as the flat report, split into a heater list and a timer list that both number
// bins from 1. Here the timestamp is a string, the radio level is 65 instead of -67.5 dB, and part
// of day 7 gives an empty daypart.
const char* const kNestedReport = R"({
    "cabinetUuid": "5b0f3c2e-8d41-4a57-9c6e-2f1d7a9e4b30",
    "daypart": "",
    "event": "performanceData",
    "heater": [
        {
            "bin": 1,
            "setpoint": 150,
            "temperature": 148
        },
        {
            "bin": 2,
            "setpoint": 170,
            "temperature": 171
        },
        {
            "bin": 3,
            "setpoint": 170,
            "temperature": 120
        },
        {
            "bin": 4,
            "setpoint": 0,
            "temperature": 0
        }
    ],
    "language": "eng_USA",
    "location": "Store 42",
    "modelNumber": "HC-5420",
    "serialNumber": "2417000123",
    "timer": [
        {
            "bin": 1,
            "mode": "standard",
            "panSize": 1,
            "productId": 1,
            "timeRemaining": 299
        },
        {
            "bin": 2,
            "mode": "discard",
            "panSize": 2,
            "productId": 3,
            "timeRemaining": -10
        },
        {
            "bin": 3,
            "mode": "idle",
            "panSize": 2,
            "productId": 3,
            "timeRemaining": 1200
        },
        {
            "bin": 4,
            "mode": "idle",
            "panSize": 1,
            "productId": 0,
            "timeRemaining": 0
        }
    ],
    "timestamp": "1700000001",
    "wifiLevel": 65
}
)";

// First of the two events for zone index 1. With two trays to a zone that zone holds bin indexes 2
// and 3, reported from 1 as 3 and 4.
const char* const kFlatDayPartBin3 = R"({
    "event": "settingChange",
    "location": "Store 42",
    "modelNumber": "HC-5420",
    "serialNumber": "2417000123",
    "setting": "daypart",
    "settingValue": "Lunch/Dinner",
    "settingValuePrev": "Breakfast",
    "timestamp": 1700000123,
    "zoneNumber": 3
}
)";

// Differs from the text above in zoneNumber alone, because a change of zone is told once for each
// of its trays.
const char* const kFlatDayPartBin4 = R"({
    "event": "settingChange",
    "location": "Store 42",
    "modelNumber": "HC-5420",
    "serialNumber": "2417000123",
    "setting": "daypart",
    "settingValue": "Lunch/Dinner",
    "settingValuePrev": "Breakfast",
    "timestamp": 1700000123,
    "zoneNumber": 4
}
)";

// The inner "zone" holds a bin number, as the pair 1 and 2 for zone index 0 shows. The timestamp
// is 0 because the row passes "12:00", which does not convert to a number.
const char* const kNestedDayPartBin1 = R"({
    "cabinetUuid": "5b0f3c2e-8d41-4a57-9c6e-2f1d7a9e4b30",
    "daypart": {
        "new": "Breakfast",
        "prev": "Lunch/Dinner",
        "zone": 1
    },
    "event": "daypartChange",
    "location": "Store 42",
    "modelNumber": "HC-5420",
    "serialNumber": "2417000123",
    "timestamp": 0
}
)";

const char* const kNestedDayPartBin2 = R"({
    "cabinetUuid": "5b0f3c2e-8d41-4a57-9c6e-2f1d7a9e4b30",
    "daypart": {
        "new": "Breakfast",
        "prev": "Lunch/Dinner",
        "zone": 2
    },
    "event": "daypartChange",
    "location": "Store 42",
    "modelNumber": "HC-5420",
    "serialNumber": "2417000123",
    "timestamp": 0
}
)";

// This event is about the whole cabinet and names no bin. Its timestamp is a number, unlike the
// string in the nested performance report.
const char* const kNestedPreheatStart = R"({
    "cabinetUuid": "5b0f3c2e-8d41-4a57-9c6e-2f1d7a9e4b30",
    "daypart": "Lunch/Dinner",
    "event": "preheatStart",
    "location": "Store 42",
    "modelNumber": "HC-5420",
    "serialNumber": "2417000123",
    "timestamp": 1700000123
}
)";

// Bin index 2 of the scene: the temperatures 120 and 170 are those setBin stored in its BinInfo,
// and the number is reported as 3.
const char* const kFlatZonePreheatStart = R"({
    "daypart": "Breakfast",
    "event": "preheatStart",
    "location": "Store 42",
    "modelNumber": "HC-5420",
    "serialNumber": "2417000123",
    "state": "preheating",
    "temperatureMeasured": 120,
    "temperatureSetpoint": 170,
    "timestamp": 1700000123,
    "zoneNumber": 3
}
)";

// The state reads "ready" although the scene leaves bin 4 in TRAY_STATE_NULL, so it comes from the
// event and not from the tray. heatTime is the 754 that preheatEvents passes in; "soon" as the
// time gives timestamp 0.
const char* const kFlatPreheatComplete = R"({
    "daypart": "Lunch/Dinner",
    "event": "preheatComplete",
    "heatTime": 754,
    "location": "Store 42",
    "modelNumber": "HC-5420",
    "serialNumber": "2417000123",
    "state": "ready",
    "temperatureMeasured": 0,
    "temperatureSetpoint": 0,
    "timestamp": 0,
    "zoneNumber": 4
}
)";

// The nested completion carries neither heat time, day part nor temperatures, just the bin, index
// 3 reported as 4.
const char* const kNestedPreheatComplete = R"({
    "bin": 4,
    "cabinetUuid": "5b0f3c2e-8d41-4a57-9c6e-2f1d7a9e4b30",
    "event": "preheatComplete",
    "location": "Store 42",
    "modelNumber": "HC-5420",
    "serialNumber": "2417000123",
    "timestamp": 1700000123
}
)";

// Builds a hold record for a zero-based bin. remaining is in seconds and expiry in milliseconds
// since the epoch; the two may disagree, which lets a test tell from the reported number which of
// them was used.
trayInfo record(int bin, qint32 productId, qint32 remaining, qint64 expiry)
{
    trayInfo ti;
    ti.trayNumber = quint8(bin);
    ti.activity = HOLD_ACTIVITY_STARTED;
    ti.productId = productId;
    ti.remainingSeconds = remaining;
    ti.expiry = expiry;
    return ti;
}

// Reads the "event" value of each captured text, in sending order. A text that is not a JSON
// object yields an empty name instead of being dropped, so it still breaks a list comparison.
QStringList eventNames(const QSignalSpy& spy)
{
    QStringList names;
    for (const QList<QVariant>& args : spy)
        names << QJsonDocument::fromJson(args.at(0).toString().toUtf8())
                     .object()
                     .value(QStringLiteral("event"))
                     .toString();
    return names;
}

// The data tables store these as int. The values start at 0, which leaves -1 free for the day-part
// rows of outsideTheCabinet.
enum Trigger { CabinetPreheat, BinPreheat, PreheatDone };

} // namespace

// All tests share one hub, and each builds its own formatter on it. Qt Test runs the slots in the
// order they are declared, so settings left by one test are seen by the next unless buildScene or
// the test itself sets them again.
class tst_KivoPerformance : public QObject
{
    Q_OBJECT

private:
    // Declared before the hub, so it is destroyed after it and the hub's files outlast the hub.
    BoardTree m_tree;
    std::unique_ptr<CabinetManager> m_hub;
    // Built with a pointer to the hub, so it has to be reset before the hub is deleted or
    // replaced.
    std::unique_ptr<BinStateFeed> m_feed;
    // The log capture writes here through a pointer from initTestCase until cleanupTestCase
    // removes it.
    QStringList m_log;

    // Finds a manager by type and object name under the current hub. It looks afresh on each call,
    // so the accessors below still work after the last test has replaced the hub. findChild
    // returns null when nothing matches.
    template <typename T>
    T* manager(const char* name) const
    {
        return m_hub->findChild<T*>(QString::fromLatin1(name));
    }
    ConfigurationManager* config() const { return manager<ConfigurationManager>("configManager"); }
    DayPartManager* dayParts() const { return manager<DayPartManager>("daypartManager"); }
    NFCmanager* nfc() const { return manager<NFCmanager>("nfcManager"); }

    // A formatter wired to the hub's managers as the hub wires its own, with this run's
    // power-on report already out when asked.
    std::unique_ptr<JexKivo> formatter(const QString& iotType, bool poweredOn = true)
    {
        // The layout is set on the shared configuration, not on the formatter, so it stays in
        // force until another formatter is made.
        config()->set_iotType(iotType);
        auto kivo = std::make_unique<JexKivo>();
        kivo->setManagers(config(), manager<MenuManager>("menuManager"), dayParts(),
                          m_hub->findChild<Translator*>());
        kivo->setHoldingSources(m_hub.get(), nfc());
        // The power-on report goes out here, before the caller can attach a spy. That is why tests
        // using the default count just their own events.
        if (poweredOn)
            kivo->handle_event_powerOn();
        return kivo;
    }

    // Puts one bin in a given condition from its three sources: the hold record, the tray state
    // and the temperatures. ti must carry the same bin number as bin, since the first call gets no
    // other index.
    void setBin(int bin, int state, const trayInfo& ti, int setpoint, int measured)
    {
        m_hub->updateTrayBarHoldingInfo(ti);
        m_feed->record(bin, state);
        BinInfo* info = m_hub->masterIoManager()->binInfo(bin);
        info->set_targetTemp(setpoint);
        info->set_actualTemp(measured);
    }

    // Takes away both test pans and empties the four bins, so that a pan from an earlier test
    // cannot lend its id to the next report.
    void clearPans()
    {
        for (quint64 uid : { kTaggedPan, kPanWithoutRecord })
            nfc()->removeTag2(uid);
        for (quint8 bin = 0; bin < 4; ++bin)
            nfc()->setUidInBin(bin, 0);
    }

    // Bin 1 holds a tagged pan, bin 2 a two-bin product past its expiry whose pan has no
    // record of its own, bin 3 preheats for a group, bin 4 has nothing.
    void buildScene()
    {
        clearPans();
        setBin(0, TrayBarSc::TRAY_STATE_STANDARD, record(0, 1, 299, Q_INT64_C(1700000300400)), 150,
               148);
        // Past expiry by the rounded clock: 1699999991 - 1700000001 = -10. Patty's hold time of
        // 1200 s gives the start second in the untagged id.
        setBin(1, TrayBarSc::TRAY_STATE_DISCARD, record(1, 3, -10, Q_INT64_C(1699999990500)), 170,
               171);
        // The record names the group, and groupIndex 1 picks the second member of the list 1,3, so
        // product 3 is reported. With expiry 0 the 1200 seconds can come from the record alone.
        trayInfo group = record(2, 1073741825, 1200, 0);
        group.isGroup = 1;
        group.groupIndex = 1;
        setBin(2, TrayBarSc::TRAY_STATE_PREHEATING, group, 170, 120);
        setBin(3, TrayBarSc::TRAY_STATE_NULL, record(3, 0, 0, 0), 0, 0);

        auto* tag = new NfcTagItem2();
        tag->setUid(kTaggedPan);
        tag->setPosition(0);
        // Reported unchanged as the eventUuid of bin 1. Its second part fits the record:
        // 1700000300 - 600 = 1699999700.
        tag->setBatchId(QStringLiteral("ab12cd34ef56-1699999700"));
        nfc()->registerTag2(tag);
        nfc()->setUidInBin(0, kTaggedPan);
        // The uid is in the bin but was not registered, which is the case that leads to the
        // untagged id.
        nfc()->setUidInBin(1, kPanWithoutRecord);
        // The flat layout reports the decibel value as signalStrength, the nested one the level as
        // wifiLevel. The two are set apart so that a mix-up would show.
        m_hub->wifiMonitor()->set_signalLevelDecibel(-67.5);
        m_hub->wifiMonitor()->set_signalLevel(65);
    }

    // Counts lines that contain the fragment, case sensitive; a line with two hits counts once.
    int logLinesWith(const QString& fragment) const
    {
        return m_log.filter(fragment).size();
    }

private slots:
    // The order matters: files, working directory, log capture and frozen clock all have to be in
    // place before the hub is constructed, because the hub is built on top of them.
    void initTestCase()
    {
        QVERIFY(m_tree.prepareForHub() && m_tree.addNoOpSync() && m_tree.addFakePlayers());
        QVERIFY(m_tree.write("/root/serialModelNums.txt", kIdentity));
        QVERIFY(m_tree.write("/root/productsList.txt", kProducts));
        QVERIFY(m_tree.write("/root/morningDayPart.txt", "1,3,3,1"));
        QVERIFY(m_tree.write("/root/eveningDayPart.txt", "1,3,3,1"));
        // Changes the directory of the whole process, so relative paths resolve inside the test
        // tree.
        QVERIFY(QDir::setCurrent(m_tree.filePath("/root")));
        logcapture::install(&m_log, false);
        HoldClock::setFrozenTo(QDateTime::fromMSecsSinceEpoch(kNowMs, Qt::UTC));
        // The event loop never runs in these tests: the hub's machines stay where the
        // tests put them.
        m_hub.reset(new CabinetManager(7, kSmallCabinet, QStringList{ "jex" }));
        // Checked first because the expected texts, clearPans and the bin numbers of the rows all
        // assume four bins in zones of two.
        QCOMPARE(m_hub->get_traysPerCabinet(), 4);
        QCOMPARE(m_hub->get_traysPerZone(), 2);
        // Later code uses these pointers without a check, so a missing one has to end the run
        // here.
        QVERIFY(m_hub->masterIoManager() && m_hub->wifiMonitor() && nfc());
        m_feed = std::make_unique<BinStateFeed>(m_hub.get());
        config()->set_storeNumber(QStringLiteral("Store 42"));
    }

    void cleanupTestCase()
    {
        // The feed goes before the hub it points to. The log capture is removed after the hub, so
        // messages from the hub's destruction still reach m_log while it exists.
        m_feed.reset();
        m_hub.reset();
        logcapture::remove();
        HoldClock::useSystemClock();
    }

    // Every bin of the cabinet; "now" is the rounded second, remaining seconds of a
    // holding bin come from its expiry (negative past it), others from the record; a pan
    // without a record of its own gives the untagged id.
    void performanceData_data()
    {
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<int>("partOfDay");
        QTest::addColumn<QString>("expected");

        QTest::newRow("flat") << "KWO_KIVO" << 1 << kFlatReport;
        // The report gives an empty day part for 7, whereas the preheat events turn the undefined
        // -1 into lunch/dinner.
        QTest::newRow("nested, part of day undefined") << "KWO_BRVAWS" << 7 << kNestedReport;
    }

    void performanceData()
    {
        QFETCH(QString, iotType);
        QFETCH(int, partOfDay);
        QFETCH(QString, expected);

        buildScene();
        dayParts()->set_partOfDay(partOfDay);
        auto kivo = formatter(iotType);
        QSignalSpy sent(kivo.get(), &JexKivo::sendKivoInfo);
        kivo->handle_event_performanceData();
        QCOMPARE(sent.count(), 1);
        // Compares the whole text, so a new, missing or renamed key fails as well as a wrong
        // value.
        QCOMPARE(sent.at(0).at(0).toString(), expected);
    }

    // The state of bin 1 in each layout, with its remaining seconds and flat id.
    void trayStates_data()
    {
        // The record says 299 seconds and the expiry works out at 300, so the remaining column
        // shows the source: 300 for the holding states 6, 7 and 8, and 299 for the others.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("flatState");
        QTest::addColumn<QString>("timerMode");
        QTest::addColumn<QString>("nestedMode");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<QString>("eventUuid");

        QTest::newRow("nothing recorded") << 0 << "off" << "idle" << "idle" << 299 << "null";
        QTest::newRow("preheating") << 3 << "preheating" << "idle" << "idle" << 299 << "null";
        QTest::newRow("ready") << 4 << "ready" << "idle" << "idle" << 299 << "null";
        // The id is 1700000301 - 600 = 1699999701, with 0 in place of the pan's uid.
        QTest::newRow("standard") << 6 << "holding" << "standard" << "standard" << 300
                                  << "0-1699999701";
        QTest::newRow("warning") << 7 << "holding" << "warning" << "warning" << 300
                                 << "0-1699999701";
        // "overholding" follows from the tray state and not from the sign of the time, which is
        // still 300 here.
        QTest::newRow("discard") << 8 << "overholding" << "discard" << "discard" << 300
                                 << "0-1699999701";
        QTest::newRow("waiting") << 9 << "unready" << "waiting" << "waiting" << 299 << "null";
        // A state without a mapping of its own is reported just like an empty bin.
        QTest::newRow("unknown") << 5 << "off" << "idle" << "idle" << 299 << "null";
    }

    void trayStates()
    {
        QFETCH(int, state);
        QFETCH(QString, flatState);
        QFETCH(QString, timerMode);
        QFETCH(QString, nestedMode);
        QFETCH(int, remaining);
        QFETCH(QString, eventUuid);

        buildScene();
        // An expiry 500 ms past a second rounds up: 1700000301 - now = 300; the untagged id
        // is that second less the product's 600 s.
        setBin(0, state, record(0, 1, 299, Q_INT64_C(1700000300500)), 150, 148);
        // Takes the tagged pan out again; its batch id would otherwise be reported instead of the
        // untagged one.
        nfc()->setUidInBin(0, 0);
        // Kept outside the block so the values outlive the flat formatter, which is gone before
        // the layout setting changes.
        QJsonObject bin;
        {
            auto kivo = formatter(QStringLiteral("KWO_KIVO"));
            QSignalSpy sent(kivo.get(), &JexKivo::sendKivoInfo);
            kivo->handle_event_performanceData();
            QCOMPARE(sent.count(), 1);
            // Entry 0 of the zone list is bin 1. A missing key would read as an empty string or 0
            // in the checks below.
            bin = QJsonDocument::fromJson(sent.at(0).at(0).toString().toUtf8())
                      .object()
                      .value(QStringLiteral("zone"))
                      .toArray()
                      .at(0)
                      .toObject();
        }
        QCOMPARE(bin.value(QStringLiteral("state")).toString(), flatState);
        QCOMPARE(bin.value(QStringLiteral("timerMode")).toString(), timerMode);
        QCOMPARE(bin.value(QStringLiteral("holdSecondsRemaining")).toInt(), remaining);
        QCOMPARE(bin.value(QStringLiteral("eventUuid")).toString(), eventUuid);

        // Same scene, other layout: making this formatter switches the shared configuration to
        // nested.
        auto kivo = formatter(QStringLiteral("KWO_BRVAWS"));
        QSignalSpy sent(kivo.get(), &JexKivo::sendKivoInfo);
        kivo->handle_event_performanceData();
        QCOMPARE(sent.count(), 1);
        const QJsonObject timer = QJsonDocument::fromJson(sent.at(0).at(0).toString().toUtf8())
                                      .object()
                                      .value(QStringLiteral("timer"))
                                      .toArray()
                                      .at(0)
                                      .toObject();
        QCOMPARE(timer.value(QStringLiteral("mode")).toString(), nestedMode);
        QCOMPARE(timer.value(QStringLiteral("timeRemaining")).toInt(), remaining);
    }

    // One event per tray of the zone; the previous name is the other part of day, and any
    // new part but 0 is lunch/dinner.
    void dayPartChange_data()
    {
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<QString>("timeStamp");
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("newDaypart");
        QTest::addColumn<int>("prevDaypart");
        QTest::addColumn<QStringList>("expected");

        const QStringList flatZone1{ kFlatDayPartBin3, kFlatDayPartBin4 };
        QTest::newRow("flat, zone 2 to lunch") << "KWO_KIVO" << "1700000123" << 1 << 1 << 0
                                               << flatZone1;
        // The previous part passed is 1, yet the text still says "Breakfast": the previous name is
        // worked out from the new part, not from prevDaypart.
        QTest::newRow("flat, part 2 counts as lunch")
            << "KWO_KIVO" << "1700000123" << 1 << 2 << 1 << flatZone1;
        // New and previous are both 0, and the text names "Lunch/Dinner" as previous for the same
        // reason.
        QTest::newRow("nested, zone 1 to breakfast, time not a number")
            << "KWO_BRVAWS" << "12:00" << 0 << 0 << 0
            << QStringList{ kNestedDayPartBin1, kNestedDayPartBin2 };
    }

    void dayPartChange()
    {
        QFETCH(QString, iotType);
        QFETCH(QString, timeStamp);
        QFETCH(int, zone);
        QFETCH(int, newDaypart);
        QFETCH(int, prevDaypart);
        QFETCH(QStringList, expected);

        // No scene is needed, because these texts hold the arguments and the cabinet's identity
        // but no bin readings.
        auto kivo = formatter(iotType);
        QSignalSpy sent(kivo.get(), &JexKivo::sendKivoInfo);
        kivo->handle_event_daypartChange(timeStamp, zone, newDaypart, prevDaypart);
        QStringList texts;
        for (const QList<QVariant>& args : sent)
            texts << args.at(0).toString();
        // Comparing the lists checks the number of events and their order along with the texts.
        QCOMPARE(texts, expected);
    }

    // The cabinet's preheat is reported in the nested layout only, a bin's in the flat
    // layout only, the completion in both; an undefined part of day is lunch/dinner here.
    void preheatEvents_data()
    {
        // An empty expected text means that nothing may be sent.
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<int>("trigger");
        QTest::addColumn<QString>("timeStamp");
        QTest::addColumn<int>("bin");
        QTest::addColumn<int>("partOfDay");
        QTest::addColumn<QString>("expected");

        const QString kivo = QStringLiteral("KWO_KIVO");
        const QString other = QStringLiteral("KWO_BRVAWS");
        QTest::newRow("flat cabinet preheat: nothing")
            << kivo << int(CabinetPreheat) << "1700000123" << 0 << 0 << QString();
        QTest::newRow("nested cabinet preheat")
            << other << int(CabinetPreheat) << "1700000123" << 0 << -1 << kNestedPreheatStart;
        QTest::newRow("flat bin preheat")
            << kivo << int(BinPreheat) << "1700000123" << 2 << 0 << kFlatZonePreheatStart;
        QTest::newRow("nested bin preheat: nothing")
            << other << int(BinPreheat) << "1700000123" << 2 << 0 << QString();
        // Covers two fallbacks at once: "soon" becomes timestamp 0 and part -1 becomes
        // "Lunch/Dinner".
        QTest::newRow("flat completion, time not a number")
            << kivo << int(PreheatDone) << "soon" << 3 << -1 << kFlatPreheatComplete;
        QTest::newRow("nested completion")
            << other << int(PreheatDone) << "1700000123" << 3 << 0 << kNestedPreheatComplete;
    }

    void preheatEvents()
    {
        QFETCH(QString, iotType);
        QFETCH(int, trigger);
        QFETCH(QString, timeStamp);
        QFETCH(int, bin);
        QFETCH(int, partOfDay);
        QFETCH(QString, expected);

        buildScene();
        dayParts()->set_partOfDay(partOfDay);
        auto kivo = formatter(iotType);
        QSignalSpy sent(kivo.get(), &JexKivo::sendKivoInfo);
        if (trigger == CabinetPreheat)
            kivo->handle_event_preheatStart(timeStamp);
        else if (trigger == BinPreheat)
            kivo->handle_event_zonePreheatStart(timeStamp, bin);
        else
            kivo->handle_event_preheatComplete(timeStamp, bin, 754);
        // No event is a result to check too, since the two layouts leave out opposite preheat
        // starts.
        if (expected.isEmpty()) {
            QCOMPARE(sent.count(), 0);
        } else {
            QCOMPARE(sent.count(), 1);
            QCOMPARE(sent.at(0).at(0).toString(), expected);
        }
    }

    // Zones and bins from the trays or the other controller: one outside the cabinet is
    // logged once and reported nowhere, neither now nor after the power-on report.
    void outsideTheCabinet_data()
    {
        // -1 stands for a day-part change, for which index is a zone; in the other rows it is a
        // bin.
        QTest::addColumn<int>("trigger");
        QTest::addColumn<int>("index");

        QTest::newRow("day part, zone -1") << -1 << -1;
        // Zones count from 0, so 2 is the first one past the end, as bin 4 is for four bins.
        QTest::newRow("day part, zone 2 of 2") << -1 << 2;
        QTest::newRow("day part, zone 255") << -1 << 255;
        QTest::newRow("bin preheat, bin 4 of 4") << int(BinPreheat) << 4;
        QTest::newRow("bin preheat, bin -1") << int(BinPreheat) << -1;
        QTest::newRow("completion, bin 4 of 4") << int(PreheatDone) << 4;
        // 20 would be outside even a cabinet of twenty bins, whose last index is 19. The 255 rows
        // are what -1 turns into in an unsigned byte.
        QTest::newRow("completion, bin 20") << int(PreheatDone) << 20;
        QTest::newRow("completion, bin 255") << int(PreheatDone) << 255;
    }

    void outsideTheCabinet()
    {
        QFETCH(int, trigger);
        QFETCH(int, index);

        // Left without its power-on report, so a valid event would be queued. The held-back count
        // of 0 then shows that the index was refused on arrival and not later on release.
        auto kivo = formatter(QStringLiteral("KWO_KIVO"), false);
        QSignalSpy sent(kivo.get(), &JexKivo::sendKivoInfo);
        // Drops whatever was logged while the formatter was set up, so the count of 1 belongs to
        // the call below.
        m_log.clear();
        const QString now = QStringLiteral("1700000123");
        if (trigger == BinPreheat)
            kivo->handle_event_zonePreheatStart(now, index);
        else if (trigger == PreheatDone)
            kivo->handle_event_preheatComplete(now, index, 5);
        else
            kivo->handle_event_daypartChange(now, index, 1, 0);
        QCOMPARE(logLinesWith(QStringLiteral("outside the cabinet")), 1);
        QCOMPARE(kivo->heldBackCount(), 0);
        // Releases anything queued; a bad event that had slipped in would follow "powerOn" here.
        kivo->handle_event_powerOn();
        QCOMPARE(eventNames(sent), QStringList{ QStringLiteral("powerOn") });
    }

    // Day-part and preheat events wait for the power-on report and follow it in the order
    // they were raised; the performance report goes out at once.
    void heldBackUntilPowerOn_data()
    {
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<QStringList>("afterPowerOn");
        // One number for each event after powerOn. Flat: zone index 1 gives 3 and 4, bin index 1
        // gives 2, bin index 0 gives 1. In the nested row the 0 is the cabinet's preheat start,
        // which has no bin.
        QTest::addColumn<QList<int>>("bins");

        QTest::newRow("flat") << "KWO_KIVO"
                              << QStringList{ "powerOn", "settingChange", "settingChange",
                                              "preheatStart", "preheatComplete" }
                              << QList<int>{ 3, 4, 2, 1 };
        QTest::newRow("nested") << "KWO_BRVAWS"
                                << QStringList{ "powerOn", "daypartChange", "daypartChange",
                                                "preheatStart", "preheatComplete" }
                                << QList<int>{ 3, 4, 0, 1 };
    }

    void heldBackUntilPowerOn()
    {
        QFETCH(QString, iotType);
        QFETCH(QStringList, afterPowerOn);
        QFETCH(QList<int>, bins);

        buildScene();
        auto kivo = formatter(iotType, false);
        QSignalSpy sent(kivo.get(), &JexKivo::sendKivoInfo);
        const QString now = QStringLiteral("1700000123");
        kivo->handle_event_daypartChange(now, 1, 1, 0);
        kivo->handle_event_performanceData();
        // Both preheat starts are raised, but each layout keeps just one of them, this one nested
        // and the next one flat. So four events wait in either row: two day-part, one start, one
        // completion.
        kivo->handle_event_preheatStart(now);
        kivo->handle_event_zonePreheatStart(now, 1);
        kivo->handle_event_preheatComplete(now, 0, 30);
        QCOMPARE(eventNames(sent), QStringList{ QStringLiteral("performanceData") });
        // The expected list includes powerOn itself, which was not held back, hence the minus one.
        QCOMPARE(kivo->heldBackCount(), afterPowerOn.size() - 1);

        sent.clear();
        kivo->handle_event_powerOn();
        QCOMPARE(eventNames(sent), afterPowerOn);
        QList<int> reported;
        // Starts at 1 to skip the power-on report.
        for (int i = 1; i < sent.size(); ++i) {
            const QJsonObject event =
                QJsonDocument::fromJson(sent.at(i).at(0).toString().toUtf8()).object();
            const QJsonValue zoneNumber = event.value(QStringLiteral("zoneNumber"));
            const QJsonValue bin = event.value(QStringLiteral("bin"));
            const QJsonValue dayPartBin =
                event.value(QStringLiteral("daypart")).toObject().value(QStringLiteral("zone"));
            // Each event keeps its bin under a different key; isDouble tells a key that is present
            // from one that is not. For the nested preheat start "daypart" is a string, so
            // toObject is empty and the result is 0.
            reported << (zoneNumber.isDouble() ? zoneNumber.toInt()
                         : bin.isDouble()      ? bin.toInt()
                                               : dayPartBin.toInt());
        }
        QCOMPARE(reported, bins);

        // Once the report is out nothing waits any more.
        sent.clear();
        kivo->handle_event_preheatComplete(now, 0, 30);
        QCOMPARE(eventNames(sent), QStringList{ QStringLiteral("preheatComplete") });
        QCOMPARE(kivo->heldBackCount(), 0);
    }

    // Event texts carry identities and access codes: none of them reaches the log.
    void noEventTextLogged()
    {
        buildScene();
        // The scene's own messages are dropped; those from the formatter's set-up onwards are
        // checked.
        m_log.clear();
        auto kivo = formatter(QStringLiteral("KWO_KIVO"), false);
        // The three calls take an event through each route: held back, sent at once, and released
        // by the power-on report.
        kivo->handle_event_daypartChange(QStringLiteral("1700000123"), 0, 1, 0);
        kivo->handle_event_performanceData();
        kivo->handle_event_powerOn();
        for (const QString& line : qAsConst(m_log)) {
            // The serial number and a key name serve as markers: either one in a log line would
            // mean that event text was written there.
            QVERIFY2(!line.contains(QStringLiteral("2417000123")), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("zoneNumber")), qPrintable(line));
        }
    }

    // A primary with a secondary display runs half of the trays itself; its report still
    // covers every bin of the cabinet. (Last: it replaces the hub.)
    void wholeCabinetWithSecondary()
    {
        // The feed still points to the old hub, so it goes first. This test needs no scene, as it
        // checks counts and bin numbers rather than readings.
        m_feed.reset();
        m_hub.reset(new CabinetManager(7, 1, QStringList{ "jex" }));
        QCOMPARE(m_hub->get_traysPerCabinet(), 20);
        // The hub's own list has 10 trays while the cabinet has 20, so a report built from that
        // list would come out half as long.
        QCOMPARE(m_hub->trays().size(), 10);
        auto kivo = formatter(QStringLiteral("KWO_BRVAWS"));
        QSignalSpy sent(kivo.get(), &JexKivo::sendKivoInfo);
        kivo->handle_event_performanceData();
        QCOMPARE(sent.count(), 1);
        const QJsonObject event =
            QJsonDocument::fromJson(sent.at(0).at(0).toString().toUtf8()).object();
        const QJsonArray heater = event.value(QStringLiteral("heater")).toArray();
        // Both lists must cover all 20 bins, and the loop below checks that they are numbered 1 to
        // 20 in order without gaps or repeats in the heater list.
        QCOMPARE(heater.size(), 20);
        QCOMPARE(event.value(QStringLiteral("timer")).toArray().size(), 20);
        for (int i = 0; i < heater.size(); ++i)
            QCOMPARE(heater.at(i).toObject().value(QStringLiteral("bin")).toInt(), i + 1);
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(tst_KivoPerformance)
#include "tst_kivoperformance.moc"
