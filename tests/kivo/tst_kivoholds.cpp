// Hold-cycle and pan movement events and the holding list, formatted from a real hub's
// holding records and pan registry: every event in both layouts against whole texts,
// the cycle ids kept on the pan records, the restart after a cloud-ordered stop, and
// bins from outside the cabinet.
#include "kivorig.h"
#include "cabinetmanager.h"
#include "nfcmanager.h"
#include "pantable.h"
#include "traybarsc.h"
#include "common/freeport.h"
#include "common/logcapture.h"
#include "common/postedevents.h"
#include "common/quickstartup.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using kivorig::objectOf;

namespace {

// The 700 ms part tells truncation from rounding: this instant is 1700000000 when cut to seconds
// and 1700000001 when rounded to the nearest one.
constexpr qint64 kNowMs = kivorig::kNowMs; // 1700000000.700 s
// Exactly on a half second, so the pan event texts show it rounded up: 1700000002500 ms is
// reported as 1700000003.
constexpr qint64 kPanEventMs = Q_INT64_C(1700000002500);

// Own pans: A holds Patty (code 3) in bins 6 and 7, B's Fries hold has ended, C is a
// flexible pan whose cycle id was made in the nested layout. D is nobody's.
constexpr quint64 kPanA = Q_UINT64_C(0x03000000abcd);
constexpr quint64 kPanB = Q_UINT64_C(0x01000000beef);
constexpr quint64 kPanC = Q_UINT64_C(0x65000000cafe);
// The texts print a pan id as lower-case hex without leading zeros, here 65000000d00d. The highest
// of its six bytes is the product code: 0x65 is 101, which the removal texts expect as productId
// although D's bin has no product.
constexpr quint64 kPanD = Q_UINT64_C(0x65000000d00d);
// Deliberately not the id that the current records would give: A's expiry rounds to 1700001200,
// and less 1200 s that is 1700000000. An event reporting 1699998800 must therefore have read the
// id kept on the pan.
const char* const kCycleA = "3000000abcd-1699998800";

// A morning day part for the ten bins of the cabinet (records are set per test).
const char* const kMorning = "1,1,1,1,1,1,3,3,1,1";

// Stands in for a tray telling the hub its state.
class TrayStateSource : public QObject
{
    Q_OBJECT
public:
    // The bin travels as a dynamic property because stateChanged carries the state and nothing
    // else.
    explicit TrayStateSource(int bin) { setProperty("binNumber", bin); }
signals:
    void stateChanged(int state);
};

// ---- expected texts ----

const char* const kFlatStartTagged = R"({
    "batchActive": true,
    "event": "holdStart",
    "eventUuid": "3000000abcd-1700000001",
    "holdSecondsRemaining": 1200,
    "inCabinet": true,
    "location": "Store 42",
    "modelNumber": "JX-20",
    "panId": "3000000abcd",
    "productId": 3,
    "productName": "Patty",
    "serialNumber": "SN0001",
    "state": "holding",
    "timestamp": 1700000001,
    "zoneNumber": 7
}
)";

// In this layout a new cycle id joins pan and second with ':' instead of '-', and timestamp is
// text. The expiration 1700001200 would be 1700001199 if it came from bin 7's own record.
const char* const kNestedStartTagged = R"({
    "batch": {
        "active": true,
        "expiration": 1700001200,
        "id": "3000000abcd:1700000001"
    },
    "cabinet": {
        "bin": 7,
        "inCabinet": true,
        "serialNumber": "SN0001"
    },
    "event": "holdStart",
    "panId": "3000000abcd",
    "productId": 3,
    "productName": "Patty",
    "timestamp": "1700000001"
}
)";

// Without a pan the id comes from the bin's record: expiry 1700000600500 ms rounds to 1700000601,
// less 600 s gives 1700000001. The time "soon" is no number, so timestamp becomes 0 while the id
// is unaffected. The product name is cut to 32 characters.
const char* const kFlatStartUntagged = R"({
    "batchActive": true,
    "event": "holdStart",
    "eventUuid": "0-1700000001",
    "holdSecondsRemaining": 600,
    "inCabinet": false,
    "location": "Store 42",
    "modelNumber": "JX-20",
    "panId": "0",
    "productId": 1,
    "productName": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
    "serialNumber": "SN0001",
    "state": "holding",
    "timestamp": 0,
    "zoneNumber": 5
}
)";

// An id without a pan keeps the '-' here too. The time goes out as the text it came in, so "soon"
// survives where the flat layout sends 0. Expiration is the record's 1700000600500 ms rounded up
// to 1700000601.
const char* const kNestedStartUntagged = R"({
    "batch": {
        "active": true,
        "expiration": 1700000601,
        "id": "0-1700000001"
    },
    "cabinet": {
        "bin": 5,
        "inCabinet": false,
        "serialNumber": "SN0001"
    },
    "event": "holdStart",
    "panId": "0",
    "productId": 1,
    "productName": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
    "timestamp": "soon"
}
)";

// A negative remaining time is passed on unchanged. The id is the one kept on the pan record, not
// one built from the stop's own time of 1700000000.
const char* const kFlatStopTagged = R"({
    "batchActive": false,
    "event": "holdStop",
    "eventUuid": "3000000abcd-1699998800",
    "holdSecondsRemaining": -5,
    "inCabinet": true,
    "location": "Store 42",
    "modelNumber": "JX-20",
    "panId": "3000000abcd",
    "productId": 3,
    "productName": "Patty",
    "serialNumber": "SN0001",
    "state": "ready",
    "timestamp": 1700000000,
    "zoneNumber": 7
}
)";

// The nested layout reports the kept id as it stands: the '-' made by the flat layout is not
// turned into ':'. The remaining seconds have no field here, so the row's -5 does not appear.
const char* const kNestedStopTagged = R"({
    "batch": {
        "active": false,
        "expiration": 1700001200,
        "id": "3000000abcd-1699998800"
    },
    "cabinet": {
        "bin": 7,
        "inCabinet": true,
        "serialNumber": "SN0001"
    },
    "event": "holdStop",
    "panId": "3000000abcd",
    "productId": 3,
    "productName": "Patty",
    "timestamp": "1700000000"
}
)";

// The id mixes two bins. Bin 7's own record expires at 1700001199, while the 1200 s hold time
// belongs to the Patty recorded in bin 6, which gives 1699999999. Bin 6's expiry would have given
// 1700000000. The zone is bin 6 plus one.
const char* const kFlatStopUntaggedOddBin = R"({
    "batchActive": false,
    "event": "holdStop",
    "eventUuid": "0-1699999999",
    "holdSecondsRemaining": 12,
    "inCabinet": false,
    "location": "Store 42",
    "modelNumber": "JX-20",
    "panId": "0",
    "productId": 3,
    "productName": "Patty",
    "serialNumber": "SN0001",
    "state": "ready",
    "timestamp": 1700000000,
    "zoneNumber": 7
}
)";

