// The simulated IO board's temperature model and the simulated readers' tag registers.
#include "masteriosimuilator.h"
#include "nfcreadersimulator.h"
#include "qrxcrc.h"

#include <QSignalSpy>
#include <QtTest>

// Drives the two simulated Modbus slaves purely through their holding registers, with no line and
// no master. A board test writes set points, the mode or a mode command, calls simulationUpdate()
// once per tick and reads the temperatures back from registers 14 to 33. A reader test calls
// placeTag() and reads the four registers of that position. Each test builds its own slave, so no
// register state passes from one to the next, and the _data slots feed rows to the test of the
// same name.
class tst_IoSimulators : public QObject
{
    Q_OBJECT

private slots:
    void boardLabelsAndInitialValues();
    void perChannelSwing_data();
    void perChannelSwing();
    void zeroSetpointStaysAtRoomTemperature();
    void otherModesFreezeTemperatures_data();
    void otherModesFreezeTemperatures();
    void modeCommandEntersActiveHeating();
    void simulationFlagOffStopsEverything();
    void zonePairsHeatTogether();
    void readerLabels();
    void tagRegisters_data();
    void tagRegisters();
    void tagOutsideThePositionsIsIgnored();
};

void tst_IoSimulators::boardLabelsAndInitialValues()
{
    MasterIOSimuilator board(1, 118, nullptr);
    const QStringList names = MasterIOSimuilator::registerNames();
    QCOMPARE(names.size(), 117);
    QCOMPARE(names.at(0), QStringLiteral("detectedconfiguration"));
    QCOMPARE(names.at(11), QStringLiteral("zoneSetPoints[9]"));
    QCOMPARE(names.at(13), QStringLiteral("operationMode"));
    // Two labels per first index put actualTemp[z][c] at register 14 + 2z + c, so [0][1] is 15 and
    // [9][1] is 14 + 18 + 1 = 33.
    QCOMPARE(names.at(15), QStringLiteral("actualTemp[0][1]"));
    QCOMPARE(names.at(33), QStringLiteral("actualTemp[9][1]"));
    QCOMPARE(names.at(53), QStringLiteral("zoneErrStatus[9][1]"));
    QCOMPARE(names.at(73), QStringLiteral("firmwareVersion[4][1]"));
    QCOMPARE(names.at(75), QStringLiteral("generalStatus[0]"));
    QCOMPARE(names.at(100), QStringLiteral("maxFanRpm"));
    QCOMPARE(names.at(102), QStringLiteral("zoneSetPoints2[0]"));
    QCOMPARE(names.at(116), QStringLiteral("boardTemp[4]"));
    QCOMPARE(board.getHoldingRegister(13), uint16_t(2));
    // Registers 14 to 33 are the twenty temperatures. Register 34 belongs to the next group and
    // must still read 0, which shows the start value does not spill over.
    for (int r = 14; r < 34; ++r)
        QCOMPARE(board.getHoldingRegister(r), uint16_t(60));
    QCOMPARE(board.getHoldingRegister(34), uint16_t(0));
    QVERIFY(!board.get_perChanelTemps());
}

void tst_IoSimulators::perChannelSwing_data()
{
    QTest::addColumn<int>("actualReg");
    QTest::addColumn<int>("highest");
    // Register 14 is channel 0 and register 24 is channel 10. Their peaks lie one apart although
    // the set points are equal, so each row carries its own.
    QTest::newRow("first block") << 14 << 166;
    QTest::newRow("second block") << 24 << 165;
}

