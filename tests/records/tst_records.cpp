// Holding records of the hub: when the record file is written, what a restart takes
// back from it (age, damage, foreign records), use-first marks and bin timers, and a
// writer killed at random moments that must never leave a torn file.
#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "common/testmenu.h"
#include "configurationmanager.h"
#include "holdclock.h"
#include "nfcmanager.h"
#include "traybarsc.h"
#include "trayrecordfile.h"
#include "zonemanager.h"
#include "mastersync.h"
#include "peerstatecheck.h"
#include "nfctagitem2.h"
#include <QtEndian>
#include "pantable.h"
#include "daypartmanager.h"
#include "common/boardtree.h"
#include "common/postedevents.h"
#include "common/quickstartup.h"
#include "common/tiedprocess.h"
#include "common/canqueue.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

Q_DECLARE_METATYPE(QList<int>)
Q_DECLARE_METATYPE(std::function<qint64(CabinetManager*)>)

namespace {
const char* const productsFile = testmenu::products;
// Bins 6 and 7 hold the double-width Patty.
const char* const morningDayPart = testmenu::morningDayPart20;

constexpr qint64 minuteMs = 60000;
}

class tst_Records : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;

    QString recordPath() const { return m_tree.filePath("/root/trayBarInfo.txt"); }

    // The tests read the peer requests the hub builds from the CAN queue.
    static std::unique_ptr<CabinetManager> makeHub(int uiId)
    {
        std::unique_ptr<CabinetManager> hub(new CabinetManager(7, uiId, QStringList{ "jex" }));
        quickStartUp(hub.get());
        if (!holdCanQueue(hub.get()))
            qWarning() << "CAN send machine did not stop";
        return hub;
    }

    // A hub past its start-up: restore done, saving allowed, timers short.
    static std::unique_ptr<CabinetManager> readyHub(int uiId)
    {
        auto hub = makeHub(uiId);
        if (!QTest::qWaitFor([&]() { return hub->get_holdRestoreReady(); }, kEventWaitMs))
            qWarning() << "hub never became ready to save records";
        QTest::qWait(50);
        hub->m_trayInfoSaveSoonTimer.setInterval(40);
        hub->m_useMapTimer.setInterval(5);
        return hub;
    }

    static trayInfo record(int bin, int activity, int product, int remaining, qint64 expiry)
    {
        trayInfo r;
        r.trayNumber = quint8(bin);
        r.activity = quint8(activity);
        r.productId = product;
        r.remainingSeconds = remaining;
        r.expiry = expiry;
        return r;
    }

    // A record as the controller link carries it: the packed structure as it lies in memory.
    static QByteArray recordBytes(const trayInfo& r)
    {
        return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
    }

    // A restatement as a secondary of this program sends it: the record, the milliseconds
    // it has left (on the frozen clock), the mark, and the pan in the bin.
    static QByteArray stateReportBytes(const trayInfo& r, quint64 panInBin = 0)
    {
        const bool holding = CabinetManager::isHoldingCode(r.activity);
        char bytes[4 + 1 + 8];
        qToBigEndian<qint32>(
            holding ? qint32(r.expiry - HoldClock::currentMSecsSinceEpoch()) : 0, bytes);
        bytes[4] = char(CabinetManager::ownHoldStateMark);
        qToBigEndian<quint64>(panInBin, bytes + 5);
        return recordBytes(r) + QByteArray(bytes, sizeof bytes);
    }

    static bool holdingState(TrayBarSc* tray)
    {
        const int s = tray->get_trayState();
        return s == 6 || s == 7 || s == 8;
    }

    // Preheating ends at the first touch.
    static void readyToHold(TrayBarSc* tray)
    {
        QTRY_COMPARE(tray->get_trayState(), 3);
        emit tray->userClicked();
        QTRY_COMPARE(tray->get_trayState(), 4);
    }

    // The restore of a start-up: fresh records, the file still to be read.
    static void restoreAtStartUp(CabinetManager* hub, int bins)
    {
        hub->m_trayBarInfoList = freshList(bins);
        hub->m_holdRecordsRestored = false;
        hub->readTrayBarHoldingInfo();
    }

    // The expiry the record file keeps for `bin`; 0 when it cannot be read.
    qint64 fileExpiry(int bin) const
    {
        TrayRecordFile::Contents contents;
        if (!TrayRecordFile::decode(m_tree.read("/root/trayBarInfo.txt"), bin + 1, contents)
            || contents.records.size() <= bin)
            return 0;
        return contents.records.at(bin).expiry;
    }

    static QList<trayInfo> freshList(int count)
    {
        QList<trayInfo> list;
        for (int i = 0; i < count; ++i)
            list << record(i, 0, 0, 0, 0);
        return list;
    }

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
        return hub->findChild<CanbusManager*>("cbm")->pendingRequests().size();
    }

    // Runs a resynchronisation's restore; the remaining seconds of each record it hands to
    // the secondary (kind 6), by bin.
    static QMap<int, qint32> restoreHandedBack(CabinetManager* hub)
    {
        const int before = canCount(hub);
        hub->readTrayBarHoldingInfo();
        QMap<int, qint32> handedBack;
        const QList<CanSendRequest*> queue =
            hub->findChild<CanbusManager*>("cbm")->pendingRequests();
        for (int i = before; i < queue.size(); ++i) {
            if (!queue.at(i)->get_multi()
                || queue.at(i)->get_multiId() != CanbusManager::JEX_MULTI_RESTORE_TRAY_INFO)
                continue;
            trayInfo r;
            std::memcpy(&r, queue.at(i)->get_data().constData(), sizeof r);
            handedBack.insert(r.trayNumber, r.remainingSeconds);
        }
        return handedBack;
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<trayInfo>("trayInfo");
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(QDir::setCurrent(m_tree.filePath("/root")));
        QVERIFY(m_tree.write("/root/productsList.txt", productsFile));
        QVERIFY(m_tree.write("/root/morningDayPart.txt", morningDayPart));
    }

    void init()
    {
        HoldClock::useSystemClock();
        QFile::remove(recordPath());
        QFile::remove("SavedHash2.dat");
    }

    void cleanup()
    {
        HoldClock::useSystemClock();
    }

    // Saving.

    void nothingIsWrittenBeforeRestoreReady()
    {
        auto hub = readyHub(32);
        QFile::remove(recordPath());
        hub->set_holdRestoreReady(false);
        // A save of the start may have armed it already on a busy machine: what counts is
        // that a skipped save does not arm it again.
        hub->m_trayInfoSavePeriodicTimer.stop();
        QSignalSpy saveAttempts(&hub->m_trayInfoSaveSoonTimer, &QTimer::timeout);
        hub->updateTrayBarHoldingInfo(record(1, 2, 1, 100, 1));
        QVERIFY(saveAttempts.wait(kEventWaitMs));
        QVERIFY(!QFile::exists(recordPath()));
        QVERIFY(!hub->m_trayInfoSavePeriodicTimer.isActive());

        hub->set_holdRestoreReady(true);
        hub->updateTrayBarHoldingInfo(record(1, 2, 1, 99, 2));
        QTRY_VERIFY(QFile::exists(recordPath()));
        QVERIFY(hub->m_trayInfoSavePeriodicTimer.isActive());
        QCOMPARE(hub->m_trayInfoSavePeriodicTimer.interval(), 300000);
    }

    void aBurstOfChangesIsWrittenOnce()
    {
        auto hub = readyHub(32);
        hub->m_trayInfoSaveSoonTimer.setInterval(150);
        QFile::remove(recordPath());
        for (int i = 0; i < 8; ++i) {
            hub->updateTrayBarHoldingInfo(record(i % 5, 2, 1, 100 + i, 1000 + i));
            QTest::qWait(20);
            QVERIFY2(!QFile::exists(recordPath()), "written during the burst");
        }
        QTRY_VERIFY(QFile::exists(recordPath()));
        QVERIFY(QFile::remove(recordPath()));
        // No further save is due: the soon timer is still once the write is handled.
        QVERIFY(postedEventsHandled());
        QVERIFY2(!hub->m_trayInfoSaveSoonTimer.isActive(), "a second save is due");
        QVERIFY2(!QFile::exists(recordPath()), "written twice for one burst");
    }

    void fileLayoutIsBigEndianAndSized()
    {
        HoldClock::freeze();
        auto hub = readyHub(36);
        hub->updateTrayBarHoldingInfo(record(3, 2, 0x01020304, -5, 0x1122334455667788));
        hub->writeTrayBarHoldingInfo();
        QFile file(recordPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        QCOMPARE(data.size(), 8 + 21 * 20);
        QDataStream in(data);
        qint64 saveTime = 0;
        in >> saveTime;
        QCOMPARE(saveTime, HoldClock::currentMSecsSinceEpoch());
        const QByteArray bin3 = data.mid(8 + 3 * 21, 21);
        QCOMPARE(bin3.toHex(), QByteArray("030200000102030400fffffffb1122334455667788"));
    }

    void unwritableFileKeepsRecordsAndRetries()
    {
        auto hub = readyHub(32);
        QFile::remove(recordPath());
        QVERIFY(QDir().mkpath(recordPath()));   // a folder where the file should be
        QSignalSpy saveAttempts(&hub->m_trayInfoSaveSoonTimer, &QTimer::timeout);
        hub->updateTrayBarHoldingInfo(record(2, 2, 1, 50, 5));
        QVERIFY(saveAttempts.wait(kEventWaitMs));
        QCOMPARE(hub->getTrayInfo(2).remainingSeconds, 50);
        QVERIFY(hub->m_trayInfoSavePeriodicTimer.isActive());
        QVERIFY(QDir(recordPath()).removeRecursively());
    }

    // Storing.

    void refreshKeepsTheStoredActivity()
    {
        auto hub = readyHub(32);
        hub->updateTrayBarHoldingInfo(record(4, 3, 1, 300, 7000));
        hub->updateTrayBarHoldingInfo(record(4, 6, 1, 250, 6000));
        const trayInfo r = hub->getTrayInfo(4);
        QCOMPARE(int(r.activity), 3);
        QCOMPARE(r.remainingSeconds, 250);
        QCOMPARE(r.expiry, qint64(6000));
        QVERIFY(hub->get_activelyHolding());
        hub->updateTrayBarHoldingInfo(record(4, 0, 1, 0, 6000));
        QVERIFY(!hub->get_activelyHolding());
        QCOMPARE(hub->getTrayInfo(4).expiry, qint64(6000));
    }

    void recordOfAnUnknownTrayIsIgnored()
    {
        auto hub = readyHub(32);
        const QList<trayInfo> before = hub->trayBarInfoList();
        hub->updateTrayBarHoldingInfo(record(10, 2, 1, 1, 1));
        hub->updateTrayBarHoldingInfo(record(200, 2, 1, 1, 1));
        QCOMPARE(hub->trayBarInfoList().size(), before.size());
        QVERIFY(!hub->get_activelyHolding());
        QVERIFY(hub->m_useMapTimer.isActive());
    }

    // Restoring.

    void restoreByAge_data()
    {
        QTest::addColumn<qint64>("ageMs");
        // How far ahead of ours the clock that wrote bin 1's expiry was.
        QTest::addColumn<qint64>("writerAheadMs");
        QTest::addColumn<bool>("restored");
        QTest::newRow("59 minutes") << 59 * minuteMs << qint64(0) << true;
        QTest::newRow("exactly one hour") << 60 * minuteMs << qint64(0) << true;
        QTest::newRow("61 minutes") << 61 * minuteMs << qint64(0) << false;
        // Saved before the clock went back (or by a board that had not set its clock
        // yet): restored, but never with more than the product's 600 s hold.
        QTest::newRow("saved in the future") << -10 * minuteMs << 10 * minuteMs << true;
        QTest::newRow("saved a year ahead") << -525600 * minuteMs << 525600 * minuteMs << true;
    }

    void restoreByAge()
    {
        QFETCH(qint64, ageMs);
        QFETCH(qint64, writerAheadMs);
        QFETCH(bool, restored);
        HoldClock::freeze();
        auto hub = readyHub(32);
        NFCmanager* nfc = hub->findChild<NFCmanager*>("nfcManager");
        auto* pan = new NfcTagItem2;
        pan->setUid(0x42);
        pan->setExpTime(HoldClock::currentMSecsSinceEpoch() + 1000000);
        nfc->registerTag2(pan);

        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        QList<trayInfo> list = freshList(10);
        list[1] = record(1, 2, 1, 100, now + writerAheadMs + 600000);
        list[2] = record(2, 5, 2, -3, now - 30000);
        list[3] = record(3, 1, 1, 0, now + 900000);     // not holding: never restored
        QVERIFY(m_tree.write("/root/trayBarInfo.txt",
                             TrayRecordFile::encode(now - ageMs, list)));
        QSignalSpy restoredSignal(hub.get(), &CabinetManager::restoreTrayInfoSignal);

        restoreAtStartUp(hub.get(), 10);

        QCOMPARE(hub->get_activelyHolding(), restored);
        QCOMPARE(hub->get_restoreHoldingFlag(), restored);
        QCOMPARE(restoredSignal.count(), restored ? 2 : 0);
        QCOMPARE(int(hub->getTrayInfo(3).activity), 0);
        if (restored) {
            QCOMPARE(int(hub->getTrayInfo(1).activity), 2);
            QCOMPARE(hub->getTrayInfo(1).remainingSeconds, 600);
            QCOMPARE(hub->getTrayInfo(1).expiry, now + 600000);
            // Ran out during the interruption: comes back counting past expiry.
            QCOMPARE(hub->getTrayInfo(2).remainingSeconds, -30);
            QCOMPARE(pan->getExpTime(), now + 1000000);
        } else {
            QCOMPARE(int(hub->getTrayInfo(1).activity), 0);
            QCOMPARE(pan->getExpTime(), now - 86400000);
        }
    }

    void damagedFilesRestoreNothingFalse_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<int>>("restoredBins");
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QList<trayInfo> full = freshList(10);
        for (int i = 0; i < 10; ++i)
            full[i] = record(i, 2, 1, 100, now + 600000);
        const QByteArray good = TrayRecordFile::encode(now, full);

        QTest::newRow("empty") << QByteArray() << QList<int>();
        QTest::newRow("shorter than the save time") << good.left(5) << QList<int>();
        QTest::newRow("save time only") << good.left(8) << QList<int>();
        QTest::newRow("cut inside the fourth record")
            << good.left(8 + 21 * 3 + 10) << QList<int>{ 0, 1, 2 };
        QTest::newRow("trailing bytes") << good + QByteArray(500, '\x02')
                                        << QList<int>{ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
        QByteArray shuffled = good;
        shuffled[8 + 21 * 4] = 7;   // record 4 claims tray 7
        QTest::newRow("record in the wrong place")
            << shuffled << QList<int>{ 0, 1, 2, 3, 5, 6, 7, 8, 9 };
        QByteArray badCode = good;
        badCode[8 + 21 * 5 + 1] = char(0xF0);
        QTest::newRow("unknown activity code")
            << badCode << QList<int>{ 0, 1, 2, 3, 4, 6, 7, 8, 9 };
    }

    void damagedFilesRestoreNothingFalse()
    {
        QFETCH(QByteArray, data);
        QFETCH(QList<int>, restoredBins);
        auto hub = readyHub(32);
        QVERIFY(m_tree.write("/root/trayBarInfo.txt", data));
        restoreAtStartUp(hub.get(), 10);
        QList<int> holding;
        for (int i = 0; i < hub->trayBarInfoList().size(); ++i) {
            const trayInfo& r = hub->trayBarInfoList().at(i);
            QCOMPARE(int(r.trayNumber), i);
            if (r.activity != 0)
                holding << i;
        }
        QCOMPARE(holding, restoredBins);
        QCOMPARE(hub->trayBarInfoList().size(), 10);
    }

    void missingFileRestoresNothing()
    {
        auto hub = readyHub(32);
        restoreAtStartUp(hub.get(), 10);
        QVERIFY(!hub->get_activelyHolding());
        QVERIFY(!hub->get_restoreHoldingFlag());
    }

    void holdsComeBackAfterARestart()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QList<trayInfo> list = freshList(10);
        list[0] = record(0, 2, 1, 400, now + 400000);
        QVERIFY(m_tree.write("/root/trayBarInfo.txt",
                             TrayRecordFile::encode(now - 2 * minuteMs, list)));
        const QDateTime written = QFileInfo(recordPath()).lastModified();
        auto hub = makeHub(32);
        TrayBarSc* tray = hub->getTrayPtr(0);
        QVERIFY(tray);
        QTRY_VERIFY(holdingState(tray));
        // Counted on from the saved expiry: however long the start took, never more.
        const qint64 startedInS = (QDateTime::currentMSecsSinceEpoch() - now) / 1000;
        QVERIFY(tray->get_remainingTime() <= 400);
        QVERIFY(tray->get_remainingTime() >= 400 - startedInS - 2);
        QVERIFY(hub->get_restoreHoldingFlag());
        // The restored hold is saved again once the trays have reported.
        QTRY_VERIFY(QFileInfo(recordPath()).lastModified() > written);
        QFile file(recordPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        TrayRecordFile::Contents contents;
        QVERIFY(TrayRecordFile::decode(file.readAll(), 10, contents));
        QVERIFY(CabinetManager::isHoldingCode(contents.records.at(0).activity));
    }

    // A resynchronisation with the other controller pauses the saves, but the crew, the
    // pans and the commands go on. What its restore hands back is what runs at that
    // moment, not what the file kept from its start.
    void changesDuringAResyncSurviveItsRestore()
    {
        auto hub = readyHub(33);
        TrayBarSc* ended = hub->getTrayPtr(0);
        TrayBarSc* started = hub->getTrayPtr(1);
        TrayBarSc* movedFrom = hub->getTrayPtr(2);
        TrayBarSc* movedTo = hub->getTrayPtr(4);
        for (TrayBarSc* tray : { ended, started, movedFrom, movedTo })
            readyToHold(tray);
        hub->startBinTimer(0, 500, 0);
        hub->startBinTimer(2, 400, 0xB2);
        QTRY_VERIFY(holdingState(ended) && holdingState(movedFrom));
        QTRY_VERIFY(CabinetManager::isHoldingCode(hub->getTrayInfo(0).activity)
                    && CabinetManager::isHoldingCode(hub->getTrayInfo(2).activity));

        // The other controller restarts and is slow to answer the roll call.
        auto* sync = hub->findChild<MasterSync*>("syncMgr");
        quickStartUp(hub.get(), 3600000);
        emit hub->resyncSignal();
        QTRY_VERIFY(!hub->get_holdRestoreReady());

        emit ended->cancelHolding();
        hub->startBinTimer(1, 300, 0);
        hub->stopBinTimer(2);
        const qint64 movedAt = QDateTime::currentMSecsSinceEpoch();
        hub->startBinTimer(4, 400, 0xB2);
        QTRY_VERIFY(ended->get_trayState() == 4 && holdingState(started)
                    && movedFrom->get_trayState() == 4 && holdingState(movedTo));
        QTRY_VERIFY(hub->getTrayInfo(0).activity == 0 && hub->getTrayInfo(2).activity == 0
                    && CabinetManager::isHoldingCode(hub->getTrayInfo(1).activity)
                    && CabinetManager::isHoldingCode(hub->getTrayInfo(4).activity));

        sync->set_slaveUIFoundTrue();   // the answer: the post-sync steps and the restore run
        QTRY_VERIFY(hub->get_holdRestoreReady());

        const QList<int> expected{ 0, 1, 0, 0, 1 };   // bins 0..4: 1 = holding
        auto holdingBins = [](auto holding) {
            QList<int> bins;
            for (int bin = 0; bin < 5; ++bin)
                bins << (holding(bin) ? 1 : 0);
            return bins;
        };
        QCOMPARE(holdingBins([&](int b) { return holdingState(hub->getTrayPtr(quint8(b))); }),
                 expected);
        QCOMPARE(holdingBins([&](int b) {
                     return CabinetManager::isHoldingCode(hub->getTrayInfo(b).activity);
                 }),
                 expected);
        QFile file(recordPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        TrayRecordFile::Contents contents;
        QVERIFY(TrayRecordFile::decode(file.readAll(), 8, contents));
        QCOMPARE(holdingBins([&](int b) {
                     return CabinetManager::isHoldingCode(contents.records.at(b).activity);
                 }),
                 expected);
        const qint64 sinceMoveS = (QDateTime::currentMSecsSinceEpoch() - movedAt) / 1000;
        QVERIFY(movedTo->get_remainingTime() <= 400);
        QVERIFY(movedTo->get_remainingTime() >= 400 - sinceMoveS - 2);
        QCOMPARE(movedTo->get_panId(), qulonglong(0xB2));
    }

    // Time handed in from outside (a restore, a bin timer, the other controller, a pan
    // table) never gives a hold more than its product's full hold time, whatever the
    // clock that computed it said. Fries hold 600 s, Nuggets 900 s.
    void handedInTimeNeverExceedsTheProductsHold_data()
    {
        using Step = std::function<qint64(CabinetManager*)>;
        QTest::addColumn<int>("uiId");
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("hold");
        const int farAhead = 86400 * 365;
        QTest::newRow("restore into a tray") << 32 << Step([=](CabinetManager* h) -> qint64 {
            TrayBarSc* tray = h->getTrayPtr(0);
            readyToHold(tray);
            emit h->restoreTrayInfoSignal(record(0, 3, 1, farAhead, 0));
            if (!QTest::qWaitFor([&] { return holdingState(tray); }, kEventWaitMs))
                return -1;
            return tray->get_remainingTime();
        }) << 600;
        QTest::newRow("bin timer") << 32 << Step([=](CabinetManager* h) -> qint64 {
            TrayBarSc* tray = h->getTrayPtr(1);
            readyToHold(tray);
            h->startBinTimer(1, farAhead, 0x51);
            return tray->get_remainingTime();
        }) << 900;
        QTest::newRow("secondary's record (kind 5)") << 1 << Step([=](CabinetManager* h) {
            h->processMpm(CanbusManager::JEX_MULTI_TRAY_INFO,
                          new QByteArray(recordBytes(record(12, 2, 2, farAhead, 0))));
            const trayInfo stored = h->getTrayInfo(12);
            const qint64 byExpiry = (stored.expiry - HoldClock::currentMSecsSinceEpoch()) / 1000;
            return qMax<qint64>(stored.remainingSeconds, byExpiry);
        }) << 900;
        QTest::newRow("primary's restore (kind 6)") << 2 << Step([=](CabinetManager* h) {
            TrayBarSc* tray = h->getTrayPtr(12);
            h->processMpm(CanbusManager::JEX_MULTI_RESTORE_TRAY_INFO,
                          new QByteArray(recordBytes(record(12, 3, 1, farAhead, 0))));
            return qint64(tray->get_restoreTime());
        }) << 600;
        QTest::newRow("primary's bin timer start") << 2 << Step([=](CabinetManager* h) {
            TrayBarSc* tray = h->getTrayPtr(13);
            readyToHold(tray);
            QByteArray start = QByteArray::fromHex("180d");
            QDataStream(&start, QIODevice::Append) << qint32(farAhead);
            h->processStartBinTimer(&start);
            return qint64(tray->get_remainingTime());
        }) << 900;
        QTest::newRow("pan table") << 32 << Step([=](CabinetManager* h) {
            NfcTagItem2 pan;
            pan.setUid(0x6501);
            pan.setProductId(2);
            pan.setPosition(1);
            pan.setHoldStatus(NfcTagItem2::kHoldRunning);
            const qint64 now = HoldClock::currentMSecsSinceEpoch();
            pan.setExpTime(now + qint64(farAhead) * 1000);
            quint64 uidInBin[PanTable::binCount] = {};
            uidInBin[1] = pan.getUid();
            QFile file("SavedHash2.dat");
            if (!file.open(QIODevice::WriteOnly)
                || file.write(PanTable::encode({ &pan }, uidInBin)) < 0)
                return qint64(-1);
            file.close();
            NFCmanager* nfc = h->findChild<NFCmanager*>("nfcManager");
            nfc->restoreNFC2();
            const NfcTagItem2* restored = nfc->viewTagInfo2(pan.getUid());
            return restored ? (restored->getExpTime() - now) / 1000 : qint64(-1);
        }) << 900;
    }

    void handedInTimeNeverExceedsTheProductsHold()
    {
        using Step = std::function<qint64(CabinetManager*)>;
        QFETCH(int, uiId);
        QFETCH(Step, step);
        QFETCH(int, hold);
        auto hub = readyHub(uiId);
        const qint64 given = step(hub.get());
        // A tray may have ticked once or twice meanwhile.
        QVERIFY2(given <= hold && given >= hold - 5, qPrintable(QString::number(given)));
    }

    // Use-first.

    void useFirstMarksTheEarliestBin_data()
    {
        QTest::addColumn<bool>("useFirst");
        QTest::addColumn<QList<int>>("expiries");   // per bin 0..4, 0 = not holding
        QTest::addColumn<QList<int>>("activities");
        QTest::addColumn<QList<int>>("marked");
        // Bins 0, 2, 4 hold Fries, 1 and 3 Nuggets.
        QTest::newRow("earliest of a product")
            << true << QList<int>{ 50, 60, 40, 70, 90 } << QList<int>{ 2, 2, 3, 4, 2 }
            << QList<int>{ 1, 2 };
        QTest::newRow("equal expiries: lower bin")
            << true << QList<int>{ 50, 60, 50, 60, 50 } << QList<int>{ 2, 2, 2, 2, 2 }
            << QList<int>{ 0, 1 };
        QTest::newRow("discarded and stopped bins are skipped")
            << true << QList<int>{ 30, 60, 40, 70, 90 } << QList<int>{ 5, 0, 2, 4, 2 }
            << QList<int>{ 2, 3 };
        QTest::newRow("expired bins are skipped")
            << true << QList<int>{ -10, 60, 40, 70, 90 } << QList<int>{ 2, 2, 2, 2, 2 }
            << QList<int>{ 1, 2 };
        QTest::newRow("use-first off marks every holding bin but discard")
            << false << QList<int>{ 50, 60, 40, 70, 90 } << QList<int>{ 2, 3, 4, 5, 0 }
            << QList<int>{ 0, 1, 2 };
    }

    void useFirstMarksTheEarliestBin()
    {
        QFETCH(bool, useFirst);
        QFETCH(QList<int>, expiries);
        QFETCH(QList<int>, activities);
        QFETCH(QList<int>, marked);
        HoldClock::freeze();
        auto hub = readyHub(32);
        hub->findChild<ConfigurationManager*>()->set_useFirstEnabled(useFirst);
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        const int products[5] = { 1, 2, 1, 2, 1 };
        for (int bin = 0; bin < 5; ++bin)
            hub->m_trayBarInfoList[bin] = record(bin, activities.at(bin), products[bin],
                                                 expiries.at(bin),
                                                 now + expiries.at(bin) * 1000);
        hub->updateUseMap2();
        QList<int> flagged;
        for (int bin = 0; bin < 10; ++bin) {
            QCOMPARE(hub->getTrayPtr(quint8(bin))->get_useBin(), hub->getBinUseFlag(bin));
            if (hub->getBinUseFlag(bin))
                flagged << bin;
        }
        QCOMPARE(flagged, marked);
    }

    void useMarksReachTheMirror()
    {
        HoldClock::freeze();
        auto hub = readyHub(36);
        hub->findChild<ConfigurationManager*>()->set_useFirstEnabled(true);
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        hub->m_trayBarInfoList[17] = record(17, 2, 1, 10, now + 10000);
        const int before = canCount(hub.get());
        hub->updateUseMap2();
        QCOMPARE(canMessages(hub.get(), before).last(), QByteArray::fromHex("2300020000"));
    }

    // Bin timers.

    void startBinTimerWithNoTimeDiscards()
    {
        auto hub = readyHub(32);
        TrayBarSc* tray = hub->getTrayPtr(2);
        readyToHold(tray);
        hub->startBinTimer(2, 0, 0x77);
        QCOMPARE(tray->get_panId(), qulonglong(0x77));
        QTRY_COMPARE(int(hub->getTrayInfo(2).activity), 4);
        QTRY_COMPARE(tray->get_trayState(), 8);
    }

    void startBinTimerOnAPairStartsTheEvenBin()
    {
        auto hub = readyHub(32);
        TrayBarSc* tray = hub->getTrayPtr(6);
        readyToHold(tray);
        hub->startBinTimer(7, 300, 0x99);
        QCOMPARE(tray->get_panId(), qulonglong(0x99));
        QCOMPARE(tray->get_remainingTime(), 300);
        QTRY_VERIFY(holdingState(tray));
        QCOMPARE(hub->getTrayPtr(7)->get_panId(), qulonglong(0));
    }

    void badBinsDoNothing_data()
    {
        QTest::addColumn<int>("bin");
        QTest::newRow("one past the cabinet") << 10;
        QTest::newRow("largest byte") << 255;
    }

    void badBinsDoNothing()
    {
        QFETCH(int, bin);
        auto hub = readyHub(32);
        const int before = canCount(hub.get());
        QSignalSpy started(hub.get(), &CabinetManager::event_holdStarted);
        hub->startBinTimer(quint8(bin), 100, 1);
        hub->stopBinTimer(quint8(bin));
        hub->registerTagAtTimerUsingBin(1, bin);
        hub->setTagUidAtTrayTimer(quint8(bin), 1);
        hub->sendHoldStartedEventToDbus(quint8(bin), 1, "manual");
        hub->findChild<NFCmanager*>("nfcManager")->userRequestsManualTimerStart(quint8(bin));
        QVERIFY(postedEventsHandled());
        QCOMPARE(canCount(hub.get()), before);
        QCOMPARE(started.count(), 0);
        for (TrayBarSc* tray : hub->trays())
            QCOMPARE(tray->get_panId(), qulonglong(0));
    }

    void secondaryBinsGoOverTheControllerLink()
    {
        auto hub = readyHub(1);
        const int before = canCount(hub.get());
        hub->startBinTimer(14, 300, 0x0102030405060708);
        hub->stopBinTimer(15);
        const QList<QByteArray> sent = canMessages(hub.get(), before);
        // The tag indication stops, the pan id and the start follow, then the stop.
        const QList<QByteArray> expected{ QByteArray::fromHex("270e"),
                                          QByteArray::fromHex("0e0102030405060708"),
                                          QByteArray::fromHex("180e0000012c"),
                                          QByteArray::fromHex("190f") };
        QCOMPARE(sent, expected);
    }

    void tagOnALocalHighBinStaysLocal()
    {
        // UI 36 shows all twenty bins on the primary.
        auto hub = readyHub(36);
        const int before = canCount(hub.get());
        hub->registerTagAtTimerUsingBin(0xABC, 14);
        QCOMPARE(hub->getTrayPtr(14)->get_panId(), qulonglong(0xABC));
        // The mirror is shown the new pan id; no peer is asked to take the tag.
        const QList<CanSendRequest*> queue =
            hub->findChild<CanbusManager*>("cbm")->pendingRequests();
        for (int i = before; i < queue.size(); ++i)
            QVERIFY(!queue.at(i)->get_multi()
                    || queue.at(i)->get_multiId() != CanbusManager::JEX_MULTI_BIN_PANID);
    }

    void cancelAllHoldingEndsEveryHold()
    {
        auto hub = readyHub(32);
        TrayBarSc* tray = hub->getTrayPtr(1);
        readyToHold(tray);
        hub->startBinTimer(1, 300, 0);
        QTRY_VERIFY(holdingState(tray));
        hub->cancelAllHolding();
        QTRY_COMPARE(tray->get_trayState(), 4);
        QTRY_COMPARE(int(hub->getTrayInfo(1).activity), 0);
        QVERIFY(QFile::exists("SavedHash2.dat"));   // the pan registry was reset
    }

    void clearHoldingHistoryRemovesTheRecordFile()
    {
        auto hub = readyHub(32);
        QVERIFY(m_tree.write("/root/trayBarInfo.txt", "x"));
        QFile legacy("SavedHash.dat");
        QVERIFY(legacy.open(QIODevice::WriteOnly));
        legacy.close();
        hub->clearHoldingHistory();
        QVERIFY(!QFile::exists(recordPath()));
        QVERIFY(!QFile::exists("SavedHash.dat"));
    }

    void brokenLinksFlagTheZones()
    {
        auto hub = readyHub(32);
        hub->notifyZonesOfBrokenLinkStatus(true);
        QTRY_VERIFY(hub->zones().first()->get_errorFlags() & 32);
        hub->notifyZonesOfBrokenLinkStatus(false);
        QTRY_VERIFY(!(hub->zones().first()->get_errorFlags() & 32));
    }

    // The mirror answers each roll call with a digest of what it shows. Messages lost on
    // the way leave it apart from the primary's trays: when it stays apart, the primary
    // sends every tray's state again; one difference alone is a change still on its way,
    // and a link that lost nothing costs nothing.
    void mirrorGetsEveryTrayBackWhenItsCopyStaysApart_data()
    {
        QTest::addColumn<QList<bool>>("answersRight");
        QTest::addColumn<bool>("resent");
        QTest::newRow("in step") << QList<bool>{ true, true, true } << false;
        QTest::newRow("apart once") << QList<bool>{ false, true, false, true } << false;
        QTest::newRow("apart twice") << QList<bool>{ true, false, false } << true;
        QTest::newRow("no digest") << QList<bool>{} << false;
    }

    void mirrorGetsEveryTrayBackWhenItsCopyStaysApart()
    {
        QFETCH(QList<bool>, answersRight);
        QFETCH(bool, resent);
        auto hub = readyHub(33);
        QTRY_VERIFY(hub->m_peerStateCheck->ownStateTrusted());
        const quint32 right = PeerStateCheck::digestOf(hub->ownBinRows());
        auto answer = [&](quint32 digest) {
            QByteArray m;
            m.append(char(CanbusManager::JEXMSGSINGLE_SLAVE_REPORTING));
            m.append(char(34));
            char bytes[4];
            qToBigEndian<quint32>(digest, bytes);
            m.append(bytes, 4);
            m.append(QByteArray(8 - m.size(), '\0'));
            hub->processSinglePacket(new QByteArray(m));
        };
        const int before = canCount(hub.get());
        for (bool isRight : answersRight)
            answer(isRight ? right : right ^ 0x5a5a);
        if (answersRight.isEmpty()) {
            answer(0);   // an answer without a digest compares nothing
            answer(0);
        }
        QSet<int> statesSent;
        for (const QByteArray& m : canMessages(hub.get(), before)) {
            if (m.size() >= 4 && quint8(m.at(0)) == CanbusManager::JEXMSGSINGLE_OBJ_PROP
                && m.at(1) == 1)
                statesSent.insert(quint8(m.at(2)));
        }
        QCOMPARE(statesSent, resent ? (QSet<int>{ 0, 1, 2, 3, 4, 5, 6, 7 }) : QSet<int>());
    }

    // The secondary's holds outlive a lost link and its restart: the primary keeps their
    // records and hands them back at the resynchronisation, an expired one as expired.
    void secondaryHoldsOutliveALostLinkAndItsRestart()
    {
        HoldClock::freeze();
        auto hub = readyHub(1);
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        hub->updateTrayBarHoldingInfo(record(12, 2, 1, 500, now + 500000));
        hub->updateTrayBarHoldingInfo(record(13, 2, 2, 20, now + 20000));
        hub->updateTrayBarHoldingInfo(record(3, 2, 1, 100, now + 100000));
        hub->notifyZonesOfBrokenCanLinkStatus(true);
        HoldClock::advance(40000);
        // The restarted secondary's trays report their products and refresh, knowing of
        // no hold and counting nothing.
        for (int activity : { 1, 6 }) {
            for (int bin : { 12, 13 })
                hub->processMpm(CanbusManager::JEX_MULTI_TRAY_INFO,
                                new QByteArray(recordBytes(record(bin, activity, 1, 0, 0))));
        }
        hub->notifyZonesOfBrokenCanLinkStatus(false);
        for (int bin : { 3, 12, 13 })
            QCOMPARE(int(hub->getTrayInfo(bin).activity), 2);

        // The resynchronisation's restore.
        QCOMPARE(restoreHandedBack(hub.get()), (QMap<int, qint32>{ { 12, 460 }, { 13, -20 } }));
    }

    // A secondary that stayed up is the authority on its bins: what it reports it holds
    // replaces what the primary kept while the link was down, stopped bins included, and
    // the next restore hands back nothing it no longer holds. Plain product and refresh
    // records (a restarted secondary) still leave the kept holds alone.
    void secondaryStateReplacesWhatThePrimaryKept()
    {
        HoldClock::freeze();
        auto hub = readyHub(1);
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        hub->updateTrayBarHoldingInfo(record(12, 2, 1, 500, now + 500000));
        hub->updateTrayBarHoldingInfo(record(13, 2, 1, 500, now + 500000));
        hub->updateTrayBarHoldingInfo(record(14, 2, 1, 500, now + 500000));
        auto stateReport = [](const trayInfo& r) { return new QByteArray(stateReportBytes(r)); };
        // Bin 12 stopped during the loss (its record still names the old end), bin 13
        // holds another product since, bin 14 was left alone, and bin 15 (empty here) is
        // reported empty.
        hub->processMpm(CanbusManager::JEX_MULTI_TRAY_INFO,
                        stateReport(record(12, 0, 1, 0, now + 500000)));
        hub->processMpm(CanbusManager::JEX_MULTI_TRAY_INFO,
                        stateReport(record(13, 2, 2, 300, now + 300000)));
        hub->processMpm(CanbusManager::JEX_MULTI_TRAY_INFO,
                        stateReport(record(14, 2, 1, 499, now + 499000)));
        hub->processMpm(CanbusManager::JEX_MULTI_TRAY_INFO,
                        stateReport(record(15, 1, 2, 0, 0)));
        QCOMPARE(int(hub->getTrayInfo(12).activity), 0);
        QCOMPARE(int(hub->getTrayInfo(13).activity), 2);
        QCOMPARE(hub->getTrayInfo(13).productId, 2);
        QCOMPARE(hub->getTrayInfo(13).expiry, now + 300000);
        // The same hold, its end a second earlier as the secondary's tray counts it, in the
        // clock both share: the record follows the tray.
        QCOMPARE(hub->getTrayInfo(14).expiry, now + 499000);
        QVERIFY(!CabinetManager::isHoldingCode(hub->getTrayInfo(15).activity));

        // A later resynchronisation's restore.
        QCOMPARE(restoreHandedBack(hub.get()), (QMap<int, qint32>{ { 13, 300 }, { 14, 499 } }));
        QFile file(recordPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        TrayRecordFile::Contents contents;
        QVERIFY(TrayRecordFile::decode(file.readAll(), 20, contents));
        QCOMPARE(int(contents.records.at(12).activity), 0);
        QCOMPARE(contents.records.at(13).productId, 2);
    }

    // A pan set into a bin of the secondary is registered here. When its release is lost,
    // the record that says the bin holds nothing, or a restatement that names another pan
    // in it, lets it go: set in again, it would take its old hold back.
    void panLeftAtASecondaryBinIsReleased_data()
    {
        QTest::addColumn<int>("activity");
        QTest::addColumn<bool>("restated");
        QTest::addColumn<quint64>("panInBin");
        QTest::addColumn<bool>("released");
        const quint64 pan = 0x1234650000000abcULL;
        QTest::newRow("stop record") << 0 << false << quint64(0) << true;
        QTest::newRow("restated empty") << 0 << true << quint64(0) << true;
        QTest::newRow("restated with that pan") << 2 << true << pan << false;
        QTest::newRow("restated with another pan") << 2 << true << pan + 1 << true;
        QTest::newRow("the hold goes on") << 5 << false << quint64(0) << false;
    }

    void panLeftAtASecondaryBinIsReleased()
    {
        QFETCH(int, activity);
        QFETCH(bool, restated);
        QFETCH(quint64, panInBin);
        QFETCH(bool, released);
        const quint64 pan = 0x1234650000000abcULL;
        HoldClock::freeze();
        auto hub = readyHub(1);
        QVERIFY(hub->m_nfcEnabled);
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        hub->updateTrayBarHoldingInfo(record(12, 2, 1, 500, now + 500000));
        auto* tag = new NfcTagItem2;
        tag->setUid(pan);
        tag->setPosition(12);
        hub->m_nfcManager->registerTag2(tag);

        const trayInfo reported = record(12, activity, 1, activity ? 480 : 0, now + 480000);
        const QByteArray report =
            restated ? stateReportBytes(reported, panInBin) : recordBytes(reported);
        hub->processMpm(CanbusManager::JEX_MULTI_TRAY_INFO, new QByteArray(report));
        const NfcTagItem2* kept = hub->m_nfcManager->viewTagInfo2(pan);
        QVERIFY(kept);
        QCOMPARE(kept->getHoldStatus() == NfcTagItem2::kHoldEnded, released);
    }

    // The secondary's side: after its start each of its bins is unknown until the primary's
    // copy of it came (a hold handed back, or the end of a synchronisation that handed none
    // back for it) or its crew acted on it; a bin known is its truth, and a later hand-back
    // changes nothing in it. A settings block from a settings page ends nothing. Once every
    // bin is known, the end of a later synchronisation (a primary that restarted) has it
    // tell the primary what each of its bins holds, an emptied one as stopped.
    void secondaryLearnsEachBinOnce()
    {
        HoldClock::freeze();
        auto hub = makeHub(2);
        PeerStateCheck* check = hub->m_peerStateCheck;
        TrayBarSc* held = hub->getTrayPtr(12);
        TrayBarSc* empty = hub->getTrayPtr(13);
        TrayBarSc* touched = hub->getTrayPtr(14);
        QVERIFY(held && empty && touched);
        // Preheating, as after a start: a restore is taken there, and no touch was made.
        for (TrayBarSc* tray : { held, empty, touched })
            QTRY_COMPARE(tray->get_trayState(), 3);
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        auto restore = [&](int bin) {
            hub->processMpm(CanbusManager::JEX_MULTI_RESTORE_TRAY_INFO,
                            new QByteArray(recordBytes(record(bin, 2, 1, 400, now + 400000))));
        };
        auto settingsBlock = [&](quint32 tail) {
            QByteArray block(1, char(CanbusManager::JEXMSGSINGLE_ZQ_CONFIG_SETTINGS_DATA));
            block += QByteArray(4, '\0');
            block.append(char(tail >> 16)).append(char(tail >> 8)).append(char(tail));
            hub->processSinglePacket(new QByteArray(block));
        };
        // Touched before its hold came back (the crew took the pan out): the bin's truth.
        emit touched->userClicked();
        QCOMPARE(check->knowledgeOf(14), PeerStateCheck::Knowledge::CrewActed);
        restore(14);
        restore(12);
        QTRY_VERIFY(holdingState(held));
        QCoreApplication::processEvents();
        QVERIFY(!holdingState(touched));
        QCOMPARE(check->knowledgeOf(12), PeerStateCheck::Knowledge::HandedBack);

        // A settings page's block: settings, nothing more.
        settingsBlock(0);
        QCOMPARE(check->knowledgeOf(13), PeerStateCheck::Knowledge::Unknown);
        QVERIFY(!check->ownStateTrusted());
        // The end of the synchronisation: 12, 13 and 14 were handed back, 13's was lost.
        const quint32 handedBack = (1u << 12) | (1u << 13) | (1u << 14);
        settingsBlock(CabinetManager::syncEndMark | handedBack);
        QCOMPARE(check->knowledgeOf(13), PeerStateCheck::Knowledge::Unknown);
        QCOMPARE(check->knowledgeOf(15), PeerStateCheck::Knowledge::NoneHandedBack);
        QVERIFY(!check->allOwnBinsKnown());
        // Asked again, its hold comes.
        restore(13);
        QTRY_VERIFY(holdingState(empty));
        QVERIFY(check->allOwnBinsKnown());
        QVERIFY(check->ownStateTrusted());
        // Known now: a primary that restarted with an old file changes nothing.
        emit empty->cancelHolding();
        QTRY_VERIFY(!holdingState(empty));
        restore(13);
        QCoreApplication::processEvents();
        QVERIFY(!holdingState(empty));

        const int before = canCount(hub.get());
        settingsBlock(CabinetManager::syncEndMark);   // that primary's synchronisation ends
        QMap<int, int> reported;
        const QList<CanSendRequest*> queue =
            hub->findChild<CanbusManager*>("cbm")->pendingRequests();
        for (int i = before; i < queue.size(); ++i) {
            const QByteArray data = queue.at(i)->get_data();
            if (queue.at(i)->get_multiId() != CanbusManager::JEX_MULTI_TRAY_INFO)
                continue;
            // The record, the milliseconds left, the mark, and the pan in the bin.
            QCOMPARE(data.size(), TrayRecordFile::recordSize + 4 + 1 + 8);
            QCOMPARE(int(data.at(TrayRecordFile::recordSize + 4)), 1);
            reported.insert(quint8(data.at(0)), quint8(data.at(1)));
        }
        QCOMPARE(reported.value(12, -1), int(HOLD_ACTIVITY_RESTORED));
        QCOMPARE(reported.value(13, -1), int(HOLD_ACTIVITY_STOPPED));
        QCOMPARE(reported.value(14, -1), int(HOLD_ACTIVITY_STOPPED));
        // Only the secondary's own bins.
        QVERIFY(!reported.contains(0));
    }

    // The primary's restore hands back the secondary's holds, and the settings block that
    // ends the synchronisation names exactly those bins behind its mark.
    void syncEndNamesTheBinsHandedBack()
    {
        HoldClock::freeze();
        auto hub = readyHub(1);
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        hub->updateTrayBarHoldingInfo(record(12, 2, 1, 500, now + 500000));
        hub->updateTrayBarHoldingInfo(record(17, 5, 1, -3, now - 3000));
        hub->updateTrayBarHoldingInfo(record(3, 2, 1, 100, now + 100000));
        hub->updateTrayBarHoldingInfo(record(14, 0, 1, 0, now + 9000));
        QCOMPARE(restoreHandedBack(hub.get()).keys(), (QList<int>{ 12, 17 }));
        const int before = canCount(hub.get());
        hub->refreshMirror();
        QByteArray end;
        for (const QByteArray& m : canMessages(hub.get(), before)) {
            if (quint8(m.at(0)) == CanbusManager::JEXMSGSINGLE_ZQ_CONFIG_SETTINGS_DATA)
                end = m;
        }
        QCOMPARE(end.size(), 8);
        const quint32 tail = quint32(quint8(end.at(5))) << 16 | quint32(quint8(end.at(6))) << 8
            | quint8(end.at(7));
        QCOMPARE(tail, CabinetManager::syncEndMark | (1u << 12) | (1u << 17));
        // A settings page's block carries no mark.
        hub->sendConfigSettingsData();
        QCOMPARE(canMessages(hub.get(), canCount(hub.get()) - 1).value(0).size(), 5);
    }

    // A tray that does not take a restore (it holds, or waits) changes nothing: a resync
    // must not put its zone back on the day part the record was made in.
    void refusedRestoreLeavesTheZonesDayPart()
    {
        auto hub = readyHub(32);
        TrayBarSc* tray = hub->getTrayPtr(0);
        readyToHold(tray);
        hub->startBinTimer(0, 500, 0);
        QTRY_VERIFY(holdingState(tray));
        ZoneManager* zone = hub->getZonePtr(0);
        zone->set_nextDayPart(1);
        zone->set_currentDayPart(1);
        const int remaining = tray->get_remainingTime();
        trayInfo old = record(0, 3, 1, 100, HoldClock::currentMSecsSinceEpoch() + 100000);
        old.dayPart = 0;
        tray->restoreTrayBarHoldingInfo(old);
        QCoreApplication::processEvents();
        QCOMPARE(zone->get_currentDayPart(), 1);
        QCOMPARE(zone->get_nextDayPart(), 1);
        QVERIFY(holdingState(tray));
        QVERIFY(tray->get_remainingTime() >= remaining - 1);
    }

    // A clock step moves the records' ends and the file with it: a restart afterwards
    // neither adds nor takes away hold time, whether the step came before the start-up's
    // restore had read the file or after.
    void clockStepNeverChangesTheTimeLeft_data()
    {
        QTest::addColumn<qint64>("stepMs");
        QTest::addColumn<bool>("restored");
        QTest::newRow("set back 10 min") << -10 * minuteMs << true;
        QTest::newRow("set forward 2 h") << 120 * minuteMs << true;
        QTest::newRow("set back before the restore") << -10 * minuteMs << false;
        QTest::newRow("set forward before the restore") << 120 * minuteMs << false;
    }

    void clockStepNeverChangesTheTimeLeft()
    {
        QFETCH(qint64, stepMs);
        QFETCH(bool, restored);
        // Stand-ins that set nothing: the test moves its own clock below.
        QVERIFY(m_tree.makeFolders("/bin") && m_tree.makeFolders("/sbin"));
        for (const char* tool : { "/bin/date", "/sbin/hwclock" }) {
            QVERIFY(m_tree.write(tool, "#!/bin/sh\nexit 0\n"));
            QVERIFY(QFile::setPermissions(m_tree.filePath(tool),
                                          QFile::ReadOwner | QFile::ExeOwner));
        }
        HoldClock::freeze();
        const qint64 before = HoldClock::currentMSecsSinceEpoch();
        {
            QList<trayInfo> list = freshList(10);
            list[0] = record(0, 2, 1, 60, before + 60000);
            if (!restored)
                QVERIFY(m_tree.write("/root/trayBarInfo.txt",
                                     TrayRecordFile::encode(before - minuteMs, list)));
            // Not restored: the step comes before the start-up's synchronisation has run,
            // which is held off while the test waits for the clock to be set.
            std::unique_ptr<CabinetManager> hub =
                restored ? readyHub(32)
                         : std::unique_ptr<CabinetManager>(
                               new CabinetManager(7, 32, QStringList{ "jex" }));
            // The end the file keeps for bin 0.
            qint64 held = before + 60000;
            if (restored) {
                TrayBarSc* tray = hub->getTrayPtr(0);
                readyToHold(tray);
                hub->startBinTimer(0, 60, 0);
                QTRY_VERIFY(holdingState(tray));
                // Saved as the tray reported it.
                QTRY_COMPARE(fileExpiry(0), hub->getTrayInfo(0).expiry);
                held = fileExpiry(0);
            } else {
                MasterSync::Intervals never;
                never.menuImportMs = never.defaultDayPartMs = never.holdRestoreMs = 3600000;
                hub->findChild<MasterSync*>("syncMgr")->setIntervalsMs(never);
            }
            // The date page sets the clock in the configured zone's local time.
            const QDateTime stepped = QDateTime::fromMSecsSinceEpoch(before + stepMs)
                                          .toOffsetFromUtc(hub->configuredOffsetSecs());
            hub->setSysTimeFromString(stepped.time().toString("hh:mm:ss"), "hh:mm:ss",
                                      stepped.date().toString("yyyy-MM-dd"), "yyyy-MM-dd");
            // The records follow once date has set the clock (to the whole second).
            const qint64 setTo = (before + stepMs) / 1000 * 1000;
            QTRY_COMPARE(fileExpiry(0), held + setTo - before);
            HoldClock::setFrozenTo(QDateTime::fromMSecsSinceEpoch(before + stepMs));
        }
        // The restart, 20 s on.
        HoldClock::advance(20000);
        auto hub = makeHub(32);
        TrayBarSc* tray = hub->getTrayPtr(0);
        QTRY_VERIFY(holdingState(tray));
        // The countdown's own ticks may have taken a second or two meanwhile.
        QVERIFY2(tray->get_remainingTime() <= 40 && tray->get_remainingTime() >= 37,
                 qPrintable(QString::number(tray->get_remainingTime())));
    }

    // Power cuts.

    // A save cut short leaves its staging file beside the file it was to replace, one more
    // at every cut. The next start removes those of every file the program saves in /root
    // before it saves any of them again, and leaves the files themselves and anything
    // merely named like a staging file as they are.
    void startRemovesWhatCutSavesLeft()
    {
        const QByteArray records =
            TrayRecordFile::encode(HoldClock::currentMSecsSinceEpoch(), freshList(10));
        const QMap<QString, QByteArray> kept{
            { "trayBarInfo.txt", records },
            { "pluggedInMinutes.txt", "120" },
            // Named like staging files of the files saved, but none of their forms.
            { "trayBarInfo.txt.bak", "look-alike" },
            { "trayBarInfo.txt.backup", "look-alike" },
            { "trayBarInfo.txt.1234567", "look-alike" },
            { "trayBarInfo.txt.ab-12c", "look-alike" },
            { "trayBarInfo.txt.new.old", "look-alike" },
            { "trayBarInfo.txt.new.Ab12Cd.x", "look-alike" },
            { "trayBarInfo.txtXa1B2c3", "look-alike" },
            { "xtrayBarInfo.txt.new", "look-alike" },
            { "notes.txt.a1B2c3", "look-alike" },
        };
        const QStringList leftovers{
            "trayBarInfo.txt.a1B2c3",       // QSaveFile
            "trayBarInfo.txt.new",
            "trayBarInfo.txt.new.Xy12Z9",
            "pluggedInMinutes.txt.q8W3e4",
            "serialModelNums.txt.Zz09aB",   // mkstemp
            "newSerialInfo.txt.Ab3dE5",
            "newModelInfo.txt.new",
            "SavedHash2.dat.k9LmN0",
            "previousUID.dat.p0O9i8",
            "productsList.txt.new.k3J9aQ",
            "config.txt.new.m4N5b6",
        };
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            QVERIFY(m_tree.write("/root/" + it.key(), it.value()));
        for (const QString& name : leftovers)
            QVERIFY(m_tree.write("/root/" + name, "cut short"));

        CabinetManager hub(7, 32, QStringList{ "jex" });

        const QDir root(m_tree.filePath("/root"));
        for (const QString& name : leftovers)
            QVERIFY2(!root.exists(name), qPrintable(name + " left"));
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            QCOMPARE(m_tree.read("/root/" + it.key()), it.value());
        for (const QString& name : kept.keys())
            QFile::remove(root.filePath(name));
    }

    // The writer is killed at a random moment (in the middle of a save or between two) or
    // just before the rename of its first, second or third save, which leaves that save's
    // staging file. The file is always one whole save, and what the kills left beside it
    // is gone once the program has started again and restored the holds.
    void killedWriterNeverLeavesATornFile()
    {
        const int records = 20;
        const int rounds = 40;
        int killedAtRename = 0;
        qint32 lastGeneration = 0;
        for (int round = 0; round < rounds; ++round) {
            const int killAt = round % 2 ? 1 + (round / 2) % 3 : 0;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_LOGGING_RULES", "*.warning=false");
            if (killAt > 0) {
                env.insert("LD_PRELOAD", RENAMEKILL_PATH);
                env.insert("JEX_RENAME_FOLDER", m_tree.filePath("/root"));
                env.insert("JEX_RENAME_KILL_AT", QString::number(killAt));
            }
            TiedProcess writer;
            writer.setProcessEnvironment(env);
            writer.setStandardErrorFile(QProcess::nullDevice());
            writer.start(RECORDWRITER_PATH, { recordPath(), QString::number(records) });
            QVERIFY(writer.waitForStarted());
            if (killAt > 0) {
                QVERIFY(writer.waitForFinished(kEventWaitMs));
                QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
                ++killedAtRename;
            } else {
                // Killed at a moment of its own once it has saved, however slowly a busy
                // machine lets it start.
                while (!writer.canReadLine())
                    QVERIFY(writer.waitForReadyRead(kEventWaitMs));
                QCOMPARE(writer.readLine(), QByteArray("saved\n"));
                QTest::qWait(int(QRandomGenerator::global()->bounded(0, 40)));
                ::kill(pid_t(writer.processId()), SIGKILL);
                QVERIFY(writer.waitForFinished());
            }

            QFile file(recordPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray data = file.readAll();
            QCOMPARE(data.size(), 8 + 21 * records);
            TrayRecordFile::Contents contents;
            QVERIFY(TrayRecordFile::decode(data, records, contents));
            const qint32 generation = contents.records.first().remainingSeconds;
            QVERIFY(generation > 0);
            for (int i = 0; i < records; ++i) {
                QCOMPARE(int(contents.records.at(i).trayNumber), i);
                QCOMPARE(int(contents.records.at(i).activity), 2);
                QCOMPARE(contents.records.at(i).remainingSeconds, generation);
                QCOMPARE(contents.records.at(i).expiry, contents.records.first().expiry);
            }
            lastGeneration = generation;
        }
        QVERIFY(lastGeneration > 0);
        const QDir root(m_tree.filePath("/root"));
        const QStringList left = root.entryList({ "trayBarInfo.txt?*" }, QDir::Files);
        QVERIFY2(left.size() >= killedAtRename, qPrintable(left.join(", ")));

        // What the last kill left is what a restart of a 20-bin cabinet restores.
        auto hub = makeHub(36);
        QTRY_VERIFY(hub->get_holdRestoreReady());
        const qint64 expiry = hub->getTrayInfo(0).expiry;
        for (int bin = 0; bin < records; ++bin) {
            QVERIFY(CabinetManager::isHoldingCode(hub->getTrayInfo(bin).activity));
            // The trays resend their records once restored: whole seconds apart at most.
            QVERIFY(qAbs(hub->getTrayInfo(bin).expiry - expiry) < 2000);
        }
        QCOMPARE(root.entryList({ "trayBarInfo.txt*" }, QDir::Files),
                 QStringList{ "trayBarInfo.txt" });
    }
};

QTEST_MAIN(tst_Records)
#include "tst_records.moc"
