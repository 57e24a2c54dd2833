/*
 * Simulates a tag reader by writing tag ids into holding registers of a fake Modbus slave.
 * placeTag packs pid and tid into one id with tagId, derives a check word from it with
 * tagCheckWord, and stores both as four registers per position; registerNames labels the same
 * layout, so the two must change together.
 */
#include "nfcreadersimulator.h"

#include "qrxcrc.h"

#include <QTimer>

namespace {
const int simulationPeriodMs = 1000;
const int firstTagRegister = 3;
const int tagPositions = 10;
} // namespace

NfcReaderSimulator::NfcReaderSimulator(int slaveId, int numOfRegs, QObject* parent)
    : ModbusFakeSlave(slaveId, numOfRegs, parent)
    , m_simulationTimer(new QTimer(this))
{
    m_simulationTimer->setObjectName(QStringLiteral("simulationTimer"));
    m_simulationTimer->setInterval(simulationPeriodMs);
    connect(m_simulationTimer, &QTimer::timeout, this, &NfcReaderSimulator::simulationUpdate);
    m_simulationTimer->start();
}

QStringList NfcReaderSimulator::registerNames() const
{
    QStringList names { QStringLiteral("rev.major"), QStringLiteral("rev minor.build"),
                        QStringLiteral("?") };
    // Node 2 sees bins 0 to 9, node 3 bins 10 to 19.
    const int firstBin = m_slaveId == 3 ? tagPositions : 0;
    for (int t = 0; t < tagPositions; ++t) {
        for (const char* word : { "HW", "UW", "MW", "LW" })
            names << QStringLiteral("tag[%1]%2").arg(firstBin + t).arg(QLatin1String(word));
    }
    return names;
}

// pid 1 and tid 5 give 0x010000000005. For a tid from 0 up, pid's low eight bits land in bits 40
// to 47, the highest that the check word and the registers take.
quint64 NfcReaderSimulator::tagId(int pid, int tid)
{
    return (static_cast<quint64>(static_cast<quint32>(pid)) << 40)
        | static_cast<quint64>(static_cast<qint64>(static_cast<qint32>(tid)));
}

quint16 NfcReaderSimulator::tagCheckWord(quint64 tagId)
{
    if (tagId == 0)
        return 0;
    QByteArray bytes;
    for (int shift = 40; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((tagId >> shift) & 0xFF));
    return static_cast<quint16>(qrxCrc(bytes.constData(), bytes.size()) & 0xFFFF);
}

void NfcReaderSimulator::simulationUpdate()
{
}

void NfcReaderSimulator::showView()
{
    openView(registerNames(), false);
}

void NfcReaderSimulator::placeTag(int position, int pid, int tid)
{
    if (position < 0 || position >= tagPositions)
        return;
    const quint64 id = tagId(pid, tid);
    // Position 9 starts at 3 + 4 * 9 = 39 and ends at register 42, so all ten positions need 43
    // registers.
    const int base = firstTagRegister + 4 * position;
    setHoldingRegister(base, tagCheckWord(id));
    setHoldingRegister(base + 1, static_cast<uint16_t>((id >> 32) & 0xFFFF));
    setHoldingRegister(base + 2, static_cast<uint16_t>((id >> 16) & 0xFFFF));
    setHoldingRegister(base + 3, static_cast<uint16_t>(id & 0xFFFF));
}
