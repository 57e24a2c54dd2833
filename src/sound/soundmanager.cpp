/*
 * Decides which alarm is heard, through a state machine fed by request signals and timers.
 * processAlarmReq() turns an alarm number into a request signal, transitions pick the state, and
 * the entry and exit of an alarm state start and stop its sound and timer. Two counters carry
 * demand across states: open product change requests, which go before the other alarms, and chimes
 * still to play. A chime interrupts the alarm states as a group, and a history state leads back to
 * the one that was active.
 */
#include "soundmanager.h"

#include "atomicfile.h"
#include "soundeffect.h"
#include "sysroot.h"
#include "z5machinebuilder.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

const char* const SoundManager::soundFolder = "/root/resources";

namespace {
// The sounds the effects play, carried in the resources as ":/resources/<name>".
const char* const soundFiles[] = { "warning3.wav", "discardAlarm2.wav", "AlarmWrongProduct2.wav",
                                   "keystroke.wav", "nfcChime.wav" };
}

SoundManager::SoundManager(QObject* parent)
    : Z5StateMachine(parent)
{
    // The order matters: the connections and the product change transitions use the effect
    // pointers, and the transitions use the states.
    createEffects();
    connectEffects();
    initTimers();
    buildStates();
    buildChimeTransitions();
    buildAlarmTransitions();
    buildProductChangeTransitions();
}

void SoundManager::setIntervalsMs(const Intervals& intervals)
{
    m_intervals = intervals;
    // Setting the interval of a running timer starts its wait over with the new value.
    m_warningKickoutTimer.setInterval(intervals.warningKickoutMs);
    m_discardKickoutTimer.setInterval(intervals.discardKickoutMs);
    m_pchgKickoutTimer.setInterval(intervals.pchgRepeatMs);
    m_nfcChimeKickoutTimer.setInterval(intervals.nfcChimeKickoutMs);
    m_unMuteTimer.setInterval(intervals.unMuteDelayMs);
}

SoundEffect* SoundManager::makeEffect(const char* name, const char* file, int loopCount,
                                      qreal volume)
{
    auto* effect = new SoundEffect(this);
    effect->setObjectName(QString::fromLatin1(name));
    effect->setLoopCount(loopCount);
    effect->setFile(Sysroot::path(QLatin1String(soundFolder) + QLatin1Char('/')
                                  + QLatin1String(file)));
    effect->setVolume(volume);
    return effect;
}

void SoundManager::createEffects()
{
    m_warningAlarm = makeEffect("warning", "warning3.wav", 0, 1.0);
    // Loop counts are those of Sound::play(): 0 plays once, 3 plays three times in all, -1 repeats
    // until stopped.
    m_discardAlarm = makeEffect("discard", "discardAlarm2.wav", 3, 1.0);
    m_prodChangeAlarm = makeEffect("prodChange", "AlarmWrongProduct2.wav", -1, 1.0);
    // The key click is quieter until a sound level is set, and kept as the float it was.
    m_keystrokeSound = makeEffect("keystroke", "keystroke.wav", 0, qreal(0.7f));
    m_nfcChime = makeEffect("chime", "nfcChime.wav", 0, 1.0);
}

