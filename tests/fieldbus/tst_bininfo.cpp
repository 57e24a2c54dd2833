// The per-bin value holder and the raw register row.
#include "bininfo.h"
#include "mbhrinfo.h"

#include <QSignalSpy>
#include <QtTest>

// The tests write to a BinInfo or MbHrInfo directly and count its signals; no bus is involved.
// Each of the four BinInfo values tested here has two signals of the same name: one with the value
// alone, and a relay that puts the bin number in front.
class tst_BinInfo : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void writersEmitOnceOnChange_data();
    void writersEmitOnceOnChange();
    void propertySignalBeforeRelay();
    void forcedTargetEmitsTheRelayOnly();
    void rawRowText_data();
    void rawRowText();
};

void tst_BinInfo::defaults()
{
    BinInfo bin;
    // A new bin has no number yet, and -1 cannot be mistaken for bin 0.
    QCOMPARE(bin.get_binNumber(), -1);
    QCOMPARE(bin.get_actualTemp(), 0);
    QCOMPARE(bin.get_targetTemp(), 0);
    QCOMPARE(bin.get_actualFanSpeed(), 0);
    // The target fan speed is the one value that starts at 100 instead of 0.
    QCOMPARE(bin.get_targetFanSpeed(), 100);
}

void tst_BinInfo::writersEmitOnceOnChange_data()
{
    QTest::addColumn<QString>("property");
    QTest::newRow("actualTemp") << "actualTemp";
    QTest::newRow("targetTemp") << "targetTemp";
    QTest::newRow("actualFanSpeed") << "actualFanSpeed";
    QTest::newRow("targetFanSpeed") << "targetFanSpeed";
}

void tst_BinInfo::writersEmitOnceOnChange()
{
    QFETCH(QString, property);
    BinInfo bin;
    bin.set_binNumber(7);
    // The leading "2" is what Qt's SIGNAL() macro puts before a signature. Building the text here
    // lets one test body serve all four properties.
    const QByteArray one = QByteArray("2") + property.toLatin1() + "Changed(int)";
    const QByteArray two = QByteArray("2") + property.toLatin1() + "Changed(int,int)";
    QSignalSpy single(&bin, one.constData());
    QSignalSpy relay(&bin, two.constData());

    // setProperty() returns false for a name that is not a declared property, so a misspelt row
    // fails here. 55 differs from both defaults, 0 and 100, so the first write is a real change
    // and the second is not.
    QVERIFY(bin.setProperty(property.toLatin1(), 55));
    QVERIFY(bin.setProperty(property.toLatin1(), 55));
    QCOMPARE(single.count(), 1);
    QCOMPARE(relay.count(), 1);
    QCOMPARE(single.at(0).at(0).toInt(), 55);
    QCOMPARE(relay.at(0).at(0).toInt(), 7);
    QCOMPARE(relay.at(0).at(1).toInt(), 55);
}

void tst_BinInfo::propertySignalBeforeRelay()
{
    BinInfo bin;
    bin.set_binNumber(1);
    QStringList order;
    // Both overloads are recorded in one list, since separate spies could count the signals but
    // not tell which came first.
    connect(&bin, qOverload<int>(&BinInfo::targetTempChanged), this, [&] { order << "one"; });
    connect(&bin, qOverload<int, int>(&BinInfo::targetTempChanged), this, [&] { order << "two"; });
    connect(&bin, qOverload<int>(&BinInfo::actualFanSpeedChanged), this, [&] { order << "one"; });
    connect(&bin, qOverload<int, int>(&BinInfo::actualFanSpeedChanged), this, [&] { order << "two"; });
    bin.set_targetTemp(150);
    bin.set_actualFanSpeed(40);
    QCOMPARE(order, (QStringList { "one", "two", "one", "two" }));
}

void tst_BinInfo::forcedTargetEmitsTheRelayOnly()
{
    BinInfo bin;
    bin.set_binNumber(3);
    // Set before the spies exist, so the signals of this write are not counted.
    bin.set_targetTemp(170);
    QSignalSpy single(&bin, qOverload<int>(&BinInfo::targetTempChanged));
    QSignalSpy relay(&bin, qOverload<int, int>(&BinInfo::targetTempChanged));
    bin.forceTargetTempChangedSignal();
    bin.forceTargetTempChangedSignal();
    QCOMPARE(single.count(), 0);
    QCOMPARE(relay.count(), 2);
    // The forced relay repeats the stored target, 170, with the bin number, though nothing changed
    // between the two calls.
    QCOMPARE(relay.at(1), (QList<QVariant> { 3, 170 }));
}

void tst_BinInfo::rawRowText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("valueSigned");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("decimal") << 160 << false << 0 << "160";
    // An unsigned row shows only the low 16 bits: -1 has them all set, which reads 65535.
    QTest::newRow("unsigned low 16 bits") << -1 << false << 0 << "65535";
    QTest::newRow("signed kept") << -327 << true << 0 << "-327";
    // Hex text is lower case and has no prefix.
    QTest::newRow("hex") << 255 << false << 1 << "ff";
}

void tst_BinInfo::rawRowText()
{
    QFETCH(int, value);
    QFETCH(bool, valueSigned);
    QFETCH(int, format);
    QFETCH(QString, text);
    MbHrInfo row(13, QStringLiteral("operationMode"), 0, valueSigned, format, nullptr);
    QSignalSpy changed(&row, &MbHrInfo::valueChanged);
    row.set_value(value);
    // Writing the same value again must not signal, so the count below stays at 1.
    row.set_value(value);
    QCOMPARE(row.property("value").toString(), text);
    QCOMPARE(changed.count(), 1);
    // The signal carries the formatted text, for example "ff" for 255, not the number that was
    // written.
    QCOMPARE(changed.at(0).at(0).toString(), text);
}

QTEST_GUILESS_MAIN(tst_BinInfo)
#include "tst_bininfo.moc"
