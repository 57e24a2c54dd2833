#ifndef CANQUEUE_H
#define CANQUEUE_H

#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "common/waitlimit.h"

#include <QTest>

// Stops the hub's CAN send machine, so that the requests its builders queue stay in
// the queue for the test to read instead of leaving for the transport.
inline bool holdCanQueue(CabinetManager* hub)
{
    auto* cbm = hub->findChild<CanbusManager*>(QStringLiteral("cbm"));
    if (!cbm || !QTest::qWaitFor([cbm] { return cbm->isRunning(); }, kEventWaitMs))
        return false;
    cbm->stop();
    return QTest::qWaitFor([cbm] { return !cbm->isRunning(); }, kEventWaitMs);
}

// What the hub's builders have queued and the held send machine has not taken.
inline QList<CanSendRequest*> queuedCanRequests(CabinetManager* hub)
{
    return hub->findChild<CanbusManager*>(QStringLiteral("cbm"))->pendingRequests();
}

#endif // CANQUEUE_H
