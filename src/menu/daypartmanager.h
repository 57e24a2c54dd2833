#ifndef DAYPARTMANAGER_H
#define DAYPARTMANAGER_H

#include "dayparttag.h"
#include "z5property.h"
#include "z5statemachine.h"

#include <QString>
#include <QVariantList>

class FileBatch;
class MenuManager;

// The two day-part bin tables (live and cookbook copy), their files, and the day
// part the cabinet is to run next. A state machine by descent only: no states.
class DayPartManager : public Z5StateMachine
{
    Q_OBJECT
    Z5_PROPERTY(int, partOfDay)
    // Only day parts 0 and 1 exist; other values are refused.
    Z5_PROPERTY_CUSTOM_SET(int, nextDayPart)
    Z5_PROPERTY(bool, singleCol)
    // Bounds every table access, so it never exceeds the 20 bins of a table row.
    Z5_PROPERTY_CUSTOM_SET(int, numOfTrays)
    Z5_PROPERTY(int, traysPerZone)
    Z5_PROPERTY(int, numberOfZones)
    Q_PROPERTY(QVariantList dayPartEdit0 READ get_dayPartEdit0Model NOTIFY dayPartEdit0Changed)
    Q_PROPERTY(QVariantList dayPartEdit1 READ get_dayPartEdit1Model NOTIFY dayPartEdit1Changed)

public:
    enum PartOfDayEnum {
        PARTDAY_UNDEFINED = -1,
        PARTDAY_MORNING = 0,
        PARTDAY_EVENING = 1,
    };
    Q_ENUM(PartOfDayEnum)

    static constexpr int kRows = 5;
    static constexpr int kBins = 20;

    DayPartManager(int numberOfZones, int traysPerZone, MenuManager* menu,
                   QObject* parent = nullptr);

    // The cabinet's product-location table (bin -> position in a menu data file's
    // day-part record); not owned, lives for the whole run. `size` bounds the bins it
    // covers.
    void set_productLocationMap(const int* map, int size = kBins);

    // The two halves of the writers, for a change that spans several files: the new files
    // go into `files`; the apply step, once every file of the change is in place, makes
    // the tables live and announces them.
    bool stageBrisoltDayPart(const DayPart_t& data, int idx, FileBatch& files);
    void applyBrisoltDayPart(const DayPart_t& data, int idx);
    bool stageEditSave(FileBatch& files);
    void applyEditSave();

public slots:
    void readDayPartFile(QString dayPartFilename, int j);
    void readDayPartFiles();
    void saveDayPartFile(QString dayPartFilename, QString content);
    int getProdIdOnBin(int dp, int bin);
    int dayPartGetProductId(int dayPart, int zone, int panIndex);
    int dayPartEditGetProductId(int dayPart, int zone, int panIndex);
    void dayPartEditSetProductId(int dayPart, int zone, int panIndex, int prodId);
    void deleteProductGroupFromDayParts(int pgid);
    void dayPartEditInitialize();
    // Makes the edit table live and writes both files; false, with files and live table
    // as they were, when they could not be written.
    bool dayPartEditSave();
    // The cookbook's save: the catalogue's edit copies and both day parts, written
    // together or not at all (then the copies and the edit table keep the edits).
    bool saveCookbookEdits();
    void loadDefaultDayPart();
    void buildNotifyDayPartChange(int dp);
    QVariantList get_zoneDPEditList(int dp, int zn);
    QVariantList get_dayPartEdit0Model();
    QVariantList get_dayPartEdit1Model();
    bool processBrisoltDayPart(DayPart_t data, int idx);

signals:
    void newDayPartDefinition(int dpNumber);
    void notifyDayPartChange(QString timeStamp, QString prevDaypart, QString newDaypart);
    void sendDayPartsFileViaCanbus(QString filePath, int fileTxfrId);
    void dayPartEdit0Changed();
    void dayPartEdit1Changed();

private:
    static QString dayPartFileName(int dp);
    static QString dayPartFilePath(const QString& dayPartFilename);
    bool stageDayPartFile(const QString& dayPartFilename, const QString& content,
                          FileBatch& files);
    void importedRow(const DayPart_t& data, qint32* row, bool warn) const;
    bool validPosition(const char* caller, int dayPart, int zone, int panIndex) const;
    void removeEditEntry(int dayPart, int zone, int panIndex);
    QString tableText(const qint32* row, int count) const;

    MenuManager* m_menu;
    const int* m_productLocationMap = nullptr;
    int m_productLocationMapSize = 0;
    qint32 m_dayParts[kRows][kBins] = {};
    qint32 m_dayPartsEdit[kRows][kBins] = {};
    QVariantList m_dayPartEdit0;
    QVariantList m_dayPartEdit1;
};

#endif // DAYPARTMANAGER_H
