#ifndef ZELKPLUSIDREADER_H
#define ZELKPLUSIDREADER_H

#include <QObject>
#include <QString>

#include "z5property.h"

// Reads the ids wired on the carrier board's ID connector (active-low GPIO pins)
// once, when constructed, and switches off USB autosuspend.
class ZelkPlusIDReader : public QObject
{
    Q_OBJECT
    Z5_PROPERTY_EMIT_ALWAYS(int, displayId)
    Z5_PROPERTY_EMIT_ALWAYS(int, orientationId)

public:
    explicit ZelkPlusIDReader(QObject* parent = nullptr);

private:
    static int readPins(const int* pins, int count);
    static bool pinIsLow(int pin);
    static void disableUsbAutosuspend();
};

#endif // ZELKPLUSIDREADER_H
