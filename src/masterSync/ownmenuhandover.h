#ifndef OWNMENUHANDOVER_H
#define OWNMENUHANDOVER_H

#include "resyncpacer.h"

#include <QList>
#include <QtGlobal>

// A menu saved or imported on a secondary or mirror, on its way to the primary.
//
// The crew's save is the cabinet's newest menu until the primary shows a newer one. The
// controller keeps the digests of the menus the save replaced (the primary's as it last
// told it, or this controller's own before the save) and of the menu it made. At each
// roll call the primary tells the digest of its own menu:
// - the menu made here: the primary took it, and the hand-over is over;
// - a menu the save replaced: the primary has nothing newer. The menu made here is sent
//   again, at the pace of a ResyncPacer, and a batch of that older menu from the primary
//   is not taken over it;
// - any other, twice in a row with no batch on its way: the primary has a newer menu (an
//   import or a cookbook save there since). The menu made here gives way, and its crew is
//   told.
// Nothing is judged or sent while the primary synchronises (its start-up steps may import
// a menu of its own, even after taking the one made here); a primary that starts again
// gets the menu as soon as it is done.
// A send that the primary did not take while roll calls came without a gap, and that it
// did not say lacks (its folder takes no file, say), is a cause that lasts: the pause
// grows, and once it is at its longest the menu made here gives way as well. A send the
// link cut (roll calls lost meanwhile, or the primary saying its files did not all come)
// is the link's doing: the pause follows the link, and the menu made here waits as long
// as the link loses it.
class OwnMenuHandOver
{
public:
    // What a roll call makes of the hand-over.
    enum class Step {
        Wait,               // nothing to do now
        Send,               // send the menu made here again
        TakenThere,         // the primary holds it: over
        NewerThere,         // the primary has a newer menu: it gives way
        NotStoredThere,     // the primary never takes it: it gives way
        Untold,             // the primary tells no digest (an older program): over
    };
    // What a batch of the primary's menu is, by its digest, against the menu made here.
    enum class Batch {
        NoHandOver,   // nothing is being handed over
        Older,        // a menu the save replaced: not taken here
        Own,          // the menu made here
        Newer,        // a newer menu: it replaces the one made here
    };

    // At most this many replaced menus are kept: the save's and those of saves before it
    // that the primary may have taken meanwhile.
    static constexpr int replacedKept = 3;
    // Roll calls after a send has left this controller before it is judged: the first may
    // have crossed it on the link.
    static constexpr int rollCallsToJudgeASend = 2;
    // Roll calls telling another menu, in a row, that show the primary has a newer one.
    static constexpr int newerRollCalls = 2;

    bool pending() const { return m_own != 0; }
    quint32 own() const { return m_own; }
    QList<quint32> replaced() const { return m_replaced; }

    // A save or import here, its digest `own`, replacing the menus `replaced`, its batch
    // `sent` with it; also the hand-over that a restart found (nothing sent yet, so the
    // first roll call that allows it sends). False when nothing is left to hand over (the
    // save made a menu it replaced).
    bool saved(const QList<quint32>& replaced, quint32 own, bool sent, ResyncPacer& pacer,
               qint64 nowMs);
    // `mayJudgeOrSend` while the primary does not synchronise.
    Step rollCall(quint32 primarys, bool batchOnItsWay, bool mayJudgeOrSend, ResyncPacer& pacer,
                  qint64 nowMs);
    // The primary says the last send did not all come.
    void sendCut(ResyncPacer& pacer, qint64 nowMs);
    // The primary starts again: it gets the menu once it is done.
    void primaryRestarts(ResyncPacer& pacer);
    Batch judge(quint32 batchDigest) const;
    void clear();

private:
    Step judgeTheSend(ResyncPacer& pacer, qint64 nowMs);
    Step sendIfDue(ResyncPacer& pacer, qint64 nowMs);

    quint32 m_own = 0;
    QList<quint32> m_replaced;
    // The last send is not judged yet; roll calls since it left this controller.
    bool m_sendUnjudged = false;
    qint64 m_sentAtMs = 0;
    int m_rollCallsSinceSend = 0;
    int m_newerInRow = 0;
};

#endif // OWNMENUHANDOVER_H
