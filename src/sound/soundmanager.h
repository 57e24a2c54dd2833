#ifndef SOUNDMANAGER_H
#define SOUNDMANAGER_H

#include "z5property.h"
#include "z5statemachine.h"

// Decides which alarm sound plays on the one shared player: product change over
// discard over warning, a tag chime interrupting any of them. Alarms stay muted from
// start-up until the controllers have synchronised; the chime never is.
class SoundManager : public Z5StateMachine
{
    Q_OBJECT
    Z5_PROPERTY(int, prodChgReqCount)
    Z5_PROPERTY(int, chimeReqCount)

public:
    explicit SoundManager(QObject* parent);

public slots:
    // 1 warning, 2 discard, 3 wrong product; `play` false withdraws a request.
    void processAlarmReq(int alarmId, bool play);
    void muteAllAlarms();
    void unMuteAllAlarms();
    void delayedUnMute();
    void playKeystroke();
    void playWarningAlarm();
    void playProductChangeAlarm();
    void setAllAlarmsVolume(int vol);
    void copySoundFilesFromRscToFs();

    void soundStates_onEntry();
    void soundStates_onExit();

signals:
    void nfcChimeSig();
    void prodChangeAlarmStop();
};

#endif // SOUNDMANAGER_H
