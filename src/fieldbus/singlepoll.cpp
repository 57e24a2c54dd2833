/*
 * Keeps requests for one register block from piling up at the bus master. Reads and writes share
 * one poll info, whose state decides whether a call is queued, dropped or, for a write that finds
 * a request on the line, postponed. The info's outcome signals lead to resolved(), which sends the
 * postponed write; a refusal is told through the same info after a timer.
 */
#include "singlepoll.h"

#include "qmodbusmaster.h"
#include "qmodbuspollinfo.h"

#include <QDebug>
#include <QTimer>

SinglePoll::SinglePoll(QModbusMaster* bus, const QString& name, int count, quint8 node,
                       quint16 startReg, bool overrideFakeMode, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
    , m_info(new QModbusPollInfo(count, this))
    , m_node(node)
    , m_startReg(startReg)
    , m_overrideFakeMode(overrideFakeMode)
{
    m_info->setObjectName(name);
    setObjectName(name + QStringLiteral("Poll"));
    for (auto signal : { &QModbusPollInfo::pollReplyGood, &QModbusPollInfo::pollReplyTimedOut,
                         &QModbusPollInfo::pollReplyError })
        connect(m_info, signal, this, &SinglePoll::resolved);
}

QList<quint16>& SinglePoll::values()
{
    return m_info->values;
}

bool SinglePoll::pending() const
{
    const int state = m_info->get_state();
    return m_refused || state == QMBS_WAITING_IN_QUEUE || state == QMBS_REQUEST_ISSUED;
}

void SinglePoll::read(quint8 retries, int quantity)
{
    if (pending())
        return;
    const int n = quantity > 0 ? quantity : m_info->values.size();
    if (!m_bus
        || m_bus->holdingRegistersRead(m_node, m_startReg, static_cast<quint8>(n), retries,
                                       m_info, m_overrideFakeMode) < 0)
        refuse();
}

void SinglePoll::write(quint8 retries)
{
    if (m_refused)
        return;
    const int state = m_info->get_state();
    if (state == QMBS_WAITING_IN_QUEUE)
        return;
    if (state == QMBS_REQUEST_ISSUED) {
        // One rewrite is remembered, so several calls during one request end in a single write
        // with the last retry count.
        m_rewriteRetries = retries;
        return;
    }
    enqueueWrite(retries);
}

void SinglePoll::enqueueWrite(quint8 retries)
{
    if (!m_bus
        || m_bus->holdingRegistersWrite(m_node, m_startReg,
                                        static_cast<quint8>(m_info->values.size()), retries,
                                        m_info, m_overrideFakeMode) < 0)
        refuse();
}

void SinglePoll::resolved()
{
    if (m_rewriteRetries < 0)
        return;
    const quint8 retries = static_cast<quint8>(m_rewriteRetries);
    // Cleared first, so that the next outcome does not send the write again.
    m_rewriteRetries = -1;
    enqueueWrite(retries);
}

void SinglePoll::refuse()
{
    qDebug() << "request" << m_info->objectName() << "to node" << m_node << "not queued";
    // Told like a node that did not answer, and no sooner: whoever retries on a time-out
    // then does so at the pace of a real one.
    m_refused = true;
    QTimer::singleShot(m_info->get_timeoutMs(), this, [this] {
        // Lowered before the outcome is told, or a listener that retries from its time-out handler
        // would find the poll still pending and be dropped.
        m_refused = false;
        m_info->pollResolved(QMBS_REPLY_TIMEDOUT);
    });
}
