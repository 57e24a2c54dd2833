// The hub's cabinet model, built in-process in a temporary board tree: tray height,
// the double-pan rule, product-mismatch alerts, IO-board status and bin bounds.
#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "daypartmanager.h"
#include "jexerrorcontroller.h"
#include "traybarsc.h"
#include "zonemanager.h"
#include "common/boardtree.h"
#include "common/quickstartup.h"
#include "common/canqueue.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// In decimal these are 1073741825 and 1073741826, the ids on the two "g" lines of the products
// file. The two places must change together.
constexpr int groupBurgers = 0x40000001;
constexpr int groupHollow = 0x40000002;

// Expected results below depend on these lines: Nuggets hold for 900, and Patty is the double-pan
// product, with 2 where the others have 1 before the last field. Burgers ends with members 1 and
// 2, so its index 1 names product 2; Hollow has no members.
const char* const productsFile =
    "p,0,,0,0,185,175,None,Normal,1,0\n"
    "p,1,Fries,600,60,150,140,Solid,Normal,1,0\n"
    "p,2,Nuggets,900,60,160,150,Vented,False,1,30\n"
    "p,3,Patty,1200,60,170,160,None,Normal,2,0\n"
    "g,1073741825,Burgers,150,1,Solid,1,1,2\n"
    "g,1073741826,Hollow,150,1,Solid,0\n";
}

// Apart from the tray height table, each test makes its own hub on the shared board tree. Tests
// about the peer follow one pattern: note the queue length with canCount, act on the hub, then
// compare what was added after that mark.
class tst_Model : public QObject
{
    Q_OBJECT

private:
    // Declared before the layout hub so that it is destroyed after it.
    BoardTree m_tree;
    // One hub for the whole layout table; it must go before the application does.
    std::unique_ptr<CabinetManager> m_layoutHub;

    // The tests read the peer requests the hub builds from the CAN queue.
    static std::unique_ptr<CabinetManager> makeHub(int uiId)
    {
        std::unique_ptr<CabinetManager> hub(new CabinetManager(7, uiId, QStringList{ "jex" }));
        quickStartUp(hub.get());
        // Requests have to stay pending for canMessages and canCount to work: if the send machine
        // kept running, it could take entries off the queue and the marks would no longer fit. A
        // failure is only logged here, since QVERIFY cannot be used in a function that returns a
        // value.
        if (!holdCanQueue(hub.get()))
            qWarning() << "CAN send machine did not stop";
        return hub;
    }

    // Writes the hub's record directly, without going through any call that would announce the
    // change. For a group, the id is the group's own and groupIndex selects the member. The bin is
    // not checked here, so it must be one the hub has a record for.
    static void placeRecord(CabinetManager* hub, int bin, int id, bool group = false,
                            int groupIndex = 0)
    {
        trayInfo& r = hub->m_trayBarInfoList[bin];
        r.productId = id;
        r.isGroup = group ? 1 : 0;
        r.groupIndex = quint8(groupIndex);
    }

    // Returns the payloads queued at position "from" and later, in queue order, so comparing the
    // list also checks the order of sending. A mark equal to the queue length gives an empty list.
    static QList<QByteArray> canMessages(CabinetManager* hub, int from)
    {
        QList<QByteArray> messages;
        const QList<CanSendRequest*> queue =
            hub->findChild<CanbusManager*>("cbm")->pendingRequests();
        for (int i = from; i < queue.size(); ++i)
            messages << queue.at(i)->get_data();
        return messages;
    }

    static int canCount(CabinetManager* hub)
    {
        // The manager is found by its object name and used unchecked, so the name "cbm" has to
        // stay as it is.
        return hub->findChild<CanbusManager*>("cbm")->pendingRequests().size();
    }

    // Each value is cut to one byte. Appending them one by one keeps zero bytes, which a plain
    // string literal would end at.
    static QByteArray bytes(std::initializer_list<int> values)
    {
        QByteArray b;
        for (int v : values)
            b.append(char(v));
        return b;
    }

private slots:
    // The products file must be in the tree before the first hub is made, because the hub takes
    // its products from there. A failure here stops all the tests.
    void initTestCase()
    {
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(m_tree.write("/root/productsList.txt", productsFile));
    }

    void cleanupTestCase()
    {
        // Does nothing if trayHeight was never run, as the hub is only made on its first row.
        m_layoutHub.reset();
    }

