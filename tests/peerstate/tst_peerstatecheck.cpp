// The agreement of two controllers on every bin: when an owner restates and when it keeps
// quiet, how a controller that started learns each of its bins and asks for what it lacks,
// and the one rule that decides which copy of a bin wins and which end a record takes.
#include "holdclock.h"
#include "peerstatecheck.h"
#include "trayinfo.h"

#include <QSignalSpy>
#include <QtTest>

#include <limits>

using Knowledge = PeerStateCheck::Knowledge;
using Verdict = PeerStateCheck::Verdict;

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
        // A difference that stays: as many wrong digests as make a trusted owner restate.
        void staysApart()
        {
            for (int i = 0; i < PeerStateCheck::mismatchesBeforeRestating; ++i)
                check.peerDigestReceived(wrong());
        }
    };

    static quint32 binsOf(const QString& list)
    {
        quint32 mask = 0;
        for (const QString& b : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
            mask |= 1u << b.toInt();
        return mask;
    }

private slots:
    void init() { HoldClock::freeze(); }
    void cleanup() { HoldClock::useSystemClock(); }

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

    // A secondary that started owns bins 12, 13 and 14 and knows none of them. Events:
    // "hN" the primary hands back bin N's hold, "cN" the crew acts on bin N, "e..." the end
    // of a synchronisation that handed back the bins listed, "L" the link declared lost,
    // "w" a difference with the primary's copy that stays. Each bin is learnt once, by the
    // first that comes; the owner compares, and restates, only once it knows every bin.
    void eachBinIsLearntOnce_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("knowledge");   // of bins 12, 13, 14: u h n c l
        QTest::addColumn<int>("restatements");
        QTest::newRow("nothing came yet") << "w w w" << "" << "uuu" << 0;
        QTest::newRow("handed back whole") << "h12 h13 e12,13 w" << "12 13" << "hhn" << 1;
        QTest::newRow("a hold lost on the link") << "h12 e12,13 w w w" << "12" << "hun" << 0;
        QTest::newRow("asked again, it came") << "h12 e12,13 w h13 w" << "12 13" << "hhn" << 1;
        QTest::newRow("its end lost, asked again") << "h12 h13 w e12,13 w" << "12 13" << "hhn" << 1;
        QTest::newRow("nothing held there") << "e w" << "" << "nnn" << 1;
        QTest::newRow("touched before its hold came") << "c13 h12 h13 e12,13" << "12" << "hcn" << 0;
        QTest::newRow("a later hand-back changes nothing") << "e h12" << "" << "nnn" << 0;
        QTest::newRow("crew after the hand-back") << "h12 c12 e12" << "12" << "hnn" << 0;
        QTest::newRow("link lost before the hand-back") << "h12 L h13 w" << "12" << "hll" << 1;
        QTest::newRow("a restarted primary's end") << "e e" << "" << "nnn" << 1;
        QTest::newRow("an end before every bin was known") << "h12 e12,13 e12,13" << "12" << "hun" << 0;
    }

    void eachBinIsLearntOnce()
    {
        QFETCH(QString, events);
        QFETCH(QString, taken);
        QFETCH(QString, knowledge);
        QFETCH(int, restatements);
        Rig rig;
        rig.check.learnAfterStart({ 12, 13, 14 });
        QStringList took;
        for (const QString& e : events.split(QLatin1Char(' '))) {
            const QString arg = e.mid(1);
            switch (e.at(0).toLatin1()) {
            case 'h':
                if (rig.check.takeHandBack(arg.toInt()))
                    took << arg;
                break;
            case 'c':
                rig.check.crewActed(arg.toInt());
                break;
            case 'e':
                rig.check.syncEnded(binsOf(arg));
                break;
            case 'L':
                rig.check.linkDeclaredLost();
                break;
            case 'w':
                rig.staysApart();
                break;
            }
        }
        QCOMPARE(took.join(QLatin1Char(' ')), taken);
        // In the order of the enumeration: unknown, handed back, none handed back, crew
        // acted, link lost.
        const char letters[] = "uhncl";
        QString known;
        for (int bin : { 12, 13, 14 })
            known += QLatin1Char(letters[int(rig.check.knowledgeOf(bin))]);
        QCOMPARE(known, knowledge);
        QCOMPARE(rig.check.allOwnBinsKnown(), !knowledge.contains(QLatin1Char('u')));
        QCOMPARE(rig.restated.count(), restatements);
    }

    // What it lacks, a controller that started asks for again at a roll call (the link
    // delivers), a few seconds after its last request and for as long as it lacks it; a
    // mirror, which owns no bin, until its first synchronisation has ended.
    void asksAgainWhileItLacksSomething_data()
    {
        QTest::addColumn<QList<int>>("ownBins");
        QTest::addColumn<QString>("events");   // "r" a roll call one second on, "h12", "e12"
        QTest::addColumn<int>("asked");
        QTest::newRow("roll calls only") << QList<int>{ 12 } << "rrrrrrrrrrrr" << 3;
        QTest::newRow("learnt in the first seconds") << QList<int>{ 12 } << "rrh12e12rrrrrrrr" << 0;
        QTest::newRow("end came, a hold did not") << QList<int>{ 12, 13 } << "rre12rrrrrrrrrr" << 3;
        QTest::newRow("learnt after asking once") << QList<int>{ 12 } << "rrrrrh12e12rrrrrrrrr" << 1;
        QTest::newRow("mirror, ended") << QList<int>{} << "rrre12rrrrrrrr" << 0;
        QTest::newRow("mirror, no end") << QList<int>{} << "rrrrrrrrrrrr" << 3;
    }

    void asksAgainWhileItLacksSomething()
    {
        QFETCH(QList<int>, ownBins);
        QFETCH(QString, events);
        QFETCH(int, asked);
        Rig rig;
        rig.check.learnAfterStart(ownBins);
        for (int i = 0; i < events.size(); ++i) {
            const QChar e = events.at(i);
            if (e == QLatin1Char('r')) {
                HoldClock::advance(1000);
                rig.check.rollCallReceived();
                continue;
            }
            const int bin = events.mid(i + 1, 2).toInt();
            i += 2;
            if (e == QLatin1Char('h'))
                rig.check.takeHandBack(bin);
            else
                rig.check.syncEnded(1u << bin);
        }
        QCOMPARE(rig.askedAgain.count(), asked);
    }

    // Its own request (the start's, or one asked for again) puts the next one off.
    void ownRequestPutsTheNextOff()
    {
        Rig rig;
        rig.check.learnAfterStart({ 12 });
        HoldClock::advance(PeerStateCheck::askAgainAfterMs - 1);
        rig.check.resyncRequested();
        HoldClock::advance(PeerStateCheck::askAgainAfterMs - 1);
        rig.check.rollCallReceived();
        QCOMPARE(rig.askedAgain.count(), 0);
        HoldClock::advance(1);
        rig.check.rollCallReceived();
        QCOMPARE(rig.askedAgain.count(), 1);
        rig.check.rollCallReceived();
        QCOMPARE(rig.askedAgain.count(), 1);
    }

    // The one rule for a record of a bin the sender owns, against what is kept of it here.
    // Every case the record paths once judged with windows of their own is a row: a record
    // that spent seconds on the link or in a busy queue, a hold restored from the copy kept
    // here whose count differs by whole seconds, a discard or a restatement of a hold whose
    // end lies close to the kept one, a hold started again seconds after one whose stop
    // was lost, and a sender with whole seconds only. No row needs the sender's clock: its
    // records carry the time left, so clocks seconds or minutes apart give the same ends.
    void oneRuleDecidesABin_data()
    {
        QTest::addColumn<bool>("keptHolding");
        QTest::addColumn<int>("activity");
        QTest::addColumn<bool>("restatement");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("msLeft");   // -1: not given
        QTest::addColumn<int>("verdict");
        QTest::addColumn<qint64>("end");   // after now; the kept end lies 300 s after now
        const int take = int(Verdict::Take), keep = int(Verdict::KeepHold),
                  refuse = int(Verdict::Refuse);
        const qint64 kept = 300000;
        QTest::newRow("a new hold") << false << 2 << false << 600 << 599400 << take << qint64(599400);
        QTest::newRow("3.5 s on the link") << false << 2 << false << 600 << 599850 << take
                                           << qint64(599850);
        QTest::newRow("12 s in a busy queue") << false << 4 << false << 600 << 588000 << take
                                              << qint64(588000);
        QTest::newRow("whole seconds only") << false << 2 << false << 600 << -1 << take
                                            << qint64(600000);
        QTest::newRow("restored from the kept copy, 1.8 s longer")
            << true << 3 << false << 302 << 301800 << take << kept;
        QTest::newRow("restored from the kept copy, 4.5 s shorter")
            << true << 3 << false << 296 << 295500 << take << kept;
        QTest::newRow("restored, restated") << true << 3 << true << 300 << 299000 << take << kept;
        QTest::newRow("restored, nothing kept")
            << false << 3 << false << 300 << 299600 << take << qint64(299600);
        QTest::newRow("discard of the kept hold, 1.5 s earlier")
            << true << 5 << false << -1 << -1500 << take << qint64(-1500);
        QTest::newRow("restated discard of the kept hold")
            << true << 5 << true << -2 << -1500 << take << qint64(-1500);
        QTest::newRow("started again 4 s after a lost stop")
            << true << 2 << false << 304 << 304000 << take << qint64(304000);
        QTest::newRow("started again 0.5 s after a lost stop")
            << true << 4 << false << 301 << 300500 << take << qint64(300500);
        QTest::newRow("restated hold, 0.6 s off")
            << true << 2 << true << 300 << 299400 << take << qint64(299400);
        QTest::newRow("stopped") << true << 0 << false << 0 << 0 << take << qint64(0);
        QTest::newRow("restated empty") << true << 0 << true << 0 << 0 << take << qint64(0);
        QTest::newRow("product change of a held bin") << true << 1 << false << 0 << 0 << keep << kept;
        QTest::newRow("refresh of a held bin") << true << 6 << false << 290 << 290000 << keep << kept;
        QTest::newRow("refresh of an empty bin") << false << 6 << false << 0 << 0 << take << qint64(0);
        QTest::newRow("restated product change of a held bin")
            << true << 1 << true << 0 << 0 << take << qint64(0);
        QTest::newRow("restated refresh") << true << 6 << true << 290 << 290000 << refuse << kept;
        QTest::newRow("a code of no hold") << false << 9 << false << 300 << 300000 << refuse
                                           << qint64(0);
    }

    void oneRuleDecidesABin()
    {
        QFETCH(bool, keptHolding);
        QFETCH(int, activity);
        QFETCH(bool, restatement);
        QFETCH(int, seconds);
        QFETCH(int, msLeft);
        QFETCH(int, verdict);
        QFETCH(qint64, end);
        const qint64 now = 1765000000000;
        const PeerStateCheck::Kept kept{ keptHolding, now + 300000 };
        PeerStateCheck::Statement said;
        said.activity = activity;
        said.remainingSeconds = seconds;
        said.msLeftGiven = msLeft != -1;
        said.msLeft = msLeft;
        said.restatement = restatement;
        QCOMPARE(int(PeerStateCheck::verdict(kept, said)), verdict);
        if (verdict == int(Verdict::Take))
            QCOMPARE(PeerStateCheck::endOf(kept, said, now), now + end);
    }

    // What a sender puts behind a record: the time its hold has left, on its own clock,
    // saturated at the field's width; nothing for a record that holds nothing.
    void msLeftOfARecord_data()
    {
        QTest::addColumn<bool>("holding");
        QTest::addColumn<qint64>("endAfterNow");
        QTest::addColumn<qint32>("msLeft");
        QTest::newRow("holding") << true << qint64(299400) << qint32(299400);
        QTest::newRow("past its end") << true << qint64(-4200) << qint32(-4200);
        QTest::newRow("holding nothing") << false << qint64(299400) << qint32(0);
        QTest::newRow("centuries away") << true << std::numeric_limits<qint64>::max() / 2
                                        << std::numeric_limits<qint32>::max();
        QTest::newRow("long ago") << true << std::numeric_limits<qint64>::min() / 2
                                  << std::numeric_limits<qint32>::min();
    }

    void msLeftOfARecord()
    {
        QFETCH(bool, holding);
        QFETCH(qint64, endAfterNow);
        QFETCH(qint32, msLeft);
        const qint64 now = 1765000000000;
        QCOMPARE(PeerStateCheck::msLeftOf(holding, now + endAfterNow, now), msLeft);
    }
};

QTEST_GUILESS_MAIN(tst_PeerStateCheck)
#include "tst_peerstatecheck.moc"
