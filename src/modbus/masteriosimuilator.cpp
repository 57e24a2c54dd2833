/*
 * Simulates heating on top of the slave's register image: a timer runs simulationUpdate, which
 * reads the mode and set points from the registers and moves the actual temperatures one step. Set
 * points written by the master land in the same image through the base class, so a new one takes
 * effect at the next step. Temperatures are stored through setHoldingRegister, so an open register
 * window follows them. m_heating carries the direction of travel from one step to the next.
 */
#include "masteriosimuilator.h"

#include <QTimer>

namespace {
const int simulationPeriodMs = 2000;
// The cabinet never reads colder than its surroundings.
const int roomTemp = 60;
const int initialMode = 2; // preheat

QStringList pairNames(const char* name, int outer)
{
    QStringList names;
    for (int i = 0; i < outer; ++i) {
        // The second index runs fastest, so [i][j] lands at position 2 * i + j; [3][1] is at 7.
        for (int j = 0; j < 2; ++j)
            names << QStringLiteral("%1[%2][%3]").arg(QLatin1String(name)).arg(i).arg(j);
    }
    return names;
}

QStringList rowNames(const char* name, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(i);
    return names;
}
} // namespace

MasterIOSimuilator::MasterIOSimuilator(int slaveId, int numOfRegs, QObject* parent)
    : ModbusFakeSlave(slaveId, numOfRegs, parent)
    , m_simulationTimer(new QTimer(this))
{
    // Near the set point this flag decides the direction, so zones begin by rising.
    for (bool& flag : m_heating)
        flag = true;
    // Stored directly: nobody watches the registers yet.
    if (registerExists(RegMode))
        m_registers[RegMode] = initialMode;
    for (int r = RegActualTemps; r < RegActualTemps + 20 && registerExists(r); ++r)
        m_registers[r] = roomTemp;

    m_simulationTimer->setObjectName(QStringLiteral("simulationTimer"));
    m_simulationTimer->setInterval(simulationPeriodMs);
    connect(m_simulationTimer, &QTimer::timeout, this, &MasterIOSimuilator::simulationUpdate);
    m_simulationTimer->start();
}

void MasterIOSimuilator::setSimulationPeriodMs(int ms)
{
    m_simulationTimer->setInterval(ms);
}

QStringList MasterIOSimuilator::registerNames()
{
    // The position of a name is its register number, so the order and counts must match the enum:
    // 14 names come before actualTemp and 102 before zoneSetPoints2.
    QStringList names { QStringLiteral("detectedconfiguration"),
                        QStringLiteral("selectedConfiguration") };
    names << rowNames("zoneSetPoints", 10) << QStringLiteral("operationModeCommand")
          << QStringLiteral("operationMode") << pairNames("actualTemp", 10)
          << pairNames("zoneErrStatus", 10) << rowNames("tcRefErrorStatus", 5)
          << rowNames("coldJunctionErrorStatus", 5) << pairNames("firmwareVersion", 5)
          << QStringLiteral("firmwareUpdateStatus") << rowNames("generalStatus", 5)
          << rowNames("targetFan", 10) << rowNames("actualFan", 10) << QStringLiteral("maxFanRpm")
          << QStringLiteral("powerSource") << rowNames("zoneSetPoints2", 10)
          << rowNames("boardTemp", 5);
    return names;
}

void MasterIOSimuilator::simulationUpdate()
{
    if (!m_simulationOn)
        return;
    // Command 3 is latched into the mode: it stays there when the command register changes later.
    if (reg(RegModeCommand) == 3)
        setHoldingRegister(RegMode, 3);
    const int mode = reg(RegMode);
    if (mode != 2 && mode != 3)
        return;
    if (m_perChanelTemps) {
        for (int c = 0; c < 10; ++c)
            stepChannel(RegActualTemps + c, RegSetPoints + c, c, 5);
        for (int c = 0; c < 10; ++c)
            stepChannel(RegActualTemps + 10 + c, RegSetPoints2 + c, c, 4);
    } else {
        for (int k = 0; k < 10; ++k)
            stepZonePair(k);
    }
}

// With set point 200 and margin 5, 195 jumps to 200, climbs by 1 to 206, drops to 204 and sinks by
// 1 to 195, where heating starts again. The flag gives the direction inside the band.
void MasterIOSimuilator::stepChannel(int actualReg, int setpointReg, int flag, int upperMargin)
{
    const int a = reg(actualReg);
    const int s = reg(setpointReg);
    if (a < s - 4) {
        m_heating[flag] = true;
        writeTemp(actualReg, a + 5);
    } else if (a > s + upperMargin) {
        m_heating[flag] = false;
        writeTemp(actualReg, a - 2);
    } else {
        writeTemp(actualReg, m_heating[flag] ? a + 1 : a - 1);
    }
}

// Steers two neighbouring registers by their mean and moves both by the same step, which keeps
// their difference until the room limit cuts in. With set point 200, 190 and 200 have mean 195 and
// become 195 and 205.
void MasterIOSimuilator::stepZonePair(int k)
{
    const int p = reg(RegActualTemps + 2 * k);
    const int q = reg(RegActualTemps + 2 * k + 1);
    const int s = reg(RegSetPoints + k);
    const int mean = (p + q) / 2;
    int step;
    if (mean < s - 4) {
        m_heating[k] = true;
        step = 5;
    } else if (mean > s + 5) {
        m_heating[k] = false;
        step = -2;
    } else {
        step = m_heating[k] ? 2 : -2;
    }
    writeTemp(RegActualTemps + 2 * k, p + step);
    writeTemp(RegActualTemps + 2 * k + 1, q + step);
}

void MasterIOSimuilator::writeTemp(int n, int value)
{
    // With set point 0, a reading of 60 would step to 58 and is stored as 60 again. The limit also
    // keeps negative values out of the unsigned cast.
    setHoldingRegister(n, static_cast<uint16_t>(qMax(roomTemp, value)));
}

void MasterIOSimuilator::showView()
{
    // Has to come first: it connects the window to the signal emitted below.
    openView(registerNames(), true);
    // The window starts blank; show it what the board holds now.
    for (int r = 0; r < m_registers.size(); ++r)
        emit holdingRegisterUpdated(r, m_registers.at(r));
}
