#ifndef TEMPPROBESTATEMANAGER_H
#define TEMPPROBESTATEMANAGER_H

#include "z5property.h"
#include "z5statemachine.h"

#include <QDateTime>
#include <QTimer>

// Supervises one temperature probe: classifies each reading as normal, shorted or
// open, and reports a fault only once it has lasted long enough to be real.
class TempProbeStateManager : public Z5StateMachine
{
    Q_OBJECT

public:
    enum TempProbeStates_enum {
        TPS_UNKNOWN = -1,
        TPS_VALID = 0,
        TPS_TOO_LOW = 1,
        TPS_SHORTED_ERROR = 2,
        TPS_TOO_HIGH = 3,
        TPS_OPEN_ERROR = 4,
    };
    Q_ENUM(TempProbeStates_enum)

    // Markers the IO board reports instead of a temperature.
    enum TempProbeValues_enum {
        TPV_SHORTED = -327,
        TPV_NORMAL = 0,
        TPV_OPEN = 327,
    };
    Q_ENUM(TempProbeValues_enum)

    Z5_PROPERTY(int, tps)
    Z5_PROPERTY(int, tpvalue)
    Z5_PROPERTY(int, tpNumber)
    Z5_PROPERTY(bool, ignoreErrorsFlag)

public:
    explicit TempProbeStateManager(QObject* parent = nullptr);

public slots:
    void processNewValue(int value);
    void processTcErrorState(quint16 itemNumber, quint16 err);
    bool longEnough4Error();

    void managerState_onEntry();
    void managerState_onExit();

signals:
    void tpsNormal();
    void tpsShorted();
    void tpsOpen();
    void ignoreErrorsSignal();
    void tpsShortedError();
    void tpsOpenError();

private:
    void buildMachine();

    QDateTime m_lastStateEntry;
    QTimer errorDelayTimer;
};

#endif // TEMPPROBESTATEMANAGER_H
