/*
 * Prepares the process in two steps around the creation of the application object. The log pattern
 * and folder redirection come first, so they already hold while that object is built; the second
 * step needs it to exist, because it asks for the platform name.
 */
#include "applicationsetup.h"

#include "canframe.h"
#include "qmlenumholders.h"
#include "sysroot.h"
#include "trayinfo.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

void ApplicationSetup::beforeApplication()
{
    qSetMessagePattern(QStringLiteral("%{time hh:mm:ss.zzz} %{file}:%{line} %{function}: %{message}"));
    Sysroot::redirectUserFolders();
}

void ApplicationSetup::afterApplication()
{
    // The backend has to be chosen before the first QQuickWindow is created.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);

    qRegisterMetaType<trayInfo>("trayInfo");
    qRegisterMetaType<can_frame>("can_frame_t");
    qRegisterMetaType<CanFrame>("CanFrame");

    QCoreApplication::setOrganizationName(QStringLiteral("Brovask"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("brovask.local"));
    QCoreApplication::setApplicationName(QStringLiteral("JEX"));
    registerMainQmlEnumHolders();
}
