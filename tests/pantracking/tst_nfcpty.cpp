// The NFC readers polled through the real master over a pty pair, with the simulated IO
// board and readers on the far end: the frames on the line, the two readers' turns, and
// what a reader that stops answering does.
#include "../modbus/ptyline.h"
#include "masteriomanager.h"
#include "masteriosimuilator.h"
#include "nfcmanager.h"
#include "nfcreadersimulator.h"
#include "qmodbusmaster.h"
#include "qmodbuspollinfo.h"
#include "qrxcrc.h"
#include "recordingpanhub.h"
#include "rs485serialport.h"
#include "slavebridge.h"
#include "zonemanager.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The CRC goes on low byte first, as Modbus RTU has it: 0xE605 ends a frame as 05 e6. The frame is
// taken by value, so the caller's copy stays without a CRC.
QByteArray withCrc(QByteArray frame)
{
    const int crc = qrxCrc(frame.constData(), frame.size());
    frame.append(char(crc & 0xFF));
    frame.append(char((crc >> 8) & 0xFF));
    return frame;
}

// The write of the scan block `words` to a reader.
QByteArray scanFrame(quint8 node, const QList<quint16>& words)
{
    // Layout: node, function 0x10, start register 51, register count, byte count, then each word
    // high byte first. Fourteen words give count 0x0E and byte count 0x1C. The high byte of the
    // count is fixed at zero and the byte count is a single byte, so at most 127 words fit.
    QByteArray f;
    f.append(char(node)).append(char(0x10)).append(char(0)).append(char(51));
    f.append(char(0)).append(char(words.size())).append(char(2 * words.size()));
    for (quint16 w : words)
        f.append(char(w >> 8)).append(char(w & 0xFF));
    return withCrc(f);
}

// Members are destroyed in reverse order and the PtyLine base last, so the bridge goes before the
// simulators it was given pointers to. The hub, pans and lists are declared ahead of the manager
// because it takes their addresses.
struct Line : PtyLine {
    std::unique_ptr<MasterIOSimuilator> board;
    std::unique_ptr<NfcReaderSimulator> reader1;
    std::unique_ptr<NfcReaderSimulator> reader2;
    std::unique_ptr<SlaveBridge> bridge;
    RecordingPanHub hub;
    NFCmanager pans{ nullptr, nullptr, nullptr };
    QList<ZoneManager*> zones;
    QList<TrayBarSc*> trays;
    std::unique_ptr<MasterIoManager> io;
    // Every frame the master put on the line, in order.
    QList<QByteArray> sent;

    // Returns false at the first stage that does not come up, so a test wraps it in QVERIFY. It is
    // meant for one call on a fresh Line, since it appends to the zones and the frame list.
    bool open(int uiId)
    {
        if (!openMaster())
            return false;
        master->slaveStatusDataInit(2, false);
        master->slaveStatusDataInit(3, false);
        master->logDataEnable();
        // The frames are recovered from the master's log text: what follows " > " is taken as
        // spaced hex and turned back into bytes. Lines without that mark are skipped. It is
        // connected before the master starts, so the first frames are caught too.
        QObject::connect(master.get(), &QModbusMaster::logData, [this](const QString& line) {
            const int at = line.indexOf(QLatin1String(" > "));
            if (at >= 0)
                sent << QByteArray::fromHex(line.mid(at + 3).remove(QLatin1Char(' ')).toLatin1());
        });
        // The first argument is the node address: the board is 1, the readers 2 and 3. The frame
        // filters in the tests rely on these numbers.
        board = std::make_unique<MasterIOSimuilator>(1, 118, nullptr);
        reader1 = std::make_unique<NfcReaderSimulator>(2, 70, nullptr);
        reader2 = std::make_unique<NfcReaderSimulator>(3, 70, nullptr);
        bridge = std::make_unique<SlaveBridge>(pty.slaveEnd(), board.get());
        bridge->addSlave(reader1.get());
        bridge->addSlave(reader2.get());

        const CabinetConfiguration config = CabinetConfiguration::forUiId(uiId);
        hub.trays = config.traysPerCabinet;
        for (int z = 0; z < config.numberOfZones; ++z)
            zones << new ZoneManager(z, config.traysPerZone, nullptr, nullptr,
                                     config.tempHandling, config.tempLayout, false);
        io = std::make_unique<MasterIoManager>(&pans, master.get(), nullptr, uiId, &zones,
                                               &trays, config.tempHandling, nullptr);
        io->setPanTrackingHub(&hub);
        io->set_iosyscfg(config.ioSysCfg);
        // The far end is started before the master, so that the first polls do not go to slaves
        // that have not been started.
        for (ModbusFakeSlave* s : { static_cast<ModbusFakeSlave*>(board.get()),
                                    static_cast<ModbusFakeSlave*>(reader1.get()),
                                    static_cast<ModbusFakeSlave*>(reader2.get()) })
            s->start();
        master->start();
        if (!bridge->isOpen() || !QTest::qWaitFor([this] { return master->isRunning(); }))
            return false;
        io->start();
        if (!QTest::qWaitFor([this] { return io->isRunning(); }))
            return false;
        emit io->nfcReadingStart();
        return true;
    }

