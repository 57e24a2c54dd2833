// Holds the cloud ends or restarts and the holding lists other cabinets send through it,
// on a real hub with its pan registry: the refusals and their commandError texts, which
// bin timers stop, the restart request, the received-lists table with its clock offset,
// its bounds and the half-second rule, and the restart carried through the hub's own
// formatter to a new hold.
#include "kivorig.h"
#include "cabinetmanager.h"
#include "nfcmanager.h"
#include "nfctagitem2.h"
#include "traybarsc.h"
#include "common/freeport.h"
#include "common/logcapture.h"
#include "common/postedevents.h"
#include "common/quickstartup.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>

using kivorig::eventsOf;

namespace {

// The 700 ms past the second make rounding visible: a hold started at this time gets a cycle id
// ending in 1700000001, not 1700000000.
constexpr qint64 kNowMs = kivorig::kNowMs; // 1700000000.700 s
constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();

// Fries (code 1, 600 s) hold in bins 4 and 5; P is ours in bin 4, Q ours in bin 5; R is
// nobody's.
constexpr quint64 kPanP = Q_UINT64_C(0x01000000beef);
constexpr quint64 kPanQ = Q_UINT64_C(0x01000000f00d);
constexpr quint64 kPanR = Q_UINT64_C(0x0100000000aa);
// The pan id in small hexadecimal digits without its leading zero, a '-' and a start second. That
// second is not the activation time holdP() sets (1699999900.7), so a cycle is found by the text
// stored as batch id and not by one worked out from the activation time.
const char* const kCycleP = "1000000beef-1699999000";
const char* const kMorning = "1,1,1,1,1,1,3,3,1,1";
const char* const kSerial = "SN0001";
const char* const kUuid = "6f1c2d3e-aaaa-bbbb-cccc-0123456789ab";
const char* const kStore = "Store 42";

// The time stamp is a QJsonValue rather than an integer, so rows can also send text or a number
// too large for 32 bits. The pan goes in as given, which lets a row send one that is not
// hexadecimal.
QJsonObject resetMessage(const QString& command, const QString& serial, const QString& uuid,
                         const QString& pan, const QString& batch, const QJsonValue& timeStamp)
{
    return { { "event", command },
             { "timestamp", timeStamp },
             { "cabinet", QJsonObject{ { "serialNumber", serial }, { "cabinetUuid", uuid } } },
             { "batch", QJsonObject{ { "id", batch } } },
             { "panId", pan } };
}

// One element of holdInfo. Times are in whole seconds, unlike the milliseconds of the message's
// own time stamp, and the expiry lies 600 s after the start.
QJsonObject entry(const QString& pan, qint64 activationSeconds, int bin = 3)
{
    return { { "panId", pan },
             { "status", 0 },
             { "bin", bin },
             { "inCabinet", true },
             { "crc32", 4660 },
             { "activationTS", activationSeconds },
             { "batch", QJsonObject{ { "id", pan + "-" + QString::number(activationSeconds) },
                                     { "expiration", activationSeconds + 600 } } } };
}

// A holding list in the layout of the IoT type: flat has serial and store at the top.
QJsonObject holdingList(bool flat, const QString& serial, const QJsonValue& holdInfo,
                        const QJsonValue& timeStamp = QJsonValue(double(kNowMs)),
                        const QString& store = kStore)
{
    QJsonObject list{ { "event", "holdingList" }, { "timestamp", timeStamp },
                      { "holdInfo", holdInfo } };
    if (flat) {
        list.insert("serialNumber", serial);
        list.insert("location", store);
    } else {
        // In this layout nothing but event, timestamp and holdInfo stays at the top, so a reader
        // expecting the flat layout finds neither serial nor store.
        list.insert("cabinet", QJsonObject{ { "serialNumber", serial }, { "location", store },
                                            { "cabinetUuid", "other" } });
    }
    return list;
}

// Pans count up from 0x500000, so no two entries of a list share one and the stored size can be
// compared with the count sent.
QJsonArray entries(int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(entry(QString::number(0x500000 + i, 16), 1699999000));
    return array;
}

} // namespace

// Every test works on one hub, built once in initTestCase() and brought back to a known state by
// init(). Messages go straight into a formatter's handlers. The effects are then read in three
// places: the records in the NFCmanager's tables, the signals of formatter and hub, and the trays,
// which follow the timers with a delay and so are polled with QTRY macros.
class tst_KivoHoldChanges : public QObject
{
    Q_OBJECT

private:
    // Declared before the hub and therefore destroyed after it; prepareHubTree() fills it before
    // the hub is built.
    BoardTree m_tree;
    std::unique_ptr<CabinetManager> m_hub;
    // Found among the hub's children, as is m_store: the hub owns both, and neither pointer may be
    // used once m_hub has been reset.
    NFCmanager* m_nfc = nullptr;
    ConfigurationManager* m_store = nullptr;
    // A formatter of the test's own on the hub's managers; the hub's formatter receives
    // the hold stops it raises.
    std::unique_ptr<JexKivo> m_kivo;

