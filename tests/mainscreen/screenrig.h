#ifndef SCREENRIG_H
#define SCREENRIG_H

// Mouse events reach the view through the window system, as real ones do: the direct
// widget path cannot drag (its moves only set the cursor).
#define QTEST_QPA_MOUSE_HANDLING

#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "traybarsc.h"
#include "common/boardtree.h"
#include "common/canqueue.h"
#include "common/itembelow.h"
#include "common/quickstartup.h"
#include "common/showframe.h"
#include "common/testmenu.h"
#include "common/warningcollector.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QtMath>

#include <memory>

// The board tree of the screen tests, made the working folder: a menu with a product group
// on bin 0, and the cabinet's numbers (a cabinet without them asks for them first).
inline bool prepareScreenTree(BoardTree& tree)
{
    qRegisterMetaType<trayInfo>("trayInfo");
    return tree.prepareForHub() && QDir::setCurrent(tree.filePath("/root"))
        && tree.write("/root/productsList.txt", testmenu::productsWithGroup)
        && tree.write("/root/morningDayPart.txt", testmenu::morningDayPartGroup20)
        && tree.write("/root/serialModelNums.txt", "serialNumber=SN-1\nmodelNumber=M-1\n");
}

// The main screen of a hub built in-process, and where its parts lie on the glass.
// Touch points are worked out from the screen's own rules (dock 90 wide, 5-pixel
// margins, zone and tray widths, the panel's rotation), never read back from the items,
// so that a misplaced part is caught.
class ScreenRig
{
public:
    // `rotation` is what the panel must be turned by for this controller. With
    // `waitForPeer` a controller that expects a peer keeps looking for it (its roll call
    // and message shown once) until the test lets the peer answer (slaveUiWasFound).
    ScreenRig(int uiId, int rotation, const QStringList& options = {}, bool waitForPeer = false)
        : m_rotation(rotation)
    {
        m_hub.reset(new CabinetManager(7, uiId, QStringList{ "jex" } + options));
        if (waitForPeer)
            quickStartUp(m_hub.get(), kPeerWaitMs, kPeerWaitMs);
        else
            quickStartUp(m_hub.get());
        m_hub->setGeometry(0, 0, 800, 480);
        m_hub->show();
        m_canHeld = holdCanQueue(m_hub.get());
    }

    CabinetManager* hub() const { return m_hub.get(); }
    QQuickWidget* view() const { return m_hub->qmlView(); }
    QQuickItem* root() const { return m_hub->qmlView()->rootObject(); }
    bool canHeld() const { return m_canHeld; }

    // An item of the screen by object name (the overlays carry their ids as names).
    QQuickItem* item(const char* name) const
    {
        return root() ? root()->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    }

    // A tap on the middle of an item.
    void tapItem(const QQuickItem* item) const
    {
        showFrame();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QCoreApplication::processEvents();
    }

    bool visible(const char* name) const
    {
        const QQuickItem* found = item(name);
        return found && found->isVisible();
    }

    bool portrait() const { return m_hub->get_orientationPortrait(); }
    bool leftDock() const
    {
        return m_hub->get_pressGoDockPosition() == CabinetManager::PG_DOCK_POSITION_LEFT;
    }
    QSizeF panelSize() const { return portrait() ? QSizeF(480, 800) : QSizeF(800, 480); }

    // A point of the main panel on the glass: the panel is turned about its centre,
    // which is the centre of the screen.
    QPoint toScreen(const QPointF& panelPoint) const
    {
        const QSizeF size = panelSize();
        const double dx = panelPoint.x() - size.width() / 2;
        const double dy = panelPoint.y() - size.height() / 2;
        const double a = qDegreesToRadians(double(m_rotation));
        const double x = dx * qCos(a) - dy * qSin(a);
        const double y = dx * qSin(a) + dy * qCos(a);
        return QPoint(qRound(400 + x), qRound(240 + y));
    }

    // Centre of the dock button in slot n (0 home, 1 day part, 2 padlock, 3 language,
    // 4 the Wi-Fi icon or the cabinets indicator in its place).
    QPointF dockButton(int slot) const
    {
        if (leftDock())
            return QPointF(45, 45 + 90 * slot);
        return QPointF(45 + 90 * slot, panelSize().height() - 45);
    }

    QPointF gridOrigin() const { return leftDock() ? QPointF(90, 5) : QPointF(5, 0); }

    int zoneWidth() const
    {
        int width = portrait() ? 475 : leftDock() ? 710 : 800;
        if (m_hub->get_zonesPerRow() == 2)
            width = width / 2 - 5;
        return width;
    }

    int trayUnit() const { return zoneWidth() / qMax(1, m_hub->get_traysPerZone()); }

    // The rectangle of one single-width tray, by its place among this controller's
    // zones (the trays before it in its zone single width too).
    QRectF trayRect(int zoneIndex, int trayIndex) const
    {
        const int perRow = qMax(1, m_hub->get_zonesPerRow());
        const int row = zoneIndex / perRow;
        const int column = zoneIndex % perRow;
        const int banner = m_hub->get_pressGoBannerEnable() ? 120 + 5 : 0;
        const int height = m_hub->getUiTrayHeight();
        const QPointF origin = gridOrigin();
        const double x = origin.x() + column * (zoneWidth() + 5) + trayIndex * trayUnit();
        const double y = origin.y() + banner + row * (height + 5);
        return QRectF(x, y, trayUnit() - 5, height);
    }

    QRectF binRect(int binOnThisController) const
    {
        const int perZone = qMax(1, m_hub->get_traysPerZone());
        return trayRect(binOnThisController / perZone, binOnThisController % perZone);
    }

    void showFrame() const { ::showFrame(view()); }

    void tap(const QPointF& panelPoint) const
    {
        showFrame();
        QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, toScreen(panelPoint));
    }

    void press(const QPointF& panelPoint) const
    {
        showFrame();
        QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, toScreen(panelPoint));
    }

    void release(const QPointF& panelPoint) const
    {
        QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, toScreen(panelPoint));
    }

    // A finger drawn across the glass in small steps, at a finger's pace. The view hands
    // its items no time stamps, so a list times the finger with its own clock in whole
    // milliseconds and skips a step that comes in the same millisecond as the last one it
    // took: steps sent back to back would leave the list wherever the machine's load let
    // the last kept step fall, short of the finger.
    void swipe(const QPointF& from, const QPointF& to, int steps = 12) const
    {
        press(from);
        for (int i = 1; i <= steps; ++i) {
            QTest::qSleep(kSwipeStepMs);
            QTest::mouseMove(view(), toScreen(from + (to - from) * i / steps), kSwipeStepMs);
        }
        release(to);
    }

    // The single-frame messages queued for the other controller since `from`.
    QList<QByteArray> canMessages(int from = 0) const
    {
        QList<QByteArray> messages;
        const QList<CanSendRequest*> queue =
            m_hub->findChild<CanbusManager*>(QStringLiteral("cbm"))->pendingRequests();
        for (int i = from; i < queue.size(); ++i)
            messages << queue.at(i)->get_data();
        return messages;
    }

    int canCount() const { return canMessages().size(); }

private:
    static constexpr int kPeerWaitMs = 24 * 3600 * 1000;
    static constexpr int kSwipeStepMs = 15;

    std::unique_ptr<CabinetManager> m_hub;
    int m_rotation = 0;
    bool m_canHeld = false;
};

#endif // SCREENRIG_H
