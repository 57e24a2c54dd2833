// The cookbook's list pieces (the filtered product list, the member list and the info
// row), loaded from the resource bundle (tst_*.qml beside this file) over the real
// catalogue's edit copies, read from a products file in a private board tree, and a small
// stand-in for the hub's fan and orientation flags.
#include "common/boardtree.h"
#include "menumanager.h"
#include "roleitemmodel.h"
#include "z5property.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

namespace {

// Fries and Hash alike; Nuggets hotter with a fan speed; Patty two slots wide; a group.
const char* const kMenu = "p,0,,0,0,185,175,None,Normal,1,0\n"
                          "p,1,Fries,600,60,150,140,Solid,Normal,1,0\n"
                          "p,2,Nuggets,900,60,160,150,Vented,False,1,30\n"
                          "p,3,<b>Patty</b>,1200,60,170,160,None,Normal,2,0\n"
                          "p,4,Hash,600,60,150,140,Solid,Normal,1,0\n"
                          "p,5,Pie,600,60,175,140,Solid,Normal,3,0\n"
                          "g,1073741825,Sides,150,1,Solid,1,1,4\n";

} // namespace

class FakeCabinet : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(bool, hasFan)
    Z5_PROPERTY(bool, uiDebug)
    Z5_PROPERTY(bool, orientationPortrait)
};

class CookbookListsSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        m_tree = std::make_unique<BoardTree>();
        m_tree->useAsSysroot();
        m_tree->write(QStringLiteral("/root/productsList.txt"), kMenu);
        m_menu = std::make_unique<MenuManager>();
        m_menu->loadProductsMenu();
        m_menu->initializeEditDataModels();
        m_menu->initializeDayPartEditModel();
        m_cabinet = std::make_unique<FakeCabinet>();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("menuManager"), m_menu.get());
        context->setContextProperty(QStringLiteral("productsEditModel"),
                                    m_menu->productsEditModel());
        context->setContextProperty(QStringLiteral("dayPartsEditModel"),
                                    m_menu->dayPartsEditModel());
        context->setContextProperty(QStringLiteral("cabinetManager"), m_cabinet.get());
    }

private:
    std::unique_ptr<BoardTree> m_tree;
    std::unique_ptr<MenuManager> m_menu;
    std::unique_ptr<FakeCabinet> m_cabinet;
};

QUICK_TEST_MAIN_WITH_SETUP(cookbooklists, CookbookListsSetup)

#include "tst_cookbooklists.moc"
