#ifndef QUICKSTARTUP_H
#define QUICKSTARTUP_H

#include "cabinetmanager.h"
#include "mastersync.h"

// Shortens the hub's start-up synchronisation before its machine starts (call right
// after constructing the hub): a controller that expects a peer gives up on it after
// 200 ms instead of 30 s, and the post-sync steps follow each other at once. A test with
// a real peer gives it longer, and asks less often.
inline void quickStartUp(CabinetManager* hub, int syncFailedMs = 200, int syncAttemptMs = 50)
{
    auto* sync = hub->findChild<MasterSync*>(QStringLiteral("syncMgr"));
    if (!sync)
        return;
    MasterSync::Intervals fast;
    fast.syncFailedMs = syncFailedMs;
    fast.syncAttemptMs = syncAttemptMs;
    fast.menuImportMs = 10;
    fast.defaultDayPartMs = 10;
    fast.holdRestoreMs = 10;
    fast.slavePostSyncUpdateMs = 50;
    sync->setIntervalsMs(fast);
}

#endif // QUICKSTARTUP_H