// Queued: a sound starts or stops on the next turn of the event loop, after the state
// change that asked for it.
void SoundManager::connectEffects()
{
    const auto q = Qt::QueuedConnection;
    connect(this, &SoundManager::warningAlarmPlay, m_warningAlarm, &SoundEffect::play, q);
    connect(this, &SoundManager::discardAlarmPlay, m_discardAlarm, &SoundEffect::play, q);
    connect(this, &SoundManager::prodChangeAlarmPlay, m_prodChangeAlarm, &SoundEffect::play, q);
    connect(this, &SoundManager::keystrokeSoundPlay, m_keystrokeSound, &SoundEffect::play, q);
    connect(this, &SoundManager::nfcChimePlay, m_nfcChime, &SoundEffect::play, q);

    // No stop is connected for the chime: it ends by itself or when another effect takes over the
    // shared player.
    connect(this, &SoundManager::warningAlarmStop, m_warningAlarm, &SoundEffect::stop, q);
    connect(this, &SoundManager::discardAlarmStop, m_discardAlarm, &SoundEffect::stop, q);
    connect(this, &SoundManager::prodChangeAlarmStop, m_prodChangeAlarm, &SoundEffect::stop, q);
    connect(this, &SoundManager::keystrokeSoundStop, m_keystrokeSound, &SoundEffect::stop, q);

    connect(this, &SoundManager::warningAlarmSetMuted, m_warningAlarm, &SoundEffect::setMuted, q);
    connect(this, &SoundManager::discardAlarmSetMuted, m_discardAlarm, &SoundEffect::setMuted, q);
    connect(this, &SoundManager::prodChangeAlarmSetMuted, m_prodChangeAlarm,
            &SoundEffect::setMuted, q);
    connect(this, &SoundManager::keystrokeSoundSetMuted, m_keystrokeSound,
            &SoundEffect::setMuted, q);

    connect(this, &SoundManager::warningAlarmSetVolume, m_warningAlarm, &SoundEffect::setVolume, q);
    connect(this, &SoundManager::discardAlarmSetVolume, m_discardAlarm, &SoundEffect::setVolume, q);
    connect(this, &SoundManager::prodChangeAlarmSetVolume, m_prodChangeAlarm,
            &SoundEffect::setVolume, q);
    connect(this, &SoundManager::nfcChimeSetVolume, m_nfcChime, &SoundEffect::setVolume, q);
    connect(this, &SoundManager::keystrokeSoundSetVolume, m_keystrokeSound,
            &SoundEffect::setVolume, q);
}

void SoundManager::initTimers()
{
    // Named as the tracer names them.
    const struct {
        QTimer* timer;
        const char* name;
        bool singleShot;
    } timers[] = {
        { &m_warningKickoutTimer, "warningKickoutTimer", true },
        { &m_discardKickoutTimer, "discardKickoutTimer", true },
        { &m_pchgKickoutTimer, "pchgKickoutTimer", false },
        { &m_nfcChimeKickoutTimer, "nfcChimeKickoutTimer", true },
        { &m_unMuteTimer, "unMuteTimer", true },
    };
    for (const auto& t : timers) {
        // The timers are members as well as children. They are destroyed before the QObject base
        // deletes its children and leave that list as they go, so none is deleted twice.
        t.timer->setParent(this);
        t.timer->setObjectName(QString::fromLatin1(t.name));
        // The product change timer repeats until its state is left; the others fire once per
        // start.
        t.timer->setSingleShot(t.singleShot);
        // The unmute delay keeps Qt's default coarse timer, which may be off by about 5 percent.
        if (t.timer != &m_unMuteTimer)
            t.timer->setTimerType(Qt::PreciseTimer);
    }
    setIntervalsMs(m_intervals);
    connect(&m_unMuteTimer, &QTimer::timeout, this, &SoundManager::unMuteAllAlarms);
}

void SoundManager::buildStates()
{
    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    m_st.soundStates = m.state("soundStates");
    m_st.initial = m.state("initial", m_st.soundStates);
    m_st.idle = m.state("idle", m_st.soundStates);
    m_st.warning = m.state("warning", m_st.soundStates);
    m_st.discard = m.state("discard", m_st.soundStates);
    m_st.productChange = m.state("productChange", Z5MachineBuilder::BareNames, m_st.soundStates);
    // A sibling of soundStates, not a child: entering it leaves the whole alarm group, which makes
    // the history state record the active alarm state.
    m_st.nfcChiming = m.state("nfcChiming", Z5MachineBuilder::BareNames);
    m.initial(m_st.soundStates);
    m.initial(m_st.initial);
}

