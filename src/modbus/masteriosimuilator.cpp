#include "masteriosimuilator.h"

#include <QDebug>

MasterIOSimuilator::MasterIOSimuilator(int slaveId, int numOfRegs, QObject* parent)
    : ModbusFakeSlave(slaveId, numOfRegs, parent)
{
}

void MasterIOSimuilator::simulationUpdate()
{
}

void MasterIOSimuilator::showView()
{
    qDebug() << "IO-board register view of" << objectName() << "not available yet";
}
