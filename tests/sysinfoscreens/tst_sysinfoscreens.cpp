// The System Information page, the serial and model number dialog, the skin editor and
// its colour dialog, each loaded from the resource bundle (tst_*.qml beside this file)
// against small fakes of the hub and the settings store, every call logged in order.

#include "sysinfofakes.h"
#include "common/quicktestsetup.h"

#include <QtQuickTest>

#include <memory>

class SysInfoScreensSetup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void makeFakes(CallLog* log) override
    {
        m_cabinet = std::make_unique<SysInfoFakeCabinet>(log);
        m_config = std::make_unique<SysInfoFakeConfig>(log);
    }

    void publish(QQmlContext* context) override
    {
        context->setContextProperty(QStringLiteral("cabinetManager"), m_cabinet.get());
        context->setContextProperty(QStringLiteral("configManager"), m_config.get());
    }

private:
    std::unique_ptr<SysInfoFakeCabinet> m_cabinet;
    std::unique_ptr<SysInfoFakeConfig> m_config;
};

QUICK_TEST_MAIN_WITH_SETUP(sysinfoscreens, SysInfoScreensSetup)

#include "tst_sysinfoscreens.moc"
