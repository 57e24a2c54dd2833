#ifndef QMODBUSPOLLINFO_H
#define QMODBUSPOLLINFO_H

#include "z5property.h"

#include <QList>
#include <QObject>

// Where the last request made with a poll info stands.
enum QModbusPollStateEnum {
    QMBS_INITIAL_STATE = 0,
    QMBS_UNUSED = 1,
    QMBS_QUEUE_FULL = 2,
    QMBS_WAITING_IN_QUEUE = 3,
    QMBS_REQUEST_ISSUED = 4,
    QMBS_REPLY_TIMEDOUT = 5,
    QMBS_ERROR_RETURNED = 6,
    QMBS_GOOD_REPLY_FOUND = 7,
    QMBS_REQUEST_CANCELED = 8,
};

// The status and data record of one kind of poll. The requester owns it for the whole
// run; the master only points at it while a request made with it is queued or served.
class QModbusPollInfo : public QObject
{
    Q_OBJECT
    Z5_PROPERTY_EMIT_ALWAYS(int, state)
    // Kept within 3..1000 ms.
    Z5_PROPERTY_CUSTOM_SET(int, timeoutMs)
    Q_PROPERTY(bool highPriority READ highPriority WRITE setHighPriority NOTIFY highPriorityChanged)

public:
    QModbusPollInfo(int count, QObject* parent);

    // Written registers are taken from here and read ones stored here, index 0 being the
    // first register of the request. The length never changes.
    QList<quint16> values;

public slots:
    bool highPriority() const { return m_highPriority; }
    void setHighPriority(bool value);

    // Stores the new state and tells the requester how its request ended.
    void pollResolved(QModbusPollStateEnum theState);

signals:
    void highPriorityChanged(bool value);
    void pollRequestIssued();
    void pollReplyTimedOut();
    void pollReplyError();
    void pollReplyGood();
    void pollRequestCanceled();

private:
    bool m_highPriority = false;
};

#endif // QMODBUSPOLLINFO_H