// An expiry in the nested layout sends the bin as text, "5", where start and stop send a number.
// Without a pan the expiration is text as well. The batch still counts as active.
const char* const kNestedExpiredUntagged = R"({
    "batch": {
        "active": true,
        "expiration": "1700000001",
        "id": "0-1700000001"
    },
    "cabinet": {
        "bin": "5",
        "inCabinet": false,
        "serialNumber": "SN0001"
    },
    "event": "holdExpired",
    "panId": "0",
    "productId": 1,
    "productName": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
    "timestamp": "1700000000"
}
)";

// With an own pan the expiration is a number again, 1700001200, while the bin remains text.
const char* const kNestedExpiredTagged = R"({
    "batch": {
        "active": true,
        "expiration": 1700001200,
        "id": "3000000abcd-1699998800"
    },
    "cabinet": {
        "bin": "7",
        "inCabinet": true,
        "serialNumber": "SN0001"
    },
    "event": "holdExpired",
    "panId": "3000000abcd",
    "productId": 3,
    "productName": "Patty",
    "timestamp": "1700000000"
}
)";

// An expired hold is still an active batch, and its remaining time is 0. The state is spelled
// "overHolding" here, whereas transferState expects "overholding" for a tray in discard; both are
// compared letter for letter.
const char* const kFlatExpiredTagged = R"({
    "batchActive": true,
    "event": "holdExpired",
    "eventUuid": "3000000abcd-1699998800",
    "holdSecondsRemaining": 0,
    "inCabinet": true,
    "location": "Store 42",
    "modelNumber": "JX-20",
    "panId": "3000000abcd",
    "productId": 3,
    "productName": "Patty",
    "serialNumber": "SN0001",
    "state": "overHolding",
    "timestamp": 1700000000,
    "zoneNumber": 7
}
)";

// A transfer continues the running cycle, so it carries the kept id and the remaining seconds
// handed to the handler. Of the three pan events only this one has a "state" in the flat layout.
const char* const kFlatTransfer = R"({
    "batchActive": true,
    "event": "panTransfer",
    "eventUuid": "3000000abcd-1699998800",
    "holdSecondsRemaining": 1199,
    "inCabinet": true,
    "location": "Store 42",
    "modelNumber": "JX-20",
    "panId": "3000000abcd",
    "productId": 3,
    "productName": "Patty",
    "serialNumber": "SN0001",
    "state": "holding",
    "timestamp": 1700000003,
    "zoneNumber": 7
}
)";

// The event is called "transfer" here and "panTransfer" in the flat layout, so a receiver cannot
// match both layouts by one name.
const char* const kNestedTransfer = R"({
    "batch": {
        "active": true,
        "expiration": 1700001200,
        "id": "3000000abcd-1699998800"
    },
    "cabinet": {
        "bin": 7,
        "inCabinet": true,
        "serialNumber": "SN0001"
    },
    "event": "transfer",
    "panId": "3000000abcd",
    "productId": 3,
    "productName": "Patty",
    "timestamp": "1700000003"
}
)";

// Pan B is ours but has an empty cycle id, and that empty text is sent as it is; no id is derived
// from bin 4's record, which would have given 0-1700000001. Return and removal texts have no
// "state" key.
const char* const kFlatReturnedEnded = R"({
    "batchActive": false,
    "event": "panReturned",
    "eventUuid": "",
    "holdSecondsRemaining": 0,
    "inCabinet": false,
    "location": "Store 42",
    "modelNumber": "JX-20",
    "panId": "1000000beef",
    "productId": 1,
    "productName": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
    "serialNumber": "SN0001",
    "timestamp": 1700000003,
    "zoneNumber": 5
}
)";

// For the same ended pan the nested return expects active true, whereas the nested removal and the
// flat return expect false. The expiration is the pan's own 1699990600, not the 1700000601 of bin
// 4's record.
const char* const kNestedReturnedEnded = R"({
    "batch": {
        "active": true,
        "expiration": 1699990600,
        "id": ""
    },
    "cabinet": {
        "bin": 5,
        "inCabinet": false,
        "serialNumber": "SN0001"
    },
    "event": "panReturned",
    "panId": "1000000beef",
    "productId": 1,
    "productName": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
    "timestamp": "1700000003"
}
)";

// D is not among the own pans, so the id falls back to the record of bin 5, which is empty and
// gives "0-0". The panId is still D's, and the product name is empty.
const char* const kFlatRemovedFlexibleUntagged = R"({
    "batchActive": false,
    "event": "panRemoved",
    "eventUuid": "0-0",
    "holdSecondsRemaining": 0,
    "inCabinet": false,
    "location": "Store 42",
    "modelNumber": "JX-20",
    "panId": "65000000d00d",
    "productId": 101,
    "productName": "",
    "serialNumber": "SN0001",
    "timestamp": 1700000003,
    "zoneNumber": 6
}
)";

// An empty record also gives an expiration of 0, sent as a number instead of being left out.
const char* const kNestedRemovedFlexibleUntagged = R"({
    "batch": {
        "active": false,
        "expiration": 0,
        "id": "0-0"
    },
    "cabinet": {
        "bin": 6,
        "inCabinet": false,
        "serialNumber": "SN0001"
    },
    "event": "panRemoved",
    "panId": "65000000d00d",
    "productId": 101,
    "productName": "",
    "timestamp": "1700000003"
}
)";

const char* const kNestedRemovedEnded = R"({
    "batch": {
        "active": false,
        "expiration": 1699990600,
        "id": ""
    },
    "cabinet": {
        "bin": 5,
        "inCabinet": false,
        "serialNumber": "SN0001"
    },
    "event": "panRemoved",
    "panId": "1000000beef",
    "productId": 1,
    "productName": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
    "timestamp": "1700000003"
}
)";

// Removing a pan does not end its cycle: the batch stays active with 1199 s left and keeps its id.
const char* const kFlatRemovedRunning = R"({
    "batchActive": true,
    "event": "panRemoved",
    "eventUuid": "3000000abcd-1699998800",
    "holdSecondsRemaining": 1199,
    "inCabinet": true,
    "location": "Store 42",
    "modelNumber": "JX-20",
    "panId": "3000000abcd",
    "productId": 3,
    "productName": "Patty",
    "serialNumber": "SN0001",
    "timestamp": 1700000003,
    "zoneNumber": 7
}
)";

