// The comparison that keeps two controllers agreeing on every bin: when an owner restates,
// when it keeps quiet, and when a controller that started asks again for its first
// synchronisation.
#include "peerstatecheck.h"

#include <QSignalSpy>
#include <QtTest>

class tst_PeerStateCheck : public QObject
{
    Q_OBJECT

    struct Rig
    {
        QByteArray own = QByteArrayLiteral("bin 12 holds");
        QByteArray copy = QByteArrayLiteral("bin 3 shows");
        PeerStateCheck check;
        QSignalSpy restated{ &check, &PeerStateCheck::restateOwnBins };
        QSignalSpy askedAgain{ &check, &PeerStateCheck::askForResync };

        Rig()
        {
            check.setRows([this] { return own; }, [this] { return copy; });
        }
        quint32 right() const { return PeerStateCheck::digestOf(own); }
        quint32 wrong() const { return right() ^ 0x1234; }
    };

private slots:
    void digestsNeverZeroAndFollowTheRows()
    {
        QVERIFY(PeerStateCheck::digestOf(QByteArray()) != 0);
        Rig rig;
        QCOMPARE(rig.check.copyDigest(), PeerStateCheck::digestOf(rig.copy));
        const quint32 before = rig.check.copyDigest();
        rig.copy[4] = '4';
        QVERIFY(rig.check.copyDigest() != before);
    }

    // A sequence of digests from the peer: 'r' right, 'w' wrong, '0' none. The owner
    // restates after two wrong ones in a row, then compares none of the next three, which
    // may have been made before the restatement arrived.
    void restatesOnlyWhenTheCopyStaysApart_data()
    {
        QTest::addColumn<QString>("digests");
        QTest::addColumn<int>("restatements");
        QTest::newRow("in step") << "rrrrrr" << 0;
        QTest::newRow("a change on its way") << "wrwrwr" << 0;
        QTest::newRow("apart") << "ww" << 1;
        QTest::newRow("apart, then in step") << "wwrrr" << 1;
        QTest::newRow("still apart after the restatement") << "wwwwww" << 1;
        QTest::newRow("apart for long") << "wwwwwww" << 2;
        QTest::newRow("apart again later") << "wwrrrrww" << 2;
        QTest::newRow("no digest breaks the row") << "w0w0w0" << 0;
    }

    void restatesOnlyWhenTheCopyStaysApart()
    {
        QFETCH(QString, digests);
        QFETCH(int, restatements);
        Rig rig;
        rig.check.setOwnStateTrusted(true);
        for (QChar c : digests)
            rig.check.peerDigestReceived(c == 'r' ? rig.right() : c == 'w' ? rig.wrong() : 0);
        QCOMPARE(rig.restated.count(), restatements);
    }

    // A secondary that started knows nothing of its bins until its first synchronisation
    // has handed back the primary's copies; only then is it their truth. Every later
    // synchronisation ends with a restatement.
    void ownBinsCountOnlyOnceKnown()
    {
        Rig rig;
        for (int i = 0; i < 6; ++i)
            rig.check.peerDigestReceived(rig.wrong());
        QCOMPARE(rig.restated.count(), 0);

        rig.check.syncCompleted();
        QCOMPARE(rig.restated.count(), 0);
        rig.check.peerDigestReceived(rig.right());   // the hand-back took
        rig.check.peerDigestReceived(rig.wrong());
        rig.check.peerDigestReceived(rig.wrong());
        QCOMPARE(rig.restated.count(), 1);
        QCOMPARE(rig.askedAgain.count(), 0);

        rig.check.syncCompleted();
        QCOMPARE(rig.restated.count(), 2);
    }

    // Part of the hand-back was lost: what the primary keeps differs from what came here.
    // The controller asks for the hand-back again, twice at most, taking the primary's
    // copies each time, before it counts its own bins as the truth.
    void lostHandBackIsAskedForAgain()
    {
        Rig rig;
        rig.check.syncCompleted();
        for (int round = 1; round <= PeerStateCheck::handBacksAskedAgain; ++round) {
            rig.check.peerDigestReceived(rig.wrong());
            rig.check.peerDigestReceived(rig.wrong());
            QCOMPARE(rig.askedAgain.count(), round);
            QVERIFY(!rig.check.firstSyncDone());   // the primary's copies are taken again
            rig.check.syncCompleted();
            for (int i = 0; i < PeerStateCheck::digestsAfterRestating; ++i)
                rig.check.peerDigestReceived(rig.wrong());
        }
        QCOMPARE(rig.restated.count(), 0);
        rig.check.peerDigestReceived(rig.wrong());
        rig.check.peerDigestReceived(rig.wrong());
        QCOMPARE(rig.restated.count(), 1);
        QCOMPARE(rig.askedAgain.count(), PeerStateCheck::handBacksAskedAgain);
    }

    // Right after the hand-back only: a difference that shows after the link went silent,
    // or after the first comparisons agreed or passed, is what the link lost since (a
    // hold ended here while it was cut): asking for the hand-back again would bring the
    // ended hold back.
    void laterDifferenceIsRestated_data()
    {
        QTest::addColumn<QString>("afterHandBack");
        QTest::newRow("the link went silent") << "s";
        QTest::newRow("the two agreed") << "r";
        QTest::newRow("the judging comparisons passed") << "rrrrr";
    }

