#ifndef PAGERIG_H
#define PAGERIG_H

#include "cabinetmanager.h"
#include "common/itembelow.h"
#include "common/quickstartup.h"
#include "common/showframe.h"
#include "common/warningcollector.h"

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

// The settings both page tests start from: use-first on, the default font and sound, no
// demo mode.
inline const QByteArray kStartSettings =
    "useFirstEnabled=1\nsplitViewEnabled=0\ngroupDotsEnabled=1\n"
    "labelFontSize=24\nindividualDPEnabled=0\nlanguageId=eng_USA\n"
    "demoModeFlag=0\nsoundLevel=100\n";

inline bool hasLine(const QByteArray& file, const QByteArray& line)
{
    return file.split('\n').contains(line);
}

// A settings message (13 asks, 14 tells) as its first five bytes.
inline QByteArray settingsBlock(int number, int flags, int fontSize, int language, int sound)
{
    QByteArray b;
    b.append(char(number)).append(char(flags)).append(char(fontSize)).append(char(language));
    b.append(char(sound));
    return b;
}

// One settings page on the real main screen of an in-process hub: the page is made in
// the main screen's own context, so it reaches the shared overlays (message box, busy
// indicator, test panels) by their ids, and it lies on top of everything, so that taps
// on the hub's view reach it.
class PageRig
{
public:
    explicit PageRig(int uiId)
        : hub(new CabinetManager(7, uiId, QStringList{ QStringLiteral("jex") }))
    {
        quickStartUp(hub.get());
    }

    ~PageRig() { delete page; }

    QQuickItem* mainScreen() const { return hub->qmlView()->rootObject(); }

    // `type` is the page's component name in qrc:/qml/settings.
    bool mount(const QString& type)
    {
        delete page;
        page = nullptr;
        // Every warning from here on, the lines still reaching the log.
        if (!m_collector)
            m_collector = std::make_unique<WarningCollector>(true);
        m_collector->warnings().clear();
        QQmlEngine* engine = hub->qmlView()->engine();
        QQmlComponent component(engine);
        component.setData(QByteArrayLiteral("import QtQuick 2.15\nimport \"qrc:/qml/settings\"\n")
                              + type.toLatin1() + QByteArrayLiteral(" { z: 100000 }\n"),
                          QUrl(QStringLiteral("qrc:/tests/prefsscreens/page.qml")));
        QObject* made = component.create(qmlContext(mainScreen()));
        for (const QQmlError& e : component.errors())
            m_collector->warnings() << e.toString();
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

    // The warnings that name a page of this piece or a widget it uses, apart from those of
    // screens elsewhere on the main screen.
    QStringList pageWarnings() const
    {
        QStringList found;
        if (!m_collector)
            return found;
        for (const QString& line : m_collector->warnings()) {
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

    // By the visual tree: list delegates are not QObject children.
    QQuickItem* visualItem(const QString& objectName) const { return itemBelow(page, objectName); }

    // A tap in the middle of `target`, through the hub's view as a finger would.
    bool tap(QQuickItem* target) const
    {
        if (!target || !target->isVisible())
            return false;
        showFrame(hub->qmlView());
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(hub->qmlView(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QCoreApplication::processEvents();
        return true;
    }

    bool tap(const QString& objectName) const { return tap(item(objectName)); }

    // What the settings pager does on a code entry of this level (0 locks again).
    void unlock(int level) const
    {
        page->setProperty("itemLocked", level == 0);
        page->setProperty("unlockedLevel", level);
    }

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

private:
    std::unique_ptr<WarningCollector> m_collector;
};

#endif // PAGERIG_H
