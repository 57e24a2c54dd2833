/*
 * Builds a state machine that takes a controller from start to normal running, and back along the
 * same path on a resync. The constructor wires timers, states and transitions; after that the
 * entry slots start a timer or emit a signal, and that timeout or signal picks the next state.
 * m_iAmMaster and m_syncNeeded decide the route: a primary restores holds and may go on calling
 * its peer, while a secondary skips the hold step and waits for a message from the primary.
 * m_slaveUIfound and m_holdUpdatesReleased carry over from one pass to the next.
 */
#include "mastersync.h"

#include "z5machinebuilder.h"

#include <QDebug>

MasterSync::MasterSync(QObject* parent)
    : Z5StateMachine(parent)
{
    initTimers();
    // Must run before the transition builders, which read the state pointers in m_st; those are
    // null until this call fills them.
    buildStates();
    buildStartUpTransitions();
    buildPostSyncTransitions();
    buildResyncTransitions();
}

void MasterSync::initTimers()
{
    // Named as the tracer names them; the intervals are set when each one starts.
    const struct {
        QTimer* timer;
        const char* name;
        bool singleShot;
    } timers[] = {
        { &m_syncFailedTimer, "syncFailedTimer", true },
        { &m_syncAttemptTimer, "syncAttemptTimer", false },
        { &m_continueTimer, "continueTimer", true },
        { &m_periodicRollCallTimer, "periodicRollCallTimer", false },
        { &m_slavePostSyncUpdateTimer, "slavePostSyncUpdateTimer", true },
    };
    for (const auto& t : timers) {
        // The timers are members as well as children. They are destroyed before the QObject base
        // deletes its children, so nothing is deleted twice, and as children they follow the
        // machine if it moves to another thread.
        t.timer->setParent(this);
        t.timer->setObjectName(QString::fromLatin1(t.name));
        t.timer->setSingleShot(t.singleShot);
    }
}

void MasterSync::buildStates()
{
    Z5MachineBuilder m(this);
    m_st.sync = m.state("sync");
    // Every other state lies inside sync, directly or through postSync, so the one resync
    // transition on sync covers them.
    m_st.init = m.state("init", m_st.sync);
    m_st.attemptSynch = m.state("attemptSynch", m_st.sync);
    m_st.syncFailed = m.state("syncFailed", m_st.sync);
    m_st.postSync = m.state("postSync", m_st.sync);
    m_st.menuImport = m.state("menuImport", m_st.postSync);
    m_st.defaultDayPart = m.state("defaultDayPart", m_st.postSync);
    m_st.holdRestore = m.state("holdRestore", m_st.postSync);
    m_st.syncDone = m.state("syncDone", m_st.sync);
    m_st.waitForMaster = m.state("waitForMaster", m_st.sync);
    m_st.syncFinished = m.state("syncFinished", m_st.sync);
    m.initial(m_st.sync);
    m.initial(m_st.init);
    // Transitions that target postSync start its steps here, so each pass runs them from the menu
    // import on.
    m.initial(m_st.menuImport);
}

void MasterSync::buildStartUpTransitions()
{
    Z5MachineBuilder m(this);
    m.transition("t_init", m_st.init, m_st.attemptSynch)
        .on(this, &MasterSync::resyncSignal, "this::resyncSignal()");
    m.transition("t_syncNotNeeded", m_st.attemptSynch, m_st.postSync)
        .on(this, &MasterSync::syncNotNeeded, "this::syncNotNeeded()");
    m.transition("t_syncTOfail", m_st.attemptSynch, m_st.syncFailed)
        .on(&m_syncFailedTimer, &QTimer::timeout, "&syncFailedTimer::timeout()");
    m.transition("t_syncSlaveFound", m_st.attemptSynch, m_st.postSync)
        .on(this, &MasterSync::slaveUIFound, "this::slaveUIFound()");
    // With no target the machine stays in attemptSynch: its entry does not run again, so the
    // failure timer keeps counting across the attempts.
    m.transition("t_syncAttemptAgain", m_st.attemptSynch, nullptr)
        .on(&m_syncAttemptTimer, &QTimer::timeout, "&syncAttemptTimer::timeout()")
        .emits(this, &MasterSync::doRollCall, "this::doRollCall()")
        .calls(this, &MasterSync::incAttemptsCountString, "this->incAttemptsCountString()");
    m.transition("t_syncFaildCont", m_st.syncFailed, m_st.postSync)
        .on(&m_continueTimer, &QTimer::timeout, "&continueTimer::timeout()");
}

