#include "nfcreadersimulator.h"

#include <QDebug>

NfcReaderSimulator::NfcReaderSimulator(int slaveId, int numOfRegs, QObject* parent)
    : ModbusFakeSlave(slaveId, numOfRegs, parent)
{
}

void NfcReaderSimulator::simulationUpdate()
{
}

void NfcReaderSimulator::showView()
{
    qDebug() << "reader register view of" << objectName() << "not available yet";
}
