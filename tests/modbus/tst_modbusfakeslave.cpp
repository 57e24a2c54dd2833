// The simulated slave: answers, faults, register image bounds, and its register window.
#include "fakemodbuswidget.h"
#include "modbusfakeslave.h"
#include "qrxcrc.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Turns spaced hex text into bytes, so a frame can be written the way a line log shows it: "01 06
// 00 0C" gives four bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Appends the CRC low byte first, the order Modbus RTU sends it in. The CRC covers just the bytes
// handed in: for 01 06 00 0C 00 03 it is 0xC809, so 09 C8 goes on the end.
QByteArray withCrc(QByteArray frame)
{
    const int crc = qrxCrc(frame.constData(), frame.size());
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
    return frame;
}

// Builds an 8-byte function 3 request with start and quantity high byte first: node 1, start 13,
// quantity 21 gives 01 03 00 0D 00 15 and two CRC bytes.
QByteArray readRequest(int node, int start, int quantity)
{
    QByteArray f;
    f.append(char(node)).append(char(3));
    f.append(char(start >> 8)).append(char(start & 0xFF));
    f.append(char(quantity >> 8)).append(char(quantity & 0xFF));
    return withCrc(f);
}

// Works the CRC out over everything but the last two bytes and compares it with those, low byte
// first. The frame must hold at least two bytes, so a reply's size has to be known before this is
// called.
bool crcGood(const QByteArray& frame)
{
    const int crc = qrxCrc(frame.constData(), frame.size() - 2);
    return static_cast<quint8>(frame.at(frame.size() - 2)) == (crc & 0xFF)
        && static_cast<quint8>(frame.at(frame.size() - 1)) == (crc >> 8);
}

// Hands the slave one frame and runs its check at once, without the reply delay.
QByteArray answer(ModbusFakeSlave& slave, const QByteArray& request)
{
    // A new spy for each call, connected before the frame goes in, so a reply to an earlier
    // request is not taken for this one. A dropped frame shows as an empty array.
    QSignalSpy replies(&slave, &ModbusFakeSlave::pollResponse);
    slave.receiveSerialFrame(request);
    slave.processSerialFrame();
    return replies.isEmpty() ? QByteArray() : replies.first().at(0).toByteArray();
}

// Collects every log line while it lives.
struct MessageCatcher {
    // Static because a Qt message handler is a plain function pointer: a lambda that captured the
    // catcher could not be installed. It also means one catcher at a time.
    static QStringList* current;
    QStringList lines;
    QtMessageHandler previous;
    MessageCatcher()
    {
        // Set before the handler is installed, since the handler writes through this pointer from
        // the first line on.
        current = &lines;
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            current->append(m);
        });
    }
    // The old handler is back before the member list is destroyed, so no later log line is
    // appended to a dead list.
    ~MessageCatcher() { qInstallMessageHandler(previous); }
};
QStringList* MessageCatcher::current = nullptr;

} // namespace

// The protocol tests go through answer(), which needs neither a started slave nor an event loop.
// The two reply delay tests start the slave and wait for its timer, and the window tests work on
// the widget and its signals.
class TestModbusFakeSlave : public QObject
{
    Q_OBJECT

private slots:
    void readReplies_data();
    void readReplies();
    void readBeyondImageReadsZero();
    void singleWrite();
    void multipleWrite();
    void writesOutsideImageIgnored();
    void shortMultipleWriteWritesOnlyWhatCame();
    void droppedFrames_data();
    void droppedFrames();
    void nackSpoilsOneReply();
    void badCrcBeforeWrongNode();
    void timeoutStillWrites();
    void replyDelayAndReplacedFrame();
    void replyDelayOnlyForOwnFrames_data();
    void replyDelayOnlyForOwnFrames();
    void windowInput_data();
    void windowInput();
    void windowButtons();
};