    // A clean cabinet: no own pans, no pan in a bin, no received list, a frozen clock.
    void resetCabinet()
    {
        // Events left over from the previous test run first; handled later, they could change the
        // state that is set up below.
        QVERIFY(postedEventsHandled());
        for (int bin = 0; bin < m_hub->get_traysPerCabinet(); ++bin) {
            // Bins 4 and 5, where the tests put P and Q, are stopped even when their tray shows no
            // pan.
            if (m_hub->getTrayPtr(quint8(bin))->get_panId() != 0 || bin == 4 || bin == 5)
                m_hub->stopBinTimer(quint8(bin));
        }
        // The tables hold plain pointers, so the records are deleted before the containers are
        // cleared. A record pointer kept from an earlier test or data row is invalid from here on.
        qDeleteAll(m_nfc->ownedTags);
        m_nfc->ownedTags.clear();
        for (const QList<NfcTagItem2*>& list : qAsConst(m_nfc->othersHoldingLists))
            qDeleteAll(list);
        m_nfc->othersHoldingLists.clear();
        // Uid 0 stands for a bin with no pan registered. The loop runs to maxBins, not just to the
        // trays this cabinet has.
        for (int bin = 0; bin < NFCmanager::maxBins; ++bin)
            m_nfc->setUidInBin(quint8(bin), 0);
        // Some tests switch to the nested layout and some move the clock, so both are set again
        // for each data row.
        m_store->set_iotType(QStringLiteral("KWO_KIVO"));
        HoldClock::setFrozenTo(QDateTime::fromMSecsSinceEpoch(kNowMs, Qt::UTC));
        // Runs what the stops above have queued, so that no late stop hits a timer the test
        // starts.
        QVERIFY(postedEventsHandled());
    }

    // Adds a record to the hub's own pans, which take ownership; resetCabinet() deletes it.
    // Neither the bin's registration nor its timer is touched, so a test that needs them calls
    // setUidInBin() and startBinTimer() itself.
    NfcTagItem2* own(quint64 uid, int bin, qint64 activationMs, const QString& cycleId)
    {
        auto* tag = new NfcTagItem2;
        tag->setUid(uid);
        tag->setPosition(quint8(bin));
        tag->setSeenInCabinet(true);
        tag->setExpTime(activationMs + 600000);
        tag->setActivationTimeStamp(activationMs);
        tag->setBatchId(cycleId);
        m_nfc->ownedTags.insert(uid, tag);
        return tag;
    }

    // Bin 4 holds P with 500 s left; `inSlot` is the pan registered for bin 4.
    NfcTagItem2* holdP(quint64 inSlot)
    {
        // Started 100 s ago with an expiry 600 s after the start, which leaves the 500 s given to
        // the bin timer below.
        NfcTagItem2* tag = own(kPanP, 4, kNowMs - 100000, kCycleP);
        m_nfc->setUidInBin(4, inSlot);
        m_hub->startBinTimer(4, 500, kPanP);
        return tag;
    }

    TrayBarSc* tray(int bin) { return m_hub->getTrayPtr(quint8(bin)); }

    // Null means that nothing is stored for the serial, which differs from a stored list without
    // entries. constFind() is used because operator[] could add an empty list and spoil the size
    // checks. The pointer leads into the table, so fetch it again after the table changes.
    const QList<NfcTagItem2*>* received(const QString& serial) const
    {
        const auto it = m_nfc->othersHoldingLists.constFind(serial);
        return it == m_nfc->othersHoldingLists.constEnd() ? nullptr : &it.value();
    }

private slots:
    void initTestCase()
    {
        // Qt must know the type by name before a queued signal or a QSignalSpy can carry it.
        qRegisterMetaType<trayInfo>("trayInfo");
        QVERIFY(kivorig::prepareHubTree(m_tree, kMorning));
        // Set before the hub is constructed, while it has no NFCmanager yet.
        NFCmanager::setNetworkPort(freePort(47755));
        m_hub.reset(new CabinetManager(0, 32, QStringList{ "jex" }));
        quickStartUp(m_hub.get());
        // The tests put pans and timers in place by hand, so they wait until the hub reports that
        // its restoring of holds is done.
        QVERIFY(QTest::qWaitFor([this] { return m_hub->get_holdRestoreReady(); }, kEventWaitMs));
        QVERIFY(m_hub->get_nfcEnabled());
        m_nfc = m_hub->findChild<NFCmanager*>();
        m_store = m_hub->findChild<ConfigurationManager*>();
        m_store->set_modelNumber(QStringLiteral("JX-20"));
        // Serial, store and uuid are the identity incoming messages are checked against; the
        // refusal rows each differ from it in at least one of them or in the pan or batch.
        m_store->set_serialNumber(kSerial);
        m_store->set_storeNumber(kStore);
        m_store->set_uuidNumber(kUuid);
        m_kivo.reset(new JexKivo);
        m_kivo->setManagers(m_store, m_hub->findChild<MenuManager*>(),
                            m_hub->findChild<DayPartManager*>(), m_hub->findChild<Translator*>());
        // The test's formatter looks at the same hub and the same tag tables as the tests do, so
        // what a handler changes can be read directly from m_nfc and m_hub.
        m_kivo->setHoldingSources(m_hub.get(), m_nfc);
    }

    void cleanupTestCase()
    {
        // The formatter goes first because it was given pointers to the hub and its managers.
        m_kivo.reset();
        m_hub.reset();
        // The frozen time is not part of the hub, so deleting the hub does not undo it.
        HoldClock::useSystemClock();
    }

    // Runs before every data row too. If a check in resetCabinet() fails, Qt Test does not run the
    // test function on the half-cleared hub.
    void init() { resetCabinet(); }

