#ifndef PAGERIG_H
#define PAGERIG_H

#include "cabinetmanager.h"
#include "common/quickstartup.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>

#include <memory>

// One settings page on the real main screen of an in-process hub: the page is made in
// the main screen's own context, so it reaches the shared overlays (message box, busy
// indicator, test panels) by their ids, and it lies on top of everything, so that taps
// on the hub's view reach it.
class PageRig
{
public:
    // Every warning while the rig lives, with the page's and the widgets' complaints kept
    // apart from those of screens elsewhere on the main screen.
    static QStringList*& warnings()
    {
        static QStringList* list = nullptr;
        return list;
    }

    static QtMessageHandler& previousHandler()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }

    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (warnings() && type != QtDebugMsg && type != QtInfoMsg)
            warnings()->append(text);
        if (previousHandler())
            previousHandler()(type, context, text);
    }

    explicit PageRig(int uiId)
        : hub(new CabinetManager(7, uiId, QStringList{ QStringLiteral("jex") }))
    {
        quickStartUp(hub.get());
    }

    ~PageRig()
    {
        delete page;
        stopCollecting();
    }

    QQuickItem* mainScreen() const { return hub->qmlView()->rootObject(); }

    // `type` is the page's component name in qrc:/qml/settings.
    bool mount(const QString& type)
    {
        delete page;
        page = nullptr;
        logged.clear();
        startCollecting();
        QQmlEngine* engine = hub->qmlView()->engine();
        QQmlComponent component(engine);
        component.setData(QByteArrayLiteral("import QtQuick 2.15\nimport \"qrc:/qml/settings\"\n")
                              + type.toLatin1() + QByteArrayLiteral(" { z: 100000 }\n"),
                          QUrl(QStringLiteral("qrc:/tests/prefsscreens/page.qml")));
        QObject* made = component.create(qmlContext(mainScreen()));
        for (const QQmlError& e : component.errors())
            logged << e.toString();
        page = qobject_cast<QQuickItem*>(made);
        if (!page) {
            delete made;
            return false;
        }
        page->setParentItem(mainScreen());
        // Shown, so that frames are made and taps land as on the board.
        hub->show();
        return QTest::qWaitForWindowExposed(hub.get());
    }

    // The warnings that name a page of this piece or a widget it uses.
    QStringList pageWarnings() const
    {
        QStringList found;
        for (const QString& line : logged) {
            if (line.contains(QLatin1String("CabinetSettingsItem"))
                || line.contains(QLatin1String("DemoModeItem"))
                || line.contains(QLatin1String("LanguagesPanel"))
                || line.contains(QLatin1String("qrc:/qml/widgets/"))
                || line.contains(QLatin1String("qrc:/tests/")))
                found << line;
        }
        return found;
    }

    QQuickItem* item(const QString& objectName) const
    {
        return page->findChild<QQuickItem*>(objectName);
    }

    QObject* onMainScreen(const QString& objectName) const
    {
        return mainScreen()->findChild<QObject*>(objectName);
    }

    // An expression evaluated where the main screen's ids are known.
    QVariant onMainScreenEval(const QString& expression) const
    {
        QQmlExpression e(qmlContext(mainScreen()), mainScreen(), expression);
        const QVariant result = e.evaluate();
        return e.hasError() ? QVariant(e.error().toString()) : result;
    }

    // Every item of the visual tree below `from` (list delegates are not QObject children).
    static QList<QQuickItem*> below(QQuickItem* from)
    {
        QList<QQuickItem*> all;
        for (QQuickItem* child : from->childItems())
            all << child << below(child);
        return all;
    }

    QQuickItem* visualItem(const QString& objectName) const
    {
        for (QQuickItem* i : below(page)) {
            if (i->objectName() == objectName)
                return i;
        }
        return nullptr;
    }

    // A tap in the middle of `target`, through the hub's view as a finger would.
    bool tap(QQuickItem* target) const
    {
        if (!target || !target->isVisible())
            return false;
        // Positioners place what just became visible when the next frame is made.
        hub->qmlView()->grabFramebuffer();
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(hub->qmlView(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QCoreApplication::processEvents();
        return true;
    }

    bool tap(const QString& objectName) const { return tap(item(objectName)); }

    // The accept and cancel keys of the page's bar.
    bool accept() const { return tap(barKey(QStringLiteral("acceptButton"))); }
    bool cancel() const { return tap(barKey(QStringLiteral("cancelButton"))); }

    QQuickItem* barKey(const QString& objectName) const
    {
        QQuickItem* bar = item(QStringLiteral("acceptCancel"));
        return bar ? bar->findChild<QQuickItem*>(objectName) : nullptr;
    }

    QString message() const
    {
        QObject* box = onMainScreen(QStringLiteral("messageDialog"));
        return box && box->property("visible").toBool() ? box->property("theText").toString()
                                                        : QString();
    }

    std::unique_ptr<CabinetManager> hub;
    QQuickItem* page = nullptr;
    QStringList logged;

private:
    void startCollecting()
    {
        if (warnings() == &logged)
            return;
        warnings() = &logged;
        previousHandler() = qInstallMessageHandler(collect);
    }

    void stopCollecting()
    {
        if (warnings() == &logged) {
            qInstallMessageHandler(previousHandler());
            warnings() = nullptr;
        }
    }
};

#endif // PAGERIG_H
