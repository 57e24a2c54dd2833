/*
 * Holds one register's number and renders it as text on demand, passing the new text to listeners
 * when the number changes.
 */
#include "mbhrinfo.h"

MbHrInfo::MbHrInfo(QObject* parent)
    : QObject(parent)
{
}

MbHrInfo::MbHrInfo(int regIdx, QString regName, int value, bool valueSigned, int format,
                   QObject* parent)
    : QObject(parent)
    , m_value(value)
{
    m_regIdx = regIdx;
    m_regName = regName;
    m_valueSigned = valueSigned;
    m_format = format;
}

void MbHrInfo::set_value(int value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit valueChanged(get_valueStr());
}

QString MbHrInfo::get_valueStr() const
{
    const int base = m_format == MBHR_FORMAT_HEX ? 16 : 10;
    if (m_valueSigned)
        return QString::number(m_value, base);
    // Masking drops the sign extension: a stored -1 shows as 65535, or ffff in hex.
    return QString::number(static_cast<quint16>(m_value & 0xFFFF), base);
}
