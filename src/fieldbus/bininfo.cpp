/*
 * Each setter drops an unchanged value; otherwise it stores first and then emits twice, the
 * property's own signal and then the one with the bin number, so a listener that reads the bin
 * back already finds the new value.
 */
#include "bininfo.h"

BinInfo::BinInfo(QObject* parent)
    : QObject(parent)
{
    m_binNumber = -1;
    m_targetFanSpeed = 100;
}

void BinInfo::set_actualTemp(int value)
{
    if (m_actualTemp == value)
        return;
    m_actualTemp = value;
    emit actualTempChanged(value);
    emit actualTempChanged(m_binNumber, value);
}

void BinInfo::set_targetTemp(int value)
{
    if (m_targetTemp == value)
        return;
    m_targetTemp = value;
    emit targetTempChanged(value);
    emit targetTempChanged(m_binNumber, value);
}

void BinInfo::set_actualFanSpeed(int value)
{
    if (m_actualFanSpeed == value)
        return;
    m_actualFanSpeed = value;
    emit actualFanSpeedChanged(value);
    emit actualFanSpeedChanged(m_binNumber, value);
}

void BinInfo::set_targetFanSpeed(int value)
{
    if (m_targetFanSpeed == value)
        return;
    m_targetFanSpeed = value;
    emit targetFanSpeedChanged(value);
    emit targetFanSpeedChanged(m_binNumber, value);
}

void BinInfo::forceTargetTempChangedSignal()
{
    // The one-argument signal stays silent here, so listeners on the plain property do not take a
    // repeat for a change.
    emit targetTempChanged(m_binNumber, m_targetTemp);
}
