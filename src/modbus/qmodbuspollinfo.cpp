/*
 * Holds what a requester and the master share about one poll: register values, reply timeout,
 * priority and last state. Setters signal real changes only, and pollResolved turns a final state
 * into the matching signal.
 */
#include "qmodbuspollinfo.h"

#include <QtGlobal>

namespace {
// Below 3 ms no reply can arrive; above a second a dead node stalls the whole line.
const int minTimeoutMs = 3;
const int maxTimeoutMs = 1000;
const int defaultTimeoutMs = 1000;
} // namespace

// A negative count is treated as zero and leaves the list empty.
QModbusPollInfo::QModbusPollInfo(int count, QObject* parent)
    : QObject(parent)
{
    m_state = QMBS_INITIAL_STATE;
    m_timeoutMs = defaultTimeoutMs;
    const int n = qMax(0, count);
    values.reserve(n);
    for (int i = 0; i < n; ++i)
        values.append(0);
}

void QModbusPollInfo::set_timeoutMs(int value)
{
    // Clamping comes before the comparison: 5000 on a fresh object becomes 1000, equals the
    // default and emits nothing.
    const int clamped = qBound(minTimeoutMs, value, maxTimeoutMs);
    if (clamped == m_timeoutMs)
        return;
    m_timeoutMs = clamped;
    emit timeoutMsChanged(m_timeoutMs);
}

void QModbusPollInfo::setHighPriority(bool value)
{
    if (value == m_highPriority)
        return;
    m_highPriority = value;
    emit highPriorityChanged(m_highPriority);
}

void QModbusPollInfo::pollResolved(QModbusPollStateEnum theState)
{
    // Stored first, so a slot on an outcome signal already reads the new state.
    set_state(theState);
    switch (theState) {
    case QMBS_REQUEST_ISSUED:
        emit pollRequestIssued();
        break;
    case QMBS_REPLY_TIMEDOUT:
        emit pollReplyTimedOut();
        break;
    case QMBS_ERROR_RETURNED:
        emit pollReplyError();
        break;
    case QMBS_GOOD_REPLY_FOUND:
        emit pollReplyGood();
        break;
    case QMBS_REQUEST_CANCELED:
        emit pollRequestCanceled();
        break;
    // States such as QMBS_WAITING_IN_QUEUE are stored without an outcome signal.
    default:
        break;
    }
}
