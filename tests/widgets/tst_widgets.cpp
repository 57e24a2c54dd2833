#include "translator.h"
#include "virtualkeyinput.h"
#include "z5property.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

namespace {

// The two hub properties the widgets read.
class FakeCabinetManager : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(bool, uiDebug)
    Z5_PROPERTY(bool, orientationPortrait)
};

} // namespace

// Publishes what the widgets use: a real key injector without a view (it types into the
// test window, which has the focus) and a real translator.
class WidgetsSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        m_vki = std::make_unique<VirtualKeyInput>(nullptr);
        m_tro = std::make_unique<Translator>(nullptr);
        m_cabinet = std::make_unique<FakeCabinetManager>();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("vki"), m_vki.get());
        context->setContextProperty(QStringLiteral("tro"), m_tro.get());
        context->setContextProperty(QStringLiteral("cabinetManager"), m_cabinet.get());
    }

    void cleanupTestCase()
    {
        m_vki.reset();
        m_tro.reset();
        m_cabinet.reset();
    }

private:
    std::unique_ptr<VirtualKeyInput> m_vki;
    std::unique_ptr<Translator> m_tro;
    std::unique_ptr<FakeCabinetManager> m_cabinet;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_widgets, WidgetsSetup)

#include "tst_widgets.moc"
