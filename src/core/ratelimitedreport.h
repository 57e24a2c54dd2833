#ifndef RATELIMITEDREPORT_H
#define RATELIMITEDREPORT_H

#include <QObject>
#include <QString>
#include <QTimer>

// One warning per burst of like events: the first is logged at once, the rest within the
// window are only counted and summed up in one line when the window ends. A peer that
// floods the cabinet with bad datagrams or connections must not flood the log (and the
// flash it lives on) as well.
class RateLimitedReport : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultWindowMs = 10000;

    // An empty `what` logs each first detail as it stands (for lines whose text is fixed).
    explicit RateLimitedReport(const QString& what, QObject* parent = nullptr,
                               QtMsgType type = QtWarningMsg);

    // Ends a window under way, with its summary; the new length holds from the next burst.
    void setWindowMs(int ms);
    int windowMs() const { return m_window.interval(); }

    // Logs "what: detail" when no burst is under way, else counts the event.
    void report(const QString& detail);

    // Events of the current window not logged yet.
    int pending() const { return m_pending; }

signals:
    // A window ran its full length, with or without a summary.
    void windowEnded();

private:
    void endWindow();
    // True when there was something to sum up.
    bool writeSummary();

    void write(const QString& text) const;

    QString m_what;
    QtMsgType m_type;
    QTimer m_window;
    int m_pending = 0;
};

#endif // RATELIMITEDREPORT_H
