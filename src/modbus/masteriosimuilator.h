#ifndef MASTERIOSIMUILATOR_H
#define MASTERIOSIMUILATOR_H

#include "modbusfakeslave.h"

// The simulated IO board (node 1) of demonstration and simulation modes.
class MasterIOSimuilator : public ModbusFakeSlave
{
    Q_OBJECT
    // true: each channel heats against its own set point; false: zone pairs against the
    // zone set point.
    Z5_PROPERTY(bool, perChanelTemps)

public:
    MasterIOSimuilator(int slaveId, int numOfRegs, QObject* parent);

public slots:
    void simulationUpdate();
    void showView();
};

#endif // MASTERIOSIMUILATOR_H
