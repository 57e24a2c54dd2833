/*
 * Keeps the product catalogue as a main model read from the products file, and lets the cookbook
 * work on separate copies of it. Loading turns each text line into a model row and, beside it, a
 * packed record; the MD5 over the packed records is the catalogue's fingerprint. Edits touch the
 * copies alone until a save stages the new file, commits it, moves the copies into the main model
 * and reloads from disk. Products from a menu data file take the same stage, commit and reload
 * path. initializeEditDataModels() has to run before initializeDayPartEditModel(), which copies
 * from the edit copies.
 */
#include "menumanager.h"

#include "crc32.h"
#include "filebatch.h"
#include "qrxcrc.h"
#include "roleitemmodel.h"
#include "sysroot.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>

// The packed records are laid out in host order; peers and the menu tool are
// little-endian, and so is every board this runs on.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "packed menu records assume a little-endian host");

namespace {

// This path goes through Sysroot::path() before a file is opened, but is sent as it stands with
// sendProductsFileViaCanbus. The default list is a Qt resource, so it is read-only.
const char kProductsFile[] = "/root/productsList.txt";
const char kDefaultProductsFile[] = ":/productsDefaultList.txt";

// Fields of a products-file line, counted from 1 as the file's grammar counts them.
QString field(const QStringList& fields, int number)
{
    // A line shorter than expected gives an empty string here, which number() then turns into 0.
    // Where absent and empty must differ, ask hasField() first.
    return number <= fields.size() ? fields.at(number - 1) : QString();
}

bool hasField(const QStringList& fields, int number)
{
    return number <= fields.size();
}

// Decimal; a field that is not a number gives 0. Callers cut to the record's width.
qint64 number(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

// The cut is made in UTF-8 bytes, not characters, and a name that fills the array has no
// terminator. Clearing the array first keeps the bytes behind a short name equal from load to
// load, so the CRC and the MD5 depend on the name alone.
void setName(Product_t& rec, const QString& name)
{
    const QByteArray bytes = name.toUtf8().left(int(sizeof(rec.name)));
    std::memset(rec.name, 0, sizeof(rec.name));
    std::memcpy(rec.name, bytes.constData(), size_t(bytes.size()));
}

// Call this last: a field changed afterwards no longer matches the CRC. The sum starts after the
// two bytes that hold the CRC itself.
void sealRecord(Product_t& rec)
{
    rec.crc = quint16(qrxCrc(reinterpret_cast<const char*>(&rec) + 2, int(sizeof(rec)) - 2));
}

// The products file has no quoting: a "," or a line end inside a value would split
// the line on the next load.
QString fileSafe(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return text;
}

QString valueText(const QVariant& value)
{
    return fileSafe(value.toString());
}

QString epochSecondsText()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch() / 1000);
}

} // namespace

MenuManager::MenuManager(QObject* parent)
    : Z5StateMachine(parent)
    , m_productsModel(newCatalogueModel())
    , m_productsEditModel(newCatalogueModel())
    , m_groupsEditModel(newCatalogueModel())
    , m_dayPartsEditModel(newCatalogueModel())
    , m_crc32(new Crc32)
{
    // Emitted on this object's own thread, the signal runs the load as a direct call, so the
    // catalogue is already reloaded when the emit returns.
    connect(this, &MenuManager::reloadProductsFile, this, &MenuManager::loadProductsMenu);
}

// The models are created without a QObject parent, so nothing else deletes them.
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
    // Roles are numbered upwards from RoleId in the order of this list, so it has to stay in step
    // with the role enum. A name inserted in the middle shifts the role of every name behind it.
    static const char* const names[] = {
        "id", "name", "abreviation", "abreviation8", "holdTime", "warningTime",
        "holdTemp", "prodTemp", "lidType", "lidAb", "bottomType", "panSize",
        "productImage", "groupID", "productList", "default", "targetFanSpeed",
        "flexEligible",
    };
    QHash<int, QByteArray> roles;
    int role = RoleId;
    for (const char* name : names)
        roles.insert(role++, QByteArray(name));
    return new RoleItemModel(roles);
}

QString MenuManager::productsFilePath() const
{
    return Sysroot::path(QString::fromLatin1(kProductsFile));
}

// ---- lookups by row and by id ----

QVariant MenuManager::mainValue(int row, int role) const
{
    // A row outside the model gives an invalid QVariant, which callers read as 0 through toInt()
    // or as an empty text through toString().
    const QStandardItem* it = (row >= 0) ? m_productsModel->item(row) : nullptr;
    return it ? it->data(role) : QVariant();
}

int MenuManager::getRowCount()
{
    return m_productsModel->rowCount();
}

QVariant MenuManager::getProductId(int row) { return mainValue(row, RoleId); }
QVariant MenuManager::getProductAbreviation(int row) { return mainValue(row, RoleAbreviation); }
QVariant MenuManager::getProductAbreviation8(int row) { return mainValue(row, RoleAbreviation8); }
QVariant MenuManager::getProductHoldTime(int row) { return mainValue(row, RoleHoldTime); }
QVariant MenuManager::getProductWarningTime(int row) { return mainValue(row, RoleWarningTime); }
QVariant MenuManager::getProductHoldTemp(int row) { return mainValue(row, RoleHoldTemp); }
QVariant MenuManager::getProductProdTemp(int row) { return mainValue(row, RoleProdTemp); }
QVariant MenuManager::getProductLidType(int row) { return mainValue(row, RoleLidType); }
QVariant MenuManager::getProductLidAb(int row) { return mainValue(row, RoleLidAb); }
QVariant MenuManager::getProductBottomType(int row) { return mainValue(row, RoleBottomType); }
QVariant MenuManager::getProductPanSize(int row) { return mainValue(row, RolePanSize); }
QVariant MenuManager::getProductFlexEligible(int row) { return mainValue(row, RoleFlexEligible); }
QVariant MenuManager::getProductGroupId(int row) { return mainValue(row, RoleGroupId); }

// An unknown id gives row 0, the same answer as for the first row. The lookups by id below
// therefore return the first row's values for an id that does not exist; code that has to notice
// the difference uses rowOfId().
int MenuManager::getProductIndex(int id)
{
    const int row = rowOfId(m_productsModel, id);
    return row < 0 ? 0 : row;
}