// Pans come in ascending order of id (B, A, C), not in the order ownPans() adds them. Bins are
// zero-based here, unlike zoneNumber. Status 0 and 3 count as active, 4 does not. Times round to
// the nearest second: 1699999999499 ms gives 1699999999. C's start is 0 because this layout reads
// the start from '-' ids, and C's id has a ':'.
const char* const kFlatHoldingList = R"({
    "event": "holdingList",
    "holdInfo": [
        {
            "activationTS": 1699990000,
            "batch": {
                "active": false,
                "expiration": 1699990600,
                "id": "",
                "start": 0
            },
            "bin": 4,
            "crc32": 4660,
            "inCabinet": false,
            "panId": "1000000beef",
            "status": 4
        },
        {
            "activationTS": 1700000001,
            "batch": {
                "active": true,
                "expiration": 1700001200,
                "id": "3000000abcd-1699998800",
                "start": 1699998800
            },
            "bin": 7,
            "crc32": 4294967295,
            "inCabinet": true,
            "panId": "3000000abcd",
            "status": 0
        },
        {
            "activationTS": 1699999000,
            "batch": {
                "active": true,
                "expiration": 1699999999,
                "id": "65000000cafe:1700000005",
                "start": 0
            },
            "bin": 2,
            "crc32": 2147483648,
            "inCabinet": true,
            "panId": "65000000cafe",
            "status": 3
        }
    ],
    "location": "Store 42",
    "modelNumber": "JX-20",
    "serialNumber": "SN0001",
    "timestamp": 1700000000700
}
)";

// The start is read from ':' ids here, so C now has 1700000005 and A, whose id has a '-', has 0:
// the reverse of the flat list. The timestamp is the text handed to the handler, not the clock's
// milliseconds, and the cabinet's uuid is added.
const char* const kNestedHoldingList = R"({
    "cabinet": {
        "cabinetUuid": "6f1c2d3e-aaaa-bbbb-cccc-0123456789ab",
        "location": "Store 42",
        "serialNumber": "SN0001"
    },
    "event": "holdingList",
    "holdInfo": [
        {
            "activationTS": 1699990000,
            "batch": {
                "active": false,
                "expiration": 1699990600,
                "id": "",
                "start": 0
            },
            "bin": 4,
            "crc32": 4660,
            "inCabinet": false,
            "panId": "1000000beef",
            "status": 4
        },
        {
            "activationTS": 1700000001,
            "batch": {
                "active": true,
                "expiration": 1700001200,
                "id": "3000000abcd-1699998800",
                "start": 0
            },
            "bin": 7,
            "crc32": 4294967295,
            "inCabinet": true,
            "panId": "3000000abcd",
            "status": 0
        },
        {
            "activationTS": 1699999000,
            "batch": {
                "active": true,
                "expiration": 1699999999,
                "id": "65000000cafe:1700000005",
                "start": 1700000005
            },
            "bin": 2,
            "crc32": 2147483648,
            "inCabinet": true,
            "panId": "65000000cafe",
            "status": 3
        }
    ],
    "timestamp": "1700000001"
}
)";

QStringList textsOf(const QSignalSpy& spy)
{
    QStringList texts;
    // Each spied call is a list of arguments; the event text is the first one of sendKivoInfo.
    for (const QList<QVariant>& call : spy)
        texts << call.at(0).toString();
    return texts;
}

// The hold events among the texts (a hub's own formatter sends others too).
QStringList holdTextsOf(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QString& text : textsOf(spy)) {
        // The prefix matches holdStart, holdStop and holdExpired, and holdingList as well, so a
        // list sent during a test would be counted too.
        if (objectOf(text).value("event").toString().startsWith("hold"))
            texts << text;
    }
    return texts;
}

// Counts lines containing the fragment, not its occurrences: a line that has it twice counts once.
int linesWith(const QStringList& lines, const QString& fragment)
{
    return lines.filter(fragment).size();
}

} // namespace

// One hub is kept between tests because starting it is slow work with queued events. Each test
// therefore fetches it with hub(), wipes it with resetCabinet() and only then places records, pans
// and the layout. Most tests call the handlers of m_kivo directly and compare what sendKivoInfo
// emits; restartAfterStop goes through the hub's own formatter instead.
class tst_KivoHolds : public QObject
{
    Q_OBJECT

private:
    // Declared before the hub, so it is destroyed after it: members go in reverse order.
    BoardTree m_tree;
    std::unique_ptr<CabinetManager> m_hub;
    // The id m_hub was built with; 0 means that none has been built yet.
    int m_hubId = 0;
    // Borrowed, like m_store: both are children of m_hub and die with it. hub() looks them up
    // again after each rebuild, so don't keep copies across a call with another id.
    NFCmanager* m_nfc = nullptr;
    ConfigurationManager* m_store = nullptr;
    // A formatter of this test's own on the hub's managers: it has had no power-on
    // report, and nothing but the test calls it.
    std::unique_ptr<JexKivo> m_kivo;

    // Returns the running hub if it has the wanted id, otherwise replaces it. State left by
    // earlier tests is not cleared here, which is why each test calls resetCabinet() next.
    CabinetManager* hub(int uiId)
    {
        if (m_hubId == uiId)
            return m_hub.get();
        // The formatter holds plain pointers to the old hub's managers, so it has to go before the
        // hub does.
        m_kivo.reset();
        m_hub.reset();
        // Without fake mode no reader answers, so no tag analysis runs behind the test.
        m_hub.reset(new CabinetManager(0, uiId, QStringList{ "jex" }));
        m_hubId = uiId;
        quickStartUp(m_hub.get());
        // Only a warning, because QVERIFY returns without a value and cannot be used in a function
        // that returns a pointer. If the wait times out, the test goes on with a hub that has not
        // restored its holds.
        if (!QTest::qWaitFor([this] { return m_hub->get_holdRestoreReady(); }, kEventWaitMs))
            qWarning() << "hub start-up did not reach the hold restore";
        m_nfc = m_hub->findChild<NFCmanager*>();
        m_store = m_hub->findChild<ConfigurationManager*>();
        // These four values appear word for word in the expected texts, and noEventTextIsLogged()
        // searches the log for the first three; change them together.
        m_store->set_modelNumber(QStringLiteral("JX-20"));
        m_store->set_serialNumber(QStringLiteral("SN0001"));
        m_store->set_storeNumber(QStringLiteral("Store 42"));
        m_store->set_uuidNumber(QStringLiteral("6f1c2d3e-aaaa-bbbb-cccc-0123456789ab"));
        // Made anew with each hub, after the managers have been found, so its pointers match the
        // hub that is running.
        m_kivo.reset(new JexKivo);
        m_kivo->setManagers(m_store, m_hub->findChild<MenuManager*>(),
                            m_hub->findChild<DayPartManager*>(), m_hub->findChild<Translator*>());
        m_kivo->setHoldingSources(m_hub.get(), m_nfc);
        return m_hub.get();
    }

