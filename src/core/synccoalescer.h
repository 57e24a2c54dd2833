#ifndef SYNCCOALESCER_H
#define SYNCCOALESCER_H

#include <QObject>

class QProcess;

// The "/bin/sync" after a file that is written often (a line per raised error): at most
// one runs and at most one more waits. A request made while one runs marks the waiting
// one, which starts when the running one has ended; so every request is followed by a
// whole sync, and a burst of requests costs two.
class SyncCoalescer : public QObject
{
    Q_OBJECT

public:
    explicit SyncCoalescer(QObject* parent = nullptr);
    ~SyncCoalescer() override;

    void request();

    bool running() const;
    bool pending() const { return m_pending; }

private:
    void start();
    void ended();

    QProcess* m_process;
    bool m_pending = false;
};

#endif // SYNCCOALESCER_H
