#ifndef TRAYBARSC_H
#define TRAYBARSC_H

#include "holdoffer.h"
#include "trayinfo.h"
#include "z5property.h"
#include "z5statemachine.h"

#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>

class DayPartManager;
class QState;
class MenuManager;
class ZoneManager;

// One bin of the cabinet: knows the product its bin holds in the zone's day part,
// waits out the preheat, and counts a hold down through warning into discard.
// The zone creates it without a parent; the hub adopts it.
class TrayBarSc : public Z5StateMachine
{
    Q_OBJECT

public:
    enum TrayState_enum {
        TRAY_STATE_NULL = 0,
        TRAY_STATE_PREHEATING = 3,
        TRAY_STATE_READY2HOLD = 4,
        TRAY_STATE_STANDARD = 6,
        TRAY_STATE_WARNING = 7,
        TRAY_STATE_DISCARD = 8,
        TRAY_STATE_WAITING = 9,
    };
    Q_ENUM(TrayState_enum)

    Z5_PROPERTY(int, trayState)
    Z5_PROPERTY(bool, assigned)
    Z5_PROPERTY(QString, productName)
    Z5_PROPERTY(QString, productAb)
    Z5_PROPERTY(QString, productAb8)
    Z5_PROPERTY(bool, holding)
    Z5_PROPERTY(int, holdTime)
    Z5_PROPERTY(int, remainingTime)
    Z5_PROPERTY(int, warningTime)
    Z5_PROPERTY(int, restoreTime)
    Z5_PROPERTY(int, panSize)
    Z5_PROPERTY(int, holdTemperature)
    Z5_PROPERTY(int, actualTemperature)
    Z5_PROPERTY(int, actualFanSpeed)
    Z5_PROPERTY(int, targetFanSpeed)
    Z5_PROPERTY(int, lidType)
    Z5_PROPERTY(int, bottomType)
    Z5_PROPERTY(int, productId)
    Z5_PROPERTY(int, binNumber)
    Z5_PROPERTY(bool, useBin)
    Z5_PROPERTY(int, groupID)
    Z5_PROPERTY(int, groupIndex)
    Z5_PROPERTY(QVariant, groupPList)
    Z5_PROPERTY_CUSTOM_SET(qulonglong, panId)
    Z5_READONLY_PROPERTY(QString, panIdStr)
    Z5_PROPERTY(int, warningReason)
    Z5_PROPERTY(int, heatTime)

public:
    // Only for the QML type registration, which screens use to read TrayState_enum.
    TrayBarSc();
    TrayBarSc(MenuManager* menu, DayPartManager* dayParts, ZoneManager* zone, int binNumber);

    // The countdown ticks once a second and preheating gives up after 15 minutes;
    // tests run both faster.
    void setTimerIntervalsMs(int tickMs, int preheatLimitMs);

    // The given hold time, at most the loaded product's full hold time.
    int limitedToHoldTime(int seconds) const;
    trayInfo currentHoldRecord() const;

    // A hold handed back by the other controller, taken as one restored from the file.
    HoldOffer offerRestore(const trayInfo& record);

private:
    HoldOffer takeRestore(const trayInfo& record);
    qint64 msToNextTick() const;
    void fillRecord(trayInfo& record, uint activity) const;
    int restoredSeconds();
    void startTicks(int firstMs);
    // Ticks that fell due since the last counted one; the schedule moves past them.
    int catchUpMissedTicks();

public:

public slots:
    void trayInserted();
    void updateTrayInfo();
    void holdingActivityUpdate(uint activity);
    void restoreTrayBarHoldingInfo(trayInfo record);
    void processZoneDisabledFlag(bool disabled);
    void loadSubProduct(int n);
    void loadProductFromMenuManager(bool& defaultProduct, int id, int row);
    void refreshAll();
    void holdTempEmit();

    // A mirror display's trays follow the primary through these.
    void set_trayStateFromMaster(int value);
    void set_productIdFromMaster(int value);
    void set_holdingFromMaster(bool value);
    void set_remainingTimeFromMaster(int value);
    void set_actualTemperatureFromMaster(int value);
    void set_groupIndexFromMaster(int n);
    void loadProductFromMaster(int id, bool defaultProduct);

    // Guards of the machine.
    bool dayPartChanging();
    bool dayPartNotChanging();
    bool zoneStateIsDayPart();

