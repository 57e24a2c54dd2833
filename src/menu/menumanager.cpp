#include "menumanager.h"

#include "crc32.h"
#include "roleitemmodel.h"

#include <QDebug>

MenuManager::MenuManager(QObject* parent)
    : Z5StateMachine(parent)
    , m_productsModel(newCatalogueModel())
    , m_productsEditModel(newCatalogueModel())
    , m_groupsEditModel(newCatalogueModel())
    , m_dayPartsEditModel(newCatalogueModel())
    , m_crc32(new Crc32)
{
    connect(this, &MenuManager::reloadProductsFile, this, &MenuManager::loadProductsMenu);
}

MenuManager::~MenuManager()
{
    delete m_crc32;
    delete m_dayPartsEditModel;
    delete m_groupsEditModel;
    delete m_productsEditModel;
    delete m_productsModel;
}

// The main model and the three edit copies share one role table, so QML delegates
// read a row of any of them by the same names.
RoleItemModel* MenuManager::newCatalogueModel()
{
    static const char* const names[] = {
        "id", "name", "abreviation", "abreviation8", "holdTime", "warningTime",
        "holdTemp", "prodTemp", "lidType", "lidAb", "bottomType", "panSize",
        "productImage", "groupID", "productList", "default", "targetFanSpeed",
        "flexEligible",
    };
    QHash<int, QByteArray> roles;
    int role = Qt::UserRole + 1;
    for (const char* name : names)
        roles.insert(role++, QByteArray(name));
    return new RoleItemModel(roles);
}

int MenuManager::getRowCount()
{
    return 0;
}

QVariant MenuManager::getProductId(int)
{
    return {};
}

QVariant MenuManager::getProductAbreviation(int)
{
    return {};
}

QVariant MenuManager::getProductAbreviation8(int)
{
    return {};
}

QVariant MenuManager::getProductHoldTime(int)
{
    return {};
}

QVariant MenuManager::getProductWarningTime(int)
{
    return {};
}

QVariant MenuManager::getProductHoldTemp(int)
{
    return {};
}

QVariant MenuManager::getProductProdTemp(int)
{
    return {};
}

QVariant MenuManager::getProductLidType(int)
{
    return {};
}

QVariant MenuManager::getProductLidAb(int)
{
    return {};
}

QVariant MenuManager::getProductBottomType(int)
{
    return {};
}

QVariant MenuManager::getProductPanSize(int)
{
    return {};
}

QVariant MenuManager::getProductFlexEligible(int)
{
    return {};
}

QVariant MenuManager::getProductGroupId(int)
{
    return {};
}

int MenuManager::getProductIndex(int)
{
    return 0;
}

QVariant MenuManager::getProductName(int)
{
    return {};
}

QVariant MenuManager::getProductGroupPList(int)
{
    return {};
}

QVariant MenuManager::getProductGroupsDefault(int)
{
    return {};
}

void MenuManager::loadProductsMenu()
{
    qDebug() << "products file not read yet";
}

void MenuManager::saveProductsMenu()
{
    qDebug() << "products file not written yet";
}

quint32 MenuManager::getProductCrc32(int)
{
    return 0;
}

QByteArray MenuManager::getProductMd5(int)
{
    return {};
}

void MenuManager::processBrisoltProductsList(QList<Product_t>)
{
    qDebug() << "imported products not written yet";
}

void MenuManager::initializeEditDataModels()
{
}

void MenuManager::initializeDayPartEditModel()
{
}

int MenuManager::getProductEditRowCount()
{
    return 0;
}

QVariant MenuManager::getProductEditId(int)
{
    return {};
}

QVariant MenuManager::getProductEditName(int)
{
    return {};
}

QVariant MenuManager::getProductEditHoldTime(int)
{
    return {};
}

QVariant MenuManager::getProductEditWarningTime(int)
{
    return {};
}

QVariant MenuManager::getProductEditHoldTemp(int)
{
    return {};
}

QVariant MenuManager::getProductEditProdTemp(int)
{
    return {};
}

