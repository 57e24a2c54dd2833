#ifndef SOUNDMANAGER_H
#define SOUNDMANAGER_H

#include "z5property.h"
#include "z5statemachine.h"

#include <QTimer>

class QState;
class SoundEffect;

// Decides which alarm sound plays on the one shared player: product change over
// discard over warning, a tag chime interrupting any of them. Alarms stay muted from
// start-up until the controllers have synchronised; the chime never is.
class SoundManager : public Z5StateMachine
{
    Q_OBJECT
    Z5_PROPERTY_CUSTOM_SET(int, prodChgReqCount)
    Z5_PROPERTY(int, chimeReqCount)
    // The name the chime count is known by outside.
    Q_PROPERTY(int m_chimeReqCount READ get_chimeReqCount WRITE set_chimeReqCount
                   NOTIFY chimeReqCountChanged)

public:
    // Every wait of the manager; tests shorten them.
    struct Intervals
    {
        int warningKickoutMs = 1100;
        int discardKickoutMs = 11000;
        int pchgRepeatMs = 2900;
        int nfcChimeKickoutMs = 1300;
        int unMuteDelayMs = 3000;
    };

    // The folder the effects play their files from.
    static const char* const soundFolder;

    explicit SoundManager(QObject* parent);

    void setIntervalsMs(const Intervals& intervals);

    SoundEffect* warningAlarm() const { return m_warningAlarm; }
    SoundEffect* discardAlarm() const { return m_discardAlarm; }
    SoundEffect* prodChangeAlarm() const { return m_prodChangeAlarm; }
    SoundEffect* keystrokeSound() const { return m_keystrokeSound; }
    SoundEffect* nfcChime() const { return m_nfcChime; }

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
    // Copies the sounds that are not in the sound folder yet; the owner calls it once the
    // screen is up, since a first start would otherwise wait for the copies and their sync.
    void copySoundFilesFromRscToFs();

    void incProdChgReqCount();
    void decProdChgReqCount();
    void incChimeReqCount();
    void decChimeReqCount();
    bool noMoreNfcChimesToPlay() const;
    bool moreNfcChimesToPlay() const;
    void playNfcChime();

    void soundStates_onEntry();
    void soundStates_onExit();
    void initial_onEntry();
    void initial_onExit();
    void idle_onEntry();
    void idle_onExit();
    void warning_onEntry();
    void warning_onExit();
    void discard_onEntry();
    void discard_onExit();
    void productChange_onEntry();
    void productChange_onExit();
    void nfcChiming_onEntry();
    void nfcChiming_onExit();

signals:
    void nfcChimeSig();
    void prodChangeAlarmStop();

    // The machine's own events.
    void initialized();
    void warningAlarmReq();
    void warningAlarmReqOff();
    void discardAlarmReq();
    void discardAlarmReqOff();
    void productChangeAlarmReq();
    void productChangeAlarmReqOff();
    void soundProductChange();
    void prodChgReqCountZeroOrLess();

    // Commands to the effects (queued).
    void warningAlarmPlay();
    void discardAlarmPlay();
    void prodChangeAlarmPlay();
    void keystrokeSoundPlay();
    void nfcChimePlay();
    void warningAlarmStop();
    void discardAlarmStop();
    void keystrokeSoundStop();
    void warningAlarmSetMuted(bool muted);
    void discardAlarmSetMuted(bool muted);
    void prodChangeAlarmSetMuted(bool muted);
    void keystrokeSoundSetMuted(bool muted);
    void warningAlarmSetVolume(qreal volume);
    void discardAlarmSetVolume(qreal volume);
    void prodChangeAlarmSetVolume(qreal volume);
    void nfcChimeSetVolume(qreal volume);
    void keystrokeSoundSetVolume(qreal volume);

private:
    struct States
    {
        QState* soundStates = nullptr;
        QState* initial = nullptr;
        QState* idle = nullptr;
        QState* warning = nullptr;
        QState* discard = nullptr;
        QState* productChange = nullptr;
        QState* nfcChiming = nullptr;
    };

    SoundEffect* makeEffect(const char* name, const char* file, int loopCount, qreal volume);
    void createEffects();
    void connectEffects();
    void initTimers();
    void buildStates();
    void buildChimeTransitions();
    void buildAlarmTransitions();
    void buildProductChangeTransitions();
    void setAllMuted(bool muted);
    // False when the file was there already or could not be copied.
    bool copySoundFile(const QString& name);

    Intervals m_intervals;
    States m_st;
    SoundEffect* m_warningAlarm = nullptr;
    SoundEffect* m_discardAlarm = nullptr;
    SoundEffect* m_prodChangeAlarm = nullptr;
    SoundEffect* m_keystrokeSound = nullptr;
    SoundEffect* m_nfcChime = nullptr;
    QTimer m_warningKickoutTimer;
    QTimer m_discardKickoutTimer;
    QTimer m_pchgKickoutTimer;
    QTimer m_nfcChimeKickoutTimer;
    QTimer m_unMuteTimer;
};

#endif // SOUNDMANAGER_H
