#ifndef DIALOGFAKES_H
#define DIALOGFAKES_H

#include "z5property.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// The few members of the hub that the home screen and the dialogs read, with a count
// of the screenshots asked for.
class FakeCabinetManager : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(bool, activelyHolding)
    Z5_PROPERTY(bool, uiDebug)
    Z5_PROPERTY(bool, orientationPortrait)
    Z5_PROPERTY(int, screenShotCalls)

public slots:
    void screenShot() { set_screenShotCalls(m_screenShotCalls + 1); }

signals:
    // The service tool's page requests and the other controller's settings answer, which
    // the pages on the home screen follow.
    void systemInfoTestStart();
    void configSettingsUpdated();
    void screenshotsExported();
    void noScreenShotsToExport();
};

// The menu importer's result signals and the name of the file last imported; the
// tests emit the signals from QML.
class FakeBrisoltProxy : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(QString, zqImportFilename)
    Z5_PROPERTY(QStringList, dirContent)

public slots:
    void importBrisoltFile(QString) {}

signals:
    void briSoltDataImported();
    void invalidFileVersion();
    void briSoltDataImportFailed();
};

// The cookbook's two initialisers the home screen calls before opening it.
class FakeDayPartManager : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(int, editInitializeCalls)

public slots:
    void dayPartEditInitialize() { set_editInitializeCalls(m_editInitializeCalls + 1); }
};

class FakeMenuManager : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(int, editModelsCalls)

public slots:
    void initializeEditDataModels() { set_editModelsCalls(m_editModelsCalls + 1); }
};

// The settings store's application settings (none saved: every key answers its
// default) and its colour value, for the skin editor and the number dialog.
class FakeConfigManager : public QObject
{
    Q_OBJECT
    // What the Preferences page shows when the settings pager opens.
    Z5_PROPERTY(bool, useFirstEnabled)
    Z5_PROPERTY(bool, splitViewEnabled)
    Z5_PROPERTY(bool, groupDotsEnabled)
    Z5_PROPERTY(bool, individualDPEnabled)
    Z5_PROPERTY(int, labelFontSize)
    Z5_PROPERTY(int, soundLevel)

signals:
    void newConfigImported();

public slots:
    QVariant value(QString, QVariant defaultValue) { return defaultValue; }
    void setValue(QString, QVariant) {}
    void saveConfigFile() {}
    double colorGetLumF(QString colour) { return QColor(colour).valueF(); }
};

#endif // DIALOGFAKES_H