// A full reply is 3 bytes of head, 2 per register and 2 of CRC: 21 registers give 3 + 42 + 2 = 47.
// The later rows pin what happens at the limits, where the byte count still follows the quantity
// asked for while the data is cut.
void TestModbusFakeSlave::readReplies_data()
{
    QTest::addColumn<int>("registers");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("byteCount");
    QTest::newRow("21 from 13") << 118 << 13 << 21 << 47 << 42;
    QTest::newRow("quantity 0") << 118 << 0 << 0 << 5 << 0;
    // Register 3000 is one past the end of a 3000-register image: no data comes back, yet the byte
    // count says 20.
    QTest::newRow("start 3000") << 3000 << 3000 << 10 << 5 << 20;
    // 200 registers would be 400 bytes, which is 144 in a one-byte count (400 - 256). The frame
    // stops at 257 bytes, that is 3 + 2 * 126 + 2, so it carries 126 registers.
    QTest::newRow("200 from 0") << 3000 << 0 << 200 << 257 << 144;
    // Registers 2990 to 2999 exist, so ten values come back: 3 + 20 + 2 = 25 bytes, under a byte
    // count of 40.
    QTest::newRow("20 from 2990") << 3000 << 2990 << 20 << 25 << 40;
}

void TestModbusFakeSlave::readReplies()
{
    QFETCH(int, registers);
    QFETCH(int, start);
    QFETCH(int, quantity);
    QFETCH(int, length);
    QFETCH(int, byteCount);
    ModbusFakeSlave slave(1, registers, nullptr);
    // Each register holds three times its address, so a value in the reply tells which register it
    // was read from.
    for (int r = 0; r < registers; ++r)
        slave.userSetHoldingRegister(r, static_cast<uint16_t>(r * 3));
    const QByteArray reply = answer(slave, readRequest(1, start, quantity));
    QCOMPARE(reply.size(), length);
    QCOMPARE(static_cast<int>(static_cast<quint8>(reply.at(2))), byteCount);
    QVERIFY(crcGood(reply));
    // Stops before the CRC: with 47 bytes i runs from 0 to 20. For the 5-byte replies the loop has
    // nothing to check.
    for (int i = 0; 3 + 2 * i < length - 2; ++i) {
        const int value = (static_cast<quint8>(reply.at(3 + 2 * i)) << 8)
            | static_cast<quint8>(reply.at(4 + 2 * i));
        QCOMPARE(value, ((start + i) * 3) & 0xFFFF);
    }
    QCOMPARE(slave.get_startAddr(), start);
    QCOMPARE(slave.get_numOfRegs(), quantity);
    QCOMPARE(slave.get_mbOperation(), 0);
}

// With a 118-register image, a read of 10 from 116 comes back at full length: 116 and 117 from the
// image, the other eight as zero. Bytes 3 to 8 are registers 116 to 118, and the 14 bytes from 9
// on are 119 to 125.
void TestModbusFakeSlave::readBeyondImageReadsZero()
{
    ModbusFakeSlave slave(1, 118, nullptr);
    slave.userSetHoldingRegister(117, 0xBEEF);
    const QByteArray reply = answer(slave, readRequest(1, 116, 10));
    QCOMPARE(reply.size(), 25);
    QCOMPARE(reply.mid(3, 6).toHex(' '), hex("00 00 BE EF 00 00").toHex(' '));
    QCOMPARE(reply.mid(9, 14), QByteArray(14, '\0'));
}

// The reply to a function 6 write is the request itself, byte for byte. The update signal carries
// the register's address, 12 here, and the operation reads 1 where a read leaves 0.
void TestModbusFakeSlave::singleWrite()
{
    ModbusFakeSlave slave(1, 118, nullptr);
    QSignalSpy updated(&slave, &ModbusFakeSlave::holdingRegisterUpdated);
    const QByteArray request = hex("01 06 00 0C 00 03 09 C8");
    QCOMPARE(answer(slave, request).toHex(' '), request.toHex(' '));
    QCOMPARE(slave.getHoldingRegister(12), uint16_t(3));
    QCOMPARE(updated.count(), 1);
    QCOMPARE(updated.first().at(0).toInt(), 12);
    QCOMPARE(slave.get_mbOperation(), 1);
    QCOMPARE(slave.get_numOfRegs(), 1);
}

// Start 2, quantity 2, byte count 4, then 0x012C (300) and 0. The reply repeats the first six
// bytes under a CRC of its own. The signal comes once for each register written, also for the 0
// that an untouched register holds anyway.
void TestModbusFakeSlave::multipleWrite()
{
    ModbusFakeSlave slave(1, 118, nullptr);
    QSignalSpy updated(&slave, &ModbusFakeSlave::holdingRegisterUpdated);
    const QByteArray reply = answer(slave, hex("01 10 00 02 00 02 04 01 2C 00 00 B2 43"));
    QCOMPARE(reply.toHex(' '), withCrc(hex("01 10 00 02 00 02")).toHex(' '));
    QCOMPARE(slave.getHoldingRegister(2), uint16_t(300));
    QCOMPARE(slave.getHoldingRegister(3), uint16_t(0));
    QCOMPARE(updated.count(), 2);
}