void SoundManager::buildChimeTransitions()
{
    Z5MachineBuilder m(this);
    QHistoryState* history = m.history("", m_st.soundStates);
    // Used when the group has no recorded state to go back to.
    history->setDefaultState(m_st.initial);

    // Starting from the parent state, this one transition interrupts all the alarm states. The
    // request must be counted before nfcChiming is entered, as playNfcChime() does nothing at 0.
    m.transition("t_nfcChime", m_st.soundStates, m_st.nfcChiming)
        .on(this, &SoundManager::nfcChimeSig, "this::nfcChimeSig()")
        .calls(this, &SoundManager::incChimeReqCount, "this->incChimeReqCount()");
    // The two guards on this timeout are opposites, so just one transition fits. With two
    // requests, entry plays the first (2 to 1), the first timeout plays the second (1 to 0), and
    // the next timeout goes back to the alarms.
    m.transition("t_nfcChimeKickout", m_st.nfcChiming, history)
        .guardedBy(this, "noMoreNfcChimesToPlay")
        .on(&m_nfcChimeKickoutTimer, &QTimer::timeout, "&nfcChimeKickoutTimer::timeout()");
    // Without a target the state is neither left nor entered again, so its entry and exit do not
    // run; playNfcChime() restarts the timer itself.
    m.transition("t_nfcChimeNoKickout", m_st.nfcChiming, nullptr)
        .guardedBy(this, "moreNfcChimesToPlay")
        .on(&m_nfcChimeKickoutTimer, &QTimer::timeout, "&nfcChimeKickoutTimer::timeout()")
        .calls(this, &SoundManager::playNfcChime, "this->playNfcChime()");
    // Product change requests are counted up and down during a chime, so that the state returned
    // to can act on the current number.
    m.transition("t_ChimeMinusPChange", m_st.nfcChiming, nullptr)
        .on(this, &SoundManager::productChangeAlarmReqOff, "this::productChangeAlarmReqOff()")
        .calls(this, &SoundManager::decProdChgReqCount, "this->decProdChgReqCount()");
    m.transition("t_ChimePlusPChange", m_st.nfcChiming, nullptr)
        .on(this, &SoundManager::productChangeAlarmReq, "this::productChangeAlarmReq()")
        .calls(this, &SoundManager::incProdChgReqCount, "this->incProdChgReqCount()");
    m.transition("t_AddChimeReq", m_st.nfcChiming, nullptr)
        .on(this, &SoundManager::nfcChimeSig, "this::nfcChimeSig()")
        .calls(this, &SoundManager::incChimeReqCount, "this->incChimeReqCount()");
}

void SoundManager::buildAlarmTransitions()
{
    Z5MachineBuilder m(this);
    m.transition("t_initialized", m_st.initial, m_st.idle)
        .on(this, &SoundManager::initialized, "this::initialized()");
    // Warning can be reached by request from idle alone, while discard may also replace a warning.
    // A warning request during a discard or product change alarm therefore does not interrupt it.
    m.transition("t_towarning", m_st.idle, m_st.warning)
        .on(this, &SoundManager::warningAlarmReq, "this::warningAlarmReq()");
    m.transition("t_toDiscard", m_st.idle, m_st.discard)
        .on(this, &SoundManager::discardAlarmReq, "this::discardAlarmReq()");
    m.transition("t_toProductChange", m_st.idle, m_st.productChange)
        .on(this, &SoundManager::productChangeAlarmReq, "this::productChangeAlarmReq()")
        .calls(this, &SoundManager::incProdChgReqCount, "this->incProdChgReqCount()");
    // Sent by the entry of idle, warning or discard for requests that are already counted, so
    // unlike the transition above it must not raise the count.
    m.transition("t_toProductChangeFromIdle", m_st.idle, m_st.productChange)
        .on(this, &SoundManager::soundProductChange, "this::soundProductChange()");

    m.transition("t_warnToDiscard", m_st.warning, m_st.discard)
        .on(this, &SoundManager::discardAlarmReq, "this::discardAlarmReq()");
    m.transition("t_warnKickout", m_st.warning, m_st.idle)
        .on(&m_warningKickoutTimer, &QTimer::timeout, "&warningKickoutTimer::timeout()");
    m.transition("t_warnToProdChange", m_st.warning, m_st.productChange)
        .on(this, &SoundManager::productChangeAlarmReq, "this::productChangeAlarmReq()")
        .calls(this, &SoundManager::incProdChgReqCount, "this->incProdChgReqCount()");
    m.transition("t_toProductChangeFromWarn", m_st.warning, m_st.productChange)
        .on(this, &SoundManager::soundProductChange, "this::soundProductChange()");

    m.transition("t_discardAcked", m_st.discard, m_st.idle)
        .on(this, &SoundManager::discardAlarmReqOff, "this::discardAlarmReqOff()");
    // Whichever comes first ends the alarm: the release of the request or the timeout.
    m.transition("t_discardKickout", m_st.discard, m_st.idle)
        .on(&m_discardKickoutTimer, &QTimer::timeout, "&discardKickoutTimer::timeout()");
    m.transition("t_discardToProdChange", m_st.discard, m_st.productChange)
        .on(this, &SoundManager::productChangeAlarmReq, "this::productChangeAlarmReq()")
        .calls(this, &SoundManager::incProdChgReqCount, "this->incProdChgReqCount()");
    m.transition("t_toProductChangeFromDiscard", m_st.discard, m_st.productChange)
        .on(this, &SoundManager::soundProductChange, "this::soundProductChange()");
}

