// Whole numbers from JSON held at the ends of their ranges, and 64-bit arithmetic that
// saturates instead of wrapping.
#include "jsonnumber.h"

#include <QJsonObject>
#include <QTest>

#include <limits>

namespace {
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
} // namespace

class tst_JsonNumber : public QObject
{
    Q_OBJECT

private slots:
    void conversions_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("int64");
        QTest::addColumn<qint32>("int32");
        QTest::addColumn<quint32>("uint32");
        QTest::newRow("zero") << QJsonValue(0) << qint64(0) << 0 << 0u;
        QTest::newRow("fraction dropped") << QJsonValue(-7.9) << qint64(-7) << -7 << 0u;
        QTest::newRow("milliseconds") << QJsonValue(1700000000700.0) << Q_INT64_C(1700000000700)
                                      << std::numeric_limits<qint32>::max() << 0xFFFFFFFFu;
        QTest::newRow("largest unsigned 32-bit")
            << QJsonValue(4294967295.0) << Q_INT64_C(4294967295)
            << std::numeric_limits<qint32>::max() << 0xFFFFFFFFu;
        QTest::newRow("2^63") << QJsonValue(9223372036854775808.0) << kMax
                              << std::numeric_limits<qint32>::max() << 0xFFFFFFFFu;
        QTest::newRow("-2^63") << QJsonValue(-9223372036854775808.0) << kMin
                               << std::numeric_limits<qint32>::min() << 0u;
        QTest::newRow("1e300") << QJsonValue(1e300) << kMax << std::numeric_limits<qint32>::max()
                               << 0xFFFFFFFFu;
        QTest::newRow("-1e300") << QJsonValue(-1e300) << kMin
                                << std::numeric_limits<qint32>::min() << 0u;
        QTest::newRow("text") << QJsonValue("45") << qint64(0) << 0 << 0u;
        QTest::newRow("true") << QJsonValue(true) << qint64(0) << 0 << 0u;
        QTest::newRow("null") << QJsonValue() << qint64(0) << 0 << 0u;
        QTest::newRow("object") << QJsonValue(QJsonObject{ { "a", 1 } }) << qint64(0) << 0 << 0u;
    }

    void conversions()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, int64);
        QFETCH(qint32, int32);
        QFETCH(quint32, uint32);
        QCOMPARE(JsonNumber::toInt64(value), int64);
        QCOMPARE(JsonNumber::toInt32(value), int32);
        QCOMPARE(JsonNumber::toUInt32(value), uint32);
    }

    void arithmetic_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<qint64>("product");
        QTest::addColumn<qint64>("difference");
        QTest::newRow("small") << qint64(7) << qint64(-3) << qint64(-21) << qint64(10);
        QTest::newRow("seconds to milliseconds")
            << qint64(std::numeric_limits<qint32>::min()) << qint64(1000)
            << Q_INT64_C(-2147483648000) << Q_INT64_C(-2147484648);
        QTest::newRow("largest") << kMax << qint64(2) << kMax << kMax - 2;
        QTest::newRow("largest less a negative") << kMax << qint64(-1) << -kMax << kMax;
        QTest::newRow("smallest") << kMin << qint64(1) << kMin << kMin;
        QTest::newRow("smallest by -1") << kMin << qint64(-1) << kMax << kMin + 1;
        QTest::newRow("negative by positive") << qint64(-2) << kMax << kMin << kMin;
    }

    void arithmetic()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(qint64, product);
        QFETCH(qint64, difference);
        QCOMPARE(JsonNumber::multiplied(a, b), product);
        QCOMPARE(JsonNumber::subtracted(a, b), difference);
    }
};

QTEST_GUILESS_MAIN(tst_JsonNumber)
#include "tst_jsonnumber.moc"
