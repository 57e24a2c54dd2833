#ifndef HOLDINGSCENE_H
#define HOLDINGSCENE_H

#include "boardtree.h"
#include "cabinetmanager.h"
#include "traybarsc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

// A cabinet that holds food, for the screen renderer and the main-screen benchmark: a
// board tree of a cabinet in service (its serial and model numbers set, so no first-start
// dialog asks for them) with a menu of single-pan products on all twenty bins (both day
// parts alike, so the time of day does not matter), and holds started through the hub's
// bin timer as a pan timer starts them.
namespace holdingscene {

// id, name, hold time, warning time, hold and product temperature, lid, bottom, pan size, fan.
inline const char* const products = "p,0,,0,0,185,175,None,Normal,1,0\n"
                                    "p,1,Fries,420,120,150,140,Vented,Normal,1,0\n"
                                    "p,2,Nuggets,1200,300,160,150,Vented,Normal,1,30\n"
                                    "p,3,Grilled Chicken,1800,300,170,160,Solid,Normal,1,0\n"
                                    "p,4,Crispy Chicken,1200,300,170,160,Vented,Normal,1,30\n"
                                    "p,5,Beef Patty,900,180,170,160,Solid,Normal,1,0\n"
                                    "p,6,Hash Browns,600,120,150,140,Vented,Normal,1,0\n"
                                    "p,7,Scrambled Eggs,1200,300,160,150,Solid,Normal,1,0\n"
                                    "p,8,Sausage,1800,300,170,160,Solid,Normal,1,0\n"
                                    "p,9,Onion Rings,600,120,150,140,Vented,Normal,1,0\n"
                                    "p,10,Fish Fillet,1200,300,170,160,Solid,Normal,1,0\n";
inline const char* const dayPart = "1,2,3,4,5,6,7,8,9,10,1,2,3,4,5,6,7,8,9,10";
inline const char* const identity = "serialNumber=2417000123\n"
                                    "modelNumber=HC-5420\n"
                                    "uuidNumber=5b0f3c2e-8d41-4a57-9c6e-2f1d7a9e4b30\n";

// The tree a hub needs (see BoardTree::prepareForHub), with stand-in players and sync,
// the identity and the menu, and `config` as /root/config.txt when given.
inline bool prepare(BoardTree& tree, const QByteArray& config = QByteArray())
{
    return tree.prepareForHub() && tree.addNoOpSync() && tree.addFakePlayers()
        && tree.write(QStringLiteral("/root/serialModelNums.txt"), identity)
        && tree.write(QStringLiteral("/root/productsList.txt"), products)
        && tree.write(QStringLiteral("/root/morningDayPart.txt"), dayPart)
        && tree.write(QStringLiteral("/root/eveningDayPart.txt"), dayPart)
        && (config.isEmpty() || tree.write(QStringLiteral("/root/config.txt"), config));
}

// Runs the event loop for `ms`, sleeping while there is nothing to do.
inline void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds, looking every 10 ms; false when `ms` pass first.
template <typename Done>
bool waitFor(Done done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        pause(10);
    }
    return true;
}

// Start-up synchronisation done and records restored: holds may start.
inline bool waitForStartUp(CabinetManager* hub, int ms = 20000)
{
    return waitFor([hub] { return hub->get_holdRestoreReady(); }, ms);
}

inline bool isHolding(const TrayBarSc* tray)
{
    const int state = tray->get_trayState();
    return state == TrayBarSc::TRAY_STATE_STANDARD || state == TrayBarSc::TRAY_STATE_WARNING
        || state == TrayBarSc::TRAY_STATE_DISCARD;
}

// Ends the bin's preheat with a touch (unless it is at its temperature already), then
// starts its hold with `seconds` left; 0 puts it straight into discard. A hold that
// starts within the warning time shows the warning at the first tick.
inline bool startHold(CabinetManager* hub, int bin, int seconds, int ms = 10000)
{
    TrayBarSc* tray = hub->getTrayPtr(quint8(bin));
    if (!tray)
        return false;
    const auto state = [tray] { return tray->get_trayState(); };
    if (!waitFor([&] { return state() == TrayBarSc::TRAY_STATE_PREHEATING
                              || state() == TrayBarSc::TRAY_STATE_READY2HOLD; }, ms))
        return false;
    if (state() == TrayBarSc::TRAY_STATE_PREHEATING)
        emit tray->userClicked();
    if (!waitFor([&] { return state() == TrayBarSc::TRAY_STATE_READY2HOLD; }, ms))
        return false;
    hub->startBinTimer(quint8(bin), seconds, 0);
    return waitFor([tray] { return isHolding(tray); }, ms);
}

} // namespace holdingscene

#endif // HOLDINGSCENE_H