QVariant MenuManager::getProductName(int id)
{
    return mainValue(getProductIndex(id), RoleName);
}

QVariant MenuManager::getProductGroupPList(int groupId)
{
    return mainValue(getProductIndex(groupId), RoleProductList);
}

QVariant MenuManager::getProductGroupsDefault(int id)
{
    return mainValue(getProductIndex(id), RoleDefault);
}

// ---- the products file ----

void MenuManager::loadProductLine(const QStringList& fields, Product_t& rec)
{
    // Defaults go in first, and a field present on the line replaces them, even an empty one,
    // which counts as 0. The line "p,7,Bun" has three fields, so its record keeps hold time 1800,
    // warning time 300 and both temperatures at 225.
    rec.type = 'p';
    rec.panSize = 1;
    rec.holdTime = 1800;
    rec.holdTemp = 225;
    rec.prodTemp = 225;
    rec.warningTime = 300;
    if (hasField(fields, 4)) rec.holdTime = quint32(number(field(fields, 4)));
    if (hasField(fields, 5)) rec.warningTime = quint32(number(field(fields, 5)));
    if (hasField(fields, 6)) rec.holdTemp = quint32(number(field(fields, 6)));
    if (hasField(fields, 7)) rec.prodTemp = quint32(number(field(fields, 7)));
    if (hasField(fields, 8)) rec.lidType = quint8(number(field(fields, 8)));
    if (hasField(fields, 9)) rec.bottomType = quint8(number(field(fields, 9)));
    if (hasField(fields, 10)) rec.panSize = quint8(number(field(fields, 10)));

    // Entry i belongs to field i + 2, because field 1 is the line's kind: entry 0 is the id in
    // field 2 and entry 9 the fan speed in field 11. The row keeps the text as it was read, so a
    // word such as a lid name survives here while the record gets 0 for it.
    static const int roleOfField[] = { RoleId, RoleName, RoleHoldTime, RoleWarningTime,
                                       RoleHoldTemp, RoleProdTemp, RoleLidType,
                                       RoleBottomType, RolePanSize, RoleTargetFanSpeed };
    auto* item = new QStandardItem;
    // A group id below 1 is what marks a row as a product, both when the file is written and when
    // the edit copies are filled.
    item->setData(QStringLiteral("0"), RoleGroupId);
    for (int i = 0; i < int(sizeof(roleOfField) / sizeof(roleOfField[0])); ++i) {
        if (hasField(fields, i + 2))
            item->setData(field(fields, i + 2), roleOfField[i]);
    }
    if (!hasField(fields, 11))
        item->setData(QStringLiteral("100"), RoleTargetFanSpeed);
    // Field 12 may be absent, and such a product counts as flex eligible. When it is present the
    // row holds its text, not a bool.
    if (fields.size() < 12)
        item->setData(true, RoleFlexEligible);
    else
        item->setData(field(fields, 12), RoleFlexEligible);
    item->setData(QStringList(), RoleProductList);
    item->setData(-1, RoleDefault);
    if (rec.id == 0) {
        // The empty product always reads as the idle holding temperature.
        rec.holdTemp = 185;
        // A record with id 0 is left out of the fingerprint, so this value in the row is the one
        // that lasts. It replaces whatever the line held.
        item->setData(QStringLiteral("185"), RoleHoldTemp);
    }
    // The model owns the item from here on.
    m_productsModel->appendRow(item);
}

// Reads "g,id,name,hold temp,pan size,lid type,default index,members...". In
// "g,900,Buns,200,2,1,0,5,6" the members are products 5 and 6, and index 0 makes product 5 the
// default.
void MenuManager::loadGroupLine(const QStringList& fields, Product_t& rec)
{
    rec.type = 'g';
    rec.holdTemp = quint32(number(field(fields, 4)));
    rec.panSize = quint8(number(field(fields, 5)));
    rec.lidType = quint8(number(field(fields, 6)));

    auto* item = new QStandardItem;
    static const int roleOfField[] = { RoleId, RoleName, RoleHoldTemp, RolePanSize, RoleLidType,
                                       RoleDefault };
    for (int i = 0; i < int(sizeof(roleOfField) / sizeof(roleOfField[0])); ++i) {
        if (hasField(fields, i + 2))
            item->setData(field(fields, i + 2), roleOfField[i]);
    }
    // A group carries its own id as group id, which sets it apart from the products with their
    // "0".
    if (hasField(fields, 2))
        item->setData(field(fields, 2), RoleGroupId);

    QStringList members;
    // Slots follow field positions while the member list closes up. For the fields "5,,6" the list
    // is 5 and 6, but the record gets 5 in slot 0 and 6 in slot 2. Members past the last slot
    // still enter the list.
    for (int f = 8; f <= fields.size(); ++f) {
        const QString member = field(fields, f);
        if (member.isEmpty())
            continue;
        members.append(member);
        const int slot = f - 8;
        if (slot < kMaxGroupMembers)
            rec.memberIds[slot] = quint32(number(member));
    }
    if (fields.size() - 7 > kMaxGroupMembers)
        qWarning() << "Group" << field(fields, 2) << "has more than" << kMaxGroupMembers
                   << "member fields; only the first are fingerprinted";
    const QString firstMember = members.isEmpty() ? QString() : members.first();
    // The file has no fan speed for a group, so it is taken from the first member's row. That row
    // has to be in the model already, which is why products must stand before the groups that use
    // them; an id not found would read row 0.
    item->setData(mainValue(getProductIndex(int(number(firstMember))), RoleTargetFanSpeed).toInt(),
                  RoleTargetFanSpeed);

    bool ok = false;
    const int defaultIndex = field(fields, 7).toInt(&ok);
    // The default has to index the member list just built. With two members, a default of 3 is
    // replaced by 0 and the row's name gets a leading "!", while the packed name stays as read. A
    // group without members ends here too, since no index is below zero members.
    if (hasField(fields, 7) && ok && defaultIndex >= 0 && defaultIndex < members.size()) {
        rec.defaultIndex = quint8(defaultIndex);
    } else {
        rec.defaultIndex = 0;
        item->setData(QStringLiteral("0"), RoleDefault);
        item->setData(QStringLiteral("!") + field(fields, 3), RoleName);
    }
    item->setData(members, RoleProductList);
    // Group lines have no fields for these values; "0" gives their readers a number all the same.
    for (int role : { RoleWarningTime, RoleHoldTime, RoleProdTemp, RoleBottomType })
        item->setData(QStringLiteral("0"), role);
    m_productsModel->appendRow(item);
}

