#ifndef PEERSTATECHECK_H
#define PEERSTATECHECK_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "holdoffer.h"
#include "ownmenuhandover.h"
#include "resyncpacer.h"

#include <functional>

// Keeps the two controllers of a cabinet agreeing on every bin, whatever their link loses,
// and holds the one rule that decides a bin.
//
// Each controller is the truth of some bins (their owner) and keeps a copy of the others:
// the primary keeps the holding records of the secondary's bins, the mirror shows every
// bin of the primary. Events travel as they always did; beside them, a short digest of each
// side's copy rides in the roll call and its answer, which go every second anyway. The owner
// compares it with the digest of what it holds itself and, when the two stay apart, restates
// its bins: a restatement only repairs what the link lost, it is no event of its own.
//
// A secondary keeps no record of its own across a restart: after its start, each of its
// bins is unknown until the primary's copy of it has come (a record handed back, or the
// end of a synchronisation saying it handed none back for that bin), its crew acted on it,
// or the link was declared lost (which ends its holds). A hold handed back teaches the bin
// once its tray took it, as it takes a hold restored from the record file: a tray still
// starting leaves the bin unknown for the next hand-back; a hand-back refused here, or one no
// tray will ever take, makes the bin known as holding nothing. It restates nothing and
// compares nothing while a bin is unknown. A bin known is its truth from then on: a
// hand-back that comes later changes nothing in it.
//
// The menu is compared as the bins are: the primary's roll call carries the digest of the
// menu it would send, and a secondary or mirror compares it with that of the menu it holds.
// Menu files travel in batches that their reload request ends, so a digest that differs
// while a batch is on its way only shows the batch coming; one that stays apart with none
// on its way shows a batch the link lost (its reload request, say, or all of it while the
// link was cut). A menu that the end of a synchronisation says follows lacks until its
// batch is judged.
//
// What a secondary or mirror lacks (a bin, the end of its first synchronisation, the
// primary's menu) it asks for again, while roll calls show the link delivers. Holds and
// the menu each have a ResyncPacer of their own: a hold (a few frames) is asked for again
// within seconds, however often the menu (hundreds of frames) fails to cross. Such a
// request is a repair, not a start: it says what lacks, and the primary answers with that
// alone. A batch taken in answer starts the menu's pause over only when the primary's next
// digest agrees with it. Either side says it on the screen once while menu batches keep
// being refused.
//
// A menu saved or imported on a secondary or mirror is handed over to the primary
// (OwnMenuHandOver): meanwhile that controller lacks no menu of the primary's and takes
// no batch of a menu its save replaced.
class PeerStateCheck : public QObject
{
    Q_OBJECT

public:
    using Rows = std::function<QByteArray()>;

    // Digests that differ this many times in a row make the owner restate (one difference
    // alone may be a change still on its way); this many digests after a restatement are
    // not compared, so that it has time to arrive.
    static constexpr int mismatchesBeforeRestating = 2;
    static constexpr int digestsAfterRestating = 3;
    // Menu digests that differ this many times in a row, with no batch on its way, make
    // the menu lack.
    static constexpr int menuMismatchesBeforeLacking = 2;
    // A synchronisation of the primary is over by then (it waits 30 s for its peer at the
    // most, then runs its steps), also when the link lost its end.
    static constexpr qint64 primarySyncLongestMs = 40000;
    // How a starting controller came to know one of its bins.
    enum class Knowledge {
        Unknown,
        HandedBack,
        NoneHandedBack,
        CrewActed,
        LinkLost,
        HandBackRefused,   // its hand-back was refused here or no tray takes it: it holds nothing
    };
    // What a repair request says lacks (a bit each; none: a start's request).
    enum Lack : quint8 {
        LacksHolds = 0x01,   // a bin, or the end of a first synchronisation
        LacksMenu = 0x02,    // the primary's menu
    };
    // Why a menu batch of the other controller was not taken here.
    enum class Refusal {
        FilesMissing,   // the files it names did not all come whole
        NotStored,      // they came, but this controller could not store them
    };
    Q_ENUM(Refusal)

