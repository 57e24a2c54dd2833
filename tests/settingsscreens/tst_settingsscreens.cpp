// The date page, the cabinet names page, the cabinet count badge, the files page and the
// platform dialog, each loaded from the resource bundle (tst_*.qml beside this file)
// against small fakes of the hub and the managers, every call they make logged in order.

#include "settingsfakes.h"
#include "common/quicktestsetup.h"

#include <QtQuickTest>

#include <memory>

// Owns the fakes and puts them before the QML tests. makeFakes() has to run before publish(),
// which hands out the pointers it created.
class SettingsScreensSetup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void makeFakes(CallLog* log) override
    {
        m_cabinet = std::make_unique<FakeCabinetManager>(log);
        m_config = std::make_unique<FakeConfigManager>(log);
        m_network = std::make_unique<FakeJexNetwork>();
        m_wifi = std::make_unique<FakeWifiMonitor>(log);
        m_errors = std::make_unique<FakeErrorController>(log);
        m_platform = std::make_unique<FakePlatformInfo>(log);
        // The zones model needs the role names the QML delegates read, given here as a map from
        // role number to name.
        m_zones = std::make_unique<RoleItemModel>(
            QHash<int, QByteArray>{ { Qt::UserRole + 1, "timeZoneId" },
                                    { Qt::UserRole + 2, "name" } });
        // Both roles carry the same text, so a row's id and its shown name are equal. The model
        // owns the appended items.
        for (const QString& name : FakeConfigManager::zoneNames()) {
            auto* item = new QStandardItem;
            item->setData(name, Qt::UserRole + 1);
            item->setData(name, Qt::UserRole + 2);
            m_zones->appendRow(item);
        }
    }

    void publish(QQmlContext* context) override
    {
        // The context gets plain pointers and ownership stays with the members below, so the fakes
        // must live as long as the QML that uses them. The names are the ones the screens look up.
        context->setContextProperty(QStringLiteral("cabinetManager"), m_cabinet.get());
        context->setContextProperty(QStringLiteral("configManager"), m_config.get());
        context->setContextProperty(QStringLiteral("timeZonesModel"), m_zones.get());
        context->setContextProperty(QStringLiteral("jexnm"), m_network.get());
        // This model is part of m_network and goes away with it.
        context->setContextProperty(QStringLiteral("jexnm_namesModel"), m_network->namesModel());
        context->setContextProperty(QStringLiteral("wifiMon"), m_wifi.get());
        context->setContextProperty(QStringLiteral("jexErrorController"), m_errors.get());
        context->setContextProperty(QStringLiteral("platformInfo"), m_platform.get());
    }

private:
    std::unique_ptr<FakeCabinetManager> m_cabinet;
    std::unique_ptr<FakeConfigManager> m_config;
    std::unique_ptr<FakeJexNetwork> m_network;
    std::unique_ptr<FakeWifiMonitor> m_wifi;
    std::unique_ptr<FakeErrorController> m_errors;
    std::unique_ptr<FakePlatformInfo> m_platform;
    std::unique_ptr<RoleItemModel> m_zones;
};

// Expands to main(), which runs the QML tests with an instance of the setup class.
QUICK_TEST_MAIN_WITH_SETUP(settingsscreens, SettingsScreensSetup)

#include "tst_settingsscreens.moc"
