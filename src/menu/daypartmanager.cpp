/*
 * Holds the product id of each bin for the morning and the evening day part, in a table in force
 * (m_dayParts) and a copy under edit (m_dayPartsEdit). The day-part files fill the first,
 * dayPartEditInitialize() copies it into the second, and the edit calls change only that copy
 * until a save. Saving and importing share one order: stage the files in a FileBatch, commit it,
 * then apply to m_dayParts and announce. The stage and apply halves are separate so that a caller
 * can commit day parts together with its own files. In both tables a tray is found at zone *
 * m_traysPerZone + panIndex, and id 0 stands for an empty bin.
 */
#include "daypartmanager.h"

#include "dpeditproductinfo.h"
#include "filebatch.h"
#include "menumanager.h"
#include "sysroot.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

DayPartManager::DayPartManager(int numberOfZones, int traysPerZone, MenuManager* menu,
                               QObject* parent)
    : Z5StateMachine(parent)
    , m_menu(menu)
{
    m_numOfTrays = kBins;
    m_traysPerZone = traysPerZone;
    m_numberOfZones = numberOfZones;
    // The direct connection runs the notice inside the emit, so m_partOfDay already follows the
    // new day part when set_nextDayPart() returns.
    connect(this, &DayPartManager::nextDayPartChanged, this,
            &DayPartManager::buildNotifyDayPartChange, Qt::DirectConnection);

    // The edit grid lives as long as the program; nothing owns its items.
    for (QVariantList* grid : { &m_dayPartEdit0, &m_dayPartEdit1 }) {
        // The outer list is indexed by zone and each inner list by tray, which is how
        // get_zoneDPEditList() picks one zone's row.
        for (int zone = 0; zone < numberOfZones; ++zone) {
            QVariantList trays;
            for (int tray = 0; tray < traysPerZone; ++tray)
                trays.append(QVariant::fromValue<QObject*>(new DPEditProductInfo(nullptr)));
            grid->append(QVariant(trays));
        }
    }
}

void DayPartManager::set_productLocationMap(const int* map, int size)
{
    // Only the pointer is kept, so the caller's table must stay valid until another map or null is
    // set. Null makes importedRow() take the bins in order.
    m_productLocationMap = map;
    m_productLocationMapSize = map ? size : 0;
}

void DayPartManager::set_nextDayPart(int value)
{
    if (value != PARTDAY_MORNING && value != PARTDAY_EVENING) {
        qWarning() << "DayPartManager: no such day part:" << value;
        return;
    }
    if (m_nextDayPart == value)
        return;
    m_nextDayPart = value;
    emit nextDayPartChanged(m_nextDayPart);
}

void DayPartManager::set_numOfTrays(int value)
{
    // The upper bound keeps lookups, which check a bin against m_numOfTrays, inside rows of kBins
    // entries. Zero is accepted, and every lookup then returns 0.
    if (value < 0 || value > kBins) {
        qWarning() << "DayPartManager: number of trays out of range:" << value;
        return;
    }
    if (m_numOfTrays == value)
        return;
    m_numOfTrays = value;
    emit numOfTraysChanged(m_numOfTrays);
}

QString DayPartManager::dayPartFileName(int dp)
{
    return dp == PARTDAY_MORNING ? QStringLiteral("morningDayPart.txt")
                                 : QStringLiteral("eveningDayPart.txt");
}

// ---- files ----

void DayPartManager::readDayPartFile(QString dayPartFilename, int j)
{
    QString path = dayPartFilePath(dayPartFilename);
    // A missing or empty file is replaced by the resource of the same name built into the program.
    const QFileInfo info(path);
    if (!info.exists() || info.size() == 0)
        path = QStringLiteral(":/") + dayPartFilename;
    if (j != PARTDAY_MORNING && j != PARTDAY_EVENING) {
        qWarning() << "DayPartManager: readDayPartFile error bad day part index";
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().nospace() << "Unable to Open File: \"" << path << "\" DayPart file doesn't exist!";
        return;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1String("//")))
            continue;
        // Every line that is no comment fills the row from bin 0 again, so a later line overwrites
        // an earlier one: "5,7" followed by "9" leaves 9,7. A field that is no number ends its
        // line, and bins that no line reaches keep the ids they had.
        const QStringList fields = line.split(QLatin1Char(','));
        for (int i = 0; i < fields.size() && i < kBins; ++i) {
            bool ok = false;
            const int id = fields.at(i).toInt(&ok, 10);
            if (!ok)
                break;
            m_dayParts[j][i] = id;
        }
    }
    file.close();
}

