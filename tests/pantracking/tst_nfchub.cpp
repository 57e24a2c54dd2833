// The NFC reading of a whole primary built in-process: started by the start-up
// synchronisation after the pan table and the last analysed ids, fed by the simulator
// window's readers in simulation (setBinToTray, as the window calls it), and kept on the
// line in demonstration mode.
#include "cabinetmanager.h"
#include "common/boardtree.h"
#include "common/quickstartup.h"
#include "common/testmenu.h"
#include "configurationmanager.h"
#include "holdclock.h"
#include "masteriomanager.h"
#include "nfcmanager.h"
#include "nfcreadersimulator.h"
#include "pantable.h"
#include "qmodbuspollinfo.h"
#include "traybarsc.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
const char* const productsFile = testmenu::products;
// Bins 6 and 7 hold the double-width Patty.
const char* const morningDayPart = testmenu::morningDayPart10;

quint64 tagOf(int code, int serial)
{
    const quint64 id = NfcReaderSimulator::tagId(code, serial);
    return quint64(NfcReaderSimulator::tagCheckWord(id)) << 48 | id;
}

QList<quint64> previousIds()
{
    QFile f(QStringLiteral("previousUID.dat"));
    QList<quint64> ids;
    if (!f.open(QIODevice::ReadOnly))
        return ids;
    QDataStream in(&f);
    in.setByteOrder(QDataStream::BigEndian);
    for (int i = 0; i < 20; ++i) {
        quint64 v = 0;
        in >> v;
        ids << v;
    }
    return ids;
}

PanTable panTable()
{
    PanTable table;
    QFile f(QStringLiteral("SavedHash2.dat"));
    if (f.open(QIODevice::ReadOnly))
        PanTable::decode(f.readAll(), table);
    return table;
}

const NfcTagItem2* recordOf(const PanTable& table, quint64 uid)
{
    for (const NfcTagItem2& r : table.records) {
        if (r.getUid() == uid)
            return &r;
    }
    return nullptr;
}
} // namespace

class tst_NfcHub : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void simulatorWindowTagsAreTracked();
    void demoModeKeepsTheRealReaders();
    void holdStoppedEventOnThePrimary();

private:
    std::unique_ptr<CabinetManager> makeHub(int simulationFlags);
    BoardTree m_tree;
};

void tst_NfcHub::initTestCase()
{
    qRegisterMetaType<trayInfo>("trayInfo");
    QVERIFY(m_tree.prepareForHub());
    QVERIFY(m_tree.addNoOpSync());
    QVERIFY(QDir::setCurrent(m_tree.filePath(QStringLiteral("/root"))));
    QVERIFY(m_tree.write(QStringLiteral("/root/productsList.txt"), productsFile));
    QVERIFY(m_tree.write(QStringLiteral("/root/morningDayPart.txt"), morningDayPart));
}

void tst_NfcHub::init()
{
    for (const char* file : { "previousUID.dat", "previousUID.bak", "SavedHash2.dat",
                              "SavedHash2.bak" })
        QFile::remove(QString::fromLatin1(file));
}

std::unique_ptr<CabinetManager> tst_NfcHub::makeHub(int simulationFlags)
{
    std::unique_ptr<CabinetManager> hub(
        new CabinetManager(simulationFlags, 32, QStringList{ QStringLiteral("jex") }));
    quickStartUp(hub.get());
    return hub;
}

