#include "cabinetmanager.h"
#include "canframe.h"
#include "commandlineoptions.h"
#include "mainsignalhandler.h"
#include "qmlenumholders.h"
#include "sysroot.h"
#include "trayinfo.h"
#include "zelkplusidreader.h"

#include <QApplication>
#include <QDebug>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThread>

#include <csignal>

namespace {

// Read only on the GUI thread, by the pipe's reader; null until the hub exists.
CabinetManager* cabinetManager = nullptr;

void processMainSignal(int signal)
{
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
    qSetMessagePattern(QStringLiteral("%{time hh:mm:ss.zzz} %{file}:%{line} %{function}: %{message}"));
    Sysroot::redirectUserFolders();
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);

    MainSignalNotifier signalNotifier;
    signalNotifier.install(SIGUSR1);
    QObject::connect(&signalNotifier, &MainSignalNotifier::signalReceived, &processMainSignal);

    qRegisterMetaType<trayInfo>("trayInfo");
    qRegisterMetaType<can_frame>("can_frame_t");
    qRegisterMetaType<CanFrame>("CanFrame");

    auto* idReader = new ZelkPlusIDReader(nullptr);
    const QStringList arguments = QCoreApplication::arguments();
    const int simulationFlags = CommandLineOptions::simulationFlags(arguments);
    QThread::currentThread()->setPriority(QThread::TimeCriticalPriority);
    const int uiId = CommandLineOptions::uiId(arguments, idReader->get_orientationId());

    QCoreApplication::setOrganizationName(QStringLiteral("Brovask"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("brovask.local"));
    QCoreApplication::setApplicationName(QStringLiteral("JEX"));
    registerMainQmlEnumHolders();

    int exitCode = 0;
    {
        CabinetManager hub(simulationFlags, uiId, nullptr);
        app.installEventFilter(&hub);
        cabinetManager = &hub;
        hub.setGeometry(0, 0, 800, 480);
        hub.show();
        hub.activateWindow();
        exitCode = app.exec();
        cabinetManager = nullptr;
    }
    delete idReader;
    return exitCode;
}