void DayPartManager::readDayPartFiles()
{
    readDayPartFile(dayPartFileName(PARTDAY_MORNING), PARTDAY_MORNING);
    readDayPartFile(dayPartFileName(PARTDAY_EVENING), PARTDAY_EVENING);
    emit newDayPartDefinition(m_nextDayPart);
}

void DayPartManager::saveDayPartFile(QString dayPartFilename, QString content)
{
    // Writes the text as given and leaves both tables alone. The caller is not told whether it was
    // stored.
    FileBatch files;
    if (stageDayPartFile(dayPartFilename, content, files))
        files.commit();
}

QString DayPartManager::dayPartFilePath(const QString& dayPartFilename)
{
    return Sysroot::path(QStringLiteral("/root/") + dayPartFilename);
}

// The backup keeps the first version ever replaced.
bool DayPartManager::stageDayPartFile(const QString& dayPartFilename, const QString& content,
                                      FileBatch& files)
{
    const QString path = dayPartFilePath(dayPartFilename);
    if (files.stage(path, content.toUtf8(), FileBatch::KeepFirstBackup))
        return true;
    qWarning() << "Unable to Open File !!!" << path;
    return false;
}

QString DayPartManager::tableText(const qint32* row, int count) const
{
    // Bins from m_numOfTrays on are written as 0 whatever the row holds: with three trays and a
    // count of 4, the row 5,7,9,8 becomes "5,7,9,0".
    QStringList numbers;
    for (int k = 0; k < count; ++k)
        numbers << QString::number(k < m_numOfTrays ? row[k] : 0);
    return numbers.join(QLatin1Char(','));
}

// ---- lookups ----

int DayPartManager::getProdIdOnBin(int dp, int bin)
{
    // A bad day part does not return at once, so that a bad bin in the same call is logged too.
    const bool dpOk = dp == PARTDAY_MORNING || dp == PARTDAY_EVENING;
    if (!dpOk)
        qWarning() << "getProdIdOnBin() dp out of range: " << dp;
    if (bin < 0 || bin >= m_numOfTrays) {
        qWarning() << "getProdIdOnBin() bin out of range: " << bin;
        return 0;
    }
    return dpOk ? m_dayParts[dp][bin] : 0;
}

// Logs every argument out of range; true when the position lies inside the table.
bool DayPartManager::validPosition(const char* caller, int dayPart, int zone,
                                   int panIndex) const
{
    bool ok = true;
    if (dayPart != PARTDAY_MORNING && dayPart != PARTDAY_EVENING) {
        qWarning() << caller << "dayPart out of range:" << dayPart;
        ok = false;
    }
    if (zone < 0 || zone >= m_numberOfZones) {
        qWarning() << caller << "zone out of range:" << zone;
        ok = false;
    }
    if (panIndex < 0 || panIndex >= m_traysPerZone) {
        qWarning() << caller << "panIndex out of range:" << panIndex;
        return false;
    }
    // Zone and tray can each be in range and still lie past the trays in use: with 5 trays per
    // zone, zone 2 and tray 4 give bin 14, which needs m_numOfTrays of at least 15. This case is
    // refused without a log line.
    return ok && zone * m_traysPerZone + panIndex < m_numOfTrays;
}

int DayPartManager::dayPartGetProductId(int dayPart, int zone, int panIndex)
{
    // A refused position gives 0, which the caller cannot tell from an empty bin.
    if (!validPosition("DayPartManager::dayPartGetProductId()", dayPart, zone, panIndex))
        return 0;
    return m_dayParts[dayPart][zone * m_traysPerZone + panIndex];
}

int DayPartManager::dayPartEditGetProductId(int dayPart, int zone, int panIndex)
{
    if (!validPosition("DayPartManager::dayPartEditGetProductId()", dayPart, zone, panIndex))
        return 0;
    return m_dayPartsEdit[dayPart][zone * m_traysPerZone + panIndex];
}

// ---- the edit table ----

// A zone's assignments stay packed towards its first tray: the trays behind the
// removed one move up one place.
void DayPartManager::removeEditEntry(int dayPart, int zone, int panIndex)
{
    // With 4 trays per zone, zone 1 covers bins 4 to 7. If they hold 11,12,13,0, removing tray 1
    // leaves 11,13,0,0. The shift runs to the zone's last tray without looking at m_numOfTrays, so
    // callers must first make sure that the whole zone fits into kBins.
    const int first = zone * m_traysPerZone;
    const int last = first + m_traysPerZone - 1;
    for (int k = first + panIndex + 1; k <= last; ++k)
        m_dayPartsEdit[dayPart][k - 1] = m_dayPartsEdit[dayPart][k];
    m_dayPartsEdit[dayPart][last] = 0;
}