void SoundManager::buildProductChangeTransitions()
{
    Z5MachineBuilder m(this);
    m.transition("t_productChangeAnotherReq", m_st.productChange, nullptr)
        .on(this, &SoundManager::productChangeAlarmReq, "this::productChangeAlarmReq()")
        .calls(this, &SoundManager::incProdChgReqCount, "this->incProdChgReqCount()");
    // From 2 to 1 the alarm goes on. From 1 to 0 decProdChgReqCount() also emits
    // prodChgReqCountZeroOrLess(), which takes the transition below to idle.
    m.transition("t_productChangeLess", m_st.productChange, nullptr)
        .on(this, &SoundManager::productChangeAlarmReqOff, "this::productChangeAlarmReqOff()")
        .calls(this, &SoundManager::decProdChgReqCount, "this->decProdChgReqCount()");
    m.transition("t_prodChgReqZoL", m_st.productChange, m_st.idle)
        .on(this, &SoundManager::prodChgReqCountZeroOrLess, "this::prodChgReqCountZeroOrLess()");
    // While the alarm file still loops, playing it again merely renews its volume and count. If a
    // key click has taken the player over, this brings the alarm back.
    m.transition("t_prodChgTimerTo", m_st.productChange, nullptr)
        .on(&m_pchgKickoutTimer, &QTimer::timeout, "&pchgKickoutTimer::timeout()")
        .calls(m_prodChangeAlarm, &SoundEffect::play, "prodChangeAlarm->play()");
}

// ---- requests ----

void SoundManager::processAlarmReq(int alarmId, bool play)
{
    using Request = void (SoundManager::*)();
    // The row is the alarm number less one: 1 is warning, 2 is discard, 3 is product change. A new
    // alarm needs its row here and a wider range check below.
    static const struct {
        Request on;
        Request off;
    } requests[] = {
        { &SoundManager::warningAlarmReq, &SoundManager::warningAlarmReqOff },
        { &SoundManager::discardAlarmReq, &SoundManager::discardAlarmReqOff },
        { &SoundManager::productChangeAlarmReq, &SoundManager::productChangeAlarmReqOff },
    };
    // Must come before the table is indexed: 0 or 4 would read outside it.
    if (alarmId < 1 || alarmId > 3) {
        qDebug() << "Alarm request" << alarmId << "ignored";
        return;
    }
    const auto& request = requests[alarmId - 1];
    // Calls the signal through its member pointer: alarm 2 with play false emits
    // discardAlarmReqOff().
    emit(this->*(play ? request.on : request.off))();
}

void SoundManager::muteAllAlarms()
{
    setAllMuted(true);
}

void SoundManager::unMuteAllAlarms()
{
    // Lifting the mute clears the flags; an effect gets its level back at its next play(). For the
    // looping product change alarm that is the next tick of its repeat timer.
    setAllMuted(false);
}

