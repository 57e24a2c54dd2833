/*
 * toInt64() makes the only conversion from double, after its range checks, and the narrower
 * readers clamp its result. The arithmetic helpers detect overflow with compiler builtins and pick
 * the range's end from the operands' signs.
 */
#include "jsonnumber.h"

#include <cmath>
#include <limits>

namespace {

// The double nearest to 2^63 is 2^63 itself, one past the largest qint64: compare with
// it and below, never convert it.
constexpr double kTwoTo63 = 9223372036854775808.0;

} // namespace

qint64 JsonNumber::toInt64(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = std::trunc(value.toDouble());
    if (std::isnan(number))
        return 0;
    if (number >= kTwoTo63)
        return std::numeric_limits<qint64>::max();
    // Strict, unlike the upper check: -2^63 is itself a valid qint64.
    if (number < -kTwoTo63)
        return std::numeric_limits<qint64>::min();
    return qint64(number);
}

qint32 JsonNumber::toInt32(const QJsonValue& value)
{
    const qint64 number = toInt64(value);
    return qint32(qBound(qint64(std::numeric_limits<qint32>::min()), number,
                         qint64(std::numeric_limits<qint32>::max())));
}

quint32 JsonNumber::toUInt32(const QJsonValue& value)
{
    const qint64 number = toInt64(value);
    // -5 gives 0, and 5000000000 gives 4294967295.
    return quint32(qBound(qint64(0), number, qint64(std::numeric_limits<quint32>::max())));
}

qint64 JsonNumber::added(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // A sum overflows only when both operands have the same sign, so b alone tells the direction.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

qint64 JsonNumber::multiplied(qint64 a, qint64 b)
{
    qint64 product = 0;
    if (!__builtin_mul_overflow(a, b, &product))
        return product;
    // Neither factor is 0 after an overflow, so equal signs mean a product too large.
    return (a < 0) == (b < 0) ? std::numeric_limits<qint64>::max()
                              : std::numeric_limits<qint64>::min();
}

qint64 JsonNumber::subtracted(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    // Taking away a negative can only overflow upwards: 0 minus the smallest qint64 gives the
    // largest.
    return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}