void MenuManager::loadProductsMenu()
{
    const int packedSize = kMaxPackedRecords * int(sizeof(Product_t));
    QByteArray packed;
    packed.reserve(packedSize);
    // Cleared before the file is opened, so when neither file can be read the catalogue is left
    // empty and no fingerprint is emitted.
    m_productsModel->clear();

    QString fileName = productsFilePath();
    // A missing file and an empty one are treated alike: both fall back to the built-in list, and
    // nothing is written to disk for it.
    const QFileInfo info(fileName);
    if (!info.exists()) {
        qDebug() << "productsList.txt doesn't exist, using default file.";
        fileName = QString::fromLatin1(kDefaultProductsFile);
    } else if (info.size() == 0) {
        qDebug() << "productsList.txt file size is 0???... using default file.";
        fileName = QString::fromLatin1(kDefaultProductsFile);
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "Unable to Open File: " << fileName << " No products list available";
        return;
    }

    m_productsModel->clear();
    m_productsModel->setHorizontalHeaderLabels(
        { "ID", "Name", "Abreviation", "Abreviation8", "Hold time", "Warning time", "Hold temp",
          "Product temp", "Lid type", "Lid Ab", "Bottom Type", "Pan size", "Group ID",
          "Product List", "Fan speed", "Flex Eligible" });

    QTextStream in(&file);
    in.setCodec("UTF-8");
    int packedCount = 0;
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Comment lines are dropped before the split, so commas in them do no harm and they add
        // neither row nor record.
        if (line.startsWith(QLatin1String("//")))
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        Product_t rec;
        rec.id = quint32(number(field(fields, 2)));
        setName(rec, field(fields, 3));
        const QString kind = fields.first().left(1);
        // The first letter of field 1 alone decides the kind. Both loaders append their own row
        // and fill in the rest of the record, which already holds id and name.
        if (kind == QLatin1String("p"))
            loadProductLine(fields, rec);
        else if (kind == QLatin1String("g"))
            loadGroupLine(fields, rec);
        // The empty product gets its row but no place in the fingerprint.
        if (rec.id == 0)
            continue;
        // The first record over the limit warns and lifts the counter one past it; the next test
        // then skips later records without repeating the warning. Their rows have been added by
        // then, so the limit cuts the fingerprint and not the catalogue.
        if (packedCount == kMaxPackedRecords) {
            qWarning() << "More than" << kMaxPackedRecords
                       << "records in the products file; the rest is not fingerprinted";
            ++packedCount;
            continue;
        }
        if (packedCount > kMaxPackedRecords)
            continue;
        // The loaders have set their last field by now, so the CRC covers the finished record.
        sealRecord(rec);
        packed.append(reinterpret_cast<const char*>(&rec), int(sizeof(rec)));
        ++packedCount;
    }
    file.close();
    // Unused records count as zeros, so the fingerprint always covers the full buffer.
    packed.append(QByteArray(packedSize - packed.size(), '\0'));

    const QString md5 = QString::fromLatin1(
        QCryptographicHash::hash(packed, QCryptographicHash::Md5).toHex());
    qDebug() << "Menu File read complete, MD5: " << md5;
    // Sent after the last row is in, so a receiver that reads the catalogue at once finds it
    // complete.
    emit productsMD5(md5);
}