    // "reset" and "restart" by pan and batch id: the checks in order, the commandError of
    // a refusal, and the restart request only on a hold that was found.
    void resetHoldCycle_data()
    {
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("commandTs");
        QTest::addColumn<bool>("restartRequested");

        const QJsonValue ts(1700000000);
        QTest::newRow("reset") << resetMessage("reset", kSerial, kUuid, "1000000beef", kCycleP, ts)
                               << "" << qint64(0) << false;
        // The pan is compared as a number here, so capitals are accepted. resetKwoHoldCycle()
        // compares text and refuses the same pan in capitals.
        QTest::newRow("restart")
            << resetMessage("restart", kSerial, kUuid, "1000000BEEF", kCycleP, ts) << ""
            << qint64(0) << true;
        // Serial and uuid are both wrong and the serial is reported, which fixes the order of the
        // two checks.
        QTest::newRow("other serial, other uuid too")
            << resetMessage("restart", "SN0002", "x", "1000000beef", kCycleP, ts)
            << "Serial number error" << qint64(1700000000) << false;
        QTest::newRow("serial in other case")
            << resetMessage("reset", "sn0001", kUuid, "1000000beef", kCycleP, ts)
            << "Serial number error" << qint64(1700000000) << false;
        // The start of the right uuid is not enough; the whole text has to match.
        QTest::newRow("other uuid")
            << resetMessage("reset", kSerial, "6f1c2d3e", "1000000beef", kCycleP, ts)
            << "Cabinet UUID error" << qint64(1700000000) << false;
        QTest::newRow("pan not ours")
            << resetMessage("restart", kSerial, kUuid, "10000000aa", kCycleP, ts)
            << "Hold record not found" << qint64(1700000000) << false;
        // Owning the pan is not enough: the batch id must be that of its record, so a late command
        // for an earlier hold leaves the current one alone.
        QTest::newRow("other batch of our pan")
            << resetMessage("restart", kSerial, kUuid, "1000000beef", "1000000beef-1", ts)
            << "Hold record not found" << qint64(1700000000) << false;
        QTest::newRow("pan not hexadecimal")
            << resetMessage("reset", kSerial, kUuid, "pan", kCycleP, ts)
            << "Hold record not found" << qint64(1700000000) << false;
        // Batch id "1" forces a refusal, because the time stamp is visible only in a commandError.
        // 1700000000700 is beyond 2147483647 and comes back as 0, not as a cut-off number; the
        // text in the next row gives 0 as well.
        QTest::newRow("milliseconds do not fit 32 bits")
            << resetMessage("reset", kSerial, kUuid, "1000000beef", "1", QJsonValue(double(kNowMs)))
            << "Hold record not found" << qint64(0) << false;
        QTest::newRow("time stamp as text")
            << resetMessage("reset", kSerial, kUuid, "1000000beef", "1", QJsonValue("1700000000"))
            << "Hold record not found" << qint64(0) << false;
        // Missing fields read as empty text, so the first check, the serial, already fails.
        QTest::newRow("nothing but the event")
            << QJsonObject{ { "event", "reset" } } << "Serial number error" << qint64(0) << false;
    }

    void resetHoldCycle()
    {
        QFETCH(QJsonObject, message);
        QFETCH(QString, error);
        QFETCH(qint64, commandTs);
        QFETCH(bool, restartRequested);
        NfcTagItem2* tag = holdP(kPanP);
        QSignalSpy sent(m_kivo.get(), &JexKivo::sendKivoInfo);
        QSignalSpy stopped(m_hub.get(), &CabinetManager::event_holdStopped);
        m_kivo->handle_event_resetHoldCycle(message);

        // Checked for both outcomes: a refused "restart" must not leave the request set, or a
        // later stop of this hold could start it again.
        QCOMPARE(tag->getRestartRequested(), restartRequested);
        if (error.isEmpty()) {
            // An accepted command gets no reply from this formatter. Its visible effect is the
            // hub's stop signal, and the record stays in place with status 4.
            QCOMPARE(sent.count(), 0);
            QCOMPARE(stopped.count(), 1);
            QCOMPARE(int(tag->getHoldStatus()), 4);
            return;
        }
        QCOMPARE(stopped.count(), 0);
        QCOMPARE(int(tag->getHoldStatus()), 0);
        // A stop moves the activation time to the moment of the stop, so the old value shows that
        // the refusal left the record untouched.
        QCOMPARE(tag->getActivationTimeStamp(), kNowMs - 100000);
        QCOMPARE(sent.count(), 1);
        const QJsonObject reply = eventsOf(sent).at(0);
        QCOMPARE(reply.value("event").toString(), QString("commandError"));
        // The reply names the command by the event text it came with, and repeats the batch id
        // even when no hold matched it.
        QCOMPARE(reply.value("command").toString(), message.value("event").toString());
        QCOMPARE(reply.value("commandTs").toVariant().toLongLong(), commandTs);
        QCOMPARE(reply.value("batch").toObject().value("id").toString(),
                 message.value("batch").toObject().value("id").toString());
        QCOMPARE(reply.value("errorDesc").toString(), error);
    }

    // The stop goes to the pan's bin only while the bin still has the pan registered;
    // otherwise the record is only deregistered and the bin goes on as before.
    void endedHoldAndItsBin_data()
    {
        QTest::addColumn<quint64>("inSlot");
        QTest::addColumn<bool>("timerStops");
        QTest::newRow("pan in its bin") << kPanP << true;
        QTest::newRow("bin slot empty") << quint64(0) << false;
        QTest::newRow("bin slot holds another pan") << kPanR << false;
    }

