#ifndef NFCREADERSIMULATOR_H
#define NFCREADERSIMULATOR_H

#include "modbusfakeslave.h"

#include <QStringList>

class QTimer;

// A simulated NFC tag reader (nodes 2 and 3); its tag registers are planted from the
// NFC simulator window.
class NfcReaderSimulator : public ModbusFakeSlave
{
    Q_OBJECT

public:
    NfcReaderSimulator(int slaveId, int numOfRegs, QObject* parent);

    // Labels of registers 0 to 42; tag positions carry the bin numbers of this reader.
    QStringList registerNames() const;

    // The tag id of pan code `pid` and number `tid` (taken as signed 32 bits).
    static quint64 tagId(int pid, int tid);
    // Its check word: CRC-16/MODBUS over the id's low six bytes, most significant
    // first; 0 for no tag.
    static quint16 tagCheckWord(quint64 tagId);

public slots:
    void simulationUpdate();
    void showView();
    // Puts the tag of `pid`/`tid` at tag position 0..9 (pid and tid 0 clear it); any
    // other position is ignored.
    void placeTag(int position, int pid, int tid);

private:
    QTimer* m_simulationTimer;
};

#endif // NFCREADERSIMULATOR_H