// The writing side of loadProductLine() and loadGroupLine(): the order of the parts has to match
// their field numbers. A group 900 named "Buns" with hold temp 200, pan size 2, lid type 1,
// default 0 and members 5 and 6 becomes "g,900,Buns,200,2,1,0,5,6". A group's fan speed is not
// written, because loading takes it from the first member.
QByteArray MenuManager::productsFileText(const QList<const QStandardItem*>& rows)
{
    QString text;
    for (const QStandardItem* row : rows) {
        auto v = [row](int role) { return valueText(row->data(role)); };
        QStringList parts;
        if (row->data(RoleGroupId).toInt() < 1) {
            parts << QStringLiteral("p") << v(RoleId) << v(RoleName) << v(RoleHoldTime)
                  << v(RoleWarningTime) << v(RoleHoldTemp) << v(RoleProdTemp) << v(RoleLidType)
                  << v(RoleBottomType) << v(RolePanSize) << v(RoleTargetFanSpeed)
                  << v(RoleFlexEligible);
        } else {
            parts << QStringLiteral("g") << v(RoleId) << v(RoleName) << v(RoleHoldTemp)
                  << v(RolePanSize) << v(RoleLidType) << v(RoleDefault);
            const QStringList members = row->data(RoleProductList).toStringList();
            for (const QString& member : members)
                parts << fileSafe(member);
        }
        text += parts.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

// The pointers are borrowed from the model and stay valid only while its rows are not changed, so
// they should be used at once and not kept.
QList<const QStandardItem*> MenuManager::catalogueRows() const
{
    QList<const QStandardItem*> rows;
    for (int row = 0; row < m_productsModel->rowCount(); ++row)
        rows << m_productsModel->item(row);
    return rows;
}

// The backup keeps the first version ever replaced.
bool MenuManager::stageProductsFile(const QList<const QStandardItem*>& rows, FileBatch& files)
{
    qDebug() << "Saving products list.";
    return files.stage(productsFilePath(), productsFileText(rows), FileBatch::KeepFirstBackup);
}

// Writes the main model as it stands, without the edit copies and without a reload, so no new
// fingerprint is announced.
bool MenuManager::saveProductsMenu()
{
    FileBatch files;
    if (!stageProductsFile(catalogueRows(), files) || !files.commit()) {
        qWarning() << "Unable to Open File for saving!!!";
        return false;
    }
    qDebug() << "Menu File save complete";
    return true;
}

// ---- per-product fingerprints ----

QByteArray MenuManager::productFingerprintBytes(int id)
{
    // The parts are joined without separators, with the numbers in hex: id 26, name "Bun", hold
    // time 1800 and pan size 2 give "1aBun7082". The CRC and the MD5 below both run over these
    // bytes, so a change of order, base or encoding changes both for every product.
    const int row = getProductIndex(id);
    const QString name = getProductName(id).toString();
    const int holdTime = mainValue(row, RoleHoldTime).toInt();
    const int panSize = mainValue(row, RolePanSize).toInt();
    return (QString::number(id, 16) + name + QString::number(holdTime, 16)
            + QString::number(panSize, 16)).toLatin1();
}

quint32 MenuManager::getProductCrc32(int id)
{
    return m_crc32->calculateFromByteArray(productFingerprintBytes(id));
}

QByteArray MenuManager::getProductMd5(int id)
{
    const QByteArray digest =
        QCryptographicHash::hash(productFingerprintBytes(id), QCryptographicHash::Md5);
    qDebug() << QStringLiteral("Product specific md5 for id %1 = %2")
                    .arg(id)
                    .arg(QString::fromLatin1(digest.toHex()));
    // These are the 16 raw bytes; the hex form goes to the log only.
    return digest;
}

// ---- products of a menu data file ----

namespace {

// The comma belongs to the result, so callers add none after it. Values other than 1 and 2 read as
// "None".
QString lidText(quint8 lidType)
{
    return lidType == 1 ? QStringLiteral("Solid,")
                        : (lidType == 2 ? QStringLiteral("Vented,") : QStringLiteral("None,"));
}

// A full name has no terminator: it ends after the 64 bytes.
QString recordName(const Product_t& rec)
{
    const size_t len = strnlen(rec.name, sizeof(rec.name));
    return fileSafe(QString::fromUtf8(rec.name, int(len)));
}

// Built by concatenation: the name comes from the menu file and may hold "%1".
QString importedLine(const Product_t& rec)
{
    // Produces a line as the loaders read it, for example
    // "p,7,Bun,1800,300,185,185,Solid,Normal,2,100,True". A record that is neither 'p' nor 'g'
    // gives an empty string and so leaves no line in the file.
    const QString name = recordName(rec);
    const QChar comma = QLatin1Char(',');
    if (rec.type == 'p') {
        // Only the lowest bit counts; other bits set in the field do not make a product eligible.
        const bool flex = rec.flexEligible & 1;
        qDebug() << (flex ? "1: flexEligible =" : "2: flexEligible =") << flex;
        return QStringLiteral("p,") + QString::number(rec.id) + comma + name + comma
               + QString::number(rec.holdTime) + comma + QString::number(rec.warningTime) + comma
               + QString::number(rec.holdTemp) + comma + QString::number(rec.prodTemp) + comma
               + lidText(rec.lidType)
               + (rec.bottomType == 1 ? QStringLiteral("False,") : QStringLiteral("Normal,"))
               + QString::number(rec.panSize) + comma + QString::number(rec.fanSpeed) + comma
               + (flex ? QStringLiteral("True") : QStringLiteral("False"))
               + QLatin1Char('\n');
    }
    if (rec.type == 'g') {
        QStringList members;
        // The first zero ends the list: 5, 6, 0, 9 gives members 5 and 6. Without any member the
        // line ends in a comma, and loading skips the empty field that results.
        for (quint32 member : rec.memberIds) {
            if (member == 0)
                break;
            members << QString::number(member);
        }
        return QStringLiteral("g,") + QString::number(rec.id) + comma + name + comma
               + QString::number(rec.holdTemp) + comma + QString::number(rec.panSize) + comma
               + lidText(rec.lidType) + QString::number(rec.defaultIndex) + comma
               + members.join(comma) + QLatin1Char('\n');
    }
    return QString();
}

} // namespace

// The old products file keeps a numbered name; the new one is complete on disk before
// that name is given, and the products file name never points at nothing.
bool MenuManager::stageBrisoltProductsList(const QList<Product_t>& plist, FileBatch& files)
{
    // The lines keep the order of the list, so its first record becomes row 0 of the reloaded
    // catalogue, the row that getProductIndex() falls back to. MenuDataFile puts the empty product
    // there.
    QString text;
    for (const Product_t& rec : plist)
        text += importedLine(rec);
    qDebug() << "New products list will be: \n" << text;
    if (files.stage(productsFilePath(), text.toUtf8(), FileBatch::KeepNumbered))
        return true;
    qWarning() << "Unable to Open File !!!" << productsFilePath();
    return false;
}

// Call only after the batch has been committed, since the reload reads the products file from
// disk.
void MenuManager::applyBrisoltProductsList()
{
    emit reloadProductsFile();
    emit sendProductsFileViaCanbus(QString::fromLatin1(kProductsFile), 11);
}

bool MenuManager::processBrisoltProductsList(QList<Product_t> plist)
{
    // If staging or the commit fails, nothing is reloaded or announced and the catalogue in memory
    // stays as it was.
    FileBatch files;
    if (!stageBrisoltProductsList(plist, files) || !files.commit())
        return false;
    applyBrisoltProductsList();
    return true;
}

// ---- cookbook edit copies ----

QVariant MenuManager::rowValue(const RoleItemModel* model, int row, int role,
                               const QVariant& pastEnd)
{
    // Unlike mainValue(), this gives the caller's own fallback for a row outside the model. A role
    // that is merely unset in an existing row still comes back as an invalid QVariant.
    if (row < 0 || row >= model->rowCount())
        return pastEnd;
    return model->item(row)->data(role);
}

// Member lists read row 0 for a negative row, as the screens expect.
QVariant MenuManager::listValue(const RoleItemModel* model, int row)
{
    return rowValue(model, row < 0 ? 0 : row, RoleProductList, QStringList());
}

// Searches from the top and returns the first match, or -1. Ids are compared as numbers because
// rows hold them as text from the file or as int from an edit. An id that is no number is passed
// over, so it does not match 0.
int MenuManager::rowOfId(const RoleItemModel* model, qint64 id)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        bool ok = false;
        const qint64 rowId = model->item(row)->data(RoleId).toLongLong(&ok);
        if (ok && rowId == id)
            return row;
    }
    return -1;
}

bool MenuManager::hasId(const RoleItemModel* model, qint64 id)
{
    return rowOfId(model, id) >= 0;
}

