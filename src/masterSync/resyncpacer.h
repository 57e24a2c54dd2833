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
// What is asked for sets the pace: a few frames (the holds of a secondary's bins) cross a
// lossy link one time in two and cost the primary little, so a cut answer of them grows
// the pause only to a few seconds; a menu (hundreds of frames) almost never crosses such a
// link whole, and its pause grows to minutes.
//
// A lossy spell ends: once the link is seen to deliver again after an answer it cut, the
// pauses start over and what lacks is asked for at once, so that it is healed within
// seconds of a clean link. The link
// is seen to deliver when roll calls (one a second) have come without a gap, and no message
// was lost, for ten seconds, or longer after a lighter loss: so long that a link still
// losing as many roll calls as it lost since the cut would show so long a run once in
// twenty at most (a link losing one frame in three is trusted after 10 s, one in ten after
// 29 s, one in twenty after a minute). A lack the link did not cause keeps its growing
// pause.
class ResyncPacer
{
public:
    // The first pause, and the longest after answers the link cut and after whole ones.
    struct Pace
    {
        qint64 firstMs;
        qint64 longestCutMs;
        qint64 longestMs;
    };
    static constexpr qint64 firstPauseMs = 5000;
    static constexpr qint64 longestPauseMs = 240000;
    static constexpr Pace menuPace{ firstPauseMs, longestPauseMs, longestPauseMs };
    static constexpr qint64 holdsFirstPauseMs = 2000;
    static constexpr qint64 holdsLongestCutPauseMs = 4000;
    static constexpr Pace holdsPace{ holdsFirstPauseMs, holdsLongestCutPauseMs, longestPauseMs };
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

    explicit ResyncPacer(Pace pace = menuPace);

    // A request went out at `nowMs` (the start's own included).
    void asked(qint64 nowMs);
    // A synchronisation's end came at `nowMs`: the answer to the last request, or to another's.
    void answered(qint64 nowMs, Answer answer);
    // What came after the end of the answer (its menu) shows more of it.
    void answerCompleted(qint64 nowMs, Answer answer);
    // Nothing lacks any more: a later lack starts again from the first pause.
    void startOver();
    // Something else lacks from now on: no request of it went out yet, and its pauses
    // start from the first. What the link showed is kept.
    void newEffort();

    // The link as a roll call arriving at `nowMs`, or a message lost on it, shows it.
    void rollCallCame(qint64 nowMs);
    void messageLost(qint64 nowMs);

    bool mayAsk(qint64 nowMs) const;
    qint64 pauseMs() const { return m_pauseMs; }
    bool atLongest() const { return m_pauseMs >= m_pace.longestMs; }
    // Roll calls have come without a gap, and no message was lost, since `sinceMs`.
    bool linkCleanSince(qint64 sinceMs) const;

private:
    // How long a run without a gap must last, after what the link lost since the cut.
    qint64 cleanRunNeededMs() const;
    void lengthen(qint64 longestMs);
    void waitForCleanLink(qint64 nowMs);
    void restartRun(qint64 nowMs, int missed);

    Pace m_pace;
    qint64 m_lastAskMs = 0;
    qint64 m_lastAnswerMs = 0;
    bool m_unanswered = false;
    qint64 m_pauseMs = firstPauseMs;
    // The link delivers again after a spell that cut an answer: ask without a pause.
    bool m_askNow = false;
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