    // What the receiver of a peer's record of a bin holds of that bin.
    struct Kept
    {
        bool holding = false;
        qint64 endMs = 0;   // on the receiver's clock
    };
    // What a record of a bin says, as it crossed the link: the activity, the whole seconds
    // the record counted and, from this program's senders, the milliseconds left when it
    // was sent. No time of the sender's clock is part of it.
    struct Statement
    {
        int activity = 0;
        qint32 remainingSeconds = 0;
        bool msLeftGiven = false;
        qint64 msLeft = 0;
        bool restatement = false;   // the owner saying again what the bin holds
    };
    enum class Verdict {
        Take,        // the record is the bin's new state
        KeepHold,    // it says nothing of the hold kept here, which counts on
        Refuse,      // it cannot be what it claims
    };

    explicit PeerStateCheck(QObject* parent = nullptr);

    // What this controller owns, and its copy of what the peer owns: rows of bytes that
    // both sides build alike from the same facts.
    void setRows(Rows own, Rows copy);
    // On a secondary or mirror: what it must learn after its start; `ownBins` are the bins
    // it owns (none on a mirror, which only waits for its first synchronisation).
    void learnAfterStart(const QList<int>& ownBins);

    // The digest of the rows, never 0 (0 in a message means "no digest").
    static quint32 digestOf(const QByteArray& rows);
    // What goes out in the roll call or its answer.
    quint32 copyDigest() const;

    Knowledge knowledgeOf(int bin) const;
    // What a secondary or mirror lacks now (`Lack` bits; 0 on the primary).
    quint8 lacks() const;
    bool allOwnBinsKnown() const;
    bool ownStateTrusted() const;
    // An end of a synchronisation said the whole menu follows, and no batch was judged
    // since: the next batch is that menu.
    bool wholeMenuFollows() const { return m_menuFollows; }

    // On a secondary or mirror: a menu saved or imported here (its digest `own`), that
    // replaced the menus `replaced`, its batch `sent` with it; also the hand-over a restart
    // found (nothing sent yet). False when nothing is left to hand over.
    bool ownMenuSaved(const QList<quint32>& replaced, quint32 own, bool sent);
    bool ownMenuPending() const { return m_ownMenu.pending(); }
    quint32 ownMenu() const { return m_ownMenu.own(); }
    QList<quint32> ownMenuReplaced() const { return m_ownMenu.replaced(); }
    // Whether a whole batch of the primary's menu with the digest `batchDigest` is taken
    // here: not while it is a menu that a save here replaced.
    bool takesPrimarysBatch(quint32 batchDigest);

    // A hold the primary handed back for a bin of this controller. Only a bin still unknown
    // is offered to its tray, by `offer`, which says how the tray took it; true when the
    // tray holds it now.
    bool takeHandBack(int bin, const std::function<HoldOffer()>& offer);
    // A hand-back this controller refuses (`why` for the log): the bin holds nothing.
    void refuseHandBack(int bin, const QString& why);