// An item can belong to one model only, so moving a row between models needs a new one, which the
// caller has to hand to a model. Roles that are not in this list, such as the abbreviations, do
// not travel along, and a role unset in the source stays unset.
QStandardItem* MenuManager::copyRow(const QStandardItem* source)
{
    auto* item = new QStandardItem;
    for (int role : { RoleId, RoleGroupId, RoleName, RoleHoldTime, RoleWarningTime, RoleHoldTemp,
                      RoleProdTemp, RoleLidType, RoleBottomType, RolePanSize, RoleProductList,
                      RoleDefault, RoleTargetFanSpeed, RoleFlexEligible }) {
        const QVariant value = source->data(role);
        if (value.isValid())
            item->setData(value, role);
    }
    return item;
}

void MenuManager::initializeEditDataModels()
{
    // Starts the cookbook afresh from the main model, so edits not yet saved are lost. The row
    // with id 0 is left out and therefore cannot be edited; stageEditModel() puts it back in front
    // when saving.
    m_productsEditModel->clear();
    m_groupsEditModel->clear();
    for (int row = 0; row < m_productsModel->rowCount(); ++row) {
        const QStandardItem* source = m_productsModel->item(row);
        if (source->data(RoleId).toLongLong() == 0)
            continue;
        RoleItemModel* target =
            source->data(RoleGroupId).toInt() < 1 ? m_productsEditModel : m_groupsEditModel;
        target->appendRow(copyRow(source));
    }
}

void MenuManager::initializeDayPartEditModel()
{
    // Reads the edit copies and not the main model, so unsaved products and groups can be offered
    // too. It is a snapshot: after further edits it has to be filled again. Products come first
    // and groups after them, so its row numbers differ from those of the group copy.
    m_dayPartsEditModel->clear();
    for (const RoleItemModel* model : { m_productsEditModel, m_groupsEditModel }) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->item(row)->data(RoleId).toLongLong() != 0)
                m_dayPartsEditModel->appendRow(copyRow(model->item(row)));
        }
    }
}

int MenuManager::getProductEditRowCount() { return m_productsEditModel->rowCount(); }

// Each use defines one reader over the product copy. The last argument is the answer for a row out
// of range and has the type the screens expect, so a binding does not meet an undefined value
// there.
#define PRODUCT_EDIT_READER(slot, role, pastEnd)                                            \
    QVariant MenuManager::slot(int row) { return rowValue(m_productsEditModel, row, role, pastEnd); }
PRODUCT_EDIT_READER(getProductEditId, RoleId, 0)
PRODUCT_EDIT_READER(getProductEditName, RoleName, QString())
PRODUCT_EDIT_READER(getProductEditHoldTime, RoleHoldTime, 0)
PRODUCT_EDIT_READER(getProductEditWarningTime, RoleWarningTime, 0)
PRODUCT_EDIT_READER(getProductEditHoldTemp, RoleHoldTemp, 0)
PRODUCT_EDIT_READER(getProductEditProdTemp, RoleProdTemp, 0)
PRODUCT_EDIT_READER(getProductEditFanSpeed, RoleTargetFanSpeed, 0)
PRODUCT_EDIT_READER(getProductEditLidType, RoleLidType, QString())
PRODUCT_EDIT_READER(getProductEditBottomType, RoleBottomType, QString())
PRODUCT_EDIT_READER(getProductEditPanSize, RolePanSize, QString())
PRODUCT_EDIT_READER(getProductEditFlexEligible, RoleFlexEligible, false)
PRODUCT_EDIT_READER(dayPartModelGetPanSize, RolePanSize, 0)
#undef PRODUCT_EDIT_READER

int MenuManager::getGroupEditRowCount() { return m_groupsEditModel->rowCount(); }

// The same pattern over the group copy. Past the end the fan speed reads 100, the value a product
// line without that field gets.
#define GROUP_EDIT_READER(slot, role, pastEnd)                                              \
    QVariant MenuManager::slot(int row) { return rowValue(m_groupsEditModel, row, role, pastEnd); }
GROUP_EDIT_READER(getGroupEditProductGroupId, RoleGroupId, 0)
GROUP_EDIT_READER(getGroupEditName, RoleName, QString())
GROUP_EDIT_READER(getGroupEditHoldTemp, RoleHoldTemp, 0)
GROUP_EDIT_READER(getGroupEditLidType, RoleLidType, QString())
GROUP_EDIT_READER(getGroupEditPanSize, RolePanSize, QString())
GROUP_EDIT_READER(getGroupEditFanSpeed, RoleTargetFanSpeed, 100)
GROUP_EDIT_READER(getGroupEditGroupsDefault, RoleDefault, 0)
#undef GROUP_EDIT_READER

QVariant MenuManager::getGroupEditId(int row)
{
    // Ids loaded from the file are text, so the conversion gives the caller a number whether the
    // group was loaded or newly added.
    return rowValue(m_groupsEditModel, row, RoleId, 0).toInt();
}

QVariant MenuManager::getGroupEditGroupPList(int row)
{
    return listValue(m_groupsEditModel, row);
}

// Readers over the day-part list, where one row index runs through the products and then on into
// the groups.
#define DAYPART_LIST_READER(slot, role, pastEnd)                                            \
    QVariant MenuManager::slot(int row) { return rowValue(m_dayPartsEditModel, row, role, pastEnd); }
DAYPART_LIST_READER(dayPartModelGetId, RoleId, 0)
DAYPART_LIST_READER(dayPartModelGetGroupId, RoleGroupId, 0)
DAYPART_LIST_READER(dayPartModelGetName, RoleName, QString())
DAYPART_LIST_READER(dayPartModelGetHoldTime, RoleHoldTime, 0)
DAYPART_LIST_READER(dayPartModelGetWarningTime, RoleWarningTime, 0)
DAYPART_LIST_READER(dayPartModelGetHoldTemp, RoleHoldTemp, 0)
DAYPART_LIST_READER(dayPartModelGetProdTemp, RoleProdTemp, 0)
DAYPART_LIST_READER(dayPartModelGetFanSpeed, RoleTargetFanSpeed, 0)
DAYPART_LIST_READER(dayPartModelGetLidType, RoleLidType, QString())
DAYPART_LIST_READER(dayPartModelGetBottomType, RoleBottomType, QString())
DAYPART_LIST_READER(dayPartModelGetFlexEligible, RoleFlexEligible, false)
DAYPART_LIST_READER(dayPartModelGetGroupDefault, RoleDefault, 0)
#undef DAYPART_LIST_READER

