#ifndef TEMPPROBESTATEMANAGER_H
#define TEMPPROBESTATEMANAGER_H

#include "z5property.h"
#include "z5statemachine.h"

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

    // The error delay is judged once a second; tests tick faster on a frozen clock.
    void setErrorDelayTickMs(int ms) { m_errorDelayTickMs = ms; }

public slots:
    void processNewValue(int value);
    void processTcErrorState(quint16 itemNumber, quint16 err);
    bool longEnough4Error();

    void managerState_onEntry();
    void managerState_onExit();
    void unknownState_onEntry();
    void unknownState_onExit();
    void ignoreErrorsState_onEntry();
    void ignoreErrorsState_onExit();
    void validState_onEntry();
    void validState_onExit();
    void tooLowState_onEntry();
    void tooLowState_onExit();
    void shortedState_onEntry();
    void shortedState_onExit();
    void tooHighState_onEntry();
    void tooHighState_onExit();
    void openedState_onEntry();
    void openedState_onExit();

signals:
    void tpsNormal();
    void tpsShorted();
    void tpsOpen();
    void ignoreErrorsSignal();
    void tpsShortedError();
    void tpsOpenError();

private:
    void buildMachine();
    void enterState(int state);
    void startErrorDelay();

    // Monotonic milliseconds (HoldClock) of the last state entry.
    qint64 m_lastStateEntryMs = 0;
    QTimer errorDelayTimer;
    int m_errorDelayTickMs = 1000;
};

#endif // TEMPPROBESTATEMANAGER_H
