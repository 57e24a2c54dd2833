#ifndef MBHRINFO_H
#define MBHRINFO_H

#include "z5property.h"

#include <QString>

// One holding register of the raw register view of the zone monitor.
class MbHrInfo : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(int, regIdx)
    Z5_PROPERTY(QString, regName)
    Q_PROPERTY(QString value READ get_valueStr NOTIFY valueChanged)
    Z5_PROPERTY(bool, valueSigned)
    Z5_PROPERTY(int, format)

public:
    enum MBHR_FORMAT_tag { MBHR_FORMAT_DECIMAL = 0, MBHR_FORMAT_HEX = 1 };
    Q_ENUM(MBHR_FORMAT_tag)

    explicit MbHrInfo(QObject* parent = nullptr);
    MbHrInfo(int regIdx, QString regName, int value, bool valueSigned, int format,
             QObject* parent);

public slots:
    int get_value() const { return m_value; }
    void set_value(int value);
    // Base 16 or 10 by format; unsigned registers show their low 16 bits.
    QString get_valueStr() const;

signals:
    void valueChanged(QString value);

private:
    int m_value = 0;
};

#endif // MBHRINFO_H
