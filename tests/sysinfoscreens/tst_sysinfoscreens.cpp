// The System Information page, the serial and model number dialog, the skin editor and
// its colour dialog, each loaded from the resource bundle (tst_*.qml beside this file)
// against small fakes of the hub and the settings store, every call logged in order.

#include "sysinfofakes.h"
#include "translator.h"
#include "virtualkeyinput.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

class SysInfoScreensSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        m_translator = std::make_unique<Translator>(nullptr);
        // Without a parent it posts its key events to the focused window.
        m_keys = std::make_unique<VirtualKeyInput>(nullptr);
        m_log = std::make_unique<CallLog>();
        m_cabinet = std::make_unique<SysInfoFakeCabinet>(m_log.get());
        m_config = std::make_unique<SysInfoFakeConfig>(m_log.get());
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("tro"), m_translator.get());
        context->setContextProperty(QStringLiteral("vki"), m_keys.get());
        context->setContextProperty(QStringLiteral("callLog"), m_log.get());
        context->setContextProperty(QStringLiteral("cabinetManager"), m_cabinet.get());
        context->setContextProperty(QStringLiteral("configManager"), m_config.get());
    }

    void cleanupTestCase()
    {
        m_keys.reset();
    }

private:
    std::unique_ptr<Translator> m_translator;
    std::unique_ptr<VirtualKeyInput> m_keys;
    std::unique_ptr<CallLog> m_log;
    std::unique_ptr<SysInfoFakeCabinet> m_cabinet;
    std::unique_ptr<SysInfoFakeConfig> m_config;
};

QUICK_TEST_MAIN_WITH_SETUP(sysinfoscreens, SysInfoScreensSetup)

#include "tst_sysinfoscreens.moc"