    void trayHeight_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<int>("height");
        // Each line holds the row count, then the heights for landscape, landscape with banner,
        // portrait and portrait with banner. For 4 rows, cell 1 is landscape with banner and reads
        // row[2], which is 85; cell 2 is portrait without one and reads row[3], which is 140.
        const int table[4][5] = {
            { 2, 140, 115, 150, 188 },
            { 3, 155, 115, 153, 188 },
            { 4, 113, 85, 140, 140 },
            { 5, 90, 67, 135, 111 },
        };
        for (const auto& row : table) {
            for (int cell = 0; cell < 4; ++cell) {
                const bool portrait = cell >= 2;
                const bool banner = cell % 2 == 1;
                QTest::addRow("%d rows%s%s", row[0], portrait ? " portrait" : " landscape",
                              banner ? " banner" : "")
                    << row[0] << portrait << banner << row[cell + 1];
            }
        }
        // Row counts outside the table follow a formula in integer arithmetic. One row gives 480 *
        // 2 / 3 - 5 = 315; six rows in portrait with the banner give 550 / 6 = 91, rounded down.
        // Zero rows must give the one-row height.
        QTest::newRow("1 row by the rule") << 1 << false << false << (480 * 2 / 3 - 5);
        QTest::newRow("6 rows by the rule") << 6 << true << true << (580 - 30) / 6;
        QTest::newRow("no rows does not divide by zero") << 0 << false << false << (480 * 2 / 3 - 5);
    }

    void trayHeight()
    {
        QFETCH(int, rows);
        QFETCH(bool, portrait);
        QFETCH(bool, banner);
        QFETCH(int, height);
        // The hub is kept between rows to save a start-up for each. This works because all three
        // settings are written on every row, leaving nothing over from the one before.
        if (!m_layoutHub)
            m_layoutHub = makeHub(32);
        CabinetManager* hub = m_layoutHub.get();
        hub->set_numberOfRows(rows);
        hub->set_orientationPortrait(portrait);
        hub->set_pressGoBannerEnable(banner);
        QCOMPARE(hub->getUiTrayHeight(), height);
    }

    void pairRule_data()
    {
        QTest::addColumn<bool>("nfc");
        QTest::addColumn<int>("evenProduct");
        QTest::addColumn<int>("odd");
        QTest::addColumn<bool>("match");
        // A match means that one pan covers both bins, not that their ids are equal: the empty
        // pair reads 0 and 0 and still does not match. Product 3 spreads to the odd bin only while
        // NFC is on.
        QTest::newRow("double pan, NFC") << true << 3 << 3 << true;
        QTest::newRow("double pan, no NFC") << false << 3 << 0 << false;
        QTest::newRow("single pan, NFC") << true << 1 << 0 << false;
        QTest::newRow("empty pair, NFC") << true << 0 << 0 << false;
    }

    void pairRule()
    {
        QFETCH(bool, nfc);
        QFETCH(int, evenProduct);
        QFETCH(int, odd);
        QFETCH(bool, match);
        auto hub = makeHub(32);
        hub->set_nfcEnabled(nfc);
        // Only the even bin gets a record, so any product read at bin 5 was derived from bin 4.
        placeRecord(hub.get(), 4, evenProduct);
        QCOMPARE(hub->getProductIDfromBinNumber(4), evenProduct);
        QCOMPARE(hub->getProductIDfromBinNumber(5), odd);
        QCOMPARE(hub->doTheseBinsMatch(4, 5), match);
        QCOMPARE(hub->doTheseBinsMatch(5, 4), match);
        // Bins 3 and 4 are neighbours but belong to different pairs, 2 with 3 and 4 with 5.
        QVERIFY(!hub->doTheseBinsMatch(3, 4));
    }

    void groupsAndBounds()
    {
        auto hub = makeHub(32);
        placeRecord(hub.get(), 0, groupBurgers, true, 1);
        placeRecord(hub.get(), 1, groupBurgers, true, 9);
        placeRecord(hub.get(), 2, groupHollow, true, 0);
        QCOMPARE(hub->getProductIDfromBinNumber(0), 2);
        // An index past the members names no product, not the first member.
        QCOMPARE(hub->getProductIDfromBinNumber(1), 0);
        QCOMPARE(hub->getProductIDfromBinNumber(2), 0);
        // This hub has bins 0 to 9, so 10 is the first one past the end and 255 the largest that
        // fits in a byte. Both must read as empty.
        QCOMPARE(hub->getProductIDfromBinNumber(10), 0);
        QCOMPARE(hub->getProductIDfromBinNumber(255), 0);
        // The argument here is a product id, not a bin: 2 is Nuggets, and the unknown id 99 gives
        // 0.
        QCOMPARE(hub->getProductHoldTime(2), 900u);
        QCOMPARE(hub->getProductHoldTime(99), 0u);
        // Resolved in two steps: bin 0 holds Burgers with index 1, which is Nuggets, whose pan
        // size is 1.
        QCOMPARE(hub->getProductPanSizeFromBinNumber(0), 1);

        hub->set_misMatchedPanId(3, 0x55);
        // Writes past the last bin are dropped, and reading them back gives 0 rather than the
        // value just passed.
        hub->set_misMatchedPanId(10, 0x66);
        hub->set_misMatchedPanId(255, 0x77);
        QCOMPARE(hub->get_misMatchedPanId(3), qint64(0x55));
        QCOMPARE(hub->get_misMatchedPanId(10), qint64(0));
        QCOMPARE(hub->get_misMatchedPanId(255), qint64(0));
        QCOMPARE(hub->get_trayState(20), 0);
        QCOMPARE(hub->getTagUidAtBin(255), 0ull);
        QVERIFY(!hub->getTrayAlertStatus(200));
        // Still out of range if cut to a byte, since 300 would become 44.
        QCOMPARE(hub->binRemainingTime(300), 0);
    }

    void mismatchOnThisController()
    {
        auto hub = makeHub(32);
        placeRecord(hub.get(), 4, 3);
        TrayBarSc* even = hub->getTrayPtr(4);
        QSignalSpy alerts(hub.get(), &CabinetManager::notifyBinMismatchAlert);
        QSignalSpy clears(hub.get(), &CabinetManager::notifyBinMismatchClear);
        QSignalSpy alarms(even, &TrayBarSc::requestAlarm);
        QSignalSpy flashes(even, &TrayBarSc::cancelFlashBackground);
        const int sent = canCount(hub.get());

        // The report names bin 5, but the alert is kept once for the pair, on the even bin 4. Bin
        // 4 is also the one carried in the signal, the mismatch id and the message to the peer.
        hub->showProductMismatch(5, true, 1);
        QVERIFY(hub->getTrayAlertStatus(4));
        QVERIFY(!hub->getTrayAlertStatus(5));
        QCOMPARE(even->get_warningReason(), 1);
        QCOMPARE(alerts.count(), 1);
        QCOMPARE(alerts.first().at(3).toInt(), 4);
        QCOMPARE(alerts.first().at(4).toString(), QString("Patty"));
        QCOMPARE(alarms.count(), 1);
        QCOMPARE(alarms.first(), QVariantList({ 3, true }));
        QCOMPARE(flashes.count(), 1);
        QVERIFY(hub->get_misMatchId(4).endsWith(":4"));
        // The primary tells its peer, so a mirror shows the alert too.
        QCOMPARE(canMessages(hub.get(), sent), QList<QByteArray>({ bytes({ 29, 4, 1, 1 }) }));

        // While an alert stands, a second report changes nothing: no new signal, and the first
        // reason, 1, is kept over 2.
        hub->showProductMismatch(4, true, 2);
        QCOMPARE(alerts.count(), 1);
        QCOMPARE(even->get_warningReason(), 1);

        // Cleared through the odd bin of the pair.
        hub->showProductMismatch(5, false, 0);
        QVERIFY(!hub->getTrayAlertStatus(4));
        QCOMPARE(even->get_warningReason(), 0);
        QCOMPARE(clears.count(), 1);
        QCOMPARE(alarms.last(), QVariantList({ 3, false }));

        hub->showProductMismatch(200, true, 1);
        QCOMPARE(alerts.count(), 1);
    }

    void mismatchOnTheSecondary()
    {
        auto hub = makeHub(1);
        QCOMPARE(hub->get_traysPerCabinet(), 20);
        // The cabinet has 20 trays but this hub has no tray object for bin 12. Its alert status is
        // kept all the same, so the code must not reach it through the tray pointer.
        QVERIFY(!hub->getTrayPtr(12));
        QSignalSpy alerts(hub.get(), &CabinetManager::notifyBinMismatchAlert);
        const int sent = canCount(hub.get());
        // The message bytes after 29 follow the arguments: bin 12, alert on, reason 2.
        hub->showProductMismatch(12, true, 2);
        QVERIFY(hub->getTrayAlertStatus(12));
        QCOMPARE(alerts.count(), 1);
        QCOMPARE(alerts.first().at(3).toInt(), 12);
        // The peer stops flashing the bin, then shows the alert.
        QCOMPARE(canMessages(hub.get(), sent),
                 QList<QByteArray>({ bytes({ 39, 12 }), bytes({ 29, 12, 1, 2 }) }));
    }

    void tagIndicationAndHoldTemps()
    {
        auto hub = makeHub(1);
        QSignalSpy flash(hub->getTrayPtr(2), &TrayBarSc::flashBackground);
        QSignalSpy temps(hub->getTrayPtr(2), &TrayBarSc::holdTemperatureChanged);
        hub->indicateNfcTagDetected(2, true);
        QCOMPARE(flash.count(), 1);
        // Marked after the local flash, so only requests made for the other bins are compared.
        const int sent = canCount(hub.get());
        // Bin 13 is on the peer, so switching the indication on and off becomes messages 38 and
        // 39. Bin 77 does not exist and must add nothing to the queue.
        hub->indicateNfcTagDetected(13, true);
        hub->indicateNfcTagDetected(13, false);
        hub->indicateNfcTagDetected(77, true);
        // Acts on both sides: the local trays signal their temperature, and the peer is asked with
        // a single message, 36, that names no bin.
        hub->reStateTraysHoldTemps();
        QCOMPARE(temps.count(), 1);
        QCOMPARE(canMessages(hub.get(), sent),
                 QList<QByteArray>({ bytes({ 38, 13 }), bytes({ 39, 13 }), bytes({ 36 }) }));
        const QList<CanSendRequest*> queue = hub->findChild<CanbusManager*>("cbm")->pendingRequests();
        // The payload comparison does not cover frame ids: a request for one tray uses 3, and the
        // one for all hold temperatures, at sent + 2, uses 1.
        QCOMPARE(queue.at(sent)->get_frameId(), 3);
        QCOMPARE(queue.at(sent + 2)->get_frameId(), 1);
    }

    void ioBoardStatus_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("board");
        QTest::addColumn<QList<int>>("zonesFlagged");
        QTest::addColumn<QList<QByteArray>>("messages");
        // On the 5x2 layout, board 1 drives zones 1 and 3 and board 3 only zone 0. On the 5x4
        // layout, board 5 drives zone 0 here and zone 5 on the peer, which is told by message; the
        // third byte is the zone and the last the status.
        QTest::newRow("5x2 board 1") << 32 << 1 << QList<int>{ 1, 3 } << QList<QByteArray>{};
        QTest::newRow("5x2 board driving one zone") << 32 << 3 << QList<int>{ 0 }
                                                    << QList<QByteArray>{};
        QTest::newRow("board 0 ignored") << 32 << 0 << QList<int>{} << QList<QByteArray>{};
        QTest::newRow("board past the list ignored") << 32 << 4 << QList<int>{}
                                                     << QList<QByteArray>{};
        QTest::newRow("5x4 zones of the secondary") << 1 << 1 << QList<int>{}
            << QList<QByteArray>{ bytes({ 22, 1, 8, 2 }), bytes({ 22, 1, 9, 2 }) };
        QTest::newRow("5x4 one zone each") << 1 << 5 << QList<int>{ 0 }
                                           << QList<QByteArray>{ bytes({ 22, 1, 5, 2 }) };
    }

    void ioBoardStatus()
    {
        QFETCH(int, uiId);
        QFETCH(int, board);
        QFETCH(QList<int>, zonesFlagged);
        QFETCH(QList<QByteArray>, messages);
        auto hub = makeHub(uiId);
        const int sent = canCount(hub.get());
        hub->processIobStatusChange(board, 2);
        // Goes through every zone, so flagging one too many fails as surely as missing one.
        for (ZoneManager* zone : hub->zones()) {
            const bool flagged = zonesFlagged.contains(zone->get_zoneNumber());
            QCOMPARE(bool(zone->get_errorFlags() & ZoneManager::ZE_IO_COMM_LOSS), flagged);
            QCOMPARE(zone->get_disabledFlag(), flagged);
        }
        // Compared before the status returns to 1, so anything queued by the recovery stays out of
        // the list.
        QCOMPARE(canMessages(hub.get(), sent), messages);
        // Status 1 takes the flag off again. For the ignored boards it must simply leave every
        // zone without errors.
        hub->processIobStatusChange(board, 1);
        for (ZoneManager* zone : hub->zones())
            QCOMPARE(zone->get_errorFlags(), 0u);
    }

    void modbusLinkBroken()
    {
        auto hub = makeHub(32);
        auto* errors = hub->findChild<JexErrorController*>("jexErrorController");
        QVERIFY(errors);
        hub->recordErrorModbusBrokenLink(true);
        QVERIFY(errors->get_sibLinkBroken());
        hub->recordErrorModbusBrokenLink(false);
        QVERIFY(!errors->get_sibLinkBroken());
    }

    // A tray entering discard without a pan has the hub raise the hold-expired event;
    // the secondary hands it to the primary.
    void holdExpiredFromTray_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("bin");
        QTest::addColumn<bool>("signalled");
        QTest::newRow("primary") << 32 << 4 << true;
        QTest::newRow("secondary") << 2 << 12 << false;
    }

    void holdExpiredFromTray()
    {
        QFETCH(int, uiId);
        QFETCH(int, bin);
        QFETCH(bool, signalled);
        auto hub = makeHub(uiId);
        placeRecord(hub.get(), bin, 3);
        QSignalSpy expired(hub.get(), &CabinetManager::event_holdExpired);
        const int sent = canCount(hub.get());
        TrayBarSc* tray = hub->getTrayPtr(quint8(bin));
        QVERIFY(tray);
        // The tray's state machine has to be running before the signals below are emitted, as it
        // would not react to them earlier.
        QTRY_VERIFY(tray->isRunning());
        // Emitted by hand in place of a real change of day part, to bring the tray to preheating.
        // That step is waited for, while the discard is checked right after its emit and so must
        // be complete by then.
        emit hub->findChild<DayPartManager*>("daypartManager")->nextDayPartChanged(0);
        QTRY_COMPARE(tray->get_trayState(), int(TrayBarSc::TRAY_STATE_PREHEATING));
        emit tray->trayDiscard();
        QCOMPARE(tray->get_trayState(), int(TrayBarSc::TRAY_STATE_DISCARD));
        QCOMPARE(expired.count(), signalled ? 1 : 0);
        if (signalled) {
            QCOMPARE(expired.first().at(1).toString(), QString("Patty"));
            QCOMPARE(expired.first().at(2).toString(), QString("0"));
            QCOMPARE(expired.first().at(3).toInt(), bin);
            return;
        }
        // The tray's preheat entry also goes to the primary; only multi-packet kinds count here.
        QList<CanSendRequest*> queue;
        const QList<CanSendRequest*> all = hub->findChild<CanbusManager*>("cbm")->pendingRequests();
        for (int i = sent; i < all.size(); ++i) {
            if (all.at(i)->get_multi())
                queue.append(all.at(i));
        }
        QCOMPARE(queue.size(), 1);
        QVERIFY(queue.last()->get_multi());
        QCOMPARE(queue.last()->get_multiId(), int(CanbusManager::JEX_MULTI_HOLD_EXP_EVT));
        QCOMPARE(queue.last()->get_frameId(), 2);
        // The bin number is followed by eight zero bytes. These nine bytes are more than the eight
        // a classic CAN frame can carry, hence the multi-packet request.
        QCOMPARE(queue.last()->get_data(), bytes({ bin, 0, 0, 0, 0, 0, 0, 0, 0 }));
    }

    // Only a key or mouse press arms the inactivity timer; nothing else is filtered.
    void inactivity()
    {
        auto hub = makeHub(32);
        QSignalSpy idle(hub.get(), &CabinetManager::noUserInteraction);
        QVERIFY(!hub->m_userInteractionTimer.isActive());
        QEvent other(QEvent::MouseMove);
        // The filter returns false for both kinds of event, so input still reaches the object it
        // was meant for.
        QVERIFY(!hub->eventFilter(hub.get(), &other));
        QVERIFY(!hub->m_userInteractionTimer.isActive());
        QEvent press(QEvent::MouseButtonPress);
        QVERIFY(!hub->eventFilter(hub.get(), &press));
        QVERIFY(hub->m_userInteractionTimer.isActive());
        // Five minutes in milliseconds.
        QCOMPARE(hub->m_userInteractionTimer.interval(), 300000);
        QVERIFY(hub->m_userInteractionTimer.isSingleShot());
        QCOMPARE(idle.count(), 0);
        // Calls the time-out handler directly instead of waiting out the interval. The check
        // before it shows that arming the timer does not signal by itself.
        hub->userInteractionTimerTO();
        QCOMPARE(idle.count(), 1);
    }

    void numberOfTraysOnThisUi()
    {
        // With UI id 1 the cabinet has 20 trays, but half of them belong to the other controller,
        // so both layouts give 10 here.
        QCOMPARE(makeHub(1)->get_numberOfTraysOnThisUI(), 10);
        QCOMPARE(makeHub(32)->get_numberOfTraysOnThisUI(), 10);
        auto hub = makeHub(32);
        QVERIFY(hub->nothingBeingHeld());
        hub->set_activelyHolding(true);
        QVERIFY(!hub->nothingBeingHeld());
    }
};


QTEST_MAIN(tst_Model)
#include "tst_model.moc"