    void endedHoldAndItsBin()
    {
        QFETCH(quint64, inSlot);
        QFETCH(bool, timerStops);
        NfcTagItem2* tag = holdP(inSlot);
        // The timer start reaches the tray later than the call. Without this wait the tray could
        // still be empty, and the check at the end would take that for a stopped timer.
        QTRY_COMPARE(tray(4)->get_panId(), kPanP);
        QTRY_VERIFY(tray(4)->get_remainingTime() > 0);
        // 1700000000.700 s plus 2.300 s is exactly 1700000003 s, the second expected in the
        // signal, whichever way it is rounded.
        HoldClock::setFrozenTo(QDateTime::fromMSecsSinceEpoch(kNowMs + 2300, Qt::UTC));
        QSignalSpy stopped(m_hub.get(), &CabinetManager::event_holdStopped);
        QVERIFY(m_kivo->handle_event_resetKwoHoldCycle(kCycleP, false));

        QCOMPARE(stopped.count(), 1);
        const QList<QVariant> args = stopped.at(0);
        QCOMPARE(args.at(0).toString(), QString("1700000003"));
        QCOMPARE(args.at(1).toString(), QString(kivorig::fortyCharacterName));
        QCOMPARE(args.at(2).toString(), QString("1000000beef"));
        // Bin 4 is reported even when its slot is empty or holds R, so the number comes from the
        // record's position and not from the bin registration.
        QCOMPARE(args.at(3).toInt(), 4);
        QCOMPARE(args.at(4).toString(), QString("auto"));
        QCOMPARE(args.at(5).toInt(), 0);
        // Ending a hold does not give the pan up: the record stays ours, with status 4 and the
        // time of the stop as its new activation time.
        QVERIFY(m_nfc->doWeOwnThisTag2(kPanP));
        QCOMPARE(int(tag->getHoldStatus()), 4);
        QCOMPARE(tag->getActivationTimeStamp(), kNowMs + 2300);
        QVERIFY(!tag->getRestartRequested());
        // The registration is left as it was in all three rows, also when it names another pan.
        QCOMPARE(m_nfc->getBinTagUid(4), inSlot);
        // A stop still queued has reached the tray by now.
        QVERIFY(postedEventsHandled());
        // In the rows where the timer goes on, this is true at the first try. It proves something
        // only because the queue was emptied just before.
        QTRY_COMPARE(tray(4)->get_panId() == kPanP, !timerStops);
    }

    // A pan whose code names no product reports the catalogue's first product.
    void unknownProductCode()
    {
        // The product code is what stands above the low 40 bits: 0x77 here, against 0x01 for P,
        // whose code 1 is fries.
        const quint64 pan = Q_UINT64_C(0x77000000beef);
        own(pan, 2, kNowMs, "77000000beef-1");
        m_nfc->setUidInBin(2, pan);
        QSignalSpy stopped(m_hub.get(), &CabinetManager::event_holdStopped);
        QVERIFY(m_kivo->handle_event_resetKwoHoldCycle("77000000beef-1", false));
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(stopped.at(0).at(1).toString(), QString());
        QCOMPARE(stopped.at(0).at(2).toString(), QString("77000000beef"));
    }

    // "resetCycle" and "restartCycle": the whole id must match the pan's cycle.
    void resetKwoHoldCycle_data()
    {
        QTest::addColumn<QString>("eventUuid");
        QTest::addColumn<bool>("startNewCycle");
        QTest::addColumn<bool>("found");
        QTest::newRow("reset") << kCycleP << false << true;
        QTest::newRow("restart") << kCycleP << true << true;
        QTest::newRow("':' in place of '-'") << "1000000beef:1699999000" << true << false;
        QTest::newRow("two '-'") << "1000000beef-1699999000-1" << true << false;
        QTest::newRow("other start second") << "1000000beef-1699999001" << true << false;
        // Differs from the stored id in letter case alone; the id is compared as text, not parsed
        // into a number first.
        QTest::newRow("pan id in capitals") << "1000000BEEF-1699999000" << true << false;
        QTest::newRow("untagged hold") << "0-1699999000" << true << false;
        // The test body owns R under the cycle 100000000aa-1699999001, so this id names a pan that
        // has a record and misses its cycle by one second.
        QTest::newRow("pan not ours") << "100000000aa-1699999000" << true << false;
        QTest::newRow("empty") << "" << true << false;
        QTest::newRow("only '-'") << "-" << true << false;
    }

    void resetKwoHoldCycle()
    {
        QFETCH(QString, eventUuid);
        QFETCH(bool, startNewCycle);
        QFETCH(bool, found);
        NfcTagItem2* tag = holdP(kPanP);
        // A second owned pan with a cycle of its own; every row must leave P alone unless the id
        // is P's.
        own(kPanR, 6, kNowMs, "100000000aa-1699999001");
        QSignalSpy sent(m_kivo.get(), &JexKivo::sendKivoInfo);
        QSignalSpy stopped(m_hub.get(), &CabinetManager::event_holdStopped);
        QCOMPARE(m_kivo->handle_event_resetKwoHoldCycle(eventUuid, startNewCycle), found);
        // Unlike handle_event_resetHoldCycle(), this handler sends no commandError for an unknown
        // id; the caller learns of it from the return value.
        QCOMPARE(sent.count(), 0);
        QCOMPARE(stopped.count(), found ? 1 : 0);
        QCOMPARE(tag->getRestartRequested(), found && startNewCycle);
        QCOMPARE(int(tag->getHoldStatus()), found ? 4 : 0);
    }

