/*
 * Starts a grid tray with a one-space name and pan size 1.
 */
#include "dpeditproductinfo.h"

DPEditProductInfo::DPEditProductInfo(QObject* parent)
    : QObject(parent)
{
    m_pName = QStringLiteral(" ");
    m_panSize = 1;
}
