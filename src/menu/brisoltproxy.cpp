#include "brisoltproxy.h"

#include "z5machinebuilder.h"

#include <QDebug>

BrisoltProxy::BrisoltProxy(QObject* parent)
    : Z5StateMachine(parent)
{
    m_zqImportDir = QStringLiteral("/media/usbstorage/");

    Z5MachineBuilder m(this);
    auto findZqFile = m.state("findZqFile");
    m.initial(findZqFile);
}

void BrisoltProxy::set_importSource(int sourceType)
{
    set_zqImportDir(sourceType == 0 ? QStringLiteral("/media/usbstorage/")
                                    : QStringLiteral("/root/preloadedMenus/"));
}

void BrisoltProxy::getZqImportDirList()
{
    qDebug() << "menu folder not listed yet:" << m_zqImportDir;
}

void BrisoltProxy::importBrisoltFile(QString filePath)
{
    qDebug() << "menu data file not imported yet:" << filePath;
}

void BrisoltProxy::exportBrisoltFile(QString)
{
}

void BrisoltProxy::sortFileModel(QString)
{
}

void BrisoltProxy::findZqFile_onEntry()
{
}

void BrisoltProxy::findZqFile_onExit()
{
}

void BrisoltProxy::doTheImport_onEntry()
{
}

void BrisoltProxy::doTheImport_onExit()
{
}

void BrisoltProxy::doneState_onEntry()
{
}

void BrisoltProxy::doneState_onExit()
{
}

void BrisoltProxy::nothingToDo_onEntry()
{
}

void BrisoltProxy::nothingToDo_onExit()
{
}