void DayPartManager::dayPartEditSetProductId(int dayPart, int zone, int panIndex, int prodId)
{
    if (!validPosition("DayPartManager::dayPartEditSetProductId()", dayPart, zone, panIndex))
        return;
    // A zone that reaches past the table (a bad geometry) is never shifted.
    if ((zone + 1) * m_traysPerZone > kBins) {
        qWarning() << "DayPartManager::dayPartEditSetProductId() zone past the table:" << zone;
        return;
    }
    // An id overwrites that one tray and moves no other. Id 0 is a removal and shifts the trays
    // behind it.
    if (prodId != 0)
        m_dayPartsEdit[dayPart][zone * m_traysPerZone + panIndex] = prodId;
    else
        removeEditEntry(dayPart, zone, panIndex);
}

void DayPartManager::deleteProductGroupFromDayParts(int pgid)
{
    for (int dp : { PARTDAY_MORNING, PARTDAY_EVENING }) {
        // The loop ends at the first zone that does not fit into the table whole, because
        // removeEditEntry() would shift past its end.
        for (int zone = 0; zone < m_numberOfZones && (zone + 1) * m_traysPerZone <= kBins;
             ++zone) {
            // From the last tray backwards, so repeated ids in one zone all go.
            for (int tray = m_traysPerZone - 1; tray >= 0; --tray) {
                // Going forwards, 7,7,3 would keep a 7: removing tray 0 moves the second 7 into a
                // place already passed.
                if (m_dayPartsEdit[dp][zone * m_traysPerZone + tray] == pgid)
                    removeEditEntry(dp, zone, tray);
            }
        }
    }
}

void DayPartManager::dayPartEditInitialize()
{
    // Edits not yet saved are lost here.
    for (int dp : { PARTDAY_MORNING, PARTDAY_EVENING }) {
        for (int k = 0; k < kBins; ++k)
            m_dayPartsEdit[dp][k] = m_dayParts[dp][k];
    }
}

bool DayPartManager::stageEditSave(FileBatch& files)
{
    // Leaves at the first file that cannot be staged. The caller must then not commit the batch,
    // or one day part would be stored without the other.
    for (int dp : { PARTDAY_MORNING, PARTDAY_EVENING }) {
        if (!stageDayPartFile(dayPartFileName(dp), tableText(m_dayPartsEdit[dp], kBins), files))
            return false;
    }
    return true;
}

void DayPartManager::applyEditSave()
{
    // To be called only after the commit, so that the table in force matches the files. Both day
    // parts are copied before the signal goes out, so a receiver that reads either one gets the
    // new ids.
    for (int dp : { PARTDAY_MORNING, PARTDAY_EVENING }) {
        for (int k = 0; k < kBins; ++k)
            m_dayParts[dp][k] = m_dayPartsEdit[dp][k];
    }
    for (int dp : { PARTDAY_MORNING, PARTDAY_EVENING }) {
        if (dp == m_nextDayPart)
            emit newDayPartDefinition(dp);
    }
}

bool DayPartManager::dayPartEditSave()
{
    FileBatch files;
    // On failure both tables stay as they were, so the edits are still there for another try.
    if (!stageEditSave(files) || !files.commit())
        return false;
    applyEditSave();
    return true;
}

// The products and both day parts go together: day parts that name products the products
// file does not hold, or the other way round, are never left behind.
bool DayPartManager::saveCookbookEdits()
{
    FileBatch files;
    // One batch carries all the files, and the first step that fails skips those after it, the
    // commit included.
    if ((m_menu && !m_menu->stageEditModel(files)) || !stageEditSave(files) || !files.commit()) {
        qWarning() << "Cookbook changes not saved; the menu stays as it was";
        if (m_menu)
            m_menu->reportEditSave(false);
        return false;
    }
    // The products are applied first, so that newDayPartDefinition goes out only after
    // applyEditModel() has run.
    if (m_menu)
        m_menu->applyEditModel();
    applyEditSave();
    return true;
}

// ---- day-part changes ----

void DayPartManager::loadDefaultDayPart()
{
    // Set directly, because set_nextDayPart() stays silent when morning is already chosen. Here
    // the signal, and with it the notice, goes out every time.
    m_nextDayPart = PARTDAY_MORNING;
    emit nextDayPartChanged(m_nextDayPart);
}