// The image is registers 0 to 3. The write to 4 and the one to 0xFFFF change nothing, and the pair
// starting at 3 stores 7 and loses its second value. That makes one update in all, though each
// request gets its normal 8-byte reply.
void TestModbusFakeSlave::writesOutsideImageIgnored()
{
    ModbusFakeSlave slave(1, 4, nullptr);
    QSignalSpy updated(&slave, &ModbusFakeSlave::holdingRegisterUpdated);
    QCOMPARE(answer(slave, withCrc(hex("01 06 00 04 12 34"))).size(), 8);
    QCOMPARE(answer(slave, withCrc(hex("01 10 00 03 00 02 04 00 07 00 08"))).size(), 8);
    QCOMPARE(answer(slave, withCrc(hex("01 10 FF FF 00 01 02 00 09"))).size(), 8);
    QCOMPARE(updated.count(), 1);
    QCOMPARE(slave.getHoldingRegister(3), uint16_t(7));
}

// The values stored are bounded by the bytes received, not by the quantity or byte count in the
// frame: register 0 gets 5, and neither the half value nor the CRC behind it may end up in
// register 1.
void TestModbusFakeSlave::shortMultipleWriteWritesOnlyWhatCame()
{
    ModbusFakeSlave slave(1, 10, nullptr);
    // Quantity 4, but only one and a half values in the frame.
    answer(slave, withCrc(hex("01 10 00 00 00 04 08 00 05 00")));
    QCOMPARE(slave.getHoldingRegister(0), uint16_t(5));
    QCOMPARE(slave.getHoldingRegister(1), uint16_t(0));
}

void TestModbusFakeSlave::droppedFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("log");
    QByteArray badCrc = readRequest(1, 0, 1);
    // Byte 7 is the high CRC byte. The good request ends in 84 0A, so the flipped bit makes it 84
    // 0B, and the log gives these as 0A84 and 0B84.
    badCrc[7] = static_cast<char>(badCrc.at(7) ^ 0x01);
    QTest::newRow("other node") << readRequest(2, 0, 1) << QString();
    // The length is checked before the node, so a runt is logged even when it names another node,
    // whereas a whole frame for another node is dropped in silence.
    QTest::newRow("other node, 4 bytes") << hex("02 03 00 00")
                                         << QStringLiteral("Message too short! Only 4 bytes.");
    QTest::newRow("own node, 4 bytes") << hex("01 03 00 00")
                                       << QStringLiteral("Message too short! Only 4 bytes.");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("Message too short! Only 0 bytes.");
    QTest::newRow("bad crc") << badCrc
                             << QStringLiteral("Modbus Fake Slave: *failed CRC calculated 0A84, msg 0B84");
    QTest::newRow("function 4") << withCrc(hex("01 04 00 00 00 01")) << QString();
    // Five bytes with a good CRC get past the general length check but are too few for a write.
    // "__any__" asks for one line that says "too short" and leaves its other words open.
    QTest::newRow("function 6 cut short") << withCrc(hex("01 06 00")) << QStringLiteral("__any__");
}

void TestModbusFakeSlave::droppedFrames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, log);
    ModbusFakeSlave slave(1, 10, nullptr);
    // Made after the slave, so that what is collected belongs to the frame alone. An empty
    // expected log means that no line at all may be written.
    MessageCatcher catcher;
    QCOMPARE(answer(slave, frame), QByteArray());
    if (log == QLatin1String("__any__")) {
        QCOMPARE(catcher.lines.size(), 1);
        QVERIFY(catcher.lines.first().contains("too short"));
    } else {
        QCOMPARE(catcher.lines, log.isEmpty() ? QStringList() : QStringList{ log });
    }
}

// The fault marks a single reply as an exception by setting the top bit of its function, 0x06 to
// 0x86. Length and CRC stay good, the write is still carried out, and the next reply is normal
// again.
void TestModbusFakeSlave::nackSpoilsOneReply()
{
    ModbusFakeSlave slave(1, 10, nullptr);
    slave.fakeNackErrorSetTrue();
    const QByteArray first = answer(slave, withCrc(hex("01 06 00 01 00 05")));
    QCOMPARE(static_cast<quint8>(first.at(1)), quint8(0x86));
    QCOMPARE(first.size(), 8);
    QVERIFY(crcGood(first));
    QCOMPARE(slave.getHoldingRegister(1), uint16_t(5));
    const QByteArray second = answer(slave, readRequest(1, 0, 2));
    QCOMPARE(static_cast<quint8>(second.at(1)), quint8(0x03));
}