// The chime is heard even while the alarms are muted.
void SoundManager::setAllMuted(bool muted)
{
    emit warningAlarmSetMuted(muted);
    emit discardAlarmSetMuted(muted);
    emit prodChangeAlarmSetMuted(muted);
    emit keystrokeSoundSetMuted(muted);
}

void SoundManager::delayedUnMute()
{
    // Calling this again while the delay runs starts it over, so the alarms come back one full
    // delay after the last call.
    m_unMuteTimer.start();
}

void SoundManager::playKeystroke()
{
    emit keystrokeSoundPlay();
}

void SoundManager::playWarningAlarm()
{
    emit warningAlarmPlay();
}

void SoundManager::playProductChangeAlarm()
{
    emit prodChangeAlarmPlay();
}

void SoundManager::setAllAlarmsVolume(int vol)
{
    // The level comes from the settings file or the other controller: the player only
    // ever gets 0..1.
    if (vol < 0 || vol > 100) {
        qWarning() << "Sound level" << vol << "out of range, using" << qBound(0, vol, 100);
        // 150 becomes 100 and -5 becomes 0; the request is corrected, not dropped.
        vol = qBound(0, vol, 100);
    }
    qDebug() << "Setting all alarms to volume:" << vol;
    // The divisor must be a floating-point number: 35 gives 0.35, where whole-number division
    // would give 0 for every level below 100.
    const qreal volume = vol / 100.0;
    emit warningAlarmSetVolume(volume);
    emit discardAlarmSetVolume(volume);
    emit prodChangeAlarmSetVolume(volume);
    emit nfcChimeSetVolume(volume);
    emit keystrokeSoundSetVolume(volume);
}

// ---- sound files ----

void SoundManager::copySoundFilesFromRscToFs()
{
    const QString folder = Sysroot::path(QLatin1String(soundFolder));
    if (!QDir().mkpath(folder))
        qWarning() << "Unable to create" << folder;
    // Gathered with |=, which does not short-circuit: the remaining files are still tried after
    // one was copied.
    bool copied = false;
    for (const char* name : soundFiles)
        copied |= copySoundFile(QLatin1String(name));
    // Nothing new on storage, nothing to sync.
    if (copied)
        Sysroot::syncDetached();
}

// Copied whole through a temporary file, so a power cut leaves the file or nothing; a
// file that is there is kept as it is.
bool SoundManager::copySoundFile(const QString& name)
{
    const QString target = Sysroot::path(QLatin1String(soundFolder) + QLatin1Char('/') + name);
    const QFileInfo info(target);
    // exists() follows links and is false for one whose target is gone; the second test keeps such
    // a link from being replaced.
    if (info.exists() || info.isSymLink())
        return false;
    const QString source = QStringLiteral(":/resources/") + name;
    // No sync per file, since the caller syncs once after the last one.
    if (!AtomicFile::copy(source, target, {}, AtomicFile::NoSync)) {
        qWarning() << "Unable to copy" << source << "to" << target;
        // A failed copy counts as nothing written. The next call tries again as long as the target
        // is not there.
        return false;
    }
    return true;
}

// ---- counters ----

void SoundManager::set_prodChgReqCount(int value)
{
    // Never below 0: a release without its request must not show as -1.
    value = qMax(0, value);
    // Listeners hear of real changes only: a release at 0 is clamped back to 0 and emits nothing
    // here.
    if (m_prodChgReqCount != value) {
        m_prodChgReqCount = value;
        emit prodChgReqCountChanged(value);
    }
    // Outside the change check, so the alarm is stopped at 0 even if the value was 0 before.
    // stop() does nothing unless this effect is the one playing.
    if (m_prodChgReqCount <= 0)
        m_prodChangeAlarm->stop();
}

void SoundManager::incProdChgReqCount()
{
    set_prodChgReqCount(m_prodChgReqCount + 1);
}

void SoundManager::decProdChgReqCount()
{
    set_prodChgReqCount(m_prodChgReqCount - 1);
    // Emitted for a surplus release as well, so the productChange state is left whenever a release
    // finds or makes the count 0.
    if (m_prodChgReqCount <= 0)
        emit prodChgReqCountZeroOrLess();
}

