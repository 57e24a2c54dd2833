#ifndef SCREENTEST_H
#define SCREENTEST_H

#include "screenrig.h"
#include "configurationmanager.h"

#include <QRegularExpression>

// What the tests that drive whole screens by taps on the glass share: items found by
// name, taps that fail on what is missing or hidden, codes typed on the main screen's
// numeric panel and the main screen's message box.
namespace screentest {

inline QString text(const QObject* object, const char* name)
{
    return object ? object->property(name).toString() : QString();
}

inline ConfigurationManager* store(const ScreenRig& rig)
{
    return rig.hub()->findChild<ConfigurationManager*>(QStringLiteral("configManager"));
}

// Through the visual tree, which also holds what repeaters and loaders made.
inline QQuickItem* child(const QQuickItem* parent, const char* name)
{
    return itemBelow(parent, QString::fromLatin1(name));
}

inline void tap(const ScreenRig& rig, QQuickItem* item)
{
    QVERIFY(item);
    QVERIFY2(item->isVisible(), qPrintable(item->objectName()));
    rig.tapItem(item);
}

inline QQuickItem* entryPanel(const ScreenRig& rig) { return rig.item("numericInputPanel"); }

// The digits on the panel's keys, then its accept key.
inline void typeCode(const ScreenRig& rig, const QString& code)
{
    QQuickItem* panel = entryPanel(rig);
    QTRY_VERIFY(panel->isVisible());
    for (const QChar digit : code) {
        const QByteArray key = "digitKey" + QByteArray(1, char(digit.toLatin1()));
        tap(rig, child(panel, key.constData()));
    }
    tap(rig, child(panel, "acceptButton"));
}

inline QString message(const ScreenRig& rig)
{
    QQuickItem* box = rig.item("messageDialog");
    return box->isVisible() ? text(box, "theText") : QString();
}

inline void closeMessage(const ScreenRig& rig) { rig.item("messageDialog")->setVisible(false); }

inline bool isHoldState(int state)
{
    return state == TrayBarSc::TRAY_STATE_STANDARD || state == TrayBarSc::TRAY_STATE_WARNING
        || state == TrayBarSc::TRAY_STATE_DISCARD;
}

// Preheating of a bin with a product ends at a tap on its bar: it is then ready to hold.
inline bool readyByTap(const ScreenRig& rig, int bin)
{
    TrayBarSc* tray = rig.hub()->trays().at(bin);
    if (!QTest::qWaitFor([tray] { return !tray->get_productName().isEmpty(); }, kEventWaitMs))
        return false;
    if (tray->get_trayState() == TrayBarSc::TRAY_STATE_PREHEATING)
        rig.tap(rig.binRect(bin).center());
    return QTest::qWaitFor(
        [tray] { return tray->get_trayState() == TrayBarSc::TRAY_STATE_READY2HOLD; }, kEventWaitMs);
}

// The next tap on the ready bar starts the hold.
inline bool holdByTaps(const ScreenRig& rig, int bin)
{
    if (!readyByTap(rig, bin))
        return false;
    TrayBarSc* tray = rig.hub()->trays().at(bin);
    rig.tap(rig.binRect(bin).center());
    return QTest::qWaitFor([tray] { return isHoldState(tray->get_trayState()); }, kEventWaitMs);
}

// The lines that hold one of the codes, unless as part of a longer number.
inline QStringList linesWithCodes(const QStringList& lines, const QStringList& codes)
{
    QStringList found;
    for (const QString& code : codes) {
        const QRegularExpression whole(QStringLiteral("(?<![0-9])") + code
                                       + QStringLiteral("(?![0-9])"));
        for (const QString& line : lines) {
            if (line.contains(whole))
                found << line;
        }
    }
    return found;
}

} // namespace screentest

#endif // SCREENTEST_H
