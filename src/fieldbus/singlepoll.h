#ifndef SINGLEPOLL_H
#define SINGLEPOLL_H

#include <QList>
#include <QObject>

class QModbusMaster;
class QModbusPollInfo;

// One kind of request to one block of registers, with at most one request of its kind
// queued or on the line at any time: a node that does not answer then costs one queue
// entry per poll, however often the poll is asked for. The poll info's signals tell the
// outcome, as with any request of the master.
class SinglePoll : public QObject
{
    Q_OBJECT

public:
    // `name` becomes the poll info's object name; `count` its number of values.
    SinglePoll(QModbusMaster* bus, const QString& name, int count, quint8 node,
               quint16 startReg, bool overrideFakeMode, QObject* parent);

    QModbusPollInfo* info() const { return m_info; }
    QList<quint16>& values();
    quint16 startReg() const { return m_startReg; }
    // Requests that go to the serial line even in fake mode; taken by the next request.
    bool overrideFakeMode() const { return m_overrideFakeMode; }
    void setOverrideFakeMode(bool value) { m_overrideFakeMode = value; }

    // A request of this poll waits in the queue or is on the line.
    bool pending() const;

    // Reads `quantity` registers (all values when 0) unless one is outstanding already.
    // A request the master refuses ends as a time-out after the poll's time-out, so that
    // whoever waits for the outcome is not left waiting.
    void read(quint8 retries, int quantity = 0);
    // Writes all values. A write still in the queue sends the values as they are when it
    // leaves; one already on the line is followed by another once it has ended.
    void write(quint8 retries);

private:
    void resolved();
    void refuse();
    void enqueueWrite(quint8 retries);

    QModbusMaster* m_bus;
    QModbusPollInfo* m_info;
    quint8 m_node;
    quint16 m_startReg;
    bool m_overrideFakeMode;
    int m_rewriteRetries = -1;
    // A refused request is being told as a time-out.
    bool m_refused = false;
};

#endif // SINGLEPOLL_H
