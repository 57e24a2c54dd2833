/*
 * Builds coded error records and copies one into another. The default constructor delegates to the
 * full one with four codes of -1 and the text "undefined"; neither body sets the timestamp.
 */
#include "errorrecord.h"

ErrorRecord::ErrorRecord(QObject* parent)
    : ErrorRecord(-1, -1, -1, -1, QStringLiteral("undefined"), parent)
{
}

ErrorRecord::ErrorRecord(int mainCode, int subCode1, int subCode2, int subCode3,
                         const QString& description, QObject* parent)
    : QObject(parent)
{
    m_description = description;
    m_mainCode = mainCode;
    m_subCode1 = subCode1;
    m_subCode2 = subCode2;
    m_subCode3 = subCode3;
}

ErrorRecord& ErrorRecord::operator=(const ErrorRecord& other)
{
    // Self-assignment returns before any writer runs, so no signal fires.
    if (this == &other)
        return *this;
    set_description(other.m_description);
    set_mainCode(other.m_mainCode);
    set_subCode1(other.m_subCode1);
    set_subCode2(other.m_subCode2);
    set_subCode3(other.m_subCode3);
    set_timestamp(other.m_timestamp);
    return *this;
}
