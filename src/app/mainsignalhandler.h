#ifndef MAINSIGNALHANDLER_H
#define MAINSIGNALHANDLER_H

#include <QObject>

class QSocketNotifier;

// Installed for SIGUSR1. It only writes the signal number into a pipe; the GUI
// thread reads it back through a socket notifier and acts there.
void mainSignalHandler(int signal);

// The GUI-thread end of that pipe.
class MainSignalNotifier : public QObject
{
    Q_OBJECT

public:
    explicit MainSignalNotifier(QObject* parent = nullptr);
    ~MainSignalNotifier() override;

    // Installs mainSignalHandler for `signal`; false when the pipe or the handler failed.
    bool install(int signal);

signals:
    void signalReceived(int signal);

private slots:
    void readPipe();

private:
    QSocketNotifier* m_notifier = nullptr;
};

#endif // MAINSIGNALHANDLER_H
