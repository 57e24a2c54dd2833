#include "daypartmanager.h"

#include <QDebug>

DayPartManager::DayPartManager(int numberOfZones, int traysPerZone, MenuManager* menu,
                               QObject* parent)
    : Z5StateMachine(parent)
    , m_menu(menu)
{
    m_numOfTrays = kBins;
    m_traysPerZone = traysPerZone;
    m_numberOfZones = numberOfZones;
    connect(this, &DayPartManager::nextDayPartChanged, this,
            &DayPartManager::buildNotifyDayPartChange, Qt::DirectConnection);
}

void DayPartManager::set_productLocationMap(const int* map)
{
    m_productLocationMap = map;
}

void DayPartManager::readDayPartFile(QString dayPartFilename, int j)
{
    qDebug() << "day-part file not read yet:" << dayPartFilename << j;
}

void DayPartManager::readDayPartFiles()
{
    qDebug() << "day-part files not read yet";
}

void DayPartManager::saveDayPartFile(QString dayPartFilename, QString)
{
    qDebug() << "day-part file not written yet:" << dayPartFilename;
}

int DayPartManager::getProdIdOnBin(int, int)
{
    return 0;
}

int DayPartManager::dayPartGetProductId(int, int, int)
{
    return 0;
}

int DayPartManager::dayPartEditGetProductId(int, int, int)
{
    return 0;
}

void DayPartManager::dayPartEditSetProductId(int, int, int, int)
{
}

void DayPartManager::deleteProductGroupFromDayParts(int)
{
}

void DayPartManager::dayPartEditInitialize()
{
}

void DayPartManager::dayPartEditSave()
{
    qDebug() << "day-part files not written yet";
}

void DayPartManager::loadDefaultDayPart()
{
    m_nextDayPart = PARTDAY_MORNING;
    emit nextDayPartChanged(m_nextDayPart);
}

void DayPartManager::buildNotifyDayPartChange(int)
{
}

QVariantList DayPartManager::get_zoneDPEditList(int, int)
{
    return {};
}

QVariantList DayPartManager::get_dayPartEdit0Model()
{
    return m_dayPartEdit0;
}

QVariantList DayPartManager::get_dayPartEdit1Model()
{
    return m_dayPartEdit1;
}

void DayPartManager::processBrisoltDayPart(DayPart_t, int idx)
{
    qDebug() << "imported day part not written yet:" << idx;
}