QVariant MenuManager::dayPartModelGetGroupPList(int row)
{
    return listValue(m_dayPartsEditModel, row);
}

// Row 0 is also the answer for an unknown id, so this suits showing a row and not testing whether
// an id exists.
int MenuManager::getProductEditIndex(int id)
{
    return qMax(0, rowOfId(m_productsEditModel, id));
}

QVariant MenuManager::getGroupEditProductIndex(int id)
{
    return getProductEditIndex(id);
}

QVariant MenuManager::getGroupEditIndex(int id)
{
    return qMax(0, rowOfId(m_groupsEditModel, id));
}

QVariant MenuManager::dayPartEditGetName(int id)
{
    // Id 0 stands for an empty tray and is not searched for; its name is empty, as it is for an
    // unknown id.
    const int row = id == 0 ? -1 : rowOfId(m_dayPartsEditModel, id);
    return row < 0 ? QString() : m_dayPartsEditModel->item(row)->data(RoleName);
}

QVariant MenuManager::dayPartEditGetPanSize(int id)
{
    // An empty tray still takes up one pan, whereas an unknown id gives 0.
    if (id == 0)
        return 1;
    const int row = rowOfId(m_dayPartsEditModel, id);
    return row < 0 ? 0 : m_dayPartsEditModel->item(row)->data(RolePanSize).toInt();
}

QVariant MenuManager::dayPartEditGetFanSpeed(int id)
{
    // Here -1 tells an empty tray from an unknown id, which gives 0.
    if (id == 0)
        return -1;
    const int row = rowOfId(m_dayPartsEditModel, id);
    return row < 0 ? 0 : m_dayPartsEditModel->item(row)->data(RoleTargetFanSpeed).toInt();
}

QVariant MenuManager::dayPartEditGetHoldTemp(int id)
{
    const int row = id == 0 ? -1 : rowOfId(m_dayPartsEditModel, id);
    return row < 0 ? 0 : m_dayPartsEditModel->item(row)->data(RoleHoldTemp).toInt();
}

// ---- cookbook edit operations ----

void MenuManager::saveProductEdit(int pid, QString name, int holdTime, int warningTime,
                                  int holdTemp, int prodTemp, QString lidType,
                                  QString bottomType, QString panSize, int fanSpeed,
                                  bool flexEligible)
{
    // Saves one product into the edit copy; a pid of 0 asks for a new one. The name is checked
    // before anything is changed, so a refusal leaves the copies as they were.
    if (!editNameAccepted(name)) {
        qWarning() << "saveProductEdit() refused: a product name may not contain \",\" or fill"
                   << "more than" << kMaxNameBytes << "bytes";
        return;
    }
    // Stays -1 for a new product and later decides between appending and replacing.
    int row = -1;
    if (pid != 0) {
        row = rowOfId(m_productsEditModel, pid);
        if (row < 0) {
            qWarning() << "saveProductEdit() no product with id" << pid;
            return;
        }
    } else {
        // Takes the lowest free id: with 1, 2 and 4 in use the new product gets 3. Both copies are
        // searched because products and groups share one range of ids, and a member list or a bin
        // names its entry by id alone.
        pid = 1;
        while (hasId(m_productsEditModel, pid) || hasId(m_groupsEditModel, pid))
            ++pid;
    }
    auto* item = new QStandardItem;
    item->setData(pid, RoleId);
    item->setData(0, RoleGroupId);
    item->setData(name, RoleName);
    // Kept as text, like the values that come from the file.
    item->setData(QString::number(holdTime), RoleHoldTime);
    item->setData(QString::number(warningTime), RoleWarningTime);
    item->setData(QString::number(holdTemp), RoleHoldTemp);
    item->setData(QString::number(prodTemp), RoleProdTemp);
    item->setData(lidType, RoleLidType);
    item->setData(bottomType, RoleBottomType);
    item->setData(panSize, RolePanSize);
    item->setData(flexEligible, RoleFlexEligible);
    item->setData(fanSpeed, RoleTargetFanSpeed);
    item->setData(QStringList(), RoleProductList);
    item->setData(-1, RoleDefault);
    if (row < 0) {
        m_productsEditModel->appendRow(item);
        return;
    }
    // The new item replaces the old one, which the model deletes. This has to precede the group
    // check, because removeProductFromGroups() reads the product's fan speed from the row in the
    // copy.
    m_productsEditModel->setItem(row, item);
    removeProductFromGroups(pid, holdTemp, lidType, panSize);
}

bool MenuManager::checkProductInGroups(int pid, int holdTemp, QString lidType, QString panSize,
                                       int fanSpeed)
{
    // Tells beforehand whether saving these values would take the product out of a group, and
    // changes nothing itself. One differing attribute in one group is enough for true.
    if (pid == 0)
        return false;
    for (int row = 0; row < m_groupsEditModel->rowCount(); ++row) {
        const QStandardItem* group = m_groupsEditModel->item(row);
        const QStringList members = group->data(RoleProductList).toStringList();
        for (const QString& member : members) {
            if (member.toLongLong() != pid)
                continue;
            // Lid type and pan size are compared as text, hold temperature and fan speed as
            // numbers. The fan speed counts here even on a cabinet without fans.
            if (holdTemp != group->data(RoleHoldTemp).toInt()
                || lidType != group->data(RoleLidType).toString()
                || panSize != group->data(RolePanSize).toString()
                || fanSpeed != group->data(RoleTargetFanSpeed).toInt())
                return true;
        }
    }
    return false;
}

// Both values are written together because the default is an index into this very list.
void MenuManager::storeMembers(int groupRow, const QStringList& members, int defaultIndex)
{
    QStandardItem* group = m_groupsEditModel->item(groupRow);
    group->setData(members, RoleProductList);
    group->setData(defaultIndex, RoleDefault);
}