// With both faults set, each reply uses up one, the bad CRC first. The second reply carries node
// 0x7E with a CRC that does not match, and the third is good, so neither fault lasts.
void TestModbusFakeSlave::badCrcBeforeWrongNode()
{
    ModbusFakeSlave slave(1, 10, nullptr);
    slave.fakeCrcErrorSetTrue();
    slave.fakeWrongNodeErrorSetTrue();
    const QByteArray first = answer(slave, readRequest(1, 0, 1));
    QCOMPARE(static_cast<quint8>(first.at(0)), quint8(1));
    QVERIFY(!crcGood(first));
    const QByteArray second = answer(slave, readRequest(1, 0, 1));
    QCOMPARE(static_cast<quint8>(second.at(0)), quint8(0x7E));
    QVERIFY(!crcGood(second));
    QVERIFY(crcGood(answer(slave, readRequest(1, 0, 1))));
}

// Unlike the faults that spoil one reply, this one stays on until it is toggled again. Writes are
// stored while it is on, as if the answer alone were lost, and no frame counts as acknowledged.
void TestModbusFakeSlave::timeoutStillWrites()
{
    ModbusFakeSlave slave(1, 10, nullptr);
    QSignalSpy acked(&slave, &ModbusFakeSlave::frameAcked);
    slave.fakeTimeoutErrorToggle();
    QCOMPARE(answer(slave, withCrc(hex("01 06 00 01 00 05"))), QByteArray());
    QCOMPARE(answer(slave, withCrc(hex("01 10 00 02 00 01 02 00 06"))), QByteArray());
    QCOMPARE(answer(slave, readRequest(1, 0, 1)), QByteArray());
    QCOMPARE(slave.getHoldingRegister(1), uint16_t(5));
    QCOMPARE(slave.getHoldingRegister(2), uint16_t(6));
    QCOMPARE(acked.count(), 0);
    slave.fakeTimeoutErrorToggle();
    QVERIFY(!answer(slave, readRequest(1, 0, 1)).isEmpty());
    QCOMPARE(acked.count(), 1);
}

void TestModbusFakeSlave::replyDelayAndReplacedFrame()
{
    ModbusFakeSlave slave(1, 10, nullptr);
    slave.userSetHoldingRegister(7, 77);
    QSignalSpy replies(&slave, &ModbusFakeSlave::pollResponse);
    slave.start();
    QTRY_VERIFY(slave.isRunning());
    QElapsedTimer clock;
    clock.start();
    slave.receiveSerialFrame(readRequest(1, 0, 1));
    // Sent before the event loop runs again, so it replaces the first frame while that one still
    // waits out its delay.
    slave.receiveSerialFrame(readRequest(1, 7, 1));
    QTRY_COMPARE(replies.count(), 1);
    QVERIFY(clock.elapsed() >= 4);
    // Byte 4 is the low byte of the first value, after node, function, byte count and high byte.
    // 77 means that the second request was the one answered.
    QCOMPARE(static_cast<quint8>(replies.first().at(0).toByteArray().at(4)), quint8(77));
    // The replaced frame's reply would come before that of a frame sent now.
    slave.receiveSerialFrame(readRequest(1, 7, 1));
    // Waits for two or more and then asks for exactly two, so that an extra reply would show as a
    // third.
    QTRY_VERIFY(replies.count() >= 2);
    QCOMPARE(replies.count(), 2);
    QCOMPARE(static_cast<quint8>(replies.last().at(0).toByteArray().at(4)), quint8(77));
}

void TestModbusFakeSlave::replyDelayOnlyForOwnFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("delayed");
    QTest::addColumn<bool>("answered");
    QTest::newRow("own node") << readRequest(2, 0, 1) << true << true;
    QTest::newRow("other node") << readRequest(1, 0, 1) << false << false;
    // A runt is looked at, and logged, by every slave whoever it was meant for.
    QTest::newRow("other node, 4 bytes") << hex("01 03 00 00") << true << false;
}

