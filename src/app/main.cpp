/*
 * Starts the application, shows the hub at 800 by 480 and runs the event loop until it ends.
 * SIGUSR1 comes in through the notifier's pipe, so processMainSignal runs as ordinary GUI-thread
 * code and may call the hub, which a signal handler must not do.
 */
#include "applicationsetup.h"
#include "cabinetmanager.h"
#include "commandlineoptions.h"
#include "mainsignalhandler.h"
#include "zelkplusidreader.h"

#include <QApplication>
#include <QDebug>
#include <QThread>

#include <csignal>

namespace {

// Read only on the GUI thread, by the pipe's reader; null until the hub exists.
CabinetManager* cabinetManager = nullptr;

void processMainSignal(int signal)
{
    // A signal is dropped while no hub exists and on a controller that is not the master.
    if (!cabinetManager || !cabinetManager->get_iAmMaster())
        return;
    qDebug() << "Received system signal" << signal;
    if (signal == SIGUSR1) {
        qDebug() << "Reconnect to dbus";
        cabinetManager->reconnectToDbus();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    ApplicationSetup::beforeApplication();
    QApplication app(argc, argv);
    ApplicationSetup::afterApplication();

    MainSignalNotifier signalNotifier;
    // Installed before the hub is built: a SIGUSR1 during start-up waits in the pipe instead of
    // ending the process, its default action.
    signalNotifier.install(SIGUSR1);
    QObject::connect(&signalNotifier, &MainSignalNotifier::signalReceived, &processMainSignal);

    auto* idReader = new ZelkPlusIDReader(nullptr);
    const QStringList arguments = QCoreApplication::arguments();
    const int simulationFlags = CommandLineOptions::simulationFlags(arguments);
    QThread::currentThread()->setPriority(QThread::TimeCriticalPriority);
    const int uiId = CommandLineOptions::uiId(arguments, idReader->get_orientationId());

    int exitCode = 0;
    {
        CabinetManager hub(simulationFlags, uiId, nullptr);
        app.installEventFilter(&hub);
        cabinetManager = &hub;
        hub.setGeometry(0, 0, 800, 480);
        hub.show();
        hub.activateWindow();
        exitCode = app.exec();
        // Cleared before the brace destroys the hub, so that processMainSignal finds null and not
        // a dead object.
        cabinetManager = nullptr;
    }
    delete idReader;
    return exitCode;
}