void MenuManager::removeProductFromGroups(int pid, int holdTemp, QString lidType,
                                          QString panSize)
{
    if (pid == 0)
        return;
    // The fan speed is not a parameter, so the product's row has to exist and hold its new values
    // when this runs.
    const QVariant fan = rowValue(m_productsEditModel, getProductEditIndex(pid),
                                  RoleTargetFanSpeed, QVariant());
    for (int row = 0; row < m_groupsEditModel->rowCount(); ++row) {
        const QStandardItem* group = m_groupsEditModel->item(row);
        QStringList members = group->data(RoleProductList).toStringList();
        int j = 0;
        while (j < members.size() && members.at(j).toLongLong() != pid)
            ++j;
        if (j == members.size())
            continue;
        // Still the same in all four attributes, so the product stays a member of this group.
        if (holdTemp == group->data(RoleHoldTemp).toInt()
            && lidType == group->data(RoleLidType).toString()
            && panSize == group->data(RolePanSize).toString()
            && fan.toInt() == group->data(RoleTargetFanSpeed).toInt())
            continue;
        // Keeps the default on the same product when an earlier member goes. With members 5, 6, 7
        // and default index 2, removing 5 gives index 1, still product 7; removing 7 itself gives
        // index 0, product 5.
        int defaultIndex = group->data(RoleDefault).toInt();
        if (j < defaultIndex)
            --defaultIndex;
        else if (j == defaultIndex)
            defaultIndex = 0;
        members.removeAt(j);
        storeMembers(row, members, defaultIndex);
    }
}

void MenuManager::deleteProductFromEdit(int row)
{
    if (row < 0 || row >= m_productsEditModel->rowCount()) {
        qWarning() << "deleteProductFromEdit() row out of range:" << row;
        return;
    }
    const int id = m_productsEditModel->item(row)->data(RoleId).toInt();
    // A hold temperature of 0 with empty texts differs from a group that took real values from its
    // members, so the product drops out of it. This runs before the row is removed, because the
    // call still looks up the product's fan speed there.
    removeProductFromGroups(id, 0, QString(), QString());
    m_productsEditModel->removeRow(row);
}

int MenuManager::addNewEditGroup()
{
    // Takes the first id above kFirstGroupId that neither copy uses, so that a group never shares
    // an id with a product.
    int gid = kFirstGroupId + 1;
    while (hasId(m_productsEditModel, gid) || hasId(m_groupsEditModel, gid))
        ++gid;
    auto* item = new QStandardItem;
    item->setData(gid, RoleId);
    item->setData(gid, RoleGroupId);
    item->setData(QString(), RoleName);
    for (int role : { RoleHoldTime, RoleWarningTime, RoleHoldTemp, RoleProdTemp })
        item->setData(0, role);
    for (int role : { RoleLidType, RoleBottomType, RolePanSize })
        item->setData(QString(), role);
    item->setData(QStringList(), RoleProductList);
    // No default yet: the first member added sets it to 0, along with the attributes left at 0 or
    // empty here.
    item->setData(-1, RoleDefault);
    item->setData(0, RoleTargetFanSpeed);
    m_groupsEditModel->appendRow(item);
    // The caller needs this id for the groupEdit calls that follow, which find the group by id and
    // not by row.
    return gid;
}

int MenuManager::groupRowOrWarn(int gid, const char* caller) const
{
    const int row = rowOfId(m_groupsEditModel, gid);
    if (row < 0)
        qWarning() << caller << "no group with id" << gid;
    return row;
}

// A group's hold temperature, lid type, pan size and fan speed bind its members; a value
// the group does not have (0 or empty) binds nobody, and the fan speed binds only where
// fans run.
bool MenuManager::sharesGroupAttributes(const QStandardItem* product,
                                        const QStandardItem* group) const
{
    const int holdTemp = group->data(RoleHoldTemp).toInt();
    const QString lidType = group->data(RoleLidType).toString();
    // Compared as numbers, so "2" and "02" match here, though they would differ in the text
    // comparison of removeProductFromGroups().
    const int panSize = group->data(RolePanSize).toInt();
    const int fanSpeed = group->data(RoleTargetFanSpeed).toInt();
    return (holdTemp == 0 || product->data(RoleHoldTemp).toInt() == holdTemp)
        && (lidType.isEmpty() || product->data(RoleLidType).toString() == lidType)
        && (panSize == 0 || product->data(RolePanSize).toInt() == panSize)
        && (!m_cabinetHasFan || fanSpeed == 0
            || product->data(RoleTargetFanSpeed).toInt() == fanSpeed);
}

// Answers without a warning, so it can be asked for each product in a list. Refused are a full
// group, a product that is already a member and one that differs in a binding attribute; an empty
// group has nothing to compare and accepts the product.
bool MenuManager::groupEditTakesProduct(int gid, int productRow) const
{
    const int row = rowOfId(m_groupsEditModel, gid);
    if (row < 0 || productRow < 0 || productRow >= m_productsEditModel->rowCount())
        return false;
    const QStandardItem* product = m_productsEditModel->item(productRow);
    const QStandardItem* group = m_groupsEditModel->item(row);
    const QStringList members = group->data(RoleProductList).toStringList();
    const qint64 pid = product->data(RoleId).toLongLong();
    if (members.size() >= kMaxEditMembers)
        return false;
    for (const QString& member : members) {
        if (member.toLongLong() == pid)
            return false;
    }
    return members.isEmpty() || sharesGroupAttributes(product, group);
}

bool MenuManager::groupEditAddProduct(int gid, int productRow)
{
    const int row = groupRowOrWarn(gid, "groupEditAddProduct()");
    if (row < 0)
        return false;
    // Tested here as well, because the product's item is read before groupEditTakesProduct()
    // repeats the check.
    if (productRow < 0 || productRow >= m_productsEditModel->rowCount()) {
        qWarning() << "groupEditAddProduct() product row out of range:" << productRow;
        return false;
    }
    const QStandardItem* product = m_productsEditModel->item(productRow);
    const QString pid = product->data(RoleId).toString();
    if (!groupEditTakesProduct(gid, productRow)) {
        qWarning() << "groupEditAddProduct() refused: group" << gid << "does not take product"
                   << pid;
        return false;
    }
    QStandardItem* group = m_groupsEditModel->item(row);
    QStringList members = group->data(RoleProductList).toStringList();
    // Has to be noted before the append, since the list is no longer empty afterwards.
    const bool wasEmpty = members.isEmpty();
    members.append(pid);
    group->setData(members, RoleProductList);
    if (!wasEmpty)
        return true;
    // The first member sets what every later member must share.
    for (int role : { RoleHoldTemp, RoleLidType, RolePanSize, RoleTargetFanSpeed })
        group->setData(product->data(role), role);
    // Replaces the -1 of a new group, or an index left over from earlier members, with the member
    // just added.
    group->setData(0, RoleDefault);
    return true;
}

