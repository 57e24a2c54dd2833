#ifndef PEERSTATECHECK_H
#define PEERSTATECHECK_H

#include <QByteArray>
#include <QObject>

#include <functional>

// Keeps the two controllers of a cabinet agreeing on every bin, whatever their link loses.
//
// Each controller is the truth of some bins (their owner) and keeps a copy of the others:
// the primary keeps the holding records of the secondary's bins, the mirror shows every
// bin of the primary. Events travel as they always did; beside them, a short digest of each
// side's copy rides in the roll call and its answer, which go every second anyway. The owner
// compares it with the digest of what it holds itself and, when the two stay apart, restates
// its bins: a restatement only repairs what the link lost, it is no event of its own.
//
// A secondary or mirror that started restates nothing until its first synchronisation has
// handed back what the primary kept; while roll calls come without that synchronisation
// (its request went into a cut), it asks for it again. Until the two first agree after
// that, the primary's copy may be what the lost part of the hand-back said: a copy that
// stays apart right after it makes it ask for the hand-back again (twice at most) rather
// than restate. Only right after: once the link has been silent or a few comparisons have
// passed, a difference is something the link lost since, and the bins here are the truth.
// A hand-back asked for again is waited for until it comes or the link is declared lost.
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
    // Roll calls answered without the first synchronisation before it is asked for again.
    static constexpr int rollCallsBeforeAskingAgain = 3;
    // Hand-backs asked for again when the comparisons right after it stay apart, and how
    // many comparisons count as right after it.
    static constexpr int handBacksAskedAgain = 2;
    static constexpr int digestsJudgingTheHandBack = 5;
    // Seconds of silence on the link that end the judging of a hand-back.
    static constexpr quint32 silenceEndingTheHandBack = 2;

    explicit PeerStateCheck(QObject* parent = nullptr);

    // What this controller owns, and its copy of what the peer owns: rows of bytes that
    // both sides build alike from the same facts.
    void setRows(Rows own, Rows copy);

    // The digest of the rows, never 0 (0 in a message means "no digest").
    static quint32 digestOf(const QByteArray& rows);
    // What goes out in the roll call or its answer.
    quint32 copyDigest() const;

    bool firstSyncDone() const { return m_firstSyncDone; }
    bool ownStateTrusted() const { return m_ownTrusted || m_firstSyncDone; }

public slots:
    // On the primary: its own bins are the truth once its hold restore is over.
    void setOwnStateTrusted(bool trusted);
    // The peer's digest of its copy of this controller's bins.
    void peerDigestReceived(quint32 digestOfOwnBins);
    // On a secondary or mirror: a roll call was answered.
    void rollCallReceived();
    // A resynchronisation request went out.
    void resyncRequested();
    // Seconds since the last frame from the peer.
    void linkSilence(quint32 seconds);
    // The link was declared lost (the secondary's zones are disabled, its holds end).
    void linkDeclaredLost();
    // On a secondary or mirror: the primary's settings came at the end of a
    // synchronisation. After a later one, the owner restates what it holds.
    void syncCompleted();

signals:
    void restateOwnBins();
    void askForResync();

private:
    Rows m_ownRows;
    Rows m_copyRows;
    bool m_ownTrusted = false;
    bool m_firstSyncDone = false;
    int m_mismatches = 0;
    int m_quietDigests = 0;
    int m_rollCallsWithoutSync = 0;
    // On a controller that started: whether the first synchronisation's hand-back was
    // seen to agree with what this controller holds, and how often it was asked again.
    bool m_handBackChecked = false;
    int m_handBacksAsked = 0;
    int m_handBackDigestsLeft = 0;

    void actOnDifference();
};

#endif // PEERSTATECHECK_H