    ~Line()
    {
        // The manager goes first because it was given the address of the zone list; deleting the
        // zones before it would leave it with dangling pointers while it shuts down.
        io.reset();
        qDeleteAll(zones);
    }

    QModbusPollInfo* poll(const char* name) const
    {
        // Polls are found by object name among the manager's children. A misspelt name gives null,
        // which a QSignalSpy cannot watch.
        return io->findChild<QModbusPollInfo*>(QString::fromLatin1(name));
    }

    // The frames sent to `node` with function `function`.
    QList<QByteArray> framesTo(quint8 node, quint8 function) const
    {
        // The result is a snapshot: frames logged later do not appear in it, so the tests call
        // this again inside each QTRY_VERIFY.
        QList<QByteArray> out;
        for (const QByteArray& f : sent) {
            if (f.size() > 2 && quint8(f.at(0)) == node && quint8(f.at(1)) == function)
                out << f;
        }
        return out;
    }
};

} // namespace

class tst_NfcPty : public QObject
{
    Q_OBJECT

private slots:
    void oneReaderReadsAndScans();
    void twoReadersTakeTurnsAndAlternateAntennas();
    void tagOnTheLineReachesItsBin();
    void silentReaderReportedOncePerEpisode();
};

void tst_NfcPty::oneReaderReadsAndScans()
{
    Line line;
    QVERIFY(line.open(32));
    QTRY_VERIFY(line.framesTo(2, 0x03).size() >= 3);
    // Node 2, function 3, start 0, 0x2b = 43 registers, CRC. The 43 are three leading words and
    // ten tags of four words each.
    for (const QByteArray& f : line.framesTo(2, 0x03))
        QCOMPARE(f.toHex(' '), QByteArray("02 03 00 00 00 2b 05 e6"));
    const QByteArray scan = scanFrame(2, { 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 0 });
    QTRY_VERIFY(line.framesTo(2, 0x10).size() >= 2);
    for (const QByteArray& f : line.framesTo(2, 0x10))
        QCOMPARE(f.toHex(' '), scan.toHex(' '));
    // Word 0 of the block lands in register 51 and word 12 in register 63, so the 10 and the 1
    // show that the write was stored and not only sent.
    QCOMPARE(line.reader1->getHoldingRegister(51), uint16_t(10));
    QCOMPARE(line.reader1->getHoldingRegister(63), uint16_t(1));
    // One reader: nothing goes to node 3.
    QVERIFY(line.framesTo(3, 0x03).isEmpty());
    QVERIFY(line.framesTo(3, 0x10).isEmpty());
}