void MasterSync::buildPostSyncTransitions()
{
    Z5MachineBuilder m(this);
    m.transition("t_mi_done", m_st.menuImport, m_st.defaultDayPart)
        .on(&m_continueTimer, &QTimer::timeout, "&continueTimer::timeout()");
    // This and the next transition share one timeout. Their guards are opposites, so exactly one
    // fires: a primary goes on to restore holds, a secondary goes straight to syncDone.
    m.transition("t_ddp_doneM", m_st.defaultDayPart, m_st.holdRestore)
        .guardedBy(this, "get_iAmMaster")
        .on(&m_continueTimer, &QTimer::timeout, "&continueTimer::timeout()");
    m.transition("t_ddp_doneS", m_st.defaultDayPart, m_st.syncDone)
        .guardedBy(this, "get_iAmSlave")
        .on(&m_continueTimer, &QTimer::timeout, "&continueTimer::timeout()");
    m.transition("t_hr_done", m_st.holdRestore, m_st.syncDone)
        .on(&m_continueTimer, &QTimer::timeout, "&continueTimer::timeout()");
    m.transition("t_nothingMore", m_st.syncDone, m_st.syncFinished)
        .on(this, &MasterSync::nothingMoreTodo, "this::nothingMoreTodo()");
    m.transition("t_needWaitMaster", m_st.syncDone, m_st.waitForMaster)
        .on(this, &MasterSync::needWaitForMaster, "this::needWaitForMaster()");
    // No timer ends this wait; the state is left on masterMsgRcvd or on a resync.
    m.transition("t_masterMsg", m_st.waitForMaster, m_st.syncFinished)
        .on(this, &MasterSync::masterMsgRcvd, "this::masterMsgRcvd()");
}

void MasterSync::buildResyncTransitions()
{
    Z5MachineBuilder m(this);
    // Silence is evaluated in syncFinished alone, so a quiet link during synchronisation raises no
    // link-loss message.
    m.transition("t_silentCanbus", m_st.syncFinished, nullptr)
        .on(this, &MasterSync::canbusSilenceSecondsChanged,
            "this::canbusSilenceSecondsChanged(quint32)")
        .calls(this, &MasterSync::evaluateCanbusSilence, "this->evaluateCanbusSilence()");
    m.transition("t_postSyncRollCall", m_st.syncFinished, nullptr)
        .on(&m_periodicRollCallTimer, &QTimer::timeout, "&periodicRollCallTimer::timeout()")
        .emits(this, &MasterSync::doRollCall, "this::doRollCall()");
    // A peer that answers only after the primary gave up on it (it started late, or the
    // link was cut across the primary's start): the two synchronise as at a start.
    m.transition("t_lateSlaveFound", m_st.syncFinished, m_st.attemptSynch)
        .on(this, &MasterSync::slaveUIFound, "this::slaveUIFound()")
        .emits(this, &MasterSync::requestResyncSignal, "this::requestResyncSignal()")
        .calls(this, &MasterSync::set_slaveUIFoundFalse, "this->set_slaveUIFoundFalse()");
    m.transition("t_slavePostSyncUpdate", m_st.syncFinished, nullptr)
        .on(&m_slavePostSyncUpdateTimer, &QTimer::timeout,
            "&slavePostSyncUpdateTimer::timeout()")
        .emits(this, &MasterSync::doSlavePostSyncUpdate, "this::doSlavePostSyncUpdate()");
    // "init" takes its own t_init first: the innermost state's transition wins.
    m.transition("t_resync", m_st.sync, m_st.attemptSynch)
        .on(this, &MasterSync::resyncSignal, "this::resyncSignal()")
        .calls(this, &MasterSync::set_slaveUIFoundFalse, "this->set_slaveUIFoundFalse()");
}

