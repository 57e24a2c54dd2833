#ifndef BININFO_H
#define BININFO_H

#include "z5property.h"

// The heating and fan values of one bin (one heater channel position): what the IO board
// last measured there and what the system wants there. Plain values, no range checks.
class BinInfo : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(int, binNumber)
    Z5_PROPERTY_CUSTOM_SET(int, actualTemp)
    Z5_PROPERTY_CUSTOM_SET(int, targetTemp)
    Z5_PROPERTY_CUSTOM_SET(int, actualFanSpeed)
    Z5_PROPERTY_CUSTOM_SET(int, targetFanSpeed)

public:
    explicit BinInfo(QObject* parent = nullptr);

public slots:
    // Relays the set point to whoever listens (the peer display) even when unchanged.
    void forceTargetTempChangedSignal();

signals:
    // Each follows the property's own one-argument signal, with the bin number.
    void actualTempChanged(int binNumber, int value);
    void targetTempChanged(int binNumber, int value);
    void actualFanSpeedChanged(int binNumber, int value);
    void targetFanSpeedChanged(int binNumber, int value);
};

#endif // BININFO_H
