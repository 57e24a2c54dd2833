/*
 * The active single-shot timer is itself the mark of a burst under way: report() logs and starts
 * it, or only counts while it runs.
 */
#include "ratelimitedreport.h"

#include <QDebug>

RateLimitedReport::RateLimitedReport(const QString& what, QObject* parent, QtMsgType type)
    : QObject(parent)
    , m_what(what)
    , m_type(type)
{
    m_window.setSingleShot(true);
    m_window.setInterval(defaultWindowMs);
    connect(&m_window, &QTimer::timeout, this, &RateLimitedReport::endWindow);
}

void RateLimitedReport::setWindowMs(int ms)
{
    // The summary quotes the timer's interval, so it is written before the new one is set.
    // windowEnded() is not emitted on this path.
    if (m_window.isActive()) {
        m_window.stop();
        writeSummary();
    }
    m_window.setInterval(ms);
}

void RateLimitedReport::report(const QString& detail)
{
    if (m_window.isActive()) {
        ++m_pending;
        return;
    }
    write(m_what.isEmpty() ? detail : m_what + QLatin1String(": ") + detail);
    m_window.start();
}

// A window that counted events is followed by another; one that counted none leaves the timer
// stopped, so the next report() is logged at once.
void RateLimitedReport::endWindow()
{
    // The flood may go on: keep counting, so that it costs one line per window.
    if (writeSummary())
        m_window.start();
    emit windowEnded();
}

bool RateLimitedReport::writeSummary()
{
    if (m_pending == 0)
        return false;
    const QString what = m_what.isEmpty() ? QStringLiteral("similar lines") : m_what;
    write(what + QLatin1String(": ") + QString::number(m_pending)
          + QLatin1String(" more in the last ") + QString::number(m_window.interval())
          + QLatin1String(" ms"));
    m_pending = 0;
    return true;
}

void RateLimitedReport::write(const QString& text) const
{
    if (m_type == QtDebugMsg)
        qDebug().noquote() << text;
    else
        qWarning().noquote() << text;
}
