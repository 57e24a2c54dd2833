/*
 * Declares the state machine for one zone, built as two regions: one follows the move between day
 * parts, the other the temperature status. Readings, tray targets and error bits come in through
 * slots; guards and entry and exit handlers act on them, and results leave as property changes and
 * signals. Values for single trays sit in four integer lists with read-only properties, while
 * values for the whole zone are macro-generated properties. Three timers and a stored entry time
 * add the time-dependent part.
 */
#ifndef ZONEMANAGER_H
#define ZONEMANAGER_H

#include "z5property.h"
#include "z5statemachine.h"

#include <QList>
#include <QString>
#include <QTimer>

class DayPartManager;
class QState;
class MenuManager;
class TrayBarSc;

// One heated zone: owns the list of its trays (not the trays, which the hub adopts),
// keeps the zone's temperatures and per-tray targets, moves the zone to a new day
// part when its trays allow, and turns error bits into the zone's disabled state.
class ZoneManager : public Z5StateMachine
{
    Q_OBJECT

    Q_PROPERTY(QList<QObject*> traysListProperty READ get_traysListProperty
                   NOTIFY traysListPropertyChanged)
    Q_PROPERTY(QList<int> actualTempsList READ get_actualTempsList NOTIFY actualTempsListChanged)
    Q_PROPERTY(QList<int> targetTempsList READ get_targetTempsList NOTIFY targetTempsListChanged)
    Q_PROPERTY(QList<int> actualFansList READ get_actualFansList NOTIFY actualFansListChanged)
    Q_PROPERTY(QList<int> targetFansList READ get_targetFansList NOTIFY targetFansListChanged)

public:
    // The property zState is a plain int, so its type does not hold it to these values.
    // ZONE_STATE_MAX is one above the last state: a test for 0 <= value < 3 admits exactly the
    // three states before it.
    enum ZoneState_enum {
        ZONE_STATE_UNASSIGNED = 0,
        ZONE_STATE_MOVE_2_DAYPART = 1,
        ZONE_STATE_ON_DAYPART = 2,
        ZONE_STATE_MAX = 3,
    };
    Q_ENUM(ZoneState_enum)

    enum ZoneTempStatus_enum {
        // Too low and too high each have a plain and an error value, matching the separate handler
        // pairs such as tsTooLow and tsTooLowError.
        ZONE_TEMP_STATUS_UNKNOWN = 0,
        ZONE_TEMP_STATUS_OK = 1,
        ZONE_TEMP_STATUS_TOO_LOW = 2,
        ZONE_TEMP_STATUS_TOO_LOW_ERROR = 3,
        ZONE_TEMP_STATUS_TOO_HIGH = 4,
        ZONE_TEMP_STATUS_TOO_HIGH_ERROR = 5,
    };
    Q_ENUM(ZoneTempStatus_enum)

    enum ZoneTpsBitMask_enum {
        // Shorted and open are separate bits, so a mask can hold both as 3. OK is the absence of
        // bits and has to be tested by comparing with 0, because ANDing with it gives 0 for every
        // mask.
        ZONE_TPS_OK = 0,
        ZONE_TPS_SHORTED = 1,
        ZONE_TPS_OPEN = 2,
    };
    Q_ENUM(ZoneTpsBitMask_enum)

    enum ZoneErrorFlags_enum {
        // Each value is its own power of two so that errors can coexist in one uint. For example,
        // 1 | 16 gives 17, and taking bit 1 away leaves 16 still standing. A new flag needs the
        // next free bit, 128.
        ZE_TEMP_TOO_LOW_ERROR = 1,
        ZE_TEMP_TOO_HIGH_ERROR = 2,
        ZE_TEMP_B_TOO_LOW_ERROR = 4,
        ZE_TEMP_B_TOO_HIGH_ERROR = 8,
        ZE_IO_COMM_LOSS = 16,
        ZE_PRIMARY_IO_COMM_LOSS = 32,
        ZE_PRIMARY_UI_COMM_LOSS = 64,
    };
    Q_ENUM(ZoneErrorFlags_enum)

    Z5_PROPERTY(int, zoneNumber)
    Z5_PROPERTY(int, traysPerZone)
    Z5_PROPERTY(int, tempHandling)
    Z5_PROPERTY(int, tempLayout)
    Z5_PROPERTY(bool, mirrorFlag)
    Z5_PROPERTY_CUSTOM_SET(int, currentDayPart)
    Z5_PROPERTY(int, nextDayPart)
    Z5_PROPERTY(int, zState)
    Z5_PROPERTY_EMIT_ALWAYS(int, actualTemp)
    Z5_PROPERTY(int, tempStatus)
    Z5_PROPERTY(bool, tempError)
    Z5_PROPERTY(bool, disabledFlag)
    Z5_PROPERTY(QString, disableReason)
    Z5_PROPERTY(uint, errorFlags)
    Z5_PROPERTY(bool, donePreheating)
    Z5_PROPERTY(int, errorHighTemp)
    Z5_PROPERTY(int, errorLowTemp)
    Z5_PROPERTY(uint, tpStatus)
    Z5_PROPERTY(bool, tempRangeErrorDisable)

public:
    ZoneManager(int zoneNumber, int traysPerZone, MenuManager* menu, DayPartManager* dayParts,
                int tempHandling, int tempLayout, bool mirrorDisplay, QObject* parent = nullptr);

