/*
 * Pins qrxCrc and Crc32 to known results, so a change to either algorithm shows up as a failed
 * row. QtTest runs the private slots in declaration order; a slot ending in _data fills the table,
 * and its namesake then runs once per row, fetching columns by name and type. The Modbus tests
 * also cover how the sum is split into bytes on the wire.
 */
#include "crc32.h"
#include "modbus/qrxcrc.h"

#include <QtTest>

// Reference values come from independent implementations (a bitwise CRC-16/MODBUS and
// zlib's crc32), not from the code under test.
class TestChecksums : public QObject
{
    Q_OBJECT

private slots:
    void modbusCrc_data();
    void modbusCrc();
    void modbusCheckField_data();
    void modbusCheckField();
    void modbusFrameWithCheckFieldLeavesZero();
    void modbusCrcRepeatsAfterTableIsBuilt();
    void crc32_data();
    void crc32();
};

// Takes ints because values such as 0xFF would be a narrowing error in a braced list of signed
// chars; the cast keeps the low eight bits.
static QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

void TestChecksums::modbusCrc_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("crc");

    QTest::newRow("check string") << QByteArray("123456789") << 0x4B37;
    // With no bytes to process, the CRC keeps its starting value, 0xFFFF.
    QTest::newRow("empty") << QByteArray() << 0xFFFF;
    // Signed chars must not index below the table.
    QTest::newRow("bytes from 0x80") << bytes({ 0x80, 0xFF, 0xA5, 0xC3, 0x7F }) << 0xF914;
    // Four rounds of 0 to 255 give 1024 bytes, so each byte value occurs.
    QByteArray ramp;
    for (int round = 0; round < 4; ++round)
        for (int i = 0; i < 256; ++i)
            ramp.append(static_cast<char>(i));
    QTest::newRow("1024-byte ramp") << ramp << 0xECFE;
}

void TestChecksums::modbusCrc()
{
    QFETCH(QByteArray, data);
    QFETCH(int, crc);
    QCOMPARE(qrxCrc(data.constData(), data.size()), crc);
}

void TestChecksums::modbusCheckField_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("checkField");

    // The sum here is 0x0A84, hence 0x84 before 0x0A.
    QTest::newRow("read 1 from 0") << bytes({ 0x01, 0x03, 0x00, 0x00, 0x00, 0x01 })
                                   << bytes({ 0x84, 0x0A });
    QTest::newRow("read 21 from 13") << bytes({ 0x01, 0x03, 0x00, 0x0D, 0x00, 0x15 })
                                     << bytes({ 0x15, 0xC6 });
    QTest::newRow("write 3 to 12") << bytes({ 0x01, 0x06, 0x00, 0x0C, 0x00, 0x03 })
                                   << bytes({ 0x09, 0xC8 });
    // 300 is 0x012C and travels as 01 2C: register data goes high byte first, unlike the check
    // field.
    QTest::newRow("write 300,0 to 2")
        << bytes({ 0x01, 0x10, 0x00, 0x02, 0x00, 0x02, 0x04, 0x01, 0x2C, 0x00, 0x00 })
        << bytes({ 0xB2, 0x43 });
}

// The check field goes on the wire low byte first.
void TestChecksums::modbusCheckField()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, checkField);
    const int crc = qrxCrc(frame.constData(), frame.size());
    // The masks in the next comparison would hide stray high bits, such as those of a
    // sign-extended result.
    QCOMPARE(crc & ~0xFFFF, 0);
    QCOMPARE(bytes({ crc & 0xFF, (crc >> 8) & 0xFF }), checkField);
}

// A whole frame, check field included, leaves the remainder 0: what a receiver relies on.
void TestChecksums::modbusFrameWithCheckFieldLeavesZero()
{
    QByteArray frame = bytes({ 0x02, 0x03, 0x00, 0x00, 0x00, 0x2B });
    const int crc = qrxCrc(frame.constData(), frame.size());
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
    QCOMPARE(qrxCrc(frame.constData(), frame.size()), 0);
}

void TestChecksums::modbusCrcRepeatsAfterTableIsBuilt()
{
    const QByteArray data("123456789");
    QCOMPARE(qrxCrc(data.constData(), data.size()), 0x4B37);
    // Building the table again must leave the same entries, not accumulate onto the old ones.
    crc16TableInit();
    QCOMPARE(qrxCrc(data.constData(), data.size()), 0x4B37);
    // The pointer still leads to nine characters, so the length alone must decide what is read.
    QCOMPARE(qrxCrc(data.constData(), 0), 0xFFFF);
}

void TestChecksums::crc32_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint32>("crc");

    QTest::newRow("check string") << QByteArray("123456789") << quint32(0xCBF43926u);
    QTest::newRow("empty") << QByteArray() << quint32(0);
    QTest::newRow("pangram") << QByteArray("The quick brown fox jumps over the lazy dog")
                             << quint32(0x414FA339u);
    QByteArray ramp;
    for (int round = 0; round < 4; ++round)
        for (int i = 0; i < 256; ++i)
            ramp.append(static_cast<char>(i));
    QTest::newRow("1024-byte ramp") << ramp << quint32(0xB70B4C26u);
}

void TestChecksums::crc32()
{
    QFETCH(QByteArray, data);
    QFETCH(quint32, crc);
    // A new Crc32 for each row keeps object state from carrying over.
    QCOMPARE(Crc32().calculateFromByteArray(data), crc);
}

QTEST_GUILESS_MAIN(TestChecksums)
#include "tst_checksums.moc"
