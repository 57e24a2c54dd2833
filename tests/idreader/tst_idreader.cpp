/*
 * Checks how the id reader turns GPIO value files into a display id and an orientation id, and how
 * it switches off USB autosuspend. The reader does all its reading and writing while it is
 * constructed, so a test first writes the pin files and announces the expected log messages, and
 * creates the reader last. A fresh board tree surrounds each run, so no pin value carries over
 * from one test or data row to the next.
 */
#include <QtTest>

#include "zelkplusidreader.h"
#include "common/boardtree.h"

// Every test builds a small board tree under a private JEX_SYSROOT, so the
// machine's own /sys is never read or written.

using PinValues = QMap<int, QByteArray>;
// Lets the map travel through QVariant, which the test data table needs. The alias is required
// because the comma in QMap<int, QByteArray> would split the macro's argument.
Q_DECLARE_METATYPE(PinValues)

namespace {

const QString autosuspendPath = QStringLiteral("/sys/module/usbcore/parameters/autosuspend");
// Pins 22, 23, 26 and 27 add 1, 2, 4 and 8 to the display id. The other six form the orientation
// id, where 47, 63 and 62 add 8, 16 and 32, and 44 to 46 share 1, 2 and 4.
const QList<int> allPins = { 22, 23, 26, 27, 44, 45, 46, 47, 62, 63 };

PinValues allPinsAt(const QByteArray& value)
{
    PinValues pins;
    for (int pin : allPins)
        pins.insert(pin, value);
    return pins;
}

// The map is taken by value, so the caller's base set stays as it was and can serve several rows;
// a changed pin replaces its old entry.
PinValues withPins(PinValues pins, const PinValues& changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        pins.insert(it.key(), it.value());
    return pins;
}

} // namespace

class TestIdReader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsActiveLowPins_data();
    void readsActiveLowPins();
    void logsIdsAndUnreadablePins();
    void writesAutosuspendOff();
    void missingAutosuspendFolderWritesNothing();
    void settersEmitOnEveryCall();

private:
    void writePins(const PinValues& pins);

    QScopedPointer<BoardTree> m_tree;
};

// Qt Test calls this before each test function and also before each data row.
void TestIdReader::init()
{
    m_tree.reset(new BoardTree);
    QVERIFY(m_tree->useAsSysroot());
}

void TestIdReader::cleanup()
{
    // The variable goes first, so it never points to a folder that is already deleted.
    qunsetenv("JEX_SYSROOT");
    m_tree.reset();
}

void TestIdReader::writePins(const PinValues& pins)
{
    // A pin that isn't in the map gets no file at all, which is how the rows test missing pins.
    for (auto it = pins.cbegin(); it != pins.cend(); ++it) {
        const QString path = QStringLiteral("/sys/class/gpio/gpio%1/value").arg(it.key());
        QVERIFY(m_tree->write(path, it.value()));
    }
}

void TestIdReader::readsActiveLowPins_data()
{
    QTest::addColumn<PinValues>("pins");
    QTest::addColumn<int>("displayId");
    QTest::addColumn<int>("orientationId");

    const PinValues high = allPinsAt("1\n");
    QTest::newRow("no gpio files") << PinValues() << 0 << 0;
    QTest::newRow("all high") << high << 0 << 0;
    QTest::newRow("all low") << allPinsAt("0\n") << 15 << 63;
    QTest::newRow("pin 62 is bit 5") << withPins(high, { { 62, "0" } }) << 0 << 32;
    QTest::newRow("pin 63 is bit 4") << withPins(high, { { 63, "0" } }) << 0 << 16;
    QTest::newRow("pin 47 is bit 3") << withPins(high, { { 47, "0" } }) << 0 << 8;
    // Low pins 23 and 26 give 2 + 4 = 6.
    QTest::newRow("display bits in pin order")
        << withPins(high, { { 23, "0" }, { 26, "0" } }) << 6 << 0;
    // Pins 22 and 27 are low, 1 + 8 = 9. Text that isn't a number, as on pin 23, and missing
    // files, as for 62 and 63, leave their bits clear.
    QTest::newRow("mixed, garbage and missing")
        << PinValues { { 22, "0\n" }, { 23, "garbage" }, { 26, "1" }, { 27, "0" },
                       { 44, "-1" }, { 45, "" }, { 46, " 0 1\n" }, { 47, "x0" } }
        << 9 << 5;
    // Pin 22 holds "1 0" and counts as high, pin 23 holds "0 1" and counts as low, so the display
    // id is 2.
    QTest::newRow("first word counts")
        << withPins(high, { { 22, "1 0" }, { 23, "0 1" }, { 44, "00" }, { 45, "07" }, { 46, "0x0" } })
        << 2 << 1;
}

