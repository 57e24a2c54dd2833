// The dialog elements, the lock screen, the home screen and the menu-import results,
// each loaded from the resource bundle into its own view (tst_*.qml beside this file).

#include "canbusmanager.h"
#include "common/qmlwarnings.h"
#include "dialogfakes.h"
#include "translator.h"
#include "virtualkeyinput.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

static QtMessageHandler s_printHandler = nullptr;

// Collects, then prints as Qt would. The test log's own handler is left out of the
// chain: it puts itself in place when the first test case runs, and must not be called
// once the log has stopped.
static void collectAndPrint(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    collectWarnings(type, context, text);
    if (s_printHandler)
        s_printHandler(type, context, text);
}

static void watchWarnings()
{
    const QtMessageHandler previous = qInstallMessageHandler(collectAndPrint);
    if (!s_printHandler)
        s_printHandler = previous;
}

// Hands out (and forgets) the warnings logged since the last call, so that every test
// can insist that its screen logged none.
class WarningLog : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE QString take()
    {
        watchWarnings();
        const QString text = m_warnings.join(QLatin1Char('\n'));
        m_warnings.clear();
        return text;
    }

    QStringList m_warnings;
};

class DialogsSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        // Both need the application object: the translator installs itself in it.
        m_translator = new Translator(this);
        // Without a parent it posts its key events to the focused window.
        m_keys = new VirtualKeyInput(nullptr);
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        g_warnings = &m_warningLog.m_warnings;
        watchWarnings();
        // The cookbook names the controller link's message kinds.
        qmlRegisterUncreatableType<CanbusManager>("CanbusDefs", 1, 0, "CanbusDefs",
                                                  QStringLiteral("enumerations only"));
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("cabinetManager"), &m_cabinet);
        context->setContextProperty(QStringLiteral("zqp"), &m_zqp);
        context->setContextProperty(QStringLiteral("daypartManager"), &m_dayParts);
        context->setContextProperty(QStringLiteral("menuManager"), &m_menu);
        context->setContextProperty(QStringLiteral("configManager"), &m_config);
        context->setContextProperty(QStringLiteral("tro"), m_translator);
        context->setContextProperty(QStringLiteral("vki"), m_keys);
        context->setContextProperty(QStringLiteral("warningLog"), &m_warningLog);
    }

    void cleanupTestCase()
    {
        g_warnings = nullptr;
        delete m_keys;
        m_keys = nullptr;
    }

private:
    FakeCabinetManager m_cabinet;
    FakeBrisoltProxy m_zqp;
    FakeDayPartManager m_dayParts;
    FakeMenuManager m_menu;
    FakeConfigManager m_config;
    Translator* m_translator = nullptr;
    VirtualKeyInput* m_keys = nullptr;
    WarningLog m_warningLog;
};

QUICK_TEST_MAIN_WITH_SETUP(dialogs, DialogsSetup)

#include "tst_dialogs.moc"