    // A clean cabinet: no own pans, no pan in any bin, empty records, pan messages on.
    void resetCabinet(CabinetManager* h)
    {
        // Events still queued by the previous test are handled first; later they would change the
        // fresh state or reach a new spy. A failure here returns from this helper only, and the
        // calling test carries on until its next check.
        QVERIFY(postedEventsHandled());
        // The map holds plain pointers made by own(), so the tags are deleted before the map is
        // cleared. Tag pointers from an earlier test are invalid from here on.
        qDeleteAll(m_nfc->ownedTags);
        m_nfc->ownedTags.clear();
        for (int bin = 0; bin < NFCmanager::maxBins; ++bin)
            m_nfc->setUidInBin(quint8(bin), 0);
        // The count depends on the hub, 10 bins for id 32 and 6 for id 21, so it is asked for
        // instead of fixed.
        for (int bin = 0; bin < h->get_traysPerCabinet(); ++bin)
            setRecord(bin, 0, 0);
        // Undoes panMessagesDisabled(). The flat layout below is likewise just the default, so a
        // test that wants the nested one must set the type after this call.
        m_store->set_panMessagesEnable(true);
        m_store->set_iotType(QStringLiteral("KWO_KIVO"));
        // The clock is frozen for the whole process, not for one hub; cleanupTestCase() gives the
        // system clock back.
        HoldClock::setFrozenTo(QDateTime::fromMSecsSinceEpoch(kNowMs, Qt::UTC));
    }

    // Goes through the hub's normal update, which may queue events of its own. Product 0 with
    // expiry 0 is what the tests use for an empty bin, and the activity is the same in that case.
    void setRecord(int bin, int productId, qint64 expiryMs)
    {
        trayInfo record;
        record.trayNumber = quint8(bin);
        record.activity = HOLD_ACTIVITY_STARTED;
        record.productId = productId;
        record.expiry = expiryMs;
        m_hub->updateTrayBarHoldingInfo(record);
    }

    // Fries (600 s) in bin 4, the two-bin Patty (1200 s) recorded in bin 6 only.
    void placeProducts()
    {
        // The half second makes rounding visible: the expiry counts as 1700000601, so the hold
        // started at 1700000001 and not at 1700000000.
        setRecord(4, 1, Q_INT64_C(1700000600500));
        setRecord(6, 3, Q_INT64_C(1700001200000));
        // Bin 7 has no product and expires one second before bin 6. The expected texts can so tell
        // which of the two records a value was taken from.
        setRecord(7, 0, Q_INT64_C(1700001199000));
    }

    // Adds a pan to the own pans and hands the tag to that map; resetCabinet() deletes it. The
    // position is only written on the tag. No reader reports the pan in the bin until a test calls
    // setUidInBin() as well.
    NfcTagItem2* own(quint64 uid, int bin, bool seen, quint8 status, qint64 expiryMs,
                     qint64 activationMs, quint32 crc, const QString& cycleId)
    {
        auto* tag = new NfcTagItem2;
        tag->setUid(uid);
        tag->setPosition(quint8(bin));
        tag->setSeenInCabinet(seen);
        tag->setHoldStatus(status);
        tag->setExpTime(expiryMs);
        tag->setActivationTimeStamp(activationMs);
        tag->setCrc32(crc);
        tag->setBatchId(cycleId);
        m_nfc->ownedTags.insert(uid, tag);
        return tag;
    }

    // The milliseconds sit on both sides of the rounding limit: 600 and 700 go up, 400 and 499 go
    // down. The checksums of A and C have the top bit set, so a signed conversion would show as a
    // negative number in the holding list.
    void ownPans()
    {
        own(kPanA, 7, true, 0, Q_INT64_C(1700001199600), kNowMs, 0xFFFFFFFFu, kCycleA);
        own(kPanB, 4, false, 4, Q_INT64_C(1699990600000), Q_INT64_C(1699990000400), 0x1234u,
            QString());
        own(kPanC, 2, true, 3, Q_INT64_C(1699999999499), Q_INT64_C(1699999000000), 0x80000000u,
            QStringLiteral("65000000cafe:1700000005"));
    }

    void setTrayState(int bin, int state)
    {
        TrayStateSource tray(bin);
        // Sender and hub are in the test's thread, so the emit calls updateTrayStates() directly
        // and has finished before the local tray is destroyed.
        connect(&tray, &TrayStateSource::stateChanged, m_hub.get(),
                &CabinetManager::updateTrayStates);
        emit tray.stateChanged(state);
    }

    // An event name other than the first two is treated as an expiry, so a typing error in a data
    // row would not be noticed here. The remaining time reaches the stop handler alone.
    void callHoldHandler(const QString& event, const QString& timeStamp, const QString& name,
                         const QString& pan, int bin, int remaining)
    {
        if (event == "holdStart")
            m_kivo->handle_event_holdStart(timeStamp, name, pan, bin, QStringLiteral("auto"));
        else if (event == "holdStop")
            m_kivo->handle_event_holdStop(timeStamp, name, pan, bin, QStringLiteral("manual"),
                                          remaining);
        else
            m_kivo->handle_event_holdExpired(timeStamp, name, pan, bin);
    }

    // As above, an unknown name ends in the last branch, the removal. Unlike the hold handlers
    // these take the time in milliseconds and the pan as a number.
    void callPanHandler(const QString& event, qint64 timeStamp, int bin, quint64 pan,
                        int remaining)
    {
        if (event == "transfer")
            m_kivo->handle_event_transfer(timeStamp, bin, pan, remaining);
        else if (event == "panReturned")
            m_kivo->handle_event_panReturned(timeStamp, bin, pan, remaining);
        else
            m_kivo->handle_event_panRemoved(timeStamp, bin, pan, remaining);
    }

private slots:
    void initTestCase()
    {
        // Lets a trayInfo be carried by queued connections, which must copy their arguments.
        qRegisterMetaType<trayInfo>("trayInfo");
        // The tree and the port have to be ready before the first call of hub(), since the hub
        // reads its surroundings while starting.
        QVERIFY(kivorig::prepareHubTree(m_tree, kMorning));
        NFCmanager::setNetworkPort(freePort(47655));
    }