void tst_NfcHub::simulatorWindowTagsAreTracked()
{
    // A pan whose hold runs from before the power cut, and that has left its bin since.
    const quint64 gone = tagOf(2, 0x60);
    NfcTagItem2 record;
    record.setUid(gone);
    record.setPosition(5);
    // Within the 900 s hold of the Nuggets its bin holds.
    record.setExpTime(HoldClock::currentMSecsSinceEpoch() + 800 * 1000);
    record.setActivationTimeStamp(HoldClock::currentMSecsSinceEpoch());
    quint64 bins[PanTable::binCount] = {};
    bins[5] = gone;
    QVERIFY(m_tree.write(QStringLiteral("/root/SavedHash2.dat"), PanTable::encode({ &record }, bins)));
    QByteArray ids;
    QDataStream out(&ids, QIODevice::WriteOnly);
    for (int b = 0; b < 20; ++b)
        out << quint64(b == 5 ? gone : 0);
    QVERIFY(m_tree.write(QStringLiteral("/root/previousUID.dat"), ids));

    std::unique_ptr<CabinetManager> hub = makeHub(7);
    auto* io = hub->findChild<MasterIoManager*>(QStringLiteral("masterIoManager"));
    auto* pans = hub->findChild<NFCmanager*>(QStringLiteral("nfcManager"));
    QSignalSpy removed(pans, &NFCmanager::panRemoved);
    QSignalSpy readings(io->findChild<QModbusPollInfo*>(QStringLiteral("tagInfo1")),
                        &QModbusPollInfo::pollReplyGood);
    // On its bin at power-up: recorded, never started.
    const quint64 atPowerUp = tagOf(1, 0x501);
    hub->setBinToTray(0, 1, 0x501);

    // The table and the ids were loaded before the first reading: the pan that left is
    // reported as lifted, with its hold's time.
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 10000);
    QCOMPARE(removed.at(0).at(1).toInt(), 5);
    QCOMPARE(removed.at(0).at(2).toULongLong(), gone);
    QVERIFY(removed.at(0).at(3).toInt() > 750);
    QTRY_VERIFY_WITH_TIMEOUT(readings.count() >= 7, 10000);
    QCOMPARE(previousIds().value(0), atPowerUp);
    QVERIFY(!pans->doWeOwnThisTag2(atPowerUp));

    // A fitting pan put in: a hold of its product's time, on both files.
    const quint64 pan = tagOf(1, 0x42);
    hub->setBinToTray(4, 1, 0x42);
    QTRY_COMPARE(previousIds().value(4), pan);
    PanTable table = panTable();
    const NfcTagItem2* saved = recordOf(table, pan);
    QVERIFY(saved);
    QCOMPARE(int(saved->getPosition()), 4);
    const qint64 expiry = saved->getExpTime();
    QCOMPARE(expiry - saved->getActivationTimeStamp(), qint64(600 * 1000));
    QTRY_COMPARE(hub->getTrayPtr(4)->get_panId(), qulonglong(pan));
    QTRY_COMPARE_WITH_TIMEOUT(hub->getTrayPtr(4)->get_trayState(),
                              int(TrayBarSc::TRAY_STATE_STANDARD), 3000);

    // Moved to another Fries bin: the same expiry there, the old bin's hold ended.
    hub->setBinToTray(4, 0, 0);
    QTRY_COMPARE(previousIds().value(4), quint64(0));
    hub->setBinToTray(8, 1, 0x42);
    QTRY_COMPARE(previousIds().value(8), pan);
    table = panTable();
    saved = recordOf(table, pan);
    QVERIFY(saved);
    QCOMPARE(int(saved->getPosition()), 8);
    QCOMPARE(saved->getExpTime(), expiry);
    QTRY_VERIFY_WITH_TIMEOUT(
        hub->getTrayPtr(4)->get_trayState() != int(TrayBarSc::TRAY_STATE_STANDARD), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(hub->getTrayPtr(8)->get_trayState(),
                              int(TrayBarSc::TRAY_STATE_STANDARD), 3000);

    // A pan of another product: shown, not registered.
    hub->setBinToTray(2, 2, 0x99);
    QTRY_VERIFY(hub->getTrayAlertStatus(2));
    QVERIFY(!pans->doWeOwnThisTag2(tagOf(2, 0x99)));
    QVERIFY(!io->getNfcErrorDetected());
}

void tst_NfcHub::demoModeKeepsTheRealReaders()
{
    std::unique_ptr<CabinetManager> hub = makeHub(0);
    auto* io = hub->findChild<MasterIoManager*>(QStringLiteral("masterIoManager"));
    hub->findChild<ConfigurationManager*>()->set_demoModeFlag(true);
    hub->setBinToTray(4, 1, 0x43);
    // Nothing answers on the board tree's line: the reader is reported, and the tag of
    // the simulated reader is never seen.
    QTRY_VERIFY_WITH_TIMEOUT(io->getNfcErrorDetected(), 10000);
    QSignalSpy timeouts(io->findChild<QModbusPollInfo*>(QStringLiteral("tagInfo1")),
                        &QModbusPollInfo::pollReplyTimedOut);
    QTRY_VERIFY(timeouts.count() >= 3);
    QCOMPARE(io->get_currentUID(4), quint64(0));
}

void tst_NfcHub::holdStoppedEventOnThePrimary()
{
    std::unique_ptr<CabinetManager> hub = makeHub(7);
    QTRY_COMPARE_WITH_TIMEOUT(hub->getProductIDfromBinNumber(3), 2, 10000);
    QSignalSpy stopped(hub.get(), &CabinetManager::event_holdStopped);
    hub->sendHoldStoppedEventToDbus(3, 0xab, QStringLiteral("manual"), -5);
    hub->sendHoldStoppedEventToDbus(10, 0xab, QStringLiteral("manual"), -5);
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(stopped.at(0).at(1).toString(), QStringLiteral("Nuggets"));
    QCOMPARE(stopped.at(0).at(2).toString(), QStringLiteral("ab"));
    QCOMPARE(stopped.at(0).at(3).toInt(), 3);
    QCOMPARE(stopped.at(0).at(4).toString(), QStringLiteral("manual"));
    QCOMPARE(stopped.at(0).at(5).toInt(), -5);
}

QTEST_MAIN(tst_NfcHub)
#include "tst_nfchub.moc"