void TestIdReader::readsActiveLowPins()
{
    QFETCH(PinValues, pins);
    writePins(pins);

    const ZelkPlusIDReader reader;
    QTEST(reader.get_displayId(), "displayId");
    QTEST(reader.get_orientationId(), "orientationId");
}

// Pins 27 and 62 are low, giving 8 and 32, while the two unreadable pins only cause warnings. Each
// expected message must really appear, or the test fails.
void TestIdReader::logsIdsAndUnreadablePins()
{
    writePins(withPins(allPinsAt("1"), { { 27, "0" }, { 62, "0" } }));
    QFile::remove(m_tree->filePath("/sys/class/gpio/gpio23/value"));
    // A folder where the value file should be: it exists but cannot be read.
    QFile::remove(m_tree->filePath("/sys/class/gpio/gpio44/value"));
    QVERIFY(m_tree->makeFolders("/sys/class/gpio/gpio44/value"));

    QTest::ignoreMessage(QtWarningMsg,
        qPrintable(QStringLiteral(" - file: \"%1\" doesn't exist!")
                       .arg(m_tree->filePath("/sys/class/gpio/gpio23/value"))));
    QTest::ignoreMessage(QtWarningMsg,
        qPrintable(QStringLiteral("- couldn't open file: \"%1\"")
                       .arg(m_tree->filePath("/sys/class/gpio/gpio44/value"))));
    QTest::ignoreMessage(QtDebugMsg, "ZELK display id = \"8\"");
    QTest::ignoreMessage(QtDebugMsg, "ZELK orientation id = \"32\"");
    QTest::ignoreMessage(QtWarningMsg, "Unable to Open /sys/module/usbcore/parameters/autosuspend !!!");

    const ZelkPlusIDReader reader;
    QCOMPARE(reader.get_displayId(), 8);
    QCOMPARE(reader.get_orientationId(), 32);
}

void TestIdReader::writesAutosuspendOff()
{
    QVERIFY(m_tree->write(autosuspendPath, "2\n"));

    const ZelkPlusIDReader reader;
    // The old "2" and its newline are replaced, not appended to.
    QCOMPARE(m_tree->read(autosuspendPath), QByteArray("-1"));
}

void TestIdReader::missingAutosuspendFolderWritesNothing()
{
    QTest::ignoreMessage(QtWarningMsg, "Unable to Open /sys/module/usbcore/parameters/autosuspend !!!");

    const ZelkPlusIDReader reader;
    QVERIFY(!QFileInfo::exists(m_tree->filePath("/sys/module")));
    // An empty tree proves that the reader created no folder on its way to the failed write.
    QCOMPARE(QDir(m_tree->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestIdReader::settersEmitOnEveryCall()
{
    ZelkPlusIDReader reader;
    QSignalSpy displaySpy(&reader, &ZelkPlusIDReader::displayIdChanged);
    QSignalSpy orientationSpy(&reader, &ZelkPlusIDReader::orientationIdChanged);

    reader.set_displayId(5);
    reader.set_displayId(5);
    // Without pin files the id starts at 0, so this call sets the value it already has and must
    // still emit, with 0 as its argument.
    reader.set_orientationId(reader.get_orientationId());
    reader.set_orientationId(12);

    QCOMPARE(displaySpy.count(), 2);
    QCOMPARE(displaySpy.at(1).at(0).toInt(), 5);
    QCOMPARE(orientationSpy.count(), 2);
    QCOMPARE(orientationSpy.at(0).at(0).toInt(), 0);
    QCOMPARE(orientationSpy.at(1).at(0).toInt(), 12);
    QCOMPARE(reader.get_orientationId(), 12);
}

QTEST_GUILESS_MAIN(TestIdReader)
#include "tst_idreader.moc"
