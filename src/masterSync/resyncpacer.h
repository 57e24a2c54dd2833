#ifndef RESYNCPACER_H
#define RESYNCPACER_H

#include <QtGlobal>

// When a controller that lacks something asks the primary for a synchronisation again.
//
// Every request answered costs a whole synchronisation: every menu file and every hold
// goes over the bus again, and the primary runs its post-synchronisation steps once more.
// So a request is never sent before the last one has had its pause, counted from the
// request or, once it came, from its answer. A request answered without bringing what
// lacked makes the next pause twice as long, up to a few minutes: a cause that lasts (a
// folder that takes no file, a file the link cannot carry) then costs four
// synchronisations in the first minute, the first included, and one every few minutes
// after; one that goes away is healed at the next request, within five minutes. A request
// that got no answer, or an answer the link cut (a hold it handed back whose record never
// came), is sent again after the same pause, and anything learnt from an answer starts
// the pauses over: a link that delivers again heals within seconds.
class ResyncPacer
{
public:
    static constexpr qint64 firstPauseMs = 5000;
    static constexpr qint64 longestPauseMs = 240000;

    // A request went out at `nowMs` (the start's own included).
    void asked(qint64 nowMs);
    // What a synchronisation's end shows of the answer.
    enum class Answer {
        BroughtSomething,   // something that lacked came: the pauses start over
        BroughtNothing,     // it came whole and left the lack as it was: a cause that lasts
        CutOnTheLink        // part of it did not come: as a request never answered
    };
    // A synchronisation ended at `nowMs`: the answer to the last request, or to another's.
    void answered(qint64 nowMs, Answer answer);
    // Nothing lacks any more: a later lack starts again from the first pause.
    void satisfied();

    bool mayAsk(qint64 nowMs) const;
    qint64 pauseMs() const { return m_pauseMs; }

private:
    qint64 m_lastAskMs = 0;
    qint64 m_lastAnswerMs = 0;
    qint64 m_pauseMs = firstPauseMs;
};

#endif // RESYNCPACER_H
