#ifndef BRISOLTPROXY_H
#define BRISOLTPROXY_H

#include "configurationtag.h"
#include "menudatafile.h"
#include "dayparttag.h"
#include "producttag.h"
#include "z5property.h"
#include "z5statemachine.h"

#include <QList>
#include <QString>
#include <QStringList>

class ConfigurationManager;
class DayPartManager;
class FileBatch;
class MenuManager;

// Finds menu data files (the automatic hand-over folder, the USB stick, the
// preloaded menus), checks them and hands each section to its owner.
class BrisoltProxy : public Z5StateMachine
{
    Q_OBJECT
    // The screens re-read these on every write, changed or not.
    Z5_PROPERTY_EMIT_ALWAYS(bool, zqImportFound)
    Z5_PROPERTY_EMIT_ALWAYS(QString, updateMenuTimeStamp)
    Z5_PROPERTY_EMIT_ALWAYS(QString, zqImportFilename)
    Z5_PROPERTY_EMIT_ALWAYS(QString, zqImportDir)
    Z5_PROPERTY_EMIT_ALWAYS(bool, upDirPossible)
    Z5_PROPERTY_EMIT_ALWAYS(QStringList, dirContent)
    Z5_PROPERTY_EMIT_ALWAYS(int, numOfFiles)

public:
    explicit BrisoltProxy(QObject* parent = nullptr);

    static QString usbDir() { return QStringLiteral("/media/usbstorage/"); }
    static QString preloadedDir() { return QStringLiteral("/root/preloadedMenus/"); }
    static QString autoImportDir() { return QStringLiteral("/root/updates/menu/"); }

    // The owners of the sections (not owned; any may be absent): the settings store, the
    // catalogue and the day parts. newConfigData, newProductsDataList and newDayPartData
    // announce each section as it is handed to its owner.
    void setHandOver(ConfigurationManager* settings, MenuManager* menu,
                     DayPartManager* dayParts);

public slots:
    void set_importSource(int sourceType);
    void getZqImportDirList();
    void importBrisoltFile(QString filePath);
    void exportBrisoltFile(QString filePath);
    void sortFileModel(QString value);

    void findZqFile_onEntry();
    void findZqFile_onExit();
    void doTheImport_onEntry();
    void doTheImport_onExit();
    void doneState_onEntry();
    void doneState_onExit();
    void nothingToDo_onEntry();
    void nothingToDo_onExit();

signals:
    void newConfigData(Configuration_t data);
    void newProductsDataList(QList<Product_t> list);
    void newDayPartData(DayPart_t data, int idx);
    void briSoltDataImported();
    void briSoltDataImportFailed();
    void importedMenu(QString value);
    void badHeaderCrc();
    void invalidFileVersion();
    void badConfigurationCrc();
    void badProductCrc();
    void badDaypartCrc();
    void doZqAutoImport();
    // Asks the primary to call its peer again (a roll call).
    void askForSlaveSignal();
    void noZqAutoImport();
    void doneImporting();

private:
    static QStringList listPlainFiles(const QString& boardDir);
    static QString firstLowerCaseJex(const QStringList& names);
    MenuManager* menuManager() const;
    void reportResult(bool result);
    void failImport();
    bool readMenuFile(const QString& path, QByteArray& bytes);
    bool reportChecks(const MenuDataFile::Outcome& outcome);
    bool stageHandOver(const MenuDataFile::Outcome& outcome, FileBatch& files);
    void handOver(const MenuDataFile::Outcome& outcome);

    bool m_autoImport = false;
    // The last automatic import failed in writing its files, not because of the file.
    bool m_couldNotStore = false;
    // The folder the import page chose; the automatic import borrows zqImportDir.
    QString m_chosenDir;
    ConfigurationManager* m_settings = nullptr;
    MenuManager* m_menu = nullptr;
    DayPartManager* m_dayParts = nullptr;
};

#endif // BRISOLTPROXY_H