    // The untagged form names pan 0, which is found only when such a pan is ours.
    void panZero()
    {
        // 0 is also the value of an empty bin slot. The record is still found by its batch id,
        // with no bin registered for it.
        own(0, 3, kNowMs, "0-1699999000");
        QVERIFY(m_kivo->handle_event_resetKwoHoldCycle("0-1699999000", false));
    }

    // What is stored from another cabinet's list, in either layout, its times moved onto
    // the local clock by the difference of the sender's clock.
    void holdingListStored_data()
    {
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<qint64>("senderClockAheadMs");
        QTest::newRow("flat, clocks alike") << "KWO_KIVO" << qint64(0);
        QTest::newRow("nested, clocks alike") << "KWO_BRVAWS" << qint64(0);
        QTest::newRow("flat, sender 10 s ahead") << "KWO_KIVO" << qint64(10000);
        QTest::newRow("nested, sender 3.5 s behind") << "KWO_BRVAWS" << qint64(-3500);
    }

    void holdingListStored()
    {
        QFETCH(QString, iotType);
        QFETCH(qint64, senderClockAheadMs);
        m_store->set_iotType(iotType);
        QJsonObject first = entry("65000000cafe", 1699999000, 7);
        first.insert("status", 3);
        // A number instead of true or false: it is not converted, and the pan counts as not seen
        // in the cabinet.
        first.insert("inCabinet", 1);
        // The largest unsigned 32-bit value. It does not fit a signed int, so it must not be read
        // as one.
        first.insert("crc32", 4294967295.0);
        // Five elements of which two are kept. An object with just a valid pan id is stored with
        // default values; the bare number, the pan that is not hexadecimal and the empty object
        // are skipped without losing the rest of the list.
        QJsonArray holdInfo{ first, QJsonObject{ { "panId", "d00d" } }, 5,
                             QJsonObject{ { "panId", "not hex" } }, QJsonObject{} };
        QSignalSpy sent(m_kivo.get(), &JexKivo::sendKivoInfo);
        m_kivo->handle_event_holdingListReceived(
            holdingList(iotType == "KWO_KIVO", "SN0009", holdInfo,
                        double(kNowMs + senderClockAheadMs)));
        QCOMPARE(sent.count(), 0);

        const QList<NfcTagItem2*>* list = received("SN0009");
        QVERIFY(list);
        QCOMPARE(list->size(), 2);
        const NfcTagItem2* a = list->at(0);
        QCOMPARE(a->getUid(), Q_UINT64_C(0x65000000cafe));
        QCOMPARE(int(a->getHoldStatus()), 3);
        QCOMPARE(int(a->getPosition()), 7);
        QVERIFY(!a->getSeenInCabinet());
        QCOMPARE(a->getCrc32(), 0xFFFFFFFFu);
        QCOMPARE(a->getBatchId(), QString("65000000cafe-1699999000"));
        // A sender 10 s ahead stamps its holds 10 s too late, so 1699999000000 becomes
        // 1699998990000. For one 3.5 s behind it becomes 1699999003500. The expiry moves by the
        // same amount, which keeps the 600 s between them.
        QCOMPARE(a->getActivationTimeStamp(), Q_INT64_C(1699999000000) - senderClockAheadMs);
        QCOMPARE(a->getExpTime(), Q_INT64_C(1699999600000) - senderClockAheadMs);
        QVERIFY(!a->getRestartRequested());
        const NfcTagItem2* b = list->at(1);
        QCOMPARE(b->getUid(), Q_UINT64_C(0xd00d));
        QCOMPARE(int(b->getPosition()), 0);
        QCOMPARE(b->getBatchId(), QString());
        // A missing activation time counts as 0 and is shifted like any other, so it turns
        // negative when the sender's clock is ahead.
        QCOMPARE(b->getActivationTimeStamp(), -senderClockAheadMs);
    }

    // Lists that change nothing but perhaps send a commandError.
    void holdingListRefused_data()
    {
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<bool>("commandError");
        // The time stamp of 1e30 does not matter for the refusal; it tests how the reply limits a
        // number beyond 64 bits.
        QTest::newRow("other store")
            << "KWO_KIVO" << holdingList(true, "SN0009", entries(1), 1e30, "Store 43") << true;
        // The wrong layout yields an empty store, which is not "Store 42", so both mix-ups end as
        // a location error.
        QTest::newRow("nested layout read as flat")
            << "KWO_KIVO" << holdingList(false, "SN0009", entries(1)) << true;
        QTest::newRow("flat layout read as nested")
            << "KWO_BRVAWS" << holdingList(true, "SN0009", entries(1)) << true;
        // From here on the lists are dropped without a reply, whether for their sender, for a
        // holdInfo that is no array or for their length.
        QTest::newRow("our own list") << "KWO_KIVO" << holdingList(true, kSerial, entries(1))
                                      << false;
        QTest::newRow("holdInfo not an array")
            << "KWO_KIVO" << holdingList(true, "SN0009", QJsonObject{ { "panId", "1" } })
            << false;
        QTest::newRow("no holdInfo") << "KWO_BRVAWS"
                                     << holdingList(false, "SN0009", QJsonValue()) << false;
        // One more than the 255 entries that holdingListSizes() shows to be accepted.
        QTest::newRow("256 entries") << "KWO_KIVO" << holdingList(true, "SN0009", entries(256))
                                     << false;
    }