// Every slave on the line gets every frame; only the one it is for waits out the reply
// delay: the others stay idle, with no timer to wake the event loop.
void TestModbusFakeSlave::replyDelayOnlyForOwnFrames()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, delayed);
    QFETCH(bool, answered);
    ModbusFakeSlave slave(2, 70, nullptr);
    // The reply timer is found by its object name, so renaming it in the slave makes this test
    // fail.
    auto* delay = slave.findChild<QTimer*>(QStringLiteral("scTimer"));
    QVERIFY(delay);
    QSignalSpy replies(&slave, &ModbusFakeSlave::pollResponse);
    slave.start();
    QTRY_VERIFY(slave.isRunning());
    // Must be set up before the frame goes in. QtTest also fails the row if the announced message
    // never comes.
    if (frame.size() < 5)
        QTest::ignoreMessage(QtDebugMsg, "Message too short! Only 4 bytes.");
    slave.receiveSerialFrame(frame);
    // Read before the event loop can run, so this shows whether the frame itself started the
    // timer.
    QCOMPARE(delay->isActive(), delayed);
    QTRY_VERIFY(!delay->isActive());
    QCOMPARE(replies.count(), answered ? 1 : 0);
    // Idle again, it answers the next frame of its own.
    slave.receiveSerialFrame(readRequest(2, 1, 1));
    QVERIFY(delay->isActive());
    QTRY_COMPARE(replies.count(), answered ? 2 : 1);
}

// Text typed in either column goes to the register of its row. A number is cut to 16 bits (70000 -
// 65536 = 4464) and text that is no number stores 0.
void TestModbusFakeSlave::windowInput_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("value") << 1 << "1234" << 1234;
    QTest::newRow("over 16 bits") << 1 << "70000" << 4464;
    QTest::newRow("not a number") << 1 << "warm" << 0;
    QTest::newRow("name column") << 0 << "42" << 42;
    QTest::newRow("name that is no number") << 0 << "Zone 1 set point" << 0;
}

void TestModbusFakeSlave::windowInput()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    ModbusFakeSlave slave(1, 20, nullptr);
    slave.setObjectName("MasterIO_simulator");
    // A value other than 0 beforehand, so that a stored 0 must have come from the typed text.
    slave.userSetHoldingRegister(4, 99);
    slave.showView();
    auto* view = QApplication::topLevelWidgets().isEmpty() ? nullptr
        : qobject_cast<FakeModbusWidget*>(QApplication::topLevelWidgets().last());
    QVERIFY(view);
    QCOMPARE(view->windowTitle(), QStringLiteral("MasterIO_simulator"));
    QTableWidget* table = view->table();
    QCOMPARE(table->rowCount(), 20);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Description"));
    table->setItem(4, column, new QTableWidgetItem(typed));
    QCOMPARE(int(slave.getHoldingRegister(4)), stored);
    // The value column shows what was stored, not what was typed: 70000 turns into 4464.
    QCOMPARE(table->item(4, 1)->text(), QString::number(stored));
    // Gone before the next row, whose search takes the last top-level widget.
    delete view;
}

void TestModbusFakeSlave::windowButtons()
{
    FakeModbusWidget view(3, { "a", "b" }, nullptr);
    QSignalSpy nack(&view, &FakeModbusWidget::requestNack);
    QSignalSpy crc(&view, &FakeModbusWidget::requestBadCrc);
    QSignalSpy simulation(&view, &FakeModbusWidget::simulationOnOff);
    const auto buttons = view.findChildren<QPushButton*>();
    QStringList texts;
    for (auto* b : buttons)
        texts << b->text();
    // The clicks below go by index, so the order of the buttons is pinned first.
    QCOMPARE(texts, (QStringList{ "Bad CRC", "Nack", "Wrong Node", "Timeout", "Simulation toggle" }));
    buttons.at(1)->click();
    buttons.at(0)->click();
    buttons.at(4)->click();
    QCOMPARE(nack.count(), 1);
    QCOMPARE(crc.count(), 1);
    // The simulation button starts checked: its first click switches the simulation off.
    QCOMPARE(simulation.first().at(0).toBool(), false);
    QCOMPARE(buttons.at(4)->isChecked(), false);
    QCOMPARE(view.table()->item(1, 0)->text(), QStringLiteral("b"));
    // Reads never show; only written values do.
    QVERIFY(!view.table()->item(0, 1));
    view.updateRegister(2, 17);
    QCOMPARE(view.table()->item(2, 1)->text(), QStringLiteral("17"));
}

// The window tests need a QApplication, so this cannot be the guiless main.
QTEST_MAIN(TestModbusFakeSlave)
#include "tst_modbusfakeslave.moc"
