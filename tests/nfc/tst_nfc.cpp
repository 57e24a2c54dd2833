// The pan registry of a primary controller, built in a temporary board tree: manual
// starts against the tag seen at a bin, releases, the pan table file, the hidden-tag
// list, and holding lists from other cabinets sent on loopback.
#include "cabinetmanager.h"
#include "common/testmenu.h"
#include "configurationmanager.h"
#include "holdclock.h"
#include "holdinglistdatagram.h"
#include "nfcmanager.h"
#include "pantable.h"
#include "traybarsc.h"
#include "daypartmanager.h"

#include "masteriomanager.h"
#include "common/boardtree.h"
#include "common/freeport.h"
#include "common/quickstartup.h"

#include <QDataStream>
#include <QTcpServer>
#include <QUdpSocket>
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include <sys/stat.h>

#include <limits>
#include <memory>

namespace {
const char* const productsFile = testmenu::products;
// Bins 6 and 7 hold the double-width Patty.
const char* const morningDayPart = testmenu::morningDayPart10;
// Chosen once in initTestCase(); the registry's sockets and the test's own use the same number.
quint16 testPort = 0;
const QString ownMac = QStringLiteral("00:11:22:33:44:55");

// Puts the product code in bits 40 to 47 and the serial in the low 32. panUid(1, 7) is
// 0x10000000007; code 1 is what makes it a pan of product 1.
quint64 panUid(quint8 code, quint32 serial)
{
    return (quint64(code) << 40) | serial;
}

// Shows whether the table was written again: a save puts a new file in place of the old one, so
// the inode changes. 0 means there is no such file.
ino_t inodeOf(const char* path)
{
    struct stat st {};
    return ::stat(path, &st) == 0 ? st.st_ino : 0;
}
}

