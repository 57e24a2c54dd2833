#ifndef JSONNUMBER_H
#define JSONNUMBER_H

#include <QJsonValue>
#include <QtGlobal>

// Whole numbers read from JSON that came from outside. JSON keeps numbers as doubles; a
// value past the target's range gives the range's nearest end, never undefined
// behaviour. The fraction is dropped, and anything but a number reads as 0.
class JsonNumber
{
public:
    static qint64 toInt64(const QJsonValue& value);
    static qint32 toInt32(const QJsonValue& value);
    static quint32 toUInt32(const QJsonValue& value);

    // 64-bit arithmetic held at the range's ends.
    static qint64 added(qint64 a, qint64 b);
    static qint64 multiplied(qint64 a, qint64 b);
    static qint64 subtracted(qint64 a, qint64 b);
};

#endif // JSONNUMBER_H