    // The temperature error is judged once a second; tests tick faster on a frozen clock.
    void setTempStatusEvalTickMs(int ms) { m_tempStatusEvalTickMs = ms; }

public slots:
    QList<TrayBarSc*> get_traysList() const { return m_traysList; }
    // A list of TrayBarSc pointers does not convert to a list of QObject pointers, so the property
    // needs this separate getter beside the typed one.
    QList<QObject*> get_traysListProperty() const;
    // The list getters return by value: changing the returned list leaves the zone's own list as
    // it was.
    QList<int> get_actualTempsList() const { return m_actualTempsList; }
    QList<int> get_targetTempsList() const { return m_targetTempsList; }
    QList<int> get_actualFansList() const { return m_actualFansList; }
    QList<int> get_targetFansList() const { return m_targetFansList; }
    int get_prevDayPart() const { return m_prevDayPart; }

    void setErrorFlags(uint bits);
    void clearErrorFlags(uint bits);
    void set_actualTempN(int zone, int index, int temperature);
    void set_actualFanSpeedN(int zone, int index, int speed);
    // The argument carries no tray number, so it cannot tell the slot which tray the temperature
    // came from.
    void updateZoneTargetTempFromTray(int holdTemperature);
    void updateZoneTargetFanSpeedFromTray(int speed);
    void processDaypartUpdate(int dayPart);
    void nextDayPartForced();
    void reEmitErrorFlags();
    void updateDisableReason(uint flags);
    void restateTargetTemp();
    void processNextDayPartAssigned();
    void signalIfZoneBinsOk2move();

    // Guards of the machine.
    bool differentNextDayPart();
    bool isTempOk();
    bool isTempTooLow();
    bool isTempTooHigh();
    bool isTempTooLowError();
    bool isTempTooHighError();
    // Counts in seconds, whereas m_tempStateEntryMs is in milliseconds; keep the factor of 1000 in
    // mind when comparing the two.
    int secondsInState();

    // Qt enters an outer state before its inner ones and leaves it after them, so the handlers of
    // an enclosing state run first on entry and last on exit.
    void s1_onEntry();
    void s1_onExit();
    void dayparts_onEntry();
    void dayparts_onExit();
    void mirroredZone_onEntry();
    void mirroredZone_onExit();
    void unassigned_onEntry();
    void unassigned_onExit();
    void move2DayPart_onEntry();
    void move2DayPart_onExit();
    void onDayPart_onEntry();
    void onDayPart_onExit();
    void tempStatus_onEntry();
    void tempStatus_onExit();
    void tsUnknown_onEntry();
    void tsUnknown_onExit();
    void tsOK_onEntry();
    void tsOK_onExit();
    void tsTooLow_onEntry();
    void tsTooLow_onExit();
    void tsTooHigh_onEntry();
    void tsTooHigh_onExit();
    void tsTooLowError_onEntry();
    void tsTooLowError_onExit();
    void tsTooHighError_onEntry();
    void tsTooHighError_onExit();

signals:
    void movingToAnotherDayPart();
    void bothBinsOk2move();
    void binStateChanged(int state);
    void forceDayPartReload();
    void cancelHoldingDue2Error();
    void zoneErrorInfo(int mainCode, int subCode1, int subCode2, int subCode3);
    // The list signals carry no data. A receiver reads the getter again, and a bound view stays
    // stale if a list changes without its signal.
    void targetTempsListChanged();
    void targetFansListChanged();
    void exitPreheatSignal();
    void actualTempsListChanged();
    void actualFansListChanged();
    void traysListPropertyChanged();

private:
    void buildTemperatureLists();
    void createTrays();
    void buildMachine();
    void buildDayPartRegion(QState* region);
    void buildTempStatusRegion(QState* region);
    // Gives two results at once: the tray as the return value and its position through the
    // pointer.
    TrayBarSc* senderTrayIndex(int* index) const;
    // The result is an int, so a mean such as 140.5 cannot be returned exactly.
    int meanOf(const QList<int>& list) const;
    bool trayHasProduct(int index) const;
    bool zoneTooLow() const;
    bool zoneTooHigh() const;
    void recordTempStateEntry();

    MenuManager* m_menu;
    DayPartManager* m_dayParts;
    QList<TrayBarSc*> m_traysList;
    // Entries are bare integers with no tray identity, so position is the only key. Reordering one
    // list alone would mix up the trays' values.
    QList<int> m_actualTempsList;
    QList<int> m_targetTempsList;
    QList<int> m_actualFansList;
    QList<int> m_targetFansList;
    int m_prevDayPart = 0;
    // The timers are held by value, so they are destroyed with the zone and cannot fire after it
    // is gone.
    QTimer waitingTimer;
    QTimer m_tempStatusEvalTimer;
    QTimer m_targetTempsDebounceTimer;
    // Monotonic milliseconds (HoldClock) of the last entry into tsOK, tsTooLow or tsTooHigh.
    qint64 m_tempStateEntryMs = 0;
    // The setter only stores this number and does not touch a running timer, so a new tick has no
    // effect until the value is next read.
    int m_tempStatusEvalTickMs = 1000;
};

#endif // ZONEMANAGER_H