    void cleanupTestCase()
    {
        // Same order as in hub(): the formatter goes before the managers it points to. The hub is
        // taken down here, while the application object still exists.
        m_kivo.reset();
        m_hub.reset();
        HoldClock::useSystemClock();
    }

    void holdEvents_data()
    {
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("timeStamp");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pan");
        QTest::addColumn<int>("bin");
        QTest::addColumn<int>("remaining");
        // An empty text means that nothing may be sent at all.
        QTest::addColumn<QString>("expected");

        // The iotType selects the layout: KWO_KIVO gives the flat one, KWO_BRVAWS the nested one.
        const QString flat = "KWO_KIVO";
        const QString nested = "KWO_BRVAWS";
        const QString fries = kivorig::fortyCharacterName;
        QTest::newRow("flat start, own pan, odd bin of a two-bin product")
            << flat << "holdStart" << "1700000001" << "Patty" << "3000000abcd" << 7 << 0
            << kFlatStartTagged;
        QTest::newRow("nested start, own pan, odd bin of a two-bin product")
            << nested << "holdStart" << "1700000001" << "Patty" << "3000000abcd" << 7 << 0
            << kNestedStartTagged;
        QTest::newRow("flat start without a pan, time not a number")
            << flat << "holdStart" << "soon" << fries << "0" << 4 << 0 << kFlatStartUntagged;
        QTest::newRow("nested start without a pan, time not a number")
            << nested << "holdStart" << "soon" << fries << "0" << 4 << 0
            << kNestedStartUntagged;
        // The id is read as a number and printed again, so capitals and the leading zero
        // disappear: 03000000ABCD is found as pan A and reported as 3000000abcd.
        QTest::newRow("flat stop, own pan in capitals")
            << flat << "holdStop" << "1700000000" << "Patty" << "03000000ABCD" << 7 << -5
            << kFlatStopTagged;
        QTest::newRow("nested stop keeps the flat cycle id")
            << nested << "holdStop" << "1700000000" << "Patty" << "3000000abcd" << 7 << -5
            << kNestedStopTagged;
        QTest::newRow("flat stop without a pan, odd bin")
            << flat << "holdStop" << "1700000000" << "Patty" << "0" << 7 << 12
            << kFlatStopUntaggedOddBin;
        // D is a valid id but not in the own pans, so there is no record to take a cycle id from
        // and the stop is dropped. Pan "0" is a different case: it means no pan, and the stop is
        // sent.
        QTest::newRow("flat stop of a pan that is not ours")
            << flat << "holdStop" << "1700000000" << fries << "65000000d00d" << 4 << 0 << "";
        QTest::newRow("nested stop of a pan that is not ours")
            << nested << "holdStop" << "1700000000" << fries << "65000000d00d" << 4 << 0 << "";
        QTest::newRow("nested expiry without a pan")
            << nested << "holdExpired" << "1700000000" << fries << "0" << 4 << 0
            << kNestedExpiredUntagged;
        QTest::newRow("nested expiry, own pan")
            << nested << "holdExpired" << "1700000000" << "Patty" << "3000000abcd" << 7 << 0
            << kNestedExpiredTagged;
        QTest::newRow("flat expiry, own pan")
            << flat << "holdExpired" << "1700000000" << "Patty" << "3000000abcd" << 7 << 0
            << kFlatExpiredTagged;
    }

    // None of them waits for the power-on report.
    void holdEvents()
    {
        QFETCH(QString, iotType);
        QFETCH(QString, event);
        QFETCH(QString, timeStamp);
        QFETCH(QString, name);
        QFETCH(QString, pan);
        QFETCH(int, bin);
        QFETCH(int, remaining);
        QFETCH(QString, expected);

        CabinetManager* h = hub(32);
        resetCabinet(h);
        placeProducts();
        ownPans();
        // Has to follow resetCabinet(), which sets the flat type.
        m_store->set_iotType(iotType);
        QSignalSpy sent(m_kivo.get(), &JexKivo::sendKivoInfo);
        callHoldHandler(event, timeStamp, name, pan, bin, remaining);
        // The formatter has not reported power-on, yet it neither reports it now nor keeps the
        // event back for later.
        QVERIFY(!m_kivo->powerOnSent());
        QCOMPARE(m_kivo->heldBackCount(), 0);
        // Comparing whole lists also catches a second text, not just a wrong first one.
        QCOMPARE(textsOf(sent), expected.isEmpty() ? QStringList() : QStringList{ expected });
    }

    // The start's cycle id goes on the pan's record; the flat layout saves the pan table
    // with it, the nested one leaves the table to its next save.
    void holdStartKeepsCycleId_data()
    {
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<QString>("cycleId");
        QTest::addColumn<bool>("saved");
        QTest::newRow("flat") << "KWO_KIVO" << "3000000abcd-1700000001" << true;
        QTest::newRow("nested") << "KWO_BRVAWS" << "3000000abcd:1700000001" << false;
    }

    void holdStartKeepsCycleId()
    {
        QFETCH(QString, iotType);
        QFETCH(QString, cycleId);
        QFETCH(bool, saved);

        CabinetManager* h = hub(32);
        resetCabinet(h);
        placeProducts();
        ownPans();
        m_store->set_iotType(iotType);
        // A table saved by an earlier test would look like a save made by this start, so the file
        // is removed first.
        QFile::remove(NFCmanager::panTableFile);
        m_kivo->handle_event_holdStart("1700000001", "Patty", "3000000abcd", 7, "auto");
        QCOMPARE(m_nfc->viewTagInfo2(kPanA)->getBatchId(), cycleId);

        QFile file(NFCmanager::panTableFile);
        // The handler has returned and no events were processed in between, so a save in the flat
        // layout must happen inside the call.
        QCOMPARE(file.exists(), saved);
        if (saved) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            PanTable table;
            // The file is decoded, not just found, to prove that the new id was set before the
            // table was written; the other order would save A's old id.
            QVERIFY(PanTable::decode(file.readAll(), table));
            QStringList ids;
            for (const NfcTagItem2& record : qAsConst(table.records))
                ids << record.getBatchId();
            QVERIFY2(ids.contains(cycleId), qPrintable(ids.join(',')));
        }

