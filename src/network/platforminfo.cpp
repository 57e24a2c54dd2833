#include "platforminfo.h"

PlatformInfo::PlatformInfo(QObject* parent)
    : QObject(parent)
{
}

void PlatformInfo::getOsKernelInformation()
{
}

void PlatformInfo::getBSPverInformation()
{
}
