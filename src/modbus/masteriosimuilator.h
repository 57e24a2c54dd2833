#ifndef MASTERIOSIMUILATOR_H
#define MASTERIOSIMUILATOR_H

#include "modbusfakeslave.h"

#include <QStringList>

class QTimer;

// The simulated IO board (node 1) of demonstration and simulation modes: besides
// answering like the board, it moves its actual temperatures towards the set points the
// master writes, so that zones heat up and hold.
class MasterIOSimuilator : public ModbusFakeSlave
{
    Q_OBJECT
    // true: each channel heats against its own set point; false: zone pairs against the
    // zone set point.
    Z5_PROPERTY(bool, perChanelTemps)

public:
    MasterIOSimuilator(int slaveId, int numOfRegs, QObject* parent);

    // Test seam: the period of the simulation step (2000 ms).
    void setSimulationPeriodMs(int ms);

    // The labels of registers 0 to 116 as the board names them.
    static QStringList registerNames();

    // Register numbers of the simulation.
    enum {
        RegSetPoints = 2,
        RegModeCommand = 12,
        RegMode = 13,
        RegActualTemps = 14,
        RegSetPoints2 = 102,
    };

public slots:
    // One step of the temperature simulation (every 2 s).
    void simulationUpdate();
    void showView();

private:
    int reg(int n) const { return static_cast<int>(getHoldingRegister(n)); }
    void writeTemp(int n, int value);
    // One channel against its set point; `upperMargin` is where cooling starts.
    void stepChannel(int actualReg, int setpointReg, int flag, int upperMargin);
    void stepZonePair(int k);

    QTimer* m_simulationTimer;
    bool m_heating[10];
};

#endif // MASTERIOSIMUILATOR_H
