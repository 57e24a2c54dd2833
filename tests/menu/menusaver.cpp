// Saves a menu once, the way a controller of UI id 32 does, and exits: 0 when the save
// reported success, 1 when it did not. The crash test runs it with a library that kills it
// at a chosen rename.
//
//   menusaver import <menu data file of /root/preloadedMenus/>
//   menusaver cookbook      (a new product, "Hash", on the first bin of both day parts)
#include "brisoltproxy.h"
#include "cabinetconfiguration.h"
#include "configurationmanager.h"
#include "daypartmanager.h"
#include "menumanager.h"
#include "sysroot.h"

#include <QCoreApplication>

#include <csignal>
#include <sys/prctl.h>

namespace {

bool import(ConfigurationManager* settings, MenuManager* menu, DayPartManager* dayParts,
            const QString& name)
{
    BrisoltProxy proxy;
    proxy.setHandOver(settings, menu, dayParts);
    bool imported = false;
    QObject::connect(&proxy, &BrisoltProxy::briSoltDataImported, [&] { imported = true; });
    proxy.set_importSource(1);
    proxy.set_zqImportFilename(name);
    proxy.importBrisoltFile(name);
    return imported;
}

bool cookbookSave(MenuManager* menu, DayPartManager* dayParts)
{
    menu->initializeEditDataModels();
    dayParts->dayPartEditInitialize();
    menu->saveProductEdit(0, QStringLiteral("Hash"), 600, 60, 150, 140, QStringLiteral("Solid"),
                          QStringLiteral("Normal"), QStringLiteral("1"), 0, true);
    const int id = menu->getProductEditId(menu->getProductEditRowCount() - 1).toInt();
    for (int dayPart : { 0, 1 })
        dayParts->dayPartEditSetProductId(dayPart, 0, 0, id);
    return dayParts->saveCookbookEdits();
}

} // namespace

int main(int argc, char** argv)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Sysroot::redirectUserFolders();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const CabinetConfiguration cabinet = CabinetConfiguration::forUiId(32);

    QObject hub;
    auto* settings = new ConfigurationManager(nullptr, nullptr, true, 32, &hub);
    settings->setObjectName(QStringLiteral("configManager"));
    settings->readConfigFile();
    auto* menu = new MenuManager(&hub);
    menu->setObjectName(QStringLiteral("menuManager"));
    menu->loadProductsMenu();
    auto* dayParts = new DayPartManager(cabinet.numberOfZones, cabinet.traysPerZone, menu, &hub);
    dayParts->set_numOfTrays(cabinet.traysPerCabinet);
    dayParts->set_productLocationMap(cabinet.productLocationMap, cabinet.productLocationMapSize);
    dayParts->readDayPartFiles();

    if (args.value(0) == QLatin1String("import") && args.size() == 2)
        return import(settings, menu, dayParts, args.at(1)) ? 0 : 1;
    if (args.value(0) == QLatin1String("cookbook"))
        return cookbookSave(menu, dayParts) ? 0 : 1;
    return 2;
}
