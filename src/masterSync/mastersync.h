#ifndef MASTERSYNC_H
#define MASTERSYNC_H

#include "z5property.h"
#include "z5statemachine.h"

#include <QTimer>

class QState;

// Orders the start-up of a controller: finds the peer controller over CAN (or gives
// up after 30 s), runs the post-sync steps, releases the trays' hold updates and
// afterwards watches the CAN link for silence.
class MasterSync : public Z5StateMachine
{
    Q_OBJECT
    Z5_PROPERTY(bool, syncNeeded)
    Z5_PROPERTY(QString, syncStatus)
    Z5_PROPERTY_CUSTOM_SET(bool, slaveUIfound)
    Z5_PROPERTY(bool, showCloseButton)
    Z5_PROPERTY(bool, iAmMaster)
    Z5_PROPERTY(bool, slaveReadyForMaster)
    Z5_PROPERTY(quint32, canbusSilenceSeconds)
    Z5_PROPERTY(bool, canLinkBroken)

public:
    // Every wait of the machine; tests shorten them.
    struct Intervals
    {
        int syncFailedMs = 30000;
        int syncAttemptMs = 500;
        int menuImportMs = 500;
        int defaultDayPartMs = 500;
        int holdRestoreMs = 300;
        int syncFailedContinueMs = 1;
        int periodicRollCallMs = 1000;
        int slavePostSyncUpdateMs = 3000;
        // A primary that gave up on its peer keeps calling it, slowly.
        int lateRollCallMs = 3000;
    };

    // Seconds without a received frame after which the link counts as broken, and at or
    // below which it counts as restored.
    static constexpr quint32 linkLossSeconds = 30;
    static constexpr quint32 linkBackSeconds = 2;

    explicit MasterSync(QObject* parent = nullptr);

    void setIntervalsMs(const Intervals& intervals) { m_intervals = intervals; }

public slots:
    bool get_iAmSlave() const { return !m_iAmMaster; }
    void set_slaveUIFoundTrue();
    void set_slaveUIFoundFalse();
    void incAttemptsCountString();
    void evaluateCanbusSilence();

    void sync_onEntry();
    void sync_onExit();
    void init_onEntry();
    void init_onExit();
    void attemptSynch_onEntry();
    void attemptSynch_onExit();
    void syncFailed_onEntry();
    void syncFailed_onExit();
    void postSync_onEntry();
    void postSync_onExit();
    void menuImport_onEntry();
    void menuImport_onExit();
    void defaultDayPart_onEntry();
    void defaultDayPart_onExit();
    void holdRestore_onEntry();
    void holdRestore_onExit();
    void syncDone_onEntry();
    void syncDone_onExit();
    void waitForMaster_onEntry();
    void waitForMaster_onExit();
    void syncFinished_onEntry();
    void syncFinished_onExit();

signals:
    void requestResyncSignal();
    void resyncSignal();
    void doRollCall();
    void syncNotNeeded();
    void slaveUIFound();
    void slaveUINotFound();
    void masterMsgRcvd();
    void nothingMoreTodo();
    void needWaitForMaster();
    void syncErrorInfo(int mainCode, int subCode1, int subCode2, int subCode3);
    void displayErrorMsg(QString text, bool showCloseButtonFlag, bool showHide);
    void doMenuImportSignal();
    void doDefaultDayPartSignal();
    void forceDayPartLoad();
    void doHoldRestorationSignal();
    void refreshMirror();
    void systemReadyForTrayHoldUpdates();
    void startNfcSubSystem();
    void doSlavePostSyncUpdate();
    // Emitted just before the holding-record saves are suspended again (a resync after
    // the trays were released), so the file the next restore reads is current.
    void saveHoldingRecordsSig();
    void setRestoreHoldingFlagSig(bool value);
    void setHoldRestoreReadySig(bool value);

private:
    struct States
    {
        QState* sync = nullptr;
        QState* init = nullptr;
        QState* attemptSynch = nullptr;
        QState* syncFailed = nullptr;
        QState* postSync = nullptr;
        QState* menuImport = nullptr;
        QState* defaultDayPart = nullptr;
        QState* holdRestore = nullptr;
        QState* syncDone = nullptr;
        QState* waitForMaster = nullptr;
        QState* syncFinished = nullptr;
    };

    void initTimers();
    void buildStates();
    void buildStartUpTransitions();
    void buildPostSyncTransitions();
    void buildResyncTransitions();
    void showStep(const QString& text, int continueMs);
    void suspendHoldingRecords();
    void reportPeerNotFound();
    void linkLost();
    void linkRestored();

    Intervals m_intervals;
    States m_st;
    QTimer m_syncFailedTimer;
    QTimer m_syncAttemptTimer;
    QTimer m_continueTimer;
    QTimer m_periodicRollCallTimer;
    QTimer m_slavePostSyncUpdateTimer;
    QString m_attemptsText;
    // The trays' hold updates (and with them the record saves) run.
    bool m_holdUpdatesReleased = false;
};

#endif // MASTERSYNC_H
