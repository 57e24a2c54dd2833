// The tray bars, zone views, the press-and-go grid and the day-part chooser, loaded from
// the resource bundle offscreen. The trays and zones are QML fakes (FakeTray.qml,
// FakeZone.qml) that record what the views call; the context objects the views read are
// the small fakes below, the translator is the real one.
#include "app/qmlenumholders.h"
#include "common/qmlwarnings.h"
#include "traybarsc.h"
#include "translator.h"
#include "z5property.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml>
#include <QtQuickTest>

namespace {

class FakeCabinetManager : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(bool, mirrorDisplay)
    Z5_PROPERTY(bool, orientationPortrait)
    Z5_PROPERTY(int, zonesPerRow)
    Z5_PROPERTY(int, numberOfRows)
    Z5_PROPERTY(bool, nfcEnabled)
    Z5_PROPERTY(int, zoneViewType)
    Z5_PROPERTY(bool, pressGoBannerEnable)
    Z5_PROPERTY(int, pressGoDockPosition)
    Z5_PROPERTY(bool, uiDebug)
    Z5_PROPERTY(QVariantList, zonesModelList)
    // What getUiTrayHeight() answers.
    Z5_PROPERTY(int, trayHeight)

public:
    FakeCabinetManager()
    {
        reset();
    }

    Q_INVOKABLE int getUiTrayHeight() const { return m_trayHeight; }

    // Back to a landscape single-zone-per-row primary with the dock on the left.
    Q_INVOKABLE void reset()
    {
        set_mirrorDisplay(false);
        set_orientationPortrait(false);
        set_zonesPerRow(1);
        set_numberOfRows(2);
        set_nfcEnabled(false);
        set_zoneViewType(0);
        set_pressGoBannerEnable(false);
        set_pressGoDockPosition(0);
        set_uiDebug(false);
        set_zonesModelList(QVariantList());
        set_trayHeight(140);
    }
};

class FakeConfigManager : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(int, labelFontSize)
    Z5_PROPERTY(bool, splitViewEnabled)
    Z5_PROPERTY(bool, groupDotsEnabled)

public:
    FakeConfigManager()
    {
        reset();
    }

    Q_INVOKABLE void reset()
    {
        set_labelFontSize(18);
        set_splitViewEnabled(false);
        set_groupDotsEnabled(false);
    }
};

// The catalogue as far as the views look into it: names by id and the members of groups.
class FakeMenuManager : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(QVariantMap, names)
    Z5_PROPERTY(QVariantMap, groups)

public:
    Q_INVOKABLE QVariant getProductName(int id)
    {
        return m_names.value(QString::number(id), QString());
    }

    Q_INVOKABLE QVariant getProductGroupPList(int groupId)
    {
        return m_groups.value(QString::number(groupId), QStringList());
    }
};

class FakeDaypartManager : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(int, nextDayPart)
};

QtMessageHandler g_previousHandler = nullptr;

void logAndForward(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    collectWarnings(type, context, text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// The warnings logged during one test (a missing image included): init() starts the log,
// cleanup() takes it and expects it empty. The test log installs its own message handler
// for every test case, so the collector is put in front of it per test.
class WarningLog : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void start()
    {
        m_lines.clear();
        if (g_warnings)
            return;
        g_warnings = &m_lines;
        g_previousHandler = qInstallMessageHandler(logAndForward);
    }

    Q_INVOKABLE QStringList take()
    {
        if (g_warnings) {
            qInstallMessageHandler(g_previousHandler);
            g_previousHandler = nullptr;
            g_warnings = nullptr;
        }
        QStringList found;
        found.swap(m_lines);
        return found;
    }

private:
    QStringList m_lines;
};

// Real trays (no zone, menu or day parts behind them, machine not started) for the
// tests that check the views against the class itself rather than a fake.
class RealTrays : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE QObject* make(int bin)
    {
        auto* tray = new TrayBarSc(nullptr, nullptr, nullptr, bin);
        tray->setParent(this);
        return tray;
    }

    Q_INVOKABLE void clear()
    {
        qDeleteAll(findChildren<TrayBarSc*>(QString(), Qt::FindDirectChildrenOnly));
    }
};

} // namespace

class GridSetup : public QObject
{
    Q_OBJECT

    FakeCabinetManager m_cabinet;
    FakeConfigManager m_config;
    FakeMenuManager m_menu;
    FakeDaypartManager m_dayParts;
    WarningLog m_warnings;
    RealTrays m_realTrays;
    Translator* m_translator = nullptr;

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        qmlRegisterUncreatableType<TrayBarSc>("TrayBarSc", 1, 0, "TrayBarSc",
                                              QStringLiteral("enumerations only"));
        registerMainQmlEnumHolders();
        m_translator = new Translator(engine);
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("cabinetManager"), &m_cabinet);
        context->setContextProperty(QStringLiteral("configManager"), &m_config);
        context->setContextProperty(QStringLiteral("menuManager"), &m_menu);
        context->setContextProperty(QStringLiteral("daypartManager"), &m_dayParts);
        context->setContextProperty(QStringLiteral("tro"), m_translator);
        context->setContextProperty(QStringLiteral("warningLog"), &m_warnings);
        context->setContextProperty(QStringLiteral("realTrays"), &m_realTrays);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_grid, GridSetup)

#include "tst_grid.moc"