void tst_NfcPty::twoReadersTakeTurnsAndAlternateAntennas()
{
    Line line;
    QVERIFY(line.open(1));
    // Only node 3 is waited for, yet four scans of both nodes are read below; this relies on node
    // 2 having been written at least as often.
    QTRY_VERIFY(line.framesTo(3, 0x10).size() >= 4);
    QTRY_VERIFY(line.framesTo(3, 0x03).size() >= 3);
    const QList<quint16> even{ 5, 0, 2, 4, 6, 8, 0, 0, 0, 0, 0, 0, 0, 1 };
    const QList<quint16> odd{ 5, 1, 3, 5, 7, 9, 0, 0, 0, 0, 0, 0, 0, 1 };
    for (quint8 node : { quint8(2), quint8(3) }) {
        const QList<QByteArray> scans = line.framesTo(node, 0x10);
        // Scans 0 and 2 carry the even list, 1 and 3 the odd one, and both readers begin with the
        // even list.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(scans.at(i).toHex(' '), scanFrame(node, i % 2 ? odd : even).toHex(' '));
    }
    // Reads go to the readers in turn, each the same 43 registers.
    QList<quint8> readNodes;
    for (const QByteArray& f : qAsConst(line.sent)) {
        // Node 1 is the IO board, polled on the same line, so its reads are left out of the turn
        // order.
        if (quint8(f.at(1)) == 0x03 && quint8(f.at(0)) != 1) {
            QCOMPARE(f.mid(1, 5), QByteArray::fromHex("030000002B"));
            readNodes << quint8(f.at(0));
        }
    }
    // Without this check the loop below would pass on an empty list. Strict turns beginning with
    // node 2 put the third read of node 3 at index 5.
    QVERIFY(readNodes.size() >= 4);
    for (int i = 0; i < readNodes.size(); ++i)
        QCOMPARE(int(readNodes.at(i)), i % 2 ? 3 : 2);
}

void tst_NfcPty::tagOnTheLineReachesItsBin()
{
    Line line;
    QVERIFY(line.open(1));
    // Slot 3, product code 5, serial 10: the code shows up as the 05 and the serial as the final
    // 0A of the expected id.
    line.reader1->placeTag(3, 5, 10);
    line.reader2->placeTag(3, 5, 11);
    const quint64 first = 0x498005000000000AULL;
    QTRY_COMPARE(line.io->get_currentUID(3), first);
    // Slot 3 of the second reader is bin 10 + 3. The mask drops the 16-bit check word, leaving
    // code 5 and serial 11 to compare.
    QTRY_COMPARE_WITH_TIMEOUT(line.io->get_currentUID(13) & 0xFFFFFFFFFFFFULL,
                              0x05000000000BULL, 5000);
}

void tst_NfcPty::silentReaderReportedOncePerEpisode()
{
    Line line;
    QVERIFY(line.open(32));
    QSignalSpy dialogs(line.io.get(), &MasterIoManager::invokeSimpleDialog);
    QSignalSpy errors(line.io.get(), &MasterIoManager::errorInfo);
    QSignalSpy timeouts(line.poll("tagInfo1"), &QModbusPollInfo::pollReplyTimedOut);
    QSignalSpy good(line.poll("tagInfo1"), &QModbusPollInfo::pollReplyGood);
    QSignalSpy monitor(line.poll("allZonesMonitorInfo"), &QModbusPollInfo::pollReplyGood);
    // One good reply first, so that the silence below begins from a working reader.
    QTRY_VERIFY(good.count() >= 1);

    line.reader1->fakeTimeoutErrorToggle();
    QTRY_VERIFY(timeouts.count() >= 3);
    // Taken in the middle of the silence, so the later comparison shows board replies that arrived
    // while reader 1 was not answering.
    const int monitorBefore = monitor.count();
    QTRY_VERIFY(timeouts.count() >= 6);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(errors.count(), 1);
    // The second value is the reader's number; a failure of the second reader carries 2 there.
    QCOMPARE(errors.at(0), (QList<QVariant>{ 5, 1, 0, 0 }));
    // The IO board is polled all the while.
    QTRY_VERIFY(monitor.count() > monitorBefore);
    QCOMPARE(line.hub.version1, QStringLiteral("?.?.?"));

    line.reader1->fakeTimeoutErrorToggle();
    const int goodBefore = good.count();
    QTRY_VERIFY(good.count() > goodBefore);
    // Version words of zero read "0.0.0", so this shows that a reply has replaced the question
    // marks. The good reply also ends the episode, which is why the next silence is reported
    // again.
    QCOMPARE(line.hub.version1, QStringLiteral("0.0.0"));
    line.reader1->fakeTimeoutErrorToggle();
    const int timeoutsBefore = timeouts.count();
    QTRY_VERIFY(timeouts.count() >= timeoutsBefore + 3);
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(errors.count(), 2);
}

QTEST_MAIN(tst_NfcPty)
#include "tst_nfcpty.moc"