void MasterSync::set_slaveUIfound(bool value)
{
    // slaveUIFound is emitted on a change only. A flag left true would swallow the next answer,
    // which is why the transitions back to attemptSynch clear it.
    if (m_slaveUIfound == value)
        return;
    m_slaveUIfound = value;
    emit slaveUIfoundChanged(value);
    if (value)
        emit slaveUIFound();
    else
        emit slaveUINotFound();
}

void MasterSync::set_slaveUIFoundTrue()
{
    set_slaveUIfound(true);
}

void MasterSync::set_slaveUIFoundFalse()
{
    set_slaveUIfound(false);
}

void MasterSync::incAttemptsCountString()
{
    // One dot for each attempt. The entry adds the first at once, so with 500 ms between attempts
    // four dots show after 1.5 s.
    m_attemptsText += QLatin1Char('.');
    set_showCloseButton(false);
    set_syncStatus(tr("Communicating with Secondary UI") + QStringLiteral("<br>") + m_attemptsText);
}

void MasterSync::evaluateCanbusSilence()
{
    // A primary that needs no synchronisation has no peer to miss, so silence means nothing to it.
    // A secondary is checked whatever m_syncNeeded says.
    if (!m_syncNeeded && m_iAmMaster)
        return;
    // The gap between the limits keeps the state from flapping: 30 s of silence is still accepted,
    // 31 s breaks the link, and it then stays broken until the count is down to 2. The flag makes
    // each change act once.
    if (m_canbusSilenceSeconds > linkLossSeconds && !m_canLinkBroken)
        linkLost();
    else if (m_canbusSilenceSeconds <= linkBackSeconds && m_canLinkBroken)
        linkRestored();
}

void MasterSync::linkLost()
{
    // Set even when a primary without a found peer displays nothing below, so the loss is not
    // evaluated again at every further second.
    set_canLinkBroken(true);
    const QString title = tr("<b>System Error</b><br>");
    if (!m_iAmMaster) {
        emit syncErrorInfo(4, 1, 0, 0);
        emit displayErrorMsg(title + tr("Primary UI communication loss."), false, true);
    } else if (m_slaveUIfound) {
        emit syncErrorInfo(4, 0, 0, 0);
        emit displayErrorMsg(title + tr("Secondary UI communication loss."), true, true);
    }
}

void MasterSync::linkRestored()
{
    // Recovery is shown, not reported: the error log keeps only the loss.
    set_canLinkBroken(false);
    emit displayErrorMsg(QString(), false, false);
}

// Each post-sync step shows its text and only gets its fixed time; nothing waits for
// the step to report completion.
void MasterSync::showStep(const QString& text, int continueMs)
{
    set_showCloseButton(false);
    set_syncStatus(text);
    // All steps and syncFailed share this timer, and a start replaces a wait still pending. If a
    // resync interrupts a step, the leftover timeout finds no transition in attemptSynch and has
    // no effect.
    m_continueTimer.start(continueMs);
}

void MasterSync::suspendHoldingRecords()
{
    // A resync restores the records again from the file: it must hold every running hold.
    if (m_holdUpdatesReleased)
        emit saveHoldingRecordsSig();
    // Cleared only after the save above was requested. On the first pass it is already false, so
    // no save is requested before the records have been restored.
    m_holdUpdatesReleased = false;
    emit setRestoreHoldingFlagSig(false);
    emit setHoldRestoreReadySig(false);
}

void MasterSync::reportPeerNotFound()
{
    set_showCloseButton(true);
    set_syncStatus(tr("<b>System Error</b><br>Secondary UI NOT FOUND!"));
}

// ---- states ----

void MasterSync::sync_onEntry() {}
void MasterSync::sync_onExit() {}

void MasterSync::init_onEntry()
{
    // A peer that is already running resynchronises with this controller.
    emit requestResyncSignal();
    // Triggers this machine's own t_init, so init is left as soon as its entry is done.
    emit resyncSignal();
}

void MasterSync::init_onExit() {}