// Removes by position in the member list, not by product id. Once the last member is gone the
// group keeps its old attributes, but the next product added counts as a first member and
// overwrites them.
void MenuManager::groupEditRemoveProduct(int gid, int index)
{
    const int row = groupRowOrWarn(gid, "groupEditRemoveProduct()");
    if (row < 0)
        return;
    const QStandardItem* group = m_groupsEditModel->item(row);
    QStringList members = group->data(RoleProductList).toStringList();
    if (index < 0 || index >= members.size())
        return;
    int defaultIndex = group->data(RoleDefault).toInt();
    if (index < defaultIndex)
        --defaultIndex;
    else if (index == defaultIndex)
        defaultIndex = 0;
    members.removeAt(index);
    // Catches a stored default that was already too large. With three members and a default of 4,
    // removing member 0 gives 3, which lies beyond the two left, so 0 is stored.
    if (defaultIndex >= members.size())
        defaultIndex = 0;
    storeMembers(row, members, defaultIndex);
}

void MenuManager::groupEditSetDefaultProd(int gid, int prodIndex)
{
    const int row = groupRowOrWarn(gid, "groupEditSetDefaultProd()");
    if (row < 0)
        return;
    QStandardItem* group = m_groupsEditModel->item(row);
    const int count = group->data(RoleProductList).toStringList().size();
    // An index outside the list becomes 0, and so does any index while the group has no members.
    const int stored = (prodIndex < 0 || prodIndex >= count) ? 0 : prodIndex;
    group->setData(stored, RoleDefault);
    qDebug() << "Group Id = " << gid << ", default index = " << stored;
}

void MenuManager::saveGroupEdit(int gid, QString name, int defaultIndex)
{
    if (!editNameAccepted(name)) {
        qWarning() << "saveGroupEdit() refused: a group name may not contain \",\" or fill"
                   << "more than" << kMaxNameBytes << "bytes";
        return;
    }
    const int row = groupRowOrWarn(gid, "saveGroupEdit()");
    if (row < 0)
        return;
    QStandardItem* group = m_groupsEditModel->item(row);
    group->setData(name, RoleName);
    // Stored as given, so the caller has to pass an index into the member list. One outside it is
    // set to 0 at the next load, and the group's name then shows a leading "!".
    group->setData(defaultIndex, RoleDefault);
}

// The products file has no quoting, so a "," would split the line on the next load; a
// longer name would be cut in the packed record.
bool MenuManager::editNameAccepted(const QString& name) const
{
    // The limit counts UTF-8 bytes: a letter such as "é" takes two, so an accented name reaches it
    // with fewer characters.
    return !name.contains(QLatin1Char(',')) && name.toUtf8().size() <= kMaxNameBytes;
}

bool MenuManager::groupEditIsEmptyGroup(int row)
{
    if (row < 0 || row >= m_groupsEditModel->rowCount()) {
        qWarning() << "groupEditIsEmptyGroup() row out of range:" << row;
        return false;
    }
    return m_groupsEditModel->item(row)->data(RoleProductList).toStringList().isEmpty();
}

void MenuManager::deleteGroupFromEdit(int row)
{
    if (row < 0 || row >= m_groupsEditModel->rowCount()) {
        qWarning() << "deleteGroupFromEdit() row out of range:" << row;
        return;
    }
    // Removes the group alone. Its products stay in the product copy, and day-part bins that hold
    // its id are not touched here.
    m_groupsEditModel->removeRow(row);
}

// The settings store is a sibling under the hub; the catalogue only reads its IoT type.
bool MenuManager::iotTypeIsKivo() const
{
    // Depends on this object being a direct child of the hub and on the settings object being
    // named "configManager" beside it. If either is absent the answer is false, and the save is
    // then reported as for other types.
    const QObject* hub = parent();
    const QObject* settings =
        hub ? hub->findChild<QObject*>(QStringLiteral("configManager"), Qt::FindDirectChildrenOnly)
            : nullptr;
    return settings && settings->property("iotType").toString() == QLatin1String("KWO_KIVO");
}

void MenuManager::reportEditSave(bool result)
{
    // Both outcomes are reported, success and failure, with the time in whole seconds since the
    // epoch.
    if (!iotTypeIsKivo())
        emit notifyMenuUpdated(epochSecondsText(), 1, result);
}

// The catalogue's first row (the empty product, which the copies do not hold), then the
// products and the groups of the copies.
bool MenuManager::stageEditModel(FileBatch& files)
{
    // Products are written before groups, because loading a group looks up its first member among
    // the rows already read. The row pointers are only needed until stageProductsFile() has turned
    // them into text.
    QList<const QStandardItem*> rows;
    if (m_productsModel->rowCount() > 0)
        rows << m_productsModel->item(0);
    for (const RoleItemModel* model : { m_productsEditModel, m_groupsEditModel }) {
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->item(row);
    }
    return stageProductsFile(rows, files);
}

void MenuManager::applyEditModel()
{
    // Row 0 stays, as the copies do not hold it; the other rows give way to the copies. With 40
    // rows, rows 1 to 39 are removed.
    if (m_productsModel->rowCount() > 1)
        m_productsModel->removeRows(1, m_productsModel->rowCount() - 1);
    for (const RoleItemModel* model : { m_productsEditModel, m_groupsEditModel }) {
        // Copied and not moved, so the edit copies remain usable after the save.
        for (int row = 0; row < model->rowCount(); ++row)
            m_productsModel->appendRow(copyRow(model->item(row)));
    }
    qDebug() << "Menu File save complete";
    reportEditSave(true);
    // Reads back the file just committed, which rebuilds the rows from its text and emits the new
    // fingerprint. It therefore has to come after the commit.
    loadProductsMenu();
}

// Until the file is written the catalogue stays as it is and the copies keep the edits,
// so that the user can save again.
bool MenuManager::saveEditModel()
{
    FileBatch files;
    // The commit is tried only when staging succeeded. On either failure the main model has not
    // been touched, since applyEditModel() is the first step that changes it.
    if (!stageEditModel(files) || !files.commit()) {
        qWarning() << "Unable to Open File for saving!!!";
        reportEditSave(false);
        return false;
    }
    applyEditModel();
    return true;
}