    // Which copy of a bin wins when a record of a bin the sender owns arrives.
    static Verdict verdict(const Kept& kept, const Statement& record);
    // The end a holding record takes on the receiver: counted from its arrival, to the
    // millisecond where the sender gave it. A restored hold is the receiver's own copy
    // come back: its end stays where it is kept.
    static qint64 endOf(const Kept& kept, const Statement& record, qint64 nowMs);
    // The milliseconds a sender puts in a record of a hold ending at `endMs`, both ends of
    // the subtraction on its own clock; 0 for a record that holds nothing.
    static qint32 msLeftOf(bool holding, qint64 endMs, qint64 nowMs);

public slots:
    // On the primary: its own bins are the truth once its hold restore is over.
    void setOwnStateTrusted(bool trusted);
    // The peer's digest of its copy of this controller's bins.
    void peerDigestReceived(quint32 digestOfOwnBins);
    // On a secondary or mirror: a roll call came (the link delivers), or a message was lost.
    void rollCallReceived();
    void messageLost();
    // On a secondary or mirror, at a roll call: the digest of the primary's menu (none from
    // a primary that tells none), that of the menu held here, and whether a batch of menu
    // files is on its way (from the primary, or from here to it).
    void menuDigestsCompared(quint32 primarys, quint32 held, bool batchOnItsWay);
    // The link was declared lost (the secondary's zones are disabled, its holds end).
    void linkDeclaredLost();
    // On a secondary or mirror: the primary starts a synchronisation of its own (it
    // started), or says the menu saved here did not all come to it.
    void primaryResynchronises();
    void primaryLacksOwnMenu();
    // On a secondary or mirror: the end of a synchronisation of the primary, with the bins
    // whose holds it handed back in it (bit i for bin i); `repair` when it answers a repair
    // request, `menuFollows` when the menu's files come behind it.
    void syncEnded(quint32 handedBackBins, bool repair = false, bool menuFollows = false);
    // The crew acted on a bin of this controller (a touch, a pan in or out, a cancel).
    void crewActed(int bin);
    // The other controller's menu batch was refused here, or taken; or, on a secondary or
    // mirror whose own menu is being handed over, a batch of an older menu was left aside.
    void menuBatchRefused(PeerStateCheck::Refusal why);
    void menuBatchTaken();
    void menuBatchLeftAside();

signals:
    void restateOwnBins();
    // Ask the primary for what lacks (`Lack` bits).
    void askForWhatLacks(quint8 lacks);
    // Batches keep being refused: said once, until one is taken.
    void sayRefusal(PeerStateCheck::Refusal why);
    // The menu saved here goes to the primary again.
    void sendOwnMenu();
    // The hand-over of the menu saved here is over: `step` says how (TakenThere,
    // NewerThere, NotStoredThere or Untold).
    void ownMenuHandedOver(OwnMenuHandOver::Step step);

private:
    Rows m_ownRows;
    Rows m_copyRows;
    bool m_ownTrusted = false;
    // A secondary or mirror since its start: it learns its bins and asks for what lacks.
    bool m_asksWhatLacks = false;
    bool m_syncEndSeen = false;
    QHash<int, Knowledge> m_knowledge;
    ResyncPacer m_holdsPacer{ ResyncPacer::holdsPace };
    ResyncPacer m_menuPacer{ ResyncPacer::menuPace };
    OwnMenuHandOver m_ownMenu;
    // The primary synchronises since then: its end has not come yet.
    bool m_primarySyncing = false;
    qint64 m_primarySyncSinceMs = 0;
    // A batch of the primary's menu was refused here.
    bool m_menuLacking = false;
    // An end of a synchronisation said the menu follows; its batch is not judged yet.
    bool m_menuFollows = false;
    // The primary's menu digest stayed apart from the one held here.
    bool m_menuDiffers = false;
    int m_menuMismatches = 0;
    // The last roll call's menu digest agreed with the menu held here.
    bool m_menuAgrees = true;
    // A batch taken in answer to a request: the next digest judges it.
    bool m_takenBatchUnjudged = false;
    // Something that lacked came since the last synchronisation ended.
    bool m_learntSinceAnswer = false;
    // Bins whose tray could not take a hand-back yet since then: their record came.
    QSet<int> m_handBackNotYet;
    int m_refusalsInRow = 0;
    int m_mismatches = 0;
    int m_quietDigests = 0;

    void learn(int bin, Knowledge how);
    ResyncPacer::Answer learnFromSyncEnd(quint32 handedBackBins);
    void menuAnswered(bool firstEnd, qint64 nowMs);
    bool menuLacks() const;
    const char* whatLacks() const;
    quint8 dueNow(quint8 lacking, qint64 nowMs);
    void menuJudged();
    void judgeTakenBatch(bool agrees);
    void handOwnMenuOver(quint32 primarys, bool batchOnItsWay);
    void ownMenuOver(OwnMenuHandOver::Step step);
};

#endif // PEERSTATECHECK_H