void tst_IoSimulators::perChannelSwing()
{
    QFETCH(int, actualReg);
    QFETCH(int, highest);
    // Channels 0 and 10 share one heating flag; both heat against 160.
    MasterIOSimuilator board(1, 118, nullptr);
    board.set_perChanelTemps(true);
    board.setHoldingRegister(2, 160);
    // Set point registers are split as well: channel 0 reads register 2 and channel 10 reads
    // register 102. Both are written in either row because the channels influence each other
    // through the shared flag.
    board.setHoldingRegister(102, 160);
    QList<int> seen;
    for (int tick = 0; tick < 120; ++tick) {
        board.simulationUpdate();
        // The sample is taken after the tick, so index 0 holds 65 and the starting 60 is never in
        // the list.
        seen << board.getHoldingRegister(actualReg);
    }
    // 65, 70 .. 155 by fives, then 160.
    for (int i = 0; i < 19; ++i)
        QCOMPARE(seen.at(i), 65 + 5 * i);
    QCOMPARE(seen.at(19), 160);
    // Dropping the first 19 samples removes the climb; with it the minimum would be 65 instead of
    // the lower end of the swing.
    const QList<int> steady = seen.mid(19);
    QCOMPARE(*std::max_element(steady.begin(), steady.end()), highest);
    QCOMPARE(*std::min_element(steady.begin(), steady.end()), 155);
    // Above the band it cools by two.
    const int top = seen.indexOf(highest);
    // indexOf finds the first peak, so 166 must be followed by 164 and 165 by 163.
    QCOMPARE(seen.at(top + 1), highest - 2);
}

void tst_IoSimulators::zeroSetpointStaysAtRoomTemperature()
{
    MasterIOSimuilator board(1, 118, nullptr);
    board.set_perChanelTemps(true);
    // Ten ticks make a wrong direction obvious: heating by five would end at 110, and cooling
    // would fall below 60.
    for (int tick = 0; tick < 10; ++tick)
        board.simulationUpdate();
    for (int r = 14; r < 34; ++r)
        QCOMPARE(board.getHoldingRegister(r), uint16_t(60));
}

void tst_IoSimulators::otherModesFreezeTemperatures_data()
{
    QTest::addColumn<int>("mode");
    // Modes 2 and 3 are left out because temperatures move in them: the board starts in 2 and
    // heats there, and 3 is active heating.
    for (int mode : { 0, 1, 4, 7, 100 })
        QTest::newRow(qPrintable(QString::number(mode))) << mode;
}

void tst_IoSimulators::otherModesFreezeTemperatures()
{
    QFETCH(int, mode);
    MasterIOSimuilator board(1, 118, nullptr);
    board.setHoldingRegister(13, uint16_t(mode));
    // A set point far above 60 means that a mode which failed to freeze would show 65 after the
    // single tick.
    board.setHoldingRegister(2, 200);
    board.simulationUpdate();
    QCOMPARE(board.getHoldingRegister(14), uint16_t(60));
}

void tst_IoSimulators::modeCommandEntersActiveHeating()
{
    MasterIOSimuilator board(1, 118, nullptr);
    // Mode 0 freezes the temperatures, so the 65 checked below can come only from the change to
    // mode 3.
    board.setHoldingRegister(13, 0);
    board.setHoldingRegister(2, 200);
    // Register 12 takes the command while register 13 reports the mode; the next tick carries one
    // over to the other.
    board.setHoldingRegister(12, 3);
    QSignalSpy updates(&board, &ModbusFakeSlave::holdingRegisterUpdated);
    board.simulationUpdate();
    QCOMPARE(board.getHoldingRegister(13), uint16_t(3));
    // Active heating moves the temperatures in the same tick.
    QCOMPARE(board.getHoldingRegister(14), uint16_t(65));
    QVERIFY(updates.count() > 1);
}

void tst_IoSimulators::simulationFlagOffStopsEverything()
{
    MasterIOSimuilator board(1, 118, nullptr);
    board.setSimulationOnOff(false);
    // A command and a set point are both waiting, so a tick that still ran would show up as mode 3
    // or as a temperature of 65.
    board.setHoldingRegister(12, 3);
    board.setHoldingRegister(2, 200);
    board.simulationUpdate();
    QCOMPARE(board.getHoldingRegister(13), uint16_t(2));
    QCOMPARE(board.getHoldingRegister(14), uint16_t(60));
}

