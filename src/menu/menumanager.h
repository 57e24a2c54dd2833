#ifndef MENUMANAGER_H
#define MENUMANAGER_H

#include "producttag.h"
#include "z5statemachine.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Crc32;
class FileBatch;
class QStandardItem;
class RoleItemModel;

// The product catalogue: products and product groups read from the products file,
// the cookbook's edit copies and the per-product fingerprints. A state machine by
// descent only: it builds no states and is never started.
class MenuManager : public Z5StateMachine
{
    Q_OBJECT

public:
    // Role numbers shared by the catalogue and its edit copies (Qt's first user role up).
    enum CatalogueRole {
        RoleId = Qt::UserRole + 1,
        RoleName,
        RoleAbreviation,
        RoleAbreviation8,
        RoleHoldTime,
        RoleWarningTime,
        RoleHoldTemp,
        RoleProdTemp,
        RoleLidType,
        RoleLidAb,
        RoleBottomType,
        RolePanSize,
        RoleProductImage,
        RoleGroupId,
        RoleProductList,
        RoleDefault,
        RoleTargetFanSpeed,
        RoleFlexEligible,
    };

    // The fingerprint covers this many packed records; further lines still load.
    static constexpr int kMaxPackedRecords = 100;
    static constexpr int kMaxGroupMembers = 10;
    // The cookbook gives a group no more members than this.
    static constexpr int kMaxEditMembers = 8;
    static constexpr int kFirstGroupId = 0x40000000;
    // A name fills at most the packed record's name field.
    static constexpr int kMaxNameBytes = int(sizeof(Product_t::name));

    explicit MenuManager(QObject* parent = nullptr);
    ~MenuManager() override;

    RoleItemModel* productsModel() const { return m_productsModel; }
    RoleItemModel* productsEditModel() const { return m_productsEditModel; }
    RoleItemModel* groupsEditModel() const { return m_groupsEditModel; }
    RoleItemModel* dayPartsEditModel() const { return m_dayPartsEditModel; }

    // The two halves of the writers above, for a change that spans several files (a menu
    // import, a cookbook save): the new products file goes into `files`, and only once
    // every file of the change is in place does the apply step reload and announce it.
    bool stageBrisoltProductsList(const QList<Product_t>& plist, FileBatch& files);
    void applyBrisoltProductsList();
    bool stageEditModel(FileBatch& files);
    void applyEditModel();
    // The cloud hears of a cookbook save, unless it is the customer cloud.
    void reportEditSave(bool result);
    // Only where fans run does a group's fan speed bind its members.
    void setCabinetHasFan(bool hasFan) { m_cabinetHasFan = hasFan; }

public slots:
    // Lookups by row of the main model.
    int getRowCount();
    QVariant getProductId(int row);
    QVariant getProductAbreviation(int row);
    QVariant getProductAbreviation8(int row);
    QVariant getProductHoldTime(int row);
    QVariant getProductWarningTime(int row);
    QVariant getProductHoldTemp(int row);
    QVariant getProductProdTemp(int row);
    QVariant getProductLidType(int row);
    QVariant getProductLidAb(int row);
    QVariant getProductBottomType(int row);
    QVariant getProductPanSize(int row);
    QVariant getProductFlexEligible(int row);
    QVariant getProductGroupId(int row);

    // Lookups by id.
    int getProductIndex(int id);
    QVariant getProductName(int id);
    QVariant getProductGroupPList(int groupId);
    QVariant getProductGroupsDefault(int id);

    void loadProductsMenu();
    bool saveProductsMenu();
    quint32 getProductCrc32(int id);
    QByteArray getProductMd5(int id);

    // Writes the products of a menu data file and hands them on; false, with the products
    // file and the catalogue as they were, when the file could not be written.
    bool processBrisoltProductsList(QList<Product_t> plist);

    // Cookbook edit copies.
    void initializeEditDataModels();
    void initializeDayPartEditModel();

    int getProductEditRowCount();
    QVariant getProductEditId(int row);
    QVariant getProductEditName(int row);
    QVariant getProductEditHoldTime(int row);
    QVariant getProductEditWarningTime(int row);
    QVariant getProductEditHoldTemp(int row);
    QVariant getProductEditProdTemp(int row);
    QVariant getProductEditFanSpeed(int row);
    QVariant getProductEditLidType(int row);
    QVariant getProductEditBottomType(int row);
    QVariant getProductEditPanSize(int row);
    QVariant getProductEditFlexEligible(int row);

    int getGroupEditRowCount();
    QVariant getGroupEditProductGroupId(int row);
    QVariant getGroupEditId(int row);
    QVariant getGroupEditName(int row);
    QVariant getGroupEditHoldTemp(int row);
    QVariant getGroupEditLidType(int row);
    QVariant getGroupEditPanSize(int row);
    QVariant getGroupEditFanSpeed(int row);
    QVariant getGroupEditGroupsDefault(int row);
    QVariant getGroupEditGroupPList(int row);

