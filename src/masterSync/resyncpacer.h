#ifndef RESYNCPACER_H
#define RESYNCPACER_H

#include <QtGlobal>

// When a controller that lacks something asks the primary for it again.
//
// Every answer costs the primary frames on the bus (holds handed back, a menu's files), so a
// request is never sent before the last one has had its pause, counted from the request or,
// once it came, from its answer. An answer that leaves the lack as it was makes the next
// pause twice as long, up to a few minutes, whether it came whole (a folder that takes no
// file: a cause that lasts) or the link cut it (a lossy link: asking faster only costs the
// primary more). A request that got no answer at all counts as one the link cut. Anything
// that lacked and came starts the pauses over.
//
// A lossy spell ends: once the link is seen to deliver again after an answer it cut, the
// pauses start over, so that what lacks is healed within seconds of a clean link. The link
// is seen to deliver when roll calls (one a second) have come without a gap, and no message
// was lost, for ten seconds, or longer after a lighter loss: so long that a link still
// losing as many roll calls as it lost since the cut would show so long a run once in
// twenty at most (a link losing one frame in three is trusted after 10 s, one in ten after
// 29 s, one in twenty after a minute). A lack the link did not cause keeps its growing
// pause.
class ResyncPacer
{
public:
    static constexpr qint64 firstPauseMs = 5000;
    static constexpr qint64 longestPauseMs = 240000;
    // A roll call later than this after the one before shows one was lost.
    static constexpr qint64 rollCallGapMs = 1600;
    static constexpr qint64 rollCallMs = 1000;
    // The shortest and the longest run of roll calls without a gap, and no message lost,
    // after which the link counts as delivering again.
    static constexpr qint64 cleanLinkMs = 10000;
    static constexpr qint64 longestCleanLinkMs = 60000;

    // What an answer shows, as far as it has come.
    enum class Answer {
        BroughtSomething,   // something that lacked came: the pauses start over
        LeftTheLack,        // it came whole and left the lack as it was: a cause that lasts
        CutOnTheLink        // part of it did not come
    };

    // A request went out at `nowMs` (the start's own included).
    void asked(qint64 nowMs);
    // A synchronisation's end came at `nowMs`: the answer to the last request, or to another's.
    void answered(qint64 nowMs, Answer answer);
    // What came after the end of the answer (its menu) shows more of it.
    void answerCompleted(qint64 nowMs, Answer answer);
    // Nothing lacks any more: a later lack starts again from the first pause.
    void startOver();

    // The link as a roll call arriving at `nowMs`, or a message lost on it, shows it.
    void rollCallCame(qint64 nowMs);
    void messageLost(qint64 nowMs);

    bool mayAsk(qint64 nowMs) const;
    qint64 pauseMs() const { return m_pauseMs; }
private:
    // How long a run without a gap must last, after what the link lost since the cut.
    qint64 cleanRunNeededMs() const;
    void lengthen();
    void waitForCleanLink(qint64 nowMs);
    void restartRun(qint64 nowMs, int missed);

    qint64 m_lastAskMs = 0;
    qint64 m_lastAnswerMs = 0;
    bool m_unanswered = false;
    qint64 m_pauseMs = firstPauseMs;
    // The pause has grown for the answer that came last.
    bool m_lengthenedForAnswer = false;
    bool m_waitsForCleanLink = false;
    // Roll calls that came and that were missed since a cut, before the current run.
    int m_rollCallsCame = 0;
    int m_rollCallsMissed = 0;
    qint64 m_lastRollCallMs = 0;
    bool m_rollCallSeen = false;
    qint64 m_cleanSinceMs = 0;
};

#endif // RESYNCPACER_H