void tst_IoSimulators::zonePairsHeatTogether()
{
    MasterIOSimuilator board(1, 118, nullptr);
    board.setHoldingRegister(18, 60);
    board.setHoldingRegister(19, 80);
    // With per-channel handling off, one set point serves a pair: register 2 + 2 = 4 drives
    // registers 14 + 2 * 2 = 18 and 19.
    board.setHoldingRegister(4, 150);
    int p = 60;
    int q = 80;
    bool cooled = false;
    for (int tick = 0; tick < 80; ++tick) {
        const int mean = (p + q) / 2;
        // The pair is steered by its mean: under set point - 4 it gains 5, over set point + 5 it
        // loses 2. The first tick has mean 70, giving 65 and 85.
        int step = mean < 146 ? 5 : mean > 155 ? -2 : 0;
        board.simulationUpdate();
        const int np = board.getHoldingRegister(18);
        const int nq = board.getHoldingRegister(19);
        if (step == 0)
            step = np - p; // inside the band: +2 or -2 by the heating flag
        QVERIFY(step == 5 || step == 2 || step == -2);
        QCOMPARE(np, p + step);
        QCOMPARE(nq, q + step);
        cooled = cooled || step == -2;
        p = np;
        q = nq;
    }
    // Guards against a run that only ever heats. From mean 70 the climb to 150 takes 16 of the 80
    // ticks, which leaves time for cooling.
    QVERIFY(cooled);
    // Other zone pairs (set point 0) stay at room temperature.
    QCOMPARE(board.getHoldingRegister(14), uint16_t(60));
}

void tst_IoSimulators::readerLabels()
{
    NfcReaderSimulator first(2, 70, nullptr);
    // The first argument shifts the labels: 2 names tags 0 to 9 and 3 names tags 10 to 19, while
    // the register layout stays the same.
    NfcReaderSimulator second(3, 70, nullptr);
    const QStringList a = first.registerNames();
    const QStringList b = second.registerNames();
    QCOMPARE(a.size(), 43);
    QCOMPARE(a.at(0), QStringLiteral("rev.major"));
    QCOMPARE(a.at(3), QStringLiteral("tag[0]HW"));
    QCOMPARE(a.at(42), QStringLiteral("tag[9]LW"));
    QCOMPARE(b.at(3), QStringLiteral("tag[10]HW"));
    QCOMPARE(b.at(41), QStringLiteral("tag[19]MW"));
}

void tst_IoSimulators::tagRegisters_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("pid");
    QTest::addColumn<int>("tid");
    QTest::addColumn<QByteArray>("idBytes");
    QTest::addColumn<QList<int>>("words");
    QTest::newRow("bin 3, 1:1") << 3 << 1 << 1 << QByteArray::fromHex("010000000001")
                                << QList<int> { 256, 0, 1 };
    // The first word holds pid in its high byte, so 101 (0x65) gives 25856; tid fills the other
    // two words, high half first.
    QTest::newRow("bin 12, flexible 101:7") << 2 << 101 << 7 << QByteArray::fromHex("650000000007")
                                            << QList<int> { 101 * 256, 0, 7 };
    QTest::newRow("large tid") << 0 << 2 << 0x12345678 << QByteArray::fromHex("020012345678")
                               << QList<int> { 2 * 256, 0x1234, 0x5678 };
}

void tst_IoSimulators::tagRegisters()
{
    QFETCH(int, position);
    QFETCH(int, pid);
    QFETCH(int, tid);
    QFETCH(QByteArray, idBytes);
    QFETCH(QList<int>, words);
    NfcReaderSimulator reader(2, 70, nullptr);
    reader.placeTag(position, pid, tid);
    // Three registers precede the tags and each position takes four, so position 3 starts at 15:
    // the CRC first, then the three words.
    const int base = 3 + 4 * position;
    const int crc = qrxCrc(idBytes.constData(), idBytes.size());
    QCOMPARE(int(reader.getHoldingRegister(base)), crc);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(int(reader.getHoldingRegister(base + 1 + i)), words.at(i));
    // pid and tid 0 clear the position.
    reader.placeTag(position, 0, 0);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(int(reader.getHoldingRegister(base + i)), 0);
}

void tst_IoSimulators::tagOutsideThePositionsIsIgnored()
{
    NfcReaderSimulator reader(2, 70, nullptr);
    QSignalSpy updates(&reader, &ModbusFakeSlave::holdingRegisterUpdated);
    // Valid positions are 0 to 9. Position 10 would start at register 43, just past the last
    // label, and -1 would start before register 0.
    reader.placeTag(10, 1, 1);
    reader.placeTag(-1, 1, 1);
    QCOMPARE(updates.count(), 0);
}

QTEST_GUILESS_MAIN(tst_IoSimulators)
#include "tst_iosimulators.moc"
