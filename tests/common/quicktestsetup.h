#ifndef QUICKTESTSETUP_H
#define QUICKTESTSETUP_H

#include "common/calllog.h"
#include "translator.h"
#include "virtualkeyinput.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>

#include <memory>

// The setup of a QtQuickTest program whose screens run against fakes: the translator,
// the key injector and the log every fake writes its calls to, published as tro, vki
// and callLog. A test makes its own fakes in makeFakes() and publishes them in publish().
class QuickTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        // Both need the application object: the translator installs itself in it.
        m_translator = std::make_unique<Translator>(nullptr);
        // Without a parent it posts its key events to the focused window.
        m_keys = std::make_unique<VirtualKeyInput>(nullptr);
        m_log = std::make_unique<CallLog>();
        makeFakes(m_log.get());
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("tro"), m_translator.get());
        context->setContextProperty(QStringLiteral("vki"), m_keys.get());
        context->setContextProperty(QStringLiteral("callLog"), m_log.get());
        publish(context);
    }

    void cleanupTestCase() { m_keys.reset(); }

protected:
    virtual void makeFakes(CallLog* log) = 0;
    virtual void publish(QQmlContext* context) = 0;

private:
    std::unique_ptr<Translator> m_translator;
    std::unique_ptr<VirtualKeyInput> m_keys;
    std::unique_ptr<CallLog> m_log;
};

#endif // QUICKTESTSETUP_H
