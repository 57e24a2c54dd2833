#ifndef NFCREADERSIMULATOR_H
#define NFCREADERSIMULATOR_H

#include "modbusfakeslave.h"

// A simulated NFC tag reader (nodes 2 and 3); its tag registers are planted from the
// NFC simulator window.
class NfcReaderSimulator : public ModbusFakeSlave
{
    Q_OBJECT

public:
    NfcReaderSimulator(int slaveId, int numOfRegs, QObject* parent);

public slots:
    void simulationUpdate();
    void showView();
};

#endif // NFCREADERSIMULATOR_H
