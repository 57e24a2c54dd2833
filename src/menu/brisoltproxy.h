#ifndef BRISOLTPROXY_H
#define BRISOLTPROXY_H

#include "configurationtag.h"
#include "dayparttag.h"
#include "producttag.h"
#include "z5property.h"
#include "z5statemachine.h"

#include <QList>
#include <QString>
#include <QStringList>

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
    void noZqAutoImport();
    void doneImporting();
};

#endif // BRISOLTPROXY_H