void MasterSync::attemptSynch_onEntry()
{
    // Intervals are read at each entry, so values given to setIntervalsMs after construction still
    // count.
    m_syncFailedTimer.setInterval(m_intervals.syncFailedMs);
    m_attemptsText.clear();
    m_syncAttemptTimer.setInterval(m_intervals.syncAttemptMs);
    if (m_syncNeeded) {
        m_syncFailedTimer.start();
        m_syncAttemptTimer.start();
        // The first attempt goes out now; the timer's first tick would come one interval later.
        incAttemptsCountString();
        emit doRollCall();
    } else {
        emit syncNotNeeded();
    }
    // Qt's state machine acts on a signal raised during an entry only once that entry has
    // returned. The records are therefore suspended before postSync begins, even when
    // syncNotNeeded was just emitted.
    suspendHoldingRecords();
}

void MasterSync::attemptSynch_onExit()
{
    // The attempt timer repeats and would tick on through the later states if it were not stopped
    // here.
    m_syncFailedTimer.stop();
    m_syncAttemptTimer.stop();
}

void MasterSync::syncFailed_onEntry()
{
    emit syncErrorInfo(4, 0, 0, 0);
    // A missing peer does not block the start: after this very short wait the post-sync steps run
    // as usual. The user is told in syncFinished, since the steps overwrite the status text.
    m_continueTimer.start(m_intervals.syncFailedContinueMs);
}

void MasterSync::syncFailed_onExit() {}
void MasterSync::postSync_onEntry() {}
void MasterSync::postSync_onExit() {}

void MasterSync::menuImport_onEntry()
{
    showStep(tr("Checking for Brisolt import"), m_intervals.menuImportMs);
    emit doMenuImportSignal();
}

void MasterSync::menuImport_onExit() {}

void MasterSync::defaultDayPart_onEntry()
{
    showStep(tr("Default Day-Part loading"), m_intervals.defaultDayPartMs);
    emit doDefaultDayPartSignal();
}

// Runs on every way out of the state, so a resync during this step also triggers the reload on a
// secondary.
void MasterSync::defaultDayPart_onExit()
{
    // Every zone re-applies its current day part from the day parts just loaded.
    if (!m_iAmMaster)
        emit forceDayPartLoad();
}

void MasterSync::holdRestore_onEntry()
{
    showStep(tr("Checking for Holding Restoration"), m_intervals.holdRestoreMs);
    emit doHoldRestorationSignal();
}

void MasterSync::holdRestore_onExit() {}

void MasterSync::syncDone_onEntry()
{
    set_syncStatus(QString());
    if (m_iAmMaster) {
        emit nothingMoreTodo();
        // Still runs before syncFinished is entered, because the transition for nothingMoreTodo
        // waits for this entry to return.
        emit refreshMirror();
    } else {
        emit needWaitForMaster();
    }
}

void MasterSync::syncDone_onExit() {}

void MasterSync::waitForMaster_onEntry()
{
    set_showCloseButton(false);
    set_syncStatus(tr("Waiting for Primary UI."));
    set_slaveReadyForMaster(true);
}

void MasterSync::waitForMaster_onExit() {}

void MasterSync::syncFinished_onEntry()
{
    // Has to come before reportPeerNotFound, whose text would otherwise be wiped.
    set_syncStatus(QString());
    // From here on, the next resync saves the holding records before suspending them.
    m_holdUpdatesReleased = true;
    emit systemReadyForTrayHoldUpdates();
    qDebug().noquote() << "************ slaveUIfound is:" << m_slaveUIfound;
    // Only a primary that needs a peer keeps calling: every second to a found peer, every three
    // seconds to a missing one. A late answer to the slow calls sets m_slaveUIfound and leads back
    // to attemptSynch.
    if (m_iAmMaster && m_syncNeeded) {
        if (m_slaveUIfound) {
            m_periodicRollCallTimer.start(m_intervals.periodicRollCallMs);
        } else {
            reportPeerNotFound();
            m_periodicRollCallTimer.start(m_intervals.lateRollCallMs);
        }
    }
    emit startNfcSubSystem();
    if (!m_iAmMaster)
        m_slavePostSyncUpdateTimer.start(m_intervals.slavePostSyncUpdateMs);
}

void MasterSync::syncFinished_onExit()
{
    // attemptSynch paces its own roll calls, so the periodic ones must not run alongside them.
    m_periodicRollCallTimer.stop();
}
