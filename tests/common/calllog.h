#ifndef CALLLOG_H
#define CALLLOG_H

#include <QObject>
#include <QString>
#include <QStringList>

// Every call the screens make on a test's fakes, in order, as "name(arguments)", so that
// a test can read back the sequence across the fakes.
class CallLog : public QObject
{
    Q_OBJECT

public:
    void add(const QString& call) { m_calls << call; }

public slots:
    QStringList take()
    {
        const QStringList calls = m_calls;
        m_calls.clear();
        return calls;
    }

private:
    QStringList m_calls;
};

#endif // CALLLOG_H