    void laterDifferenceIsRestated()
    {
        QFETCH(QString, afterHandBack);
        Rig rig;
        rig.check.syncCompleted();
        for (QChar c : afterHandBack) {
            if (c == 's')
                rig.check.linkSilence(PeerStateCheck::silenceEndingTheHandBack);
            else
                rig.check.peerDigestReceived(rig.right());
        }
        rig.check.peerDigestReceived(rig.wrong());
        rig.check.peerDigestReceived(rig.wrong());
        QCOMPARE(rig.askedAgain.count(), 0);
        QCOMPARE(rig.restated.count(), 1);
    }

    // The hand-back asked for again is waited for while frames are only lost for a while:
    // it is asked for again once roll calls come without it, and its copies are taken
    // (a controller that counted its own bins as the truth here would restate holds the
    // lost hand-back never brought, and the primary would end them). Only a declared loss,
    // which ends this controller's holds, ends the wait: the bins here are then the truth,
    // as the primary's copies would bring back holds that ended. No new request goes out.
    void handBackAskedAgainIsAwaitedUntilTheLinkIsLost()
    {
        Rig rig;
        rig.check.syncCompleted();
        rig.check.peerDigestReceived(rig.wrong());
        rig.check.peerDigestReceived(rig.wrong());
        QCOMPARE(rig.askedAgain.count(), 1);
        rig.check.resyncRequested();
        QVERIFY(!rig.check.firstSyncDone());

        for (quint32 s = 1; s <= 2 * PeerStateCheck::silenceEndingTheHandBack; ++s)
            rig.check.linkSilence(s);
        QVERIFY(!rig.check.firstSyncDone());
        for (int i = 0; i < PeerStateCheck::rollCallsBeforeAskingAgain; ++i)
            rig.check.rollCallReceived();
        QCOMPARE(rig.askedAgain.count(), 2);
        rig.check.resyncRequested();
        // The hand-back that comes is judged as the first one was.
        Rig judged;
        judged.check.syncCompleted();
        judged.check.peerDigestReceived(judged.wrong());
        judged.check.peerDigestReceived(judged.wrong());
        judged.check.linkSilence(PeerStateCheck::silenceEndingTheHandBack);
        judged.check.syncCompleted();
        QVERIFY(judged.check.firstSyncDone());
        for (int i = 0; i < PeerStateCheck::digestsAfterRestating; ++i)
            judged.check.peerDigestReceived(judged.wrong());
        judged.check.peerDigestReceived(judged.wrong());
        judged.check.peerDigestReceived(judged.wrong());
        QCOMPARE(judged.askedAgain.count(), 2);
        QCOMPARE(judged.restated.count(), 0);

        rig.check.linkDeclaredLost();
        QVERIFY(rig.check.firstSyncDone());
        for (int i = 0; i < 2 * PeerStateCheck::rollCallsBeforeAskingAgain; ++i)
            rig.check.rollCallReceived();
        QCOMPARE(rig.askedAgain.count(), 2);
        for (int i = 0; i < PeerStateCheck::digestsAfterRestating; ++i)
            rig.check.peerDigestReceived(rig.right());
        rig.check.peerDigestReceived(rig.wrong());
        rig.check.peerDigestReceived(rig.wrong());
        QCOMPARE(rig.restated.count(), 1);
        QCOMPARE(rig.askedAgain.count(), 2);

        // A controller that never had its first hand-back keeps waiting for it.
        Rig started;
        started.check.linkSilence(PeerStateCheck::silenceEndingTheHandBack);
        started.check.linkDeclaredLost();
        QVERIFY(!started.check.firstSyncDone());
    }

    // The primary's bins are its truth between the end of its restore and its next sync.
    void primaryTrustedBetweenItsSyncs()
    {
        Rig rig;
        rig.check.setOwnStateTrusted(true);
        rig.check.peerDigestReceived(rig.wrong());
        rig.check.setOwnStateTrusted(false);
        rig.check.peerDigestReceived(rig.wrong());
        rig.check.peerDigestReceived(rig.wrong());
        QCOMPARE(rig.restated.count(), 0);
        rig.check.setOwnStateTrusted(true);
        rig.check.peerDigestReceived(rig.wrong());
        QCOMPARE(rig.restated.count(), 0);   // the row starts again
        rig.check.peerDigestReceived(rig.wrong());
        QCOMPARE(rig.restated.count(), 1);
    }

    // Its request went into a cut: roll calls come, its synchronisation does not.
    void asksAgainForTheFirstSynchronisation()
    {
        Rig rig;
        rig.check.resyncRequested();
        rig.check.rollCallReceived();
        rig.check.rollCallReceived();
        QCOMPARE(rig.askedAgain.count(), 0);   // the primary may be synchronising now
        rig.check.rollCallReceived();
        QCOMPARE(rig.askedAgain.count(), 1);
        rig.check.resyncRequested();
        rig.check.rollCallReceived();
        rig.check.rollCallReceived();
        QCOMPARE(rig.askedAgain.count(), 1);

        rig.check.syncCompleted();
        for (int i = 0; i < 6; ++i)
            rig.check.rollCallReceived();
        QCOMPARE(rig.askedAgain.count(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_PeerStateCheck)
#include "tst_peerstatecheck.moc"