    void holdingListRefused()
    {
        QFETCH(QString, iotType);
        QFETCH(QJsonObject, message);
        QFETCH(bool, commandError);
        // Stored while the type is still the flat one set by init(), so there is a list that a
        // refused message could wrongly replace or empty.
        m_kivo->handle_event_holdingListReceived(holdingList(true, "SN0009", entries(2)));
        const NfcTagItem2* kept = received("SN0009")->at(0);
        m_store->set_iotType(iotType);
        QSignalSpy sent(m_kivo.get(), &JexKivo::sendKivoInfo);
        m_kivo->handle_event_holdingListReceived(message);

        QCOMPARE(m_nfc->othersHoldingLists.size(), 1);
        QCOMPARE(received("SN0009")->size(), 2);
        // The same record object as before: the old list was not rebuilt from equal data.
        QCOMPARE(received("SN0009")->at(0), kept);
        QCOMPARE(sent.count(), commandError ? 1 : 0);
        if (!commandError)
            return;
        const QJsonObject reply = eventsOf(sent).at(0);
        QCOMPARE(reply.value("event").toString(), QString("commandError"));
        QCOMPARE(reply.value("command").toString(), QString("holdingList"));
        QCOMPARE(reply.value("errorDesc").toString(), QString("Invalid location!"));
        QCOMPARE(reply.value("batch").toObject().value("id").toString(), QString());
        // The reply carries milliseconds beyond 32 bits here, unlike the one to "reset". 1e30 is
        // capped at the largest 64-bit number; both sides are compared as doubles, where that
        // number rounds to 2^63.
        QCOMPARE(reply.value("commandTs").toDouble(),
                 std::min(message.value("timestamp").toDouble(), double(kInt64Max)));
    }

    // 255 entries are taken whole; an empty list replaces the previous one.
    void holdingListSizes()
    {
        m_kivo->handle_event_holdingListReceived(holdingList(true, "SN0009", entries(255)));
        QCOMPARE(received("SN0009")->size(), 255);
        m_kivo->handle_event_holdingListReceived(holdingList(true, "SN0009", QJsonArray()));
        // The sender stays in the table with no entries, which tells "holds nothing" from "never
        // heard".
        QVERIFY(received("SN0009"));
        QCOMPARE(received("SN0009")->size(), 0);
    }

