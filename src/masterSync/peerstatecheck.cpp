#include "peerstatecheck.h"

#include "crc32.h"

#include <QDebug>

PeerStateCheck::PeerStateCheck(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("peerStateCheck"));
}

void PeerStateCheck::setRows(Rows own, Rows copy)
{
    m_ownRows = std::move(own);
    m_copyRows = std::move(copy);
}

quint32 PeerStateCheck::digestOf(const QByteArray& rows)
{
    static const Crc32 crc;
    const quint32 digest = crc.calculateFromByteArray(rows);
    return digest ? digest : 1;
}

quint32 PeerStateCheck::copyDigest() const
{
    return digestOf(m_copyRows ? m_copyRows() : QByteArray());
}

void PeerStateCheck::setOwnStateTrusted(bool trusted)
{
    m_ownTrusted = trusted;
    m_mismatches = 0;
}

void PeerStateCheck::peerDigestReceived(quint32 digestOfOwnBins)
{
    if (m_quietDigests > 0) {
        --m_quietDigests;
        return;
    }
    if (digestOfOwnBins == 0 || !ownStateTrusted()) {
        m_mismatches = 0;
        return;
    }
    if (m_handBackDigestsLeft > 0 && --m_handBackDigestsLeft == 0 && m_mismatches == 0)
        m_handBackChecked = true;
    const quint32 own = digestOf(m_ownRows ? m_ownRows() : QByteArray());
    if (own == digestOfOwnBins) {
        m_mismatches = 0;
        m_handBackChecked = true;
        return;
    }
    if (++m_mismatches < mismatchesBeforeRestating)
        return;
    m_mismatches = 0;
    m_quietDigests = digestsAfterRestating;
    actOnDifference();
}

void PeerStateCheck::actOnDifference()
{
    if (!m_ownTrusted && !m_handBackChecked && m_handBackDigestsLeft > 0
        && m_handBacksAsked < handBacksAskedAgain) {
        qDebug() << "the primary's copy of this controller's bins differs after its hand-back:"
                    " asking for it again";
        ++m_handBacksAsked;
        m_firstSyncDone = false;
        emit askForResync();
        return;
    }
    m_handBackChecked = true;
    qDebug() << "the peer's copy of this controller's bins differs: restating them";
    emit restateOwnBins();
}

void PeerStateCheck::rollCallReceived()
{
    if (m_firstSyncDone || ++m_rollCallsWithoutSync < rollCallsBeforeAskingAgain)
        return;
    qDebug() << "roll calls without a synchronisation since the start: asking for one again";
    m_rollCallsWithoutSync = 0;
    emit askForResync();
}

void PeerStateCheck::resyncRequested()
{
    m_rollCallsWithoutSync = 0;
}

void PeerStateCheck::linkSilence(quint32 seconds)
{
    // A silence after the hand-back came ends its judging: a difference from now on is
    // what the link lost since. A hand-back asked for again and not yet come is still
    // waited for: frames lost for a moment end no hold here.
    if (seconds >= silenceEndingTheHandBack && m_firstSyncDone)
        m_handBackChecked = true;
}

void PeerStateCheck::linkDeclaredLost()
{
    // A hand-back asked for again that has not come when the link is declared lost is not
    // waited for: this controller had its first one, and the loss ends its holds; what its
    // bins hold from now on is their truth. Taken later, the primary's copies would bring
    // back holds that ended here.
    if (m_handBacksAsked == 0 || m_firstSyncDone)
        return;
    qDebug() << "the hand-back asked for again did not come before the link was lost:"
                " this controller's bins are their truth";
    m_firstSyncDone = true;
    m_handBackChecked = true;
}

void PeerStateCheck::syncCompleted()
{
    if (m_firstSyncDone)
        emit restateOwnBins();
    else if (!m_handBackChecked)
        m_handBackDigestsLeft = digestsJudgingTheHandBack;
    m_firstSyncDone = true;
    m_mismatches = 0;
}
