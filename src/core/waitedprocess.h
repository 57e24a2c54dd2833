#ifndef WAITEDPROCESS_H
#define WAITEDPROCESS_H

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTimer>

// A board tool whose end the caller waits for, without blocking the event loop: it has
// up to 30 s to start and 30 s more to finish, and is killed when it overruns. done()
// follows every start() that returned true exactly once.
class WaitedProcess : public QObject
{
    Q_OBJECT

public:
    explicit WaitedProcess(QObject* parent = nullptr);
    ~WaitedProcess() override;

    // Tests shorten the limits.
    void setLimits(int startMs, int finishMs);

    // `program` is a board path (it goes through Sysroot::path), as is
    // `workingDirectory`. False, with no done(), while a run is still going.
    bool start(const QString& program, const QStringList& arguments,
               const QString& workingDirectory = QString());

    bool isRunning() const;

signals:
    // `ok`: the tool started and exited normally within the limits (its exit code is
    // the caller's business).
    void done(bool ok, int exitCode, const QByteArray& output);

private:
    void onStarted();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void onLimitReached();
    void finish(bool ok, int exitCode, const QByteArray& output);
    void discardProcess();

    QPointer<QProcess> m_process;
    QTimer m_limit;
    QString m_program;
    int m_startMs = 30000;
    int m_finishMs = 30000;
};

#endif // WAITEDPROCESS_H