    // Actions of the machine.
    void deregisterNfcTag();
    void notifyHoldingStopped();
    void notifyHoldingStartedAuto();
    void requestWarningAlarm();
    void requestDiscardAlarm();
    void setRemainingTimeToHoldTime();
    void userRequestsManualTimerStart();
    void decreaseRemainingTime();
    void checkIfAtTarget();
    void loadNewProduct();
    void loadProduct(bool defaultProduct);

    void unassigned_onEntry();
    void unassigned_onExit();
    void assigned_onEntry();
    void assigned_onExit();
    void preheating_onEntry();
    void preheating_onExit();
    void readyToHold_onEntry();
    void readyToHold_onExit();
    void holding_onEntry();
    void holding_onExit();
    void waiting_onEntry();
    void waiting_onExit();
    void standard_onEntry();
    void standard_onExit();
    void warning_onEntry();
    void warning_onExit();
    void restore_onEntry();
    void restore_onExit();
    void autoXfr_onEntry();
    void autoXfr_onExit();
    void discard_onEntry();
    void discard_onExit();

signals:
    // Events into the machine, emitted by the screens, the hub and the tray itself.
    void userClicked();
    void cancelHolding();
    void trayRemoved();
    void trayDiscard();
    void flashBackground();
    void cancelFlashBackground();
    void disableGroupSelectionSignal();

    void holdingStartedSignal(trayInfo record);
    void holdingStoppedSignal(trayInfo record);
    void holdingUpdateSignal(trayInfo record);
    void requestAlarm(int alarmId, bool play);
    void userRequestsManualTimerStart(uchar bin);
    void deregisterTag(qulonglong uid);
    void enterPreheat();
    void exitPreheat();
    void currentUseSignal(int bin, int productId, bool inUse);
    void trayIotInfo(QString timestamp, int trayNum, QString productName, int holdTemp,
                     int holdTime, int remainingTime, bool useFlag);
    void holdingStopped(QString timestamp, QString productType, QString panID, int zone,
                        QString method, int timeRemaining);
    void holdingStarted(QString timestamp, QString productType, QString panID, int zone,
                        QString method, int timeRemaining);
    void closeCancelPanel();
    void sendActionTrayLoadProduct(int pn, bool defaultProd);
    void mirrorClicked();
    void mirrorCancelHolding();
    void mirrorSelectSubProduct(int index);

    // Used only inside the machine.
    void assign();
    void unassign();
    void atTarget();
    void warningPeriod();
    void holdTimeExpired();
    void standardHold();
    void goToHold();
    void restoreHolding();
    void endWait();

private:
    void buildMachine();
    void buildAssignedTransitions();
    void buildPreheatAndReadyTransitions();
    void buildHoldingTransitions();
    void buildEndOfHoldTransitions();
    int loadGroupMember(const QVariantMap& groupRow, bool& defaultProduct, int* newIndex);
    void applyProductRow(int productId, const QVariantMap& row);
    QString nowSecsText() const;
    void sendHoldExpiredEvent();

    // The machine's states, kept while the constructor wires the transitions and for
    // the restore, which is taken only from preheating and readyToHold.
    struct States {
        QState* unassigned = nullptr;
        QState* assigned = nullptr;
        QState* preheating = nullptr;
        QState* readyToHold = nullptr;
        QState* holding = nullptr;
        QState* waiting = nullptr;
        QState* standard = nullptr;
        QState* warning = nullptr;
        QState* restore = nullptr;
        QState* autoXfr = nullptr;
        QState* discard = nullptr;
    } m_states;
    QTimer trayTimer;
    int m_tickMs = 1000;
    // A restored hold's end, to the millisecond.
    qint64 m_restoreExpiryMs = 0;
    // When the countdown's next tick is due, on the monotonic clock.
    qint64 m_nextTickMono = 0;
    QTimer m_preheatingTimer;
    MenuManager* m_menumgr = nullptr;
    DayPartManager* m_dpmgr = nullptr;
    ZoneManager* m_zonemgr = nullptr;
    trayInfo m_trayInfo;
    int m_restoredId = 0;
    int m_restoredGroupIndex = 0;
    int m_lastMenuRow = -1;
    bool m_restoring = false;
    // How the running hold began (started, restored or by a bin timer).
    quint8 m_holdStartActivity = HOLD_ACTIVITY_STARTED;
    qint64 m_preheatStartMs = 0; // monotonic (HoldClock), for heatTime
    bool m_preheatAnnounced = false;
};

#endif // TRAYBARSC_H