void SoundManager::incChimeReqCount()
{
    set_chimeReqCount(m_chimeReqCount + 1);
}

void SoundManager::decChimeReqCount()
{
    if (m_chimeReqCount > 0)
        set_chimeReqCount(m_chimeReqCount - 1);
}

// buildChimeTransitions() refers to both guards by name in a string, so a renaming must be made
// there too; the compiler does not notice a mismatch. They must stay exact opposites, or a timeout
// could find no transition or two.
bool SoundManager::noMoreNfcChimesToPlay() const
{
    return m_chimeReqCount <= 0;
}

bool SoundManager::moreNfcChimesToPlay() const
{
    return m_chimeReqCount > 0;
}

void SoundManager::playNfcChime()
{
    if (m_chimeReqCount < 1)
        return;
    // Started anew for each chime, so the interval sets the distance between chimes, and the last
    // timeout leads out of the state.
    m_nfcChimeKickoutTimer.start();
    decChimeReqCount();
    emit nfcChimePlay();
}

// ---- states ----

void SoundManager::soundStates_onEntry() {}
void SoundManager::soundStates_onExit() {}

void SoundManager::initial_onEntry()
{
    // Takes the machine on to idle by t_initialized; the machine handles it after this entry is
    // done.
    emit initialized();
}

void SoundManager::initial_onExit() {}

void SoundManager::idle_onEntry()
{
    // Picks up requests counted during a chime. If one arrives while idle is interrupted, the
    // count goes from 0 to 1, the history leads back here, and this signal moves on to
    // productChange.
    if (m_prodChgReqCount > 0)
        emit soundProductChange();
}

void SoundManager::idle_onExit() {}

void SoundManager::warning_onEntry()
{
    // Coming back from a chime, the count may have risen meanwhile. The product change alarm then
    // goes first, and neither the warning sound nor its timer is started.
    if (m_prodChgReqCount > 0) {
        emit soundProductChange();
        return;
    }
    emit warningAlarmPlay();
    m_warningKickoutTimer.start();
}

void SoundManager::warning_onExit()
{
    // Runs for a chime too. The stop is queued ahead of the chime's play, and on return the entry
    // plays the warning from its beginning with a full interval.
    emit warningAlarmStop();
    m_warningKickoutTimer.stop();
}

void SoundManager::discard_onEntry()
{
    // The same precedence as in warning_onEntry(): a counted product change request replaces the
    // discard alarm before it sounds.
    if (m_prodChgReqCount > 0) {
        emit soundProductChange();
        return;
    }
    emit discardAlarmPlay();
    m_discardKickoutTimer.start();
}

void SoundManager::discard_onExit()
{
    // Harmless if the entry returned early and nothing was played: SoundEffect::stop() acts only
    // for the effect that holds the player.
    emit discardAlarmStop();
    m_discardKickoutTimer.stop();
}

void SoundManager::productChange_onEntry()
{
    // The last request may have been released during a chime, when no transition listens for
    // prodChgReqCountZeroOrLess(). Coming back here with 0, the signal is sent again and leads to
    // idle without a sound.
    if (m_prodChgReqCount < 1) {
        m_prodChgReqCount = 0;
        emit prodChgReqCountZeroOrLess();
        return;
    }
    m_pchgKickoutTimer.start();
    // A direct call, so it runs before the queued stop of the alarm state just left. That stop
    // does not cut this sound, because by then the warning or discard effect is no longer the
    // current one.
    m_prodChangeAlarm->play();
}

void SoundManager::productChange_onExit()
{
    // Without this a later tick could come from a state that has been left; the endless loop
    // itself must be ended by stop().
    m_pchgKickoutTimer.stop();
    m_prodChangeAlarm->stop();
}

void SoundManager::nfcChiming_onEntry()
{
    // Plays the first chime; further ones follow from the timeout transition, without a new entry.
    playNfcChime();
}

void SoundManager::nfcChiming_onExit()
{
    m_nfcChimeKickoutTimer.stop();
}