// One hub serves the tests, and init() empties its registry before each of them. Tests reach the
// registry in three ways: through its calls, by placing records and bin uids in its tables
// directly, and with datagrams sent on loopback. Those that need a restart or another unit id
// build a new hub with makeHub().
class tst_Nfc : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;
    std::unique_ptr<CabinetManager> m_hub;
    // Belongs to the hub; makeHub() looks it up again, and a pointer kept across that call is
    // stale.
    NFCmanager* m_nfc = nullptr;

    // In these tests id 32 gives a controller that checks tags and 36 one that doesn't. A failed
    // QVERIFY here leaves only this helper, not the test that called it.
    void makeHub(int uiId)
    {
        // The old hub must be gone before the new one is constructed, as both use the same port
        // and files. reset() with the new hub alone would construct it while the old one still
        // lives.
        m_hub.reset();
        m_hub.reset(new CabinetManager(7, uiId, QStringList{ "jex" }));
        quickStartUp(m_hub.get());
        m_nfc = m_hub->findChild<NFCmanager*>("nfcManager");
        // Waits for the restore of saved holds, so that it can't change the registry in the middle
        // of a test.
        QVERIFY(QTest::qWaitFor([this]() { return m_hub->get_holdRestoreReady(); }, kEventWaitMs));
        // The registry knows its own broadcasts by this MAC together with the orientation id.
        m_hub->findChild<ConfigurationManager*>()->set_macAddress(ownMac);
        m_hub->findChild<ConfigurationManager*>()->set_iotType("KWO_BRVAWS");
    }

    void placeTag(int bin, quint64 uid)
    {
        m_hub->findChild<MasterIoManager*>()->setTagUid(bin, uid);
    }

    void clearTags()
    {
        for (int bin = 0; bin < 10; ++bin)
            placeTag(bin, 0);
    }

    // Enters a record as if the pan had been registered here, without the checks of a manual start
    // and without a save. The registry's table then owns it; the pointer is for setting further
    // fields. The uid must not be in the table yet, since insert() would drop the old pointer
    // without deleting the record.
    NfcTagItem2* own(quint64 uid, int bin, qint64 activation, quint8 status = 0)
    {
        auto* record = new NfcTagItem2;
        record->setUid(uid);
        record->setPosition(quint8(bin));
        record->setActivationTimeStamp(activation);
        record->setHoldStatus(status);
        m_nfc->ownedTags.insert(uid, record);
        return record;
    }

    static QByteArray datagram(const QString& mac, qint8 orientation, qint64 senderTime,
                               const QList<NfcTagItem2>& records)
    {
        QList<const NfcTagItem2*> pointers;
        for (const NfcTagItem2& r : records)
            pointers << &r;
        return HoldingListDatagram::encode(mac, orientation, senderTime, pointers);
    }

    static NfcTagItem2 remote(quint64 uid, qint64 activation, qint64 expiry = 0)
    {
        NfcTagItem2 r;
        r.setUid(uid);
        r.setActivationTimeStamp(activation);
        r.setExpTime(expiry);
        return r;
    }

    // A socket of the test on the registry's port: a loopback broadcast reaches both.
    static bool bindListener(QUdpSocket& listener)
    {
        // Both flags let this socket share the port the registry has already bound.
        return listener.bind(QHostAddress::Any, testPort,
                             QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    }

    // Once `listener` has a broadcast, the registry's socket has had it too: waits until
    // the registry has taken everything from its socket.
    void waitUntilRegistryDrained(QUdpSocket& listener)
    {
        QTRY_VERIFY(listener.hasPendingDatagrams());
        QTRY_VERIFY(!m_nfc->m_udpReceiveSocket->hasPendingDatagrams());
    }

    // Sends to the registry on loopback and waits until it has drained its socket.
    void deliver(const QByteArray& data)
    {
        // Bound before the sending, or it would miss the datagram and the wait would time out.
        QUdpSocket listener;
        QVERIFY(bindListener(listener));
        QUdpSocket sender;
        QCOMPARE(sender.writeDatagram(data, QHostAddress(QStringLiteral("127.255.255.255")),
                                      testPort),
                 qint64(data.size()));
        waitUntilRegistryDrained(listener);
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<trayInfo>("trayInfo");
        QVERIFY(m_tree.prepareForHub());
        // The pan table is opened by a relative name, SavedHash2.dat, so the current directory
        // decides where it lands.
        QVERIFY(QDir::setCurrent(m_tree.filePath("/root")));
        QVERIFY(m_tree.write("/root/productsList.txt", productsFile));
        QVERIFY(m_tree.write("/root/morningDayPart.txt", morningDayPart));
        testPort = freePort(47555);
        NFCmanager::setNetworkPort(testPort);
        makeHub(32);
    }

    void cleanupTestCase()
    {
        m_hub.reset();
    }

    void init()
    {
        HoldClock::useSystemClock();
        clearTags();
        m_nfc->resetNFC2();
        // The lists hold plain pointers, so the records are deleted before the map is cleared.
        for (const QList<NfcTagItem2*>& list : qAsConst(m_nfc->othersHoldingLists))
            qDeleteAll(list);
        m_nfc->othersHoldingLists.clear();
        // With this value broadcastHoldingList() sends nothing, so a test that wants a broadcast
        // sets an address itself.
        m_nfc->set_broadcastAddr("255.255.255.255");
        // The registry hears the broadcasts of the test before too: all taken by now.
        QTRY_VERIFY(!m_nfc->m_udpReceiveSocket->hasPendingDatagrams());
    }

    // Manual starts.

    void manualStart_data()
    {
        // bin is where the start is asked for, tagBin where the reader sees the pan; -1 places no
        // tag. product is compared only for registered pans.
        QTest::addColumn<int>("bin");
        QTest::addColumn<int>("tagBin");
        QTest::addColumn<quint64>("uid");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<int>("product");
        QTest::newRow("pan of the bin's product") << 0 << 0 << panUid(1, 7) << true << true << 1;
        // The record takes the product of bin 1, which is 2, not the code from the uid.
        QTest::newRow("flexible pan 0x65 fits any product")
            << 1 << 1 << panUid(0x65, 8) << true << true << 2;
        QTest::newRow("pan of another product") << 0 << 0 << panUid(2, 9) << false << false << 0;
        QTest::newRow("no tag: full time, pan id 0") << 2 << -1 << quint64(0) << true << false << 0;
        // Bins 6 and 7 are one place for this product: a pan seen at 7 is registered at 6, where
        // the start was asked for.
        QTest::newRow("double-width pan seen at the next bin")
            << 6 << 7 << panUid(3, 10) << true << true << 3;
    }

    void manualStart()
    {
        QFETCH(int, bin);
        QFETCH(int, tagBin);
        QFETCH(quint64, uid);
        QFETCH(bool, started);
        QFETCH(bool, registered);
        QFETCH(int, product);
        if (tagBin >= 0)
            placeTag(tagBin, uid);
        QSignalSpy holdStarted(m_hub.get(), &CabinetManager::event_holdStarted);
        TrayBarSc* tray = m_hub->getTrayPtr(quint8(bin));

        m_nfc->userRequestsManualTimerStart(quint8(bin));

        QCOMPARE(holdStarted.count(), started ? 1 : 0);
        QCOMPARE(m_hub->getTrayAlertStatus(quint8(bin)), !started);
        QCOMPARE(m_nfc->doWeOwnThisTag2(uid), registered);
        if (started) {
            QCOMPARE(holdStarted.first().at(4).toString(), QString("manual"));
            // Argument 2 is the uid in hexadecimal, so a start without a tag reports "0"; argument
            // 4 tells how the hold was started.
            QCOMPARE(holdStarted.first().at(2).toString(), QString::number(uid, 16));
            QCOMPARE(tray->get_panId(), qulonglong(uid));
        }
        if (registered) {
            const NfcTagItem2* r = m_nfc->viewTagInfo2(uid);
            QCOMPARE(int(r->getPosition()), bin);
            QCOMPARE(int(r->getProductId()), product);
            QCOMPARE(int(r->getHoldStatus()), 0);
            QCOMPARE(m_nfc->getUidInBin(quint8(bin)), uid);
            QVERIFY(QFile::exists("SavedHash2.dat"));
        }
        // The hub is shared and init() doesn't touch alerts, so the alert is taken down here.
        if (!started)
            m_hub->showProductMismatch(quint8(bin), false, 0);
    }

    void manualStartOfAnOwnPanUpdatesItsRecord()
    {
        // Times are compared to the millisecond below, which needs a clock that stands still
        // between calls.
        HoldClock::freeze();
        const quint64 uid = panUid(1, 11);
        placeTag(0, uid);
        m_nfc->userRequestsManualTimerStart(0);
        const NfcTagItem2* first = m_nfc->viewTagInfo2(uid);
        const qint64 firstActivation = first->getActivationTimeStamp();
        HoldClock::advance(5000);
        m_nfc->userRequestsManualTimerStart(0);
        QCOMPARE(m_nfc->ownedTags.size(), 1);
        QCOMPARE(m_nfc->viewTagInfo2(uid), first);
        QCOMPARE(first->getActivationTimeStamp(), firstActivation + 5000);
        // The hold time of this product is 600 s and counts from the second start, so the end is
        // 605000 ms after the first activation.
        QCOMPARE(first->getExpTime(), firstActivation + 5000 + 600 * 1000);
    }

    void manualStartWithoutNfcChecksNothing()
    {
        // With unit id 36 the wrong pan neither blocks the start nor gets registered.
        makeHub(36);
        placeTag(0, panUid(2, 12));   // a pan of the wrong product
        QSignalSpy holdStarted(m_hub.get(), &CabinetManager::event_holdStarted);
        m_nfc->userRequestsManualTimerStart(0);
        QCOMPARE(holdStarted.count(), 1);
        QVERIFY(m_nfc->ownedTags.isEmpty());
        QVERIFY(!m_hub->getTrayAlertStatus(0));
        makeHub(32);
    }

    void deregisterTwiceKeepsTheEndedRecord()
    {
        HoldClock::freeze();
        const quint64 uid = panUid(1, 13);
        own(uid, 3, 1000);
        m_nfc->m_uidInBin[3] = uid;
        // The first call ends the hold and empties the bin, but keeps the record with status 4.
        QVERIFY(m_nfc->deregisterTag2(uid));
        QCOMPARE(m_nfc->getUidInBin(3), quint64(0));
        HoldClock::advance(700);
        // Still true for a pan that has already ended: the time stamp moves on to the second call,
        // 700 ms later. An unknown uid, as below, gives false.
        QVERIFY(m_nfc->deregisterTag2(uid));
        const NfcTagItem2* r = m_nfc->viewTagInfo2(uid);
        QCOMPARE(int(r->getHoldStatus()), 4);
        QCOMPARE(r->getActivationTimeStamp(), HoldClock::currentMSecsSinceEpoch());
        QVERIFY(!m_nfc->deregisterTag2(panUid(1, 14)));
    }

    void removeHiddenTag_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("removed");
        // The text is read as base 16 with or without 0x, in either case of letters; both forms
        // name the uid 0x10000000abc.
        QTest::newRow("plain hexadecimal") << "10000000abc" << true;
        QTest::newRow("with 0x") << "0x10000000ABC" << true;
        QTest::newRow("not hexadecimal") << "xyz" << false;
        QTest::newRow("another uid") << "10000000abd" << false;
    }

    void removeHiddenTag()
    {
        QFETCH(QString, text);
        QFETCH(bool, removed);
        const quint64 uid = 0x10000000abcULL;
        own(uid, 4, 1);
        QSignalSpy stops(m_nfc, &NFCmanager::stopBinTimer);
        m_nfc->removeHiddenTag(text);
        QCOMPARE(m_nfc->doWeOwnThisTag2(uid), !removed);
        QCOMPARE(stops.count(), removed ? 1 : 0);
    }

    void hiddenTagsList()
    {
        own(0xabc, 1, 1);
        own(0xdef, 6, 1);
        placeTag(1, 0xabc);
        QSignalSpy changed(m_nfc, &NFCmanager::tagsNotFoundInBinsChanged);
        m_nfc->rebuildTagsNotFoundInBins();
        // Pan abc is seen at its bin, so only def is listed, with its uid in hexadecimal, the
        // recorded bin and that bin's product.
        QCOMPARE(m_nfc->get_tagsNotFoundInBins(), QString("def @ 6 : Patty<br>"));
        QCOMPARE(m_nfc->get_tagBinModel()->rowCount(), 1);
        QCOMPARE(m_nfc->get_tagBinModel()->data(m_nfc->get_tagBinModel()->index(0), 257),
                 QVariant("def"));
        // A refresh that finds the same pans leaves the rows, and a finger on one, alone.
        QSignalSpy removed(m_nfc->get_tagBinModel(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(m_nfc->get_tagBinModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy rowChanged(m_nfc->get_tagBinModel(), &QAbstractItemModel::dataChanged);
        m_nfc->rebuildTagsNotFoundInBins();
        QCOMPARE(removed.count() + inserted.count() + rowChanged.count(), 0);
        // Seen at bin 2 although recorded for bin 6: a pan seen at another bin is no longer
        // missing.
        placeTag(2, 0xdef);
        m_nfc->rebuildTagsNotFoundInBins();
        QCOMPARE(m_nfc->get_tagsNotFoundInBins(), QString());
        QCOMPARE(m_nfc->get_tagBinModel()->rowCount(), 0);
        QCOMPARE(changed.count(), 3);
    }

    void expiries()
    {
        // adjustTagExpirations() adds the step to each record's expiry: 5000 stays with 0, becomes
        // 3000 with -2000, and 1000 after the second -2000.
        own(1, 0, 0)->setExpTime(5000);
        m_nfc->adjustTagExpirations(0);
        QCOMPARE(m_nfc->viewTagInfo2(1)->getExpTime(), qint64(5000));
        m_nfc->adjustTagExpirations(-2000);
        QCOMPARE(m_nfc->viewTagInfo2(1)->getExpTime(), qint64(3000));
        // A clock step past the range's ends holds the end there.
        own(2, 0, 0)->setExpTime(std::numeric_limits<qint64>::min() + 1000);
        // The lowest value plus 1000, less 2000, would wrap round to a large positive time.
        m_nfc->adjustTagExpirations(-2000);
        QCOMPARE(m_nfc->viewTagInfo2(2)->getExpTime(), std::numeric_limits<qint64>::min());
        QCOMPARE(m_nfc->viewTagInfo2(1)->getExpTime(), qint64(1000));
        m_nfc->adjustTagExpirations(std::numeric_limits<qint64>::max());
        m_nfc->adjustTagExpirations(std::numeric_limits<qint64>::max());
        QCOMPARE(m_nfc->viewTagInfo2(1)->getExpTime(), std::numeric_limits<qint64>::max());
    }

    void othersLists()
    {
        m_nfc->othersHoldingLists["a"] = { new NfcTagItem2(remote(5, 100)),
                                           new NfcTagItem2(remote(6, 100)) };
        m_nfc->othersHoldingLists["b"] = { new NfcTagItem2(remote(5, 300)) };
        // Two lists name pan 5, activated at 100 and at 300; the later one is given.
        QCOMPARE(m_nfc->getTagFromOthers(5)->getActivationTimeStamp(), qint64(300));
        QVERIFY(!m_nfc->getTagFromOthers(7));
        m_nfc->removeTagFromOthers(5);
        QVERIFY(!m_nfc->getTagFromOthers(5));
        QCOMPARE(m_nfc->othersHoldingLists["a"].size(), 1);
        QCOMPARE(m_nfc->othersHoldingLists["b"].size(), 0);
    }

    // The pan table file.

    void emptyTableIs164Bytes()
    {
        // init() has just reset the registry, so the table has no records: what is left is the
        // count and the uids of the bins, which take their place even when the bins are empty.
        QCOMPARE(QFileInfo("SavedHash2.dat").size(), qint64(164));
    }

    void unchangedTableIsNotRewritten()
    {
        own(panUid(1, 15), 2, 10);
        // The first report of this uid changes the bin and writes the file; the repeats below must
        // not, or each report of the field bus would cost a write.
        m_nfc->setUidInBin(2, panUid(1, 15));
        const ino_t written = inodeOf("SavedHash2.dat");
        for (int i = 0; i < 5; ++i)
            m_nfc->setUidInBin(2, panUid(1, 15));   // the field bus repeats itself
        m_nfc->setUidInBin(2, panUid(1, 15));
        QCOMPARE(inodeOf("SavedHash2.dat"), written);
        // Pan 16 is not registered, but its uid in the bin is part of the table, so the file is
        // written.
        m_nfc->setUidInBin(3, panUid(1, 16));
        QVERIFY(inodeOf("SavedHash2.dat") != written);
    }

    void tableRoundTripsThroughARestart()
    {
        NfcTagItem2* r = own(panUid(3, 17), 6, 1234);
        r->setBatchId("lot 7");
        r->setExpTime(99999);
        r->setSeenInCabinet(true);
        r->setCrc32(0xCAFEBABE);
        m_nfc->m_uidInBin[6] = panUid(3, 17);
        // m_uidInBin is set directly, which saves nothing, so the save is asked for here.
        m_nfc->saveNFC2();
        // Stands for a restart: the new hub has nothing but the files to go by.
        makeHub(32);
        const NfcTagItem2* back = m_nfc->viewTagInfo2(panUid(3, 17));
        QVERIFY(back);
        QCOMPARE(back->getBatchId(), QString("lot 7"));
        QCOMPARE(back->getExpTime(), qint64(99999));
        QCOMPARE(back->getCrc32(), quint32(0xCAFEBABE));
        QCOMPARE(m_nfc->getUidInBin(6), panUid(3, 17));
        QCOMPARE(m_hub->getTrayPtr(6)->get_panId(), qulonglong(panUid(3, 17)));
        QVERIFY(m_hub->get_restoreHoldingFlag());
    }

    void backupAloneIsRestored()
    {
        NfcTagItem2 r = remote(panUid(1, 18), 55);
        r.setPosition(4);
        quint64 bins[PanTable::binCount] = {};
        bins[4] = panUid(1, 18);
        const QByteArray table = PanTable::encode({ &r }, bins);
        // resetNFC2() writes an empty table, so the file is removed after it; otherwise the backup
        // would not be the only table.
        m_nfc->resetNFC2();
        QVERIFY(QFile::remove("SavedHash2.dat"));
        QFile bak("SavedHash2.bak");
        QVERIFY(bak.open(QIODevice::WriteOnly));
        bak.write(table);
        bak.close();
        m_nfc->restoreNFC2();
        QVERIFY(m_nfc->doWeOwnThisTag2(panUid(1, 18)));
        QCOMPARE(m_nfc->getUidInBin(4), panUid(1, 18));
        QFile::remove("SavedHash2.bak");
    }

    void unreadableTableFallsBackToTheBackup()
    {
        NfcTagItem2 r = remote(panUid(1, 19), 55);
        quint64 bins[PanTable::binCount] = {};
        QFile bak("SavedHash2.bak");
        QVERIFY(bak.open(QIODevice::WriteOnly));
        bak.write(PanTable::encode({ &r }, bins));
        bak.close();
        QFile dat("SavedHash2.dat");
        QVERIFY(dat.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dat.write(QByteArray::fromHex("ffffffff"));
        dat.close();
        m_nfc->restoreNFC2();
        QVERIFY(m_nfc->doWeOwnThisTag2(panUid(1, 19)));
        QFile::remove("SavedHash2.bak");
    }

    void damagedTables_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("records");
        QTest::addColumn<quint64>("bin0");
        NfcTagItem2 a = remote(1, 1);
        NfcTagItem2 b = remote(2, 2);
        quint64 bins[PanTable::binCount] = { 77 };
        const QByteArray good = PanTable::encode({ &a, &b }, bins);
        // Overwrites the first four bytes, where the table keeps its number of records, and leaves
        // the rest as it was.
        auto withCount = [&](qint32 count) {
            QByteArray d = good;
            QDataStream s(&d, QIODevice::ReadWrite);
            s << count;
            return d;
        };
        QTest::newRow("good") << good << 2 << quint64(77);
        // A count above the two records in the file still gives both, and the bins' uids after
        // them are found too.
        QTest::newRow("huge count") << withCount(0x7FFFFFFF) << 2 << quint64(77);
        QTest::newRow("count one too many") << withCount(3) << 2 << quint64(77);
        QTest::newRow("negative count") << withCount(-1) << 0 << quint64(0);
        QTest::newRow("cut in the bin uids") << good.left(good.size() - 100) << 2 << quint64(77);
        // 50 bytes hold the count and the first record but not the second. The bins' uids lie
        // behind the cut, so bin 0 stays empty.
        QTest::newRow("cut in a record") << good.left(50) << 1 << quint64(0);
        QTest::newRow("three bytes") << good.left(3) << 0 << quint64(0);
        QByteArray longBatch = good;
        // 30 bytes into the first record, after the 4 of the count, begins the length of the batch
        // id. With that unreadable the start of record 2 is unknown, so nothing is restored.
        longBatch[4 + 30] = char(0x7F);   // batch id length of record 1 becomes huge
        QTest::newRow("absurd batch id length") << longBatch << 0 << quint64(0);
    }

    void damagedTables()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, records);
        QFETCH(quint64, bin0);
        QFile dat("SavedHash2.dat");
        QVERIFY(dat.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dat.write(data);
        dat.close();
        // Emptied by hand, because resetNFC2() would write an empty table over the damaged one.
        qDeleteAll(m_nfc->ownedTags);
        m_nfc->ownedTags.clear();
        m_nfc->restoreNFC2();
        QCOMPARE(m_nfc->ownedTags.size(), records);
        QCOMPARE(m_nfc->getUidInBin(0), bin0);
    }

    // Holding lists from other cabinets.

    void ownDatagramsAreIgnored()
    {
        QSignalSpy heard(m_nfc, &NFCmanager::notifyHoldListUpdateReceived);
        QUdpSocket listener;
        QVERIFY(bindListener(listener));
        m_nfc->set_broadcastAddr("127.255.255.255");
        m_nfc->broadcastHoldingList();
        waitUntilRegistryDrained(listener);
        QCOMPARE(heard.count(), 0);
        QVERIFY(m_nfc->othersHoldingLists.isEmpty());

        // The same MAC with another orientation id is another controller.
        deliver(datagram(ownMac, 33, HoldClock::currentMSecsSinceEpoch(), {}));
        QCOMPARE(heard.count(), 1);
        // Lists are kept by sender address and orientation id, without the MAC.
        QCOMPARE(m_nfc->othersHoldingLists.keys(), QStringList{ "127.0.0.1.33" });
    }

    void noAddressNoDatagram()
    {
        QUdpSocket listener;
        QVERIFY(bindListener(listener));
        m_nfc->broadcastHoldingList();
        m_nfc->set_broadcastAddr("127.255.255.255");
        m_nfc->broadcastHoldingList();
        // Both from one socket on loopback: a first datagram would be here before the second.
        QTRY_VERIFY(listener.hasPendingDatagrams());
        listener.receiveDatagram();
        QVERIFY(!listener.hasPendingDatagrams());
    }

    // The address is read decimal, as the network settings read it: "010" is 10, not 8.
    void broadcastAddressReadDecimal()
    {
        QUdpSocket listener;
        QVERIFY(listener.bind(QHostAddress(QStringLiteral("127.0.0.10")), testPort,
                              QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
        m_nfc->set_broadcastAddr("127.0.0.010");
        m_nfc->broadcastHoldingList();
        QTRY_VERIFY(listener.hasPendingDatagrams());
        QCOMPARE(m_nfc->get_broadcastAddr(), QStringLiteral("127.0.0.10"));
    }

    void atMost255RecordsAreSent()
    {
        for (int i = 0; i < 300; ++i)
            own(quint64(1000 + i), 0, 1, i < 100 ? 4 : 0);
        QUdpSocket listener;
        QVERIFY(listener.bind(QHostAddress::Any, testPort,
                              QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
        m_nfc->set_broadcastAddr("127.255.255.255");
        m_nfc->broadcastHoldingList();
        QTRY_VERIFY(listener.hasPendingDatagrams());
        const QNetworkDatagram received = listener.receiveDatagram();
        HoldingListDatagram list;
        QVERIFY(HoldingListDatagram::decode(received.data(), list));
        QCOMPARE(list.records.size(), 255);
        int running = 0;
        for (const NfcTagItem2& r : qAsConst(list.records))
            running += r.getHoldStatus() == 0;
        // The 200 running holds fit, and 55 of the 100 ended ones fill up the 255 places.
        QCOMPARE(running, 200);   // holds still running go first
    }

    void senderClockIsMovedOntoOurs()
    {
        HoldClock::freeze();
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        // The sender's clock runs 10 s ahead.
        deliver(datagram("aa", 1, now + 10000, { remote(9, now + 10000 - 3000, now + 60000) }));
        const NfcTagItem2* r = m_nfc->getTagFromOthers(9);
        QVERIFY(r);
        // The sender's clock is 10000 ms ahead, so that is taken off both times: now + 7000
        // becomes now - 3000, and now + 60000 becomes now + 50000.
        QCOMPARE(r->getActivationTimeStamp(), now - 3000);
        QCOMPARE(r->getExpTime(), now + 50000);
    }

    void laterActivationElsewhereEndsTheHoldHere_data()
    {
        QTest::addColumn<qint64>("later");
        QTest::addColumn<bool>("ended");
        // A lead of up to 500 ms counts as the same activation; the hold here ends only beyond
        // that.
        QTest::newRow("same time") << qint64(0) << false;
        QTest::newRow("500 ms later") << qint64(500) << false;
        QTest::newRow("501 ms later") << qint64(501) << true;
    }

    void laterActivationElsewhereEndsTheHoldHere()
    {
        QFETCH(qint64, later);
        QFETCH(bool, ended);
        HoldClock::freeze();
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        own(21, 5, now - 2000);
        m_nfc->m_uidInBin[5] = 21;
        QSignalSpy stops(m_nfc, &NFCmanager::stopBinTimer);
        deliver(datagram("bb", 1, now, { remote(21, now - 2000 + later) }));
        QCOMPARE(m_nfc->doWeOwnThisTag2(21), !ended);
        QCOMPARE(stops.count(), ended ? 1 : 0);
    }

    void activationAfterTheSendingIsNotBelieved()
    {
        HoldClock::freeze();
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        own(22, 5, now - 2000);
        // Pan 22 claims a start one hour after the datagram was sent. Only that record is dropped;
        // pan 23 of the same list is kept.
        deliver(datagram("cc", 1, now, { remote(22, now + 3600000), remote(23, now - 10) }));
        QVERIFY(m_nfc->doWeOwnThisTag2(22));
        QVERIFY(!m_nfc->getTagFromOthers(22));
        QVERIFY(m_nfc->getTagFromOthers(23));
    }

    void malformedDatagramsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QByteArray good = datagram("dd", 1, now, { remote(30, now - 5000),
                                                         remote(31, now - 5000) });
        QTest::newRow("cut by one byte") << good.left(good.size() - 1);
        QTest::newRow("cut inside the header") << good.left(10);
        QTest::newRow("one byte too many") << good + QByteArray(1, '\0');
        QByteArray count = good;
        // Magic 4, text length 4, "dd" in UTF-16 4, orientation 1, time 8: the record count is the
        // byte at 21.
        count[4 + 4 + 4 + 1 + 8] = 3;   // announces a third record
        QTest::newRow("count above the records") << count;
        QByteArray mac = good;
        mac[4] = 0x40;   // MAC text length of a gigabyte
        QTest::newRow("absurd text length") << mac;
        QTest::newRow("unknown magic") << QByteArray::fromHex("0badcaff") + good.mid(4);
        QTest::newRow("owner query") << QByteArray::fromHex("deadface0000");
        QTest::newRow("empty") << QByteArray();
    }

    void malformedDatagramsChangeNothing()
    {
        QFETCH(QByteArray, data);
        HoldClock::freeze();
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        // Same sender as the damaged lists: address and orientation id 1 are equal, so a list
        // taken would replace this one.
        deliver(datagram("dd", 1, now, { remote(32, now - 10) }));
        // Started 4 s before the time the list gives for pan 30, well over the 500 ms allowed, so
        // a list accepted by mistake would end this hold and show.
        own(30, 1, now - 9000);
        QSignalSpy heard(m_nfc, &NFCmanager::notifyHoldListUpdateReceived);
        deliver(data);
        QCOMPARE(heard.count(), 0);
        QVERIFY(m_nfc->doWeOwnThisTag2(30));
        QVERIFY(m_nfc->getTagFromOthers(32));   // the sender's previous list stays
        QCOMPARE(m_nfc->othersHoldingLists.size(), 1);
    }

    void emptyListReplacesTheSendersList()
    {
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        deliver(datagram("ee", 1, now, { remote(40, now - 10) }));
        deliver(datagram("ee", 1, now, {}));
        QVERIFY(m_nfc->othersHoldingLists.contains("127.0.0.1.1"));
        QVERIFY(m_nfc->othersHoldingLists.value("127.0.0.1.1").isEmpty());
    }

    void remembersABoundedNumberOfSenders()
    {
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        // Each id is a sender of its own with a pan of its own, uid 50 + id. The ids run 8 past
        // the limit, so the earliest must give way.
        for (int id = 0; id < NFCmanager::maxNetworkSenders + 8; ++id) {
            QUdpSocket sender;
            sender.writeDatagram(datagram("ff", qint8(id), now, { remote(quint64(50 + id), now) }),
                                 QHostAddress::LocalHost, testPort);
        }
        // They arrive in order: once the last is in, every one before it has been read.
        QTRY_VERIFY(m_nfc->getTagFromOthers(quint64(50 + NFCmanager::maxNetworkSenders + 7)));
        QCOMPARE(m_nfc->othersHoldingLists.size(), NFCmanager::maxNetworkSenders);
        // The latest senders are the ones kept.
        QVERIFY(!m_nfc->getTagFromOthers(50));
    }

    void tcpPeerIsDisconnected()
    {
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, testPort);
        QVERIFY(peer.waitForConnected(2000));
        // The accepted connection is a child of the registry until it is dropped; a socket left
        // behind would pile up with each peer.
        QTRY_COMPARE(m_nfc->findChildren<QTcpSocket*>().size(), 1);
        peer.write("anything");
        QTRY_COMPARE(peer.state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(m_nfc->findChildren<QTcpSocket*>().size(), 0);
    }

    void networkErrorsBecomeErrorCodes()
    {
        QSignalSpy codes(m_nfc, &NFCmanager::logErrorSignal);
        m_nfc->networkErrorHandler(QAbstractSocket::RemoteHostClosedError);
        m_nfc->networkErrorHandler(QAbstractSocket::NetworkError);
        QCOMPARE(codes.count(), 0);
        m_nfc->networkErrorHandler(QAbstractSocket::HostNotFoundError);
        m_nfc->networkErrorHandler(QAbstractSocket::UnknownSocketError);
        QCOMPARE(codes.count(), 2);
        // The second number is the socket error itself: HostNotFoundError is 2 and
        // UnknownSocketError is -1.
        QCOMPARE(codes.at(0), (QList<QVariant>{ 6, 2, 0, 0 }));
        QCOMPARE(codes.at(1), (QList<QVariant>{ 6, -1, 0, 0 }));
    }
};

QTEST_MAIN(tst_Nfc)
#include "tst_nfc.moc"