void DayPartManager::buildNotifyDayPartChange(int dp)
{
    const QString evening = QStringLiteral("evening/lunch");
    const QString morning = QStringLiteral("morning");
    // Read before set_partOfDay() below replaces it, otherwise both names in the notice would be
    // the new one.
    const QString previous = m_partOfDay != 0 ? evening : morning;
    const QString next = dp != 0 ? evening : morning;
    const QString timeStamp = QString::number(QDateTime::currentMSecsSinceEpoch() / 1000);
    emit notifyDayPartChange(timeStamp, previous, next);
    // From now on the cabinet runs `dp`: the next notice and the cloud events name it.
    if (dp == PARTDAY_MORNING || dp == PARTDAY_EVENING)
        set_partOfDay(dp);
}

// ---- the edit grid ----

QVariantList DayPartManager::get_zoneDPEditList(int dp, int zn)
{
    // A bad day part selects the second grid here, only to be refused by the next check. The list
    // returned holds pointers to the grid's own items, so changes made through them show in the
    // grid.
    const QVariantList& grid = dp == PARTDAY_MORNING ? m_dayPartEdit0 : m_dayPartEdit1;
    if ((dp != PARTDAY_MORNING && dp != PARTDAY_EVENING) || zn < 0 || zn >= grid.size()) {
        qWarning() << "get_zoneDPEditList() out of range:" << dp << zn;
        return {};
    }
    return grid.at(zn).toList();
}

QVariantList DayPartManager::get_dayPartEdit0Model()
{
    return m_dayPartEdit0;
}

QVariantList DayPartManager::get_dayPartEdit1Model()
{
    return m_dayPartEdit1;
}

// ---- a day part of a menu data file ----

// Bin k takes the record's id at the position the cabinet's product-location table gives.
void DayPartManager::importedRow(const DayPart_t& data, qint32* row, bool warn) const
{
    if (!m_productLocationMap && warn)
        qWarning() << "processBrisoltDayPart() no product-location table; bins taken in order";
    // Clearing the whole row first leaves 0 in bins past m_numOfTrays and in those without a
    // usable position.
    for (int k = 0; k < kBins; ++k)
        row[k] = 0;
    for (int k = 0; k < m_numOfTrays; ++k) {
        int position = k;
        // With the map 3,0 bin 0 takes ids[3] and bin 1 takes ids[0]. Bin 2 lies past the map,
        // gets position -1 and stays 0.
        if (m_productLocationMap)
            position = k < m_productLocationMapSize ? m_productLocationMap[k] : -1;
        if (position >= 0 && position < kBins)
            row[k] = data.ids[position];
        else if (warn)
            qWarning() << "processBrisoltDayPart() no record position for bin" << k;
    }
}

bool DayPartManager::stageBrisoltDayPart(const DayPart_t& data, int idx, FileBatch& files)
{
    if (idx != PARTDAY_MORNING && idx != PARTDAY_EVENING) {
        qWarning() << "processBrisoltDayPart() bad day part index:" << idx;
        return false;
    }
    // The row is built aside, so m_dayParts stays unchanged if staging or the commit fails.
    qint32 row[kBins];
    importedRow(data, row, true);
    const QString text = tableText(row, m_numOfTrays) + QLatin1Char('\n');
    qDebug().nospace() << "Imported day part: " << idx << " \"" << text << "\"";
    return stageDayPartFile(dayPartFileName(idx), text, files);
}

void DayPartManager::applyBrisoltDayPart(const DayPart_t& data, int idx)
{
    if (idx != PARTDAY_MORNING && idx != PARTDAY_EVENING)
        return;
    // Builds the row from the record again, so the map and m_numOfTrays must be the same as when
    // it was staged. Warnings are off because staging has already given them.
    importedRow(data, m_dayParts[idx], false);
    // Sent only once the batch is committed, since the signal names the file and not its content.
    // The path is the one on the board, not passed through Sysroot::path().
    emit sendDayPartsFileViaCanbus(QStringLiteral("/root/") + dayPartFileName(idx),
                                   idx == 0 ? 13 : 14);
    if (idx == m_nextDayPart)
        emit newDayPartDefinition(idx);
}

bool DayPartManager::processBrisoltDayPart(DayPart_t data, int idx)
{
    // Stores one day part in a batch of its own. A menu import stages both with its other files
    // instead and applies them after the shared commit.
    FileBatch files;
    if (!stageBrisoltDayPart(data, idx, files) || !files.commit())
        return false;
    applyBrisoltDayPart(data, idx);
    return true;
}
