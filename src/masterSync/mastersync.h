#ifndef MASTERSYNC_H
#define MASTERSYNC_H

#include "z5property.h"
#include "z5statemachine.h"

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
    explicit MasterSync(QObject* parent = nullptr);

public slots:
    bool get_iAmSlave() const { return !m_iAmMaster; }
    void set_slaveUIFoundTrue();
    void set_slaveUIFoundFalse();
    void incAttemptsCountString();
    void evaluateCanbusSilence();

    void sync_onEntry();
    void sync_onExit();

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
    void setRestoreHoldingFlagSig(bool value);
    void setHoldRestoreReadySig(bool value);

private:
    QString m_attemptsText;
};

#endif // MASTERSYNC_H