        // Later events of the cycle report it, whatever the layout by then.
        m_store->set_iotType(iotType == "KWO_KIVO" ? "KWO_BRVAWS" : "KWO_KIVO");
        QSignalSpy sent(m_kivo.get(), &JexKivo::sendKivoInfo);
        // The layout has been switched by now, so a flat id is reported in the nested layout and
        // the other way round. Neither the stop nor the removal may clear or rewrite it.
        m_kivo->handle_event_holdStop("1700000100", "Patty", "3000000abcd", 7, "manual", 1100);
        m_kivo->handle_event_panRemoved(kPanEventMs, 7, kPanA, 1100);
        QCOMPARE(sent.count(), 2);
        for (const QString& text : textsOf(sent)) {
            const QJsonObject event = objectOf(text);
            // Only the flat layout has eventUuid at the top level; the nested one has the id
            // inside batch.
            const QString reported = event.contains("eventUuid")
                ? event.value("eventUuid").toString()
                : event.value("batch").toObject().value("id").toString();
            QCOMPARE(reported, cycleId);
        }
    }

    // The untagged id is the hold's start second: the record's expiry rounded to the
    // nearest second, less the full hold time of the bin's product.
    void untaggedCycleId_data()
    {
        QTest::addColumn<int>("bin");
        QTest::addColumn<int>("productId");
        QTest::addColumn<qint64>("expiryMs");
        QTest::addColumn<QString>("expected");
        // 1700000600499 rounds to 1700000600, less Fries' 600 s is 1700000000. One millisecond
        // more, in the next row, moves the id by a full second.
        QTest::newRow("499 ms rounds down") << 4 << 1 << Q_INT64_C(1700000600499) << "0-1700000000";
        QTest::newRow("500 ms rounds up") << 4 << 1 << Q_INT64_C(1700000600500) << "0-1700000001";
        // Bin 7 has product 0 itself, so the 1200 s come from the Patty in bin 6: 1700001200 less
        // 1200 is 1700000000.
        QTest::newRow("odd bin takes the two-bin product below")
            << 7 << 0 << Q_INT64_C(1700001200000) << "0-1700000000";
        QTest::newRow("no product, no hold") << 2 << 0 << Q_INT64_C(0) << "0-0";
    }

    void untaggedCycleId()
    {
        QFETCH(int, bin);
        QFETCH(int, productId);
        QFETCH(qint64, expiryMs);
        QFETCH(QString, expected);
        CabinetManager* h = hub(32);
        resetCabinet(h);
        placeProducts();
        // Replaces one record on top of placeProducts(), which the bin 7 row needs for its Patty
        // in bin 6.
        setRecord(bin, productId, expiryMs);
        QCOMPARE(m_kivo->getEventUuidNoNfcTag(h->getTrayInfo(bin)), expected);
    }

    void panEvents_data()
    {
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("bin");
        QTest::addColumn<quint64>("pan");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<QString>("expected");

        const QString flat = "KWO_KIVO";
        const QString nested = "KWO_BRVAWS";
        QTest::newRow("flat transfer into the odd bin of a two-bin product")
            << flat << "transfer" << 7 << kPanA << 1199 << kFlatTransfer;
        QTest::newRow("nested transfer into the odd bin of a two-bin product")
            << nested << "transfer" << 7 << kPanA << 1199 << kNestedTransfer;
        QTest::newRow("flat return of an ended hold")
            << flat << "panReturned" << 4 << kPanB << 0 << kFlatReturnedEnded;
        QTest::newRow("nested return of an ended hold")
            << nested << "panReturned" << 4 << kPanB << 0 << kNestedReturnedEnded;
        QTest::newRow("flat removal of a flexible pan that is not ours")
            << flat << "panRemoved" << 5 << kPanD << 0 << kFlatRemovedFlexibleUntagged;
        QTest::newRow("nested removal of a flexible pan that is not ours")
            << nested << "panRemoved" << 5 << kPanD << 0 << kNestedRemovedFlexibleUntagged;
        QTest::newRow("nested removal of an ended hold")
            << nested << "panRemoved" << 4 << kPanB << 0 << kNestedRemovedEnded;
        QTest::newRow("flat removal of a running hold")
            << flat << "panRemoved" << 7 << kPanA << 1199 << kFlatRemovedRunning;
    }

    void panEvents()
    {
        QFETCH(QString, iotType);
        QFETCH(QString, event);
        QFETCH(int, bin);
        QFETCH(quint64, pan);
        QFETCH(int, remaining);
        QFETCH(QString, expected);

        CabinetManager* h = hub(32);
        resetCabinet(h);
        placeProducts();
        ownPans();
        // State 7 is one that transferState() maps to "holding". It is set on bin 6 although the
        // transfer rows name bin 7, because bin 6 is the one reported, as zone 7.
        setTrayState(6, 7);
        m_store->set_iotType(iotType);
        QSignalSpy sent(m_kivo.get(), &JexKivo::sendKivoInfo);
        callPanHandler(event, kPanEventMs, bin, pan, remaining);
        QVERIFY(!m_kivo->powerOnSent());
        QCOMPARE(m_kivo->heldBackCount(), 0);
        QCOMPARE(textsOf(sent), QStringList{ expected });
    }

    // The state of the bin a pan was moved into, in the flat layout only.
    void transferState_data()
    {
        QTest::addColumn<int>("trayState");
        QTest::addColumn<QString>("expected");
        // The numbers are tray states as the hub receives them. Two of them share "holding", and 5
        // and 0 both end as "off".
        QTest::newRow("preheating") << 3 << "preheating";
        QTest::newRow("ready") << 4 << "ready";
        QTest::newRow("standard") << 6 << "holding";
        QTest::newRow("warning") << 7 << "holding";
        QTest::newRow("discard") << 8 << "overholding";
        QTest::newRow("waiting") << 9 << "unready";
        QTest::newRow("state 5") << 5 << "off";
        QTest::newRow("null") << 0 << "off";
    }

    void transferState()
    {
        QFETCH(int, trayState);
        QFETCH(QString, expected);
        CabinetManager* h = hub(32);
        resetCabinet(h);
        ownPans();
        // Bin 2 is even and has no product in this test, so no pairing of bins can shift the state
        // to a neighbour.
        setTrayState(2, trayState);
        QSignalSpy sent(m_kivo.get(), &JexKivo::sendKivoInfo);
        m_kivo->handle_event_transfer(kPanEventMs, 2, kPanC, 10);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(objectOf(textsOf(sent).at(0)).value("state").toString(), expected);
    }

    // With pan messages off only the transfer goes out.
    void panMessagesDisabled()
    {
        for (const QString& type : { QStringLiteral("KWO_KIVO"), QStringLiteral("KWO_BRVAWS") }) {
            CabinetManager* h = hub(32);
            resetCabinet(h);
            placeProducts();
            ownPans();
            m_store->set_iotType(type);
            // Must come after resetCabinet(), which turns the messages on again in each round.
            m_store->set_panMessagesEnable(false);
            QSignalSpy sent(m_kivo.get(), &JexKivo::sendKivoInfo);
            m_kivo->handle_event_panRemoved(kPanEventMs, 7, kPanA, 5);
            m_kivo->handle_event_panReturned(kPanEventMs, 7, kPanA, 5);
            m_kivo->handle_event_transfer(kPanEventMs, 7, kPanA, 5);
            // The transfer is called last, so the count also proves that the two calls before it
            // sent nothing, even with a valid own pan.
            QCOMPARE(sent.count(), 1);
            QCOMPARE(objectOf(textsOf(sent).at(0)).value("event").toString(),
                     QString(type == "KWO_KIVO" ? "panTransfer" : "transfer"));
        }
    }

    void holdingList_data()
    {
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<QString>("expected");
        QTest::newRow("flat: milliseconds, start from '-' ids")
            << "KWO_KIVO" << kFlatHoldingList;
        QTest::newRow("nested: the signal's text, start from ':' ids")
            << "KWO_BRVAWS" << kNestedHoldingList;
    }

    void holdingList()
    {
        QFETCH(QString, iotType);
        QFETCH(QString, expected);
        CabinetManager* h = hub(32);
        resetCabinet(h);
        // No products are placed: the whole list comes from the pan records, not from the records
        // of the bins.
        ownPans();
        m_store->set_iotType(iotType);
        QSignalSpy sent(m_kivo.get(), &JexKivo::sendKivoInfo);
        // The argument is one second off the truncated clock, so the two layouts show their
        // source: the flat list has the clock's 1700000000700, the nested one this text.
        m_kivo->handle_event_holdingListChange("1700000001");
        QCOMPARE(textsOf(sent), QStringList{ expected });
    }

    void emptyHoldingList()
    {
        CabinetManager* h = hub(32);
        resetCabinet(h);
        QSignalSpy sent(m_kivo.get(), &JexKivo::sendKivoInfo);
        m_kivo->handle_event_holdingListChange("1700000001");
        QCOMPARE(sent.count(), 1);
        const QJsonValue holdInfo = objectOf(textsOf(sent).at(0)).value("holdInfo");
        // The key has to be there as an empty array; a missing key would also give size 0 in the
        // next check.
        QVERIFY(holdInfo.isArray());
        QCOMPARE(holdInfo.toArray().size(), 0);
    }

    // The cloud ended A's cycle and asked for a new one: the hub's own formatter reports
    // the stop (truncated second), starts the full hold again in A's bin and reports the
    // start with a new cycle id (rounded second).
    void restartAfterStop()
    {
        CabinetManager* h = hub(32);
        resetCabinet(h);
        placeProducts();
        // An ended hold: status 4 and an expiry one second ago. The old cycle id stays on the tag
        // because the stop still has to report it.
        NfcTagItem2* tag = own(kPanA, 6, true, 4, kNowMs - 1000, kNowMs - 1000, 1, kCycleA);
        // The restart requires the pan to be in its bin at that moment, and own() only writes the
        // position on the tag.
        m_nfc->setUidInBin(6, kPanA);
        tag->setRestartRequested(true);
        // The hub is connected to its own formatter, not to m_kivo, and this test follows the full
        // path from the hub's stop signal to the new hold.
        auto* kivo = h->findChild<JexKivo*>();
        QVERIFY(kivo);
        // What the records queued is sent before the spy starts counting.
        QVERIFY(postedEventsHandled());
        QSignalSpy sent(kivo, &JexKivo::sendKivoInfo);

        h->sendHoldStoppedEventToDbus(6, kPanA, QStringLiteral("auto"), 0);
        // The new hold's start arrives through the event loop, so the test waits for both texts
        // instead of counting at once.
        QTRY_COMPARE(holdTextsOf(sent).size(), 2);
        const QJsonObject stop = objectOf(holdTextsOf(sent).at(0));
        const QJsonObject start = objectOf(holdTextsOf(sent).at(1));
        QCOMPARE(stop.value("event").toString(), QString("holdStop"));
        // The stop must be formatted before the restart replaces the id; otherwise it would close
        // the new cycle instead of the old one.
        QCOMPARE(stop.value("eventUuid").toString(), QString(kCycleA));
        QCOMPARE(stop.value("timestamp").toVariant().toLongLong(), Q_INT64_C(1700000000));
        QCOMPARE(start.value("event").toString(), QString("holdStart"));
        // The id takes the start's rounded second. One clock reading of 1700000000.700 thus gives
        // 1700000000 for the stop and 1700000001 for the start, which keeps the two apart.
        QCOMPARE(start.value("eventUuid").toString(), QString("3000000abcd-1700000001"));
        QCOMPARE(start.value("timestamp").toVariant().toLongLong(), Q_INT64_C(1700000001));
        QCOMPARE(start.value("holdSecondsRemaining").toInt(), 1200);

        // Clearing the request matters: left set, the next stop of this pan would start another
        // hold.
        QVERIFY(!tag->getRestartRequested());
        QCOMPARE(tag->getBatchId(), QString("3000000abcd-1700000001"));
        QCOMPARE(int(tag->getHoldStatus()), 0);
        QCOMPARE(tag->getActivationTimeStamp(), kNowMs);
        // Milliseconds are kept on the tag: 1700000000700 plus 1200000 is 1700001200700. Rounding
        // happens only when a text is made.
        QCOMPARE(tag->getExpTime(), kNowMs + 1200 * 1000);
        QCOMPARE(h->getTrayPtr(6)->get_panId(), kPanA);
        // The queued stop and start have run their course: no third text.
        QVERIFY(postedEventsHandled());
        QCOMPARE(holdTextsOf(sent).size(), 2);
    }

    // A pan that has left its bin by the time of the restart starts nothing there: the
    // bin may hold another pan by now.
    void restartOfPanThatLeftItsBin_data()
    {
        QTest::addColumn<quint64>("inBin");
        QTest::newRow("empty bin") << quint64(0);
        QTest::newRow("another pan's bin") << kPanC;
    }

    void restartOfPanThatLeftItsBin()
    {
        QFETCH(quint64, inBin);
        CabinetManager* h = hub(32);
        resetCabinet(h);
        placeProducts();
        // The tag still names bin 6, but the pan is not seen there; the next line puts nothing or
        // pan C in the bin.
        NfcTagItem2* tag = own(kPanA, 6, false, 4, kNowMs - 1000, kNowMs - 1000, 1, kCycleA);
        m_nfc->setUidInBin(6, inBin);
        tag->setRestartRequested(true);
        // Taken beforehand because the check is that the tray's pan id does not change, whatever
        // it was.
        const quint64 trayPan = h->getTrayPtr(6)->get_panId();
        QSignalSpy sent(m_kivo.get(), &JexKivo::sendKivoInfo);
        QSignalSpy started(h, &CabinetManager::event_holdStarted);
        QStringList lines;
        logcapture::install(&lines, false);
        m_kivo->handle_event_holdStop("1700000000", "Patty", "3000000abcd", 6, "auto", 0);
        logcapture::remove();

        // The stop itself is still reported; just the restart is left out.
        QCOMPARE(sent.count(), 1);
        QCOMPARE(objectOf(textsOf(sent).at(0)).value("event").toString(), QString("holdStop"));
        QCOMPARE(started.count(), 0);
        // The request is used up even though no hold began, so it cannot fire later when the pan
        // turns up in some bin. Status and cycle id stay those of the ended hold.
        QVERIFY(!tag->getRestartRequested());
        QCOMPARE(int(tag->getHoldStatus()), 4);
        QCOMPARE(tag->getBatchId(), QString(kCycleA));
        QCOMPARE(h->getTrayPtr(6)->get_panId(), trayPan);
        QCOMPARE(linesWith(lines, "no new hold"), 1);
        QCOMPARE(lines.size(), 1);
    }

    // Bins from outside the cabinet: one log line and nothing sent.
    void binOutsideCabinet_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("bin");
        for (const char* event : { "holdStart", "holdStop", "holdExpired", "transfer",
                                   "panReturned", "panRemoved" }) {
            // Valid bins are 0 to 9 on this hub, so 10 is the first one past the end. Six events
            // with four bins each make 24 rows.
            QTest::newRow(qPrintable(QString(event) + " at the bin count")) << event << 10;
            QTest::newRow(qPrintable(QString(event) + " at 19")) << event << 19;
            QTest::newRow(qPrintable(QString(event) + " below 0")) << event << -1;
            QTest::newRow(qPrintable(QString(event) + " at 200")) << event << 200;
        }
    }

    void binOutsideCabinet()
    {
        QFETCH(QString, event);
        QFETCH(int, bin);
        CabinetManager* h = hub(32);
        resetCabinet(h);
        // Pan A is known, so an event can be dropped here only because of its bin, not because of
        // its pan.
        ownPans();
        QSignalSpy sent(m_kivo.get(), &JexKivo::sendKivoInfo);
        QStringList lines;
        logcapture::install(&lines, false);
        if (event.startsWith("hold"))
            callHoldHandler(event, "1700000000", "Patty", "3000000abcd", bin, 0);
        else
            callPanHandler(event, kPanEventMs, bin, kPanA, 0);
        logcapture::remove();
        QCOMPARE(sent.count(), 0);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.at(0).contains("outside the cabinet"), qPrintable(lines.at(0)));
    }

    // The log tells which event was dropped, never what it would have said.
    void noEventTextIsLogged()
    {
        for (const QString& type : { QStringLiteral("KWO_KIVO"), QStringLiteral("KWO_BRVAWS") }) {
            CabinetManager* h = hub(32);
            resetCabinet(h);
            placeProducts();
            ownPans();
            m_store->set_iotType(type);
            QStringList lines;
            // Capture starts after the set-up, so lines from resetting the cabinet are not
            // examined.
            logcapture::install(&lines, true);
            m_kivo->handle_event_holdStart("1700000001", "Patty", "3000000abcd", 7, "auto");
            m_kivo->handle_event_holdStop("1700000001", "Patty", "3000000abcd", 7, "auto", 0);
            m_kivo->handle_event_holdExpired("1700000001", "Patty", "0", 4);
            m_kivo->handle_event_transfer(kPanEventMs, 7, kPanA, 0);
            m_kivo->handle_event_panReturned(kPanEventMs, 7, kPanA, 0);
            m_kivo->handle_event_panRemoved(kPanEventMs, 7, kPanA, 0);
            m_kivo->handle_event_holdingListChange("1700000001");
            logcapture::remove();
            for (const QString& line : qAsConst(lines)) {
                // A brace or a quoted key would betray a whole event text; the other three are the
                // cabinet's identity values set in hub().
                for (const char* part : { "{", "\"event\"", "SN0001", "Store 42", "JX-20" })
                    QVERIFY2(!line.contains(part), qPrintable(line));
            }
        }
    }

    // Without NFC: a stop for a pan id sends nothing, the bins of a two-bin product are
    // paired for hold, return and removal events but not for a transfer.
    void cabinetWithoutNfc()
    {
        // Another id, so hub() takes down the hub used so far and starts a new one. Pointers into
        // the old hub are invalid after this line.
        CabinetManager* h = hub(21);
        QVERIFY(!h->get_nfcEnabled());
        QCOMPARE(h->get_traysPerCabinet(), 6);
        resetCabinet(h);
        // Here both bins of the pair carry the product, unlike placeProducts(), which records it
        // in the lower bin alone.
        setRecord(4, 3, Q_INT64_C(1700001200000));
        setRecord(5, 3, Q_INT64_C(1700001200000));
        QSignalSpy sent(m_kivo.get(), &JexKivo::sendKivoInfo);

        m_kivo->handle_event_holdStop("1700000000", "Patty", "3000000abcd", 5, "manual", 3);
        // Checked before the other calls, so the total of 4 below belongs to the four that follow.
        QCOMPARE(sent.count(), 0);
        m_kivo->handle_event_holdStop("1700000000", "Patty", "0", 5, "manual", 3);
        m_kivo->handle_event_holdStart("1700000000", "Patty", "0", 5, "manual");
        m_kivo->handle_event_transfer(kPanEventMs, 5, kPanA, 3);
        m_kivo->handle_event_panReturned(kPanEventMs, 5, kPanA, 3);
        QCOMPARE(sent.count(), 4);
        QList<int> zones;
        for (const QString& text : textsOf(sent))
            zones << objectOf(text).value("zoneNumber").toInt();
        // A zone is the bin plus one. Called for bin 5, stop, start and transfer report 6; the
        // return reports 5, the zone of bin 4, the lower one of the pair.
        QCOMPARE(zones, (QList<int>{ 6, 6, 6, 5 }));
        // The record's expiry of 1700001200 less Patty's 1200 s.
        QCOMPARE(objectOf(textsOf(sent).at(0)).value("eventUuid").toString(),
                 QString("0-1700000000"));
    }
};

// Supplies the application object and event loop that the queued events and timed waits depend on.
// The moc file below is included because the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(tst_KivoHolds)
#include "tst_kivoholds.moc"