QVariant MenuManager::getProductEditFanSpeed(int)
{
    return {};
}

QVariant MenuManager::getProductEditLidType(int)
{
    return {};
}

QVariant MenuManager::getProductEditBottomType(int)
{
    return {};
}

QVariant MenuManager::getProductEditPanSize(int)
{
    return {};
}

QVariant MenuManager::getProductEditFlexEligible(int)
{
    return {};
}

int MenuManager::getGroupEditRowCount()
{
    return 0;
}

QVariant MenuManager::getGroupEditProductGroupId(int)
{
    return {};
}

QVariant MenuManager::getGroupEditId(int)
{
    return {};
}

QVariant MenuManager::getGroupEditName(int)
{
    return {};
}

QVariant MenuManager::getGroupEditHoldTemp(int)
{
    return {};
}

QVariant MenuManager::getGroupEditLidType(int)
{
    return {};
}

QVariant MenuManager::getGroupEditPanSize(int)
{
    return {};
}

QVariant MenuManager::getGroupEditFanSpeed(int)
{
    return {};
}

QVariant MenuManager::getGroupEditGroupsDefault(int)
{
    return {};
}

QVariant MenuManager::getGroupEditGroupPList(int)
{
    return {};
}

QVariant MenuManager::dayPartModelGetId(int)
{
    return {};
}

QVariant MenuManager::dayPartModelGetGroupId(int)
{
    return {};
}

QVariant MenuManager::dayPartModelGetName(int)
{
    return {};
}

QVariant MenuManager::dayPartModelGetHoldTime(int)
{
    return {};
}

QVariant MenuManager::dayPartModelGetWarningTime(int)
{
    return {};
}

QVariant MenuManager::dayPartModelGetHoldTemp(int)
{
    return {};
}

QVariant MenuManager::dayPartModelGetProdTemp(int)
{
    return {};
}

QVariant MenuManager::dayPartModelGetFanSpeed(int)
{
    return {};
}

QVariant MenuManager::dayPartModelGetLidType(int)
{
    return {};
}

QVariant MenuManager::dayPartModelGetBottomType(int)
{
    return {};
}

QVariant MenuManager::dayPartModelGetFlexEligible(int)
{
    return {};
}

QVariant MenuManager::dayPartModelGetGroupDefault(int)
{
    return {};
}

QVariant MenuManager::dayPartModelGetGroupPList(int)
{
    return {};
}

QVariant MenuManager::dayPartModelGetPanSize(int)
{
    return {};
}

int MenuManager::getProductEditIndex(int)
{
    return 0;
}

QVariant MenuManager::getGroupEditProductIndex(int)
{
    return {};
}

QVariant MenuManager::getGroupEditIndex(int)
{
    return {};
}

QVariant MenuManager::dayPartEditGetName(int)
{
    return {};
}

QVariant MenuManager::dayPartEditGetPanSize(int)
{
    return {};
}

QVariant MenuManager::dayPartEditGetFanSpeed(int)
{
    return {};
}

QVariant MenuManager::dayPartEditGetHoldTemp(int)
{
    return {};
}

void MenuManager::saveProductEdit(int, QString, int, int, int, int, QString, QString, QString, int, bool)
{
}

bool MenuManager::checkProductInGroups(int, int, QString, QString, int)
{
    return false;
}

void MenuManager::removeProductFromGroups(int, int, QString, QString)
{
}

void MenuManager::deleteProductFromEdit(int)
{
}

int MenuManager::addNewEditGroup()
{
    return 0;
}

void MenuManager::groupEditAddProduct(int, int)
{
}

void MenuManager::groupEditRemoveProduct(int, int)
{
}

void MenuManager::groupEditSetDefaultProd(int, int)
{
}

void MenuManager::saveGroupEdit(int, QString, int)
{
}

bool MenuManager::groupEditIsEmptyGroup(int)
{
    return false;
}

void MenuManager::deleteGroupFromEdit(int)
{
}

void MenuManager::saveEditModel()
{
}