    void refusedListIsLogged()
    {
        QStringList lines;
        logcapture::install(&lines, false);
        m_kivo->handle_event_holdingListReceived(holdingList(true, "SN0009", entries(300)));
        // Removed before the checks, because a failing check returns at once and would leave the
        // capture writing to a list that no longer exists.
        logcapture::remove();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.at(0).contains("300"), qPrintable(lines.at(0)));
        QVERIFY(!received("SN0009"));
    }

    // The table keeps the 32 senders heard last, whether over the network or the cloud.
    void receivedListsBounded()
    {
        // Fills the table exactly, with S0 to S31, so the next new serial has to push one out.
        for (int i = 0; i < NFCmanager::maxNetworkSenders; ++i)
            m_kivo->handle_event_holdingListReceived(
                holdingList(true, "S" + QString::number(i), entries(1)));
        QCOMPARE(m_nfc->othersHoldingLists.size(), NFCmanager::maxNetworkSenders);
        // Heard again, S0 is no longer the oldest.
        m_kivo->handle_event_holdingListReceived(holdingList(true, "S0", entries(1)));
        // S0 was refreshed just before, which makes S1 the oldest and the one to go.
        m_kivo->handle_event_holdingListReceived(holdingList(true, "S32", entries(1)));
        QCOMPARE(m_nfc->othersHoldingLists.size(), NFCmanager::maxNetworkSenders);
        QVERIFY(received("S0"));
        QVERIFY(!received("S1"));
        QVERIFY(received("S32"));
    }

    // Bins of a cabinet run from 0 to 19; a number past a field's range is held at its end.
    void receivedEntryNumbers_data()
    {
        QTest::addColumn<QJsonObject>("element");
        QTest::addColumn<QJsonValue>("timeStamp");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("status");
        QTest::addColumn<quint32>("crc");
        QTest::addColumn<qint64>("activationMs");
        QTest::addColumn<qint64>("expiryMs");

        const QJsonValue now{ double(kNowMs) };
        const QJsonObject plain = entry("abc", 1699999000, 19);
        QTest::newRow("bin 19") << plain << now << true << 0 << 4660u << Q_INT64_C(1699999000000)
                                << Q_INT64_C(1699999600000);
        // Dropped, not moved to the nearest bin. The values after false in such rows are not
        // looked at, since the test returns early.
        QJsonObject e = entry("abc", 1699999000, 20);
        QTest::newRow("bin 20") << e << now << false << 0 << 0u << qint64(0) << qint64(0);
        e = entry("abc", 1699999000, -1);
        QTest::newRow("bin -1") << e << now << false << 0 << 0u << qint64(0) << qint64(0);
        // The range is checked before the number is cut to eight bits, where 256 would turn into
        // bin 0, a valid one.
        e = entry("abc", 1699999000, 256);
        QTest::newRow("bin 256") << e << now << false << 0 << 0u << qint64(0) << qint64(0);
        e = entry("abc", 1699999000, 2);
        // The status is not held at its end but keeps its low eight bits: 300 - 256 = 44. The
        // negative crc does become 0, the low end of its range.
        e.insert("status", 300);
        e.insert("crc32", -5);
        QTest::newRow("status 300, negative crc")
            << e << now << true << 44 << 0u << Q_INT64_C(1699999000000)
            << Q_INT64_C(1699999600000);
        e = entry("abc", 1699999000, 2);
        e.insert("crc32", 1e300);
        // Seconds are held to the signed 32-bit range before they become milliseconds: 1e15 gives
        // 2147483647000, and -1e15 for the expiry gives -2147483648000.
        e.insert("activationTS", 1e15);
        e.insert("batch", QJsonObject{ { "expiration", -1e15 } });
        QTest::newRow("huge crc, seconds past 32 bits")
            << e << now << true << 0 << 0xFFFFFFFFu << Q_INT64_C(2147483647000)
            << Q_INT64_C(-2147483648000);
        e = entry("abc", 1699999000, 2);
        e.insert("crc32", 4294967295.9);
        // Cut, not rounded: 12.9 s becomes 12000 ms. The expiry comes from the unchanged batch and
        // stays at its usual value.
        e.insert("activationTS", 12.9);
        QTest::newRow("fractions dropped")
            << e << now << true << 0 << 0xFFFFFFFFu << Q_INT64_C(12000)
            << Q_INT64_C(1699999600000);
        // The sender's time is first capped at the largest 64-bit number, so the clock difference
        // is that number less kNowMs. Taking it off the entry's times gives large negative values
        // that still fit.
        QTest::newRow("sender clock far ahead")
            << plain << QJsonValue(1e30) << true << 0 << 4660u
            << Q_INT64_C(1699999000000) - (kInt64Max - kNowMs)
            << Q_INT64_C(1699999600000) - (kInt64Max - kNowMs);
        // Here the shift would carry the times past the largest 64-bit number. They stop there
        // instead of wrapping round to negative ones.
        QTest::newRow("sender clock far behind")
            << plain << QJsonValue(-1e30) << true << 0 << 4660u << kInt64Max << kInt64Max;
    }

    void receivedEntryNumbers()
    {
        QFETCH(QJsonObject, element);
        QFETCH(QJsonValue, timeStamp);
        QFETCH(bool, taken);
        QFETCH(int, status);
        QFETCH(quint32, crc);
        QFETCH(qint64, activationMs);
        QFETCH(qint64, expiryMs);
        m_kivo->handle_event_holdingListReceived(
            holdingList(true, "SN0009", QJsonArray{ element }, timeStamp));
        // The sender gets its place in the table even when its one entry is dropped; the list as a
        // whole was not refused.
        QVERIFY(received("SN0009"));
        QCOMPARE(received("SN0009")->size(), taken ? 1 : 0);
        if (!taken)
            return;
        const NfcTagItem2* record = received("SN0009")->at(0);
        QCOMPARE(int(record->getHoldStatus()), status);
        QCOMPARE(record->getCrc32(), crc);
        QCOMPARE(record->getActivationTimeStamp(), activationMs);
        QCOMPARE(record->getExpTime(), expiryMs);
    }

    // A pan we hold that the other cabinet started holding more than half a second later
    // has gone there: the record goes and its bin's timer stops.
    void panTakenOverByAnotherCabinet_data()
    {
        QTest::addColumn<qint64>("laterMs");
        QTest::addColumn<bool>("givenUp");
        QTest::newRow("400 ms later") << qint64(400) << false;
        // The limit itself still counts as the same start: the pan is given up only when the
        // difference is above 500 ms.
        QTest::newRow("500 ms later") << qint64(500) << false;
        QTest::newRow("600 ms later") << qint64(600) << true;
        QTest::newRow("earlier") << qint64(-5000) << false;
    }

    void panTakenOverByAnotherCabinet()
    {
        QFETCH(qint64, laterMs);
        QFETCH(bool, givenUp);
        holdP(kPanP);
        // Q is ours too but missing from the received list. It must stay, since a list speaks only
        // for the pans it names.
        own(kPanQ, 5, kNowMs, "1000000f00d-1");
        m_nfc->setUidInBin(5, kPanQ);
        QTRY_COMPARE(tray(4)->get_panId(), kPanP);
        // The sender's clock is 2 s ahead: its second 1699999000 is 1699998998 here.
        m_nfc->viewTagInfo2(kPanP)->setActivationTimeStamp(Q_INT64_C(1699998998000) - laterMs);
        // For the 600 ms row our start was set to 1699998997400 and the sender's comes to
        // 1699998998000 on our clock. Without the clock correction even the 400 ms row would look
        // 2.4 s later and lose its pan.
        m_kivo->handle_event_holdingListReceived(
            holdingList(true, "SN0009", QJsonArray{ entry("1000000beef", 1699999000, 9) },
                        double(kNowMs + 2000)));

        // Asked by uid and not through the pointer from holdP(), since the record is gone when the
        // pan is given up.
        QCOMPARE(m_nfc->doWeOwnThisTag2(kPanP), !givenUp);
        QVERIFY(m_nfc->doWeOwnThisTag2(kPanQ));
        // A pan that has moved away also loses its bin registration, whereas a hold ended by
        // command keeps it.
        QCOMPARE(m_nfc->getBinTagUid(4), givenUp ? quint64(0) : kPanP);
        QVERIFY(postedEventsHandled());
        QTRY_COMPARE(tray(4)->get_panId() == kPanP, !givenUp);
    }

    // No text of a message reaches the log, whatever happens to it.
    void noIncomingTextIsLogged()
    {
        const QString marker = "Zq7Marker";
        QStringList lines;
        logcapture::install(&lines, true);
        // Without an owned P the second message below would fail at the pan and never get as far
        // as comparing the batch id.
        holdP(kPanP);
        m_kivo->handle_event_resetHoldCycle(
            resetMessage("reset" + marker, marker, kUuid, marker, marker, 1));
        m_kivo->handle_event_resetHoldCycle(
            resetMessage("restart", kSerial, kUuid, "1000000beef", kCycleP + marker, 1));
        m_kivo->handle_event_resetKwoHoldCycle(marker + "-1", true);
        m_kivo->handle_event_holdingListReceived(holdingList(true, marker, entries(300)));
        // The marker is the store here, so this one goes down the path of the location error,
        // after the list above was refused for its length.
        m_kivo->handle_event_holdingListReceived(holdingList(true, marker, entries(2), 1, marker));
        // One sender more than the table holds, so the path that drops the oldest sender is
        // covered as well. The pan is no hexadecimal number, which also covers a skipped entry.
        for (int i = 0; i <= NFCmanager::maxNetworkSenders; ++i)
            m_kivo->handle_event_holdingListReceived(
                holdingList(true, marker + QString::number(i), QJsonArray{ entry(marker, 1) }));
        // What the messages queued has run and logged.
        QVERIFY(postedEventsHandled());
        logcapture::remove();
        for (const QString& line : qAsConst(lines))
            QVERIFY2(!line.contains(marker), qPrintable(line));
    }

    // The cloud restarts a tagged hold through the hub's own formatter: the stop goes out,
    // then a start with a new cycle id, and the bin counts down its full time again.
    void restartCycleEndToEnd()
    {
        // m_kivo has no parent and so cannot be what findChild() returns. This is the formatter
        // that receives the hub's signals, which the restart needs.
        auto* kivo = m_hub->findChild<JexKivo*>();
        QVERIFY(kivo);
        QSignalSpy sent(kivo, &JexKivo::sendKivoInfo);
        // No batch id yet: the start event below makes one and stores it in the record.
        NfcTagItem2* tag = own(kPanP, 4, kNowMs, QString());
        m_nfc->setUidInBin(4, kPanP);
        // Far below the full 600 s, so a later reading of 600 can come only from the restart.
        m_hub->startBinTimer(4, 30, kPanP);
        m_hub->sendHoldStartedEventToDbus(4, kPanP, QStringLiteral("auto"));
        QTRY_COMPARE(eventsOf(sent, "hold").size(), 1);
        const QString firstCycle = eventsOf(sent, "hold").at(0).value("eventUuid").toString();
        QCOMPARE(firstCycle, QString("1000000beef-1700000001"));
        QCOMPARE(tag->getBatchId(), firstCycle);
        QTRY_COMPARE(tray(4)->get_panId(), kPanP);
        // The clock is frozen, yet the tray counts down, so the countdown does not depend on
        // HoldClock. Waiting for the first step shows that the timer really runs before the
        // restart.
        QTRY_VERIFY(tray(4)->get_remainingTime() < 30);

        // Cycle ids have a resolution of one second. With the clock left where it was, the new
        // cycle would get the same id as the old one.
        HoldClock::setFrozenTo(QDateTime::fromMSecsSinceEpoch(kNowMs + 60000, Qt::UTC));
        QVERIFY(kivo->handle_event_resetKwoHoldCycle(firstCycle, true));
        // The first start, then the stop and the new start. The last two follow from the one call,
        // after it through the event queue or within it, hence the wait.
        QTRY_COMPARE(eventsOf(sent, "hold").size(), 3);
        const QJsonObject stop = eventsOf(sent, "hold").at(1);
        const QJsonObject start = eventsOf(sent, "hold").at(2);
        QCOMPARE(stop.value("event").toString(), QString("holdStop"));
        // The stop must still carry the old id, so it has to be formatted before the new start
        // overwrites the record's batch id.
        QCOMPARE(stop.value("eventUuid").toString(), firstCycle);
        QCOMPARE(stop.value("holdSecondsRemaining").toInt(), 0);
        QCOMPARE(start.value("event").toString(), QString("holdStart"));
        QCOMPARE(start.value("eventUuid").toString(), QString("1000000beef-1700000061"));
        QCOMPARE(tag->getBatchId(), QString("1000000beef-1700000061"));
        // The request is used up by the restart; left set, the next ordinary stop would start the
        // hold once more.
        QVERIFY(!tag->getRestartRequested());
        QCOMPARE(int(tag->getHoldStatus()), 0);

        QTRY_COMPARE(tray(4)->get_panId(), kPanP);
        // The full time is seen first and a lower one after it, so the timer was set to 600 and is
        // running, not merely showing its start value.
        QTRY_COMPARE(tray(4)->get_remainingTime(), 600);
        QTRY_VERIFY(tray(4)->get_remainingTime() < 600);
        // The lower bound rules out that the value below 600 is what was left of the old 30 s.
        QVERIFY(tray(4)->get_remainingTime() > 590);
    }
};

QTEST_MAIN(tst_KivoHoldChanges)
#include "tst_kivoholdchanges.moc"