    QVariant dayPartModelGetId(int row);
    QVariant dayPartModelGetGroupId(int row);
    QVariant dayPartModelGetName(int row);
    QVariant dayPartModelGetHoldTime(int row);
    QVariant dayPartModelGetWarningTime(int row);
    QVariant dayPartModelGetHoldTemp(int row);
    QVariant dayPartModelGetProdTemp(int row);
    QVariant dayPartModelGetFanSpeed(int row);
    QVariant dayPartModelGetLidType(int row);
    QVariant dayPartModelGetBottomType(int row);
    QVariant dayPartModelGetFlexEligible(int row);
    QVariant dayPartModelGetGroupDefault(int row);
    QVariant dayPartModelGetGroupPList(int row);
    QVariant dayPartModelGetPanSize(int row);

    int getProductEditIndex(int id);
    QVariant getGroupEditProductIndex(int id);
    QVariant getGroupEditIndex(int id);
    QVariant dayPartEditGetName(int id);
    QVariant dayPartEditGetPanSize(int id);
    QVariant dayPartEditGetFanSpeed(int id);
    QVariant dayPartEditGetHoldTemp(int id);

    void saveProductEdit(int pid, QString name, int holdTime, int warningTime, int holdTemp,
                         int prodTemp, QString lidType, QString bottomType, QString panSize,
                         int fanSpeed, bool flexEligible);
    bool checkProductInGroups(int pid, int holdTemp, QString lidType, QString panSize,
                              int fanSpeed);
    void removeProductFromGroups(int pid, int holdTemp, QString lidType, QString panSize);
    void deleteProductFromEdit(int row);
    int addNewEditGroup();
    // Whether groupEditAddProduct would take the product at that row: the group has room,
    // the product is not a member yet and, once the group has members, is like them. The
    // group editor offers exactly these products.
    bool groupEditTakesProduct(int gid, int productRow) const;
    // Whether the product is now a member; false, with the group unchanged, when
    // groupEditTakesProduct says no.
    bool groupEditAddProduct(int gid, int productRow);
    void groupEditRemoveProduct(int gid, int index);
    void groupEditSetDefaultProd(int gid, int prodIndex);
    void saveGroupEdit(int gid, QString name, int defaultIndex);
    // Whether the edit savers take this product or group name: no "," (the products
    // file has no quoting) and no more than kMaxNameBytes in UTF-8.
    bool editNameAccepted(const QString& name) const;
    bool groupEditIsEmptyGroup(int row);
    void deleteGroupFromEdit(int row);
    // Writes the edit copies as the products file and makes them the catalogue; false, with
    // the file and the catalogue as they were and the copies kept, when it could not.
    bool saveEditModel();

signals:
    void productsMD5(QString value);
    void notifyMenuUpdated(QString timeStamp, int method, bool result);
    void sendProductsFileViaCanbus(QString filePath, int fileTxfrId);
    void reloadProductsFile();

private:
    static RoleItemModel* newCatalogueModel();

    QString productsFilePath() const;
    QVariant mainValue(int row, int role) const;
    void loadProductLine(const QStringList& fields, Product_t& rec);
    void loadGroupLine(const QStringList& fields, Product_t& rec);
    QByteArray productFingerprintBytes(int id);
    static QByteArray productsFileText(const QList<const QStandardItem*>& rows);
    QList<const QStandardItem*> catalogueRows() const;
    bool stageProductsFile(const QList<const QStandardItem*>& rows, FileBatch& files);
    bool iotTypeIsKivo() const;

    // Edit-copy helpers: every row argument from QML is checked here.
    static QVariant rowValue(const RoleItemModel* model, int row, int role,
                             const QVariant& pastEnd);
    static QVariant listValue(const RoleItemModel* model, int row);
    static int rowOfId(const RoleItemModel* model, qint64 id);
    static bool hasId(const RoleItemModel* model, qint64 id);
    static QStandardItem* copyRow(const QStandardItem* source);
    int groupRowOrWarn(int gid, const char* caller) const;
    bool sharesGroupAttributes(const QStandardItem* product, const QStandardItem* group) const;
    void storeMembers(int groupRow, const QStringList& members, int defaultIndex);

    RoleItemModel* m_productsModel;
    RoleItemModel* m_productsEditModel;
    RoleItemModel* m_groupsEditModel;
    RoleItemModel* m_dayPartsEditModel;
    Crc32* m_crc32;
    bool m_cabinetHasFan = false;
};

#endif // MENUMANAGER_H
