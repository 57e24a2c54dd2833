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

    // A tray that takes a hold handed back ('h'), cannot yet ('n') or never can ('z').
    static std::function<PeerStateCheck::TrayTook()> trayTaking(QChar how)
    {
        using T = PeerStateCheck::TrayTook;
        const T took = how == QLatin1Char('h') ? T::Hold : how == QLatin1Char('n') ? T::NotYet
                                                                                 : T::Never;
        return [took] { return took; };
    }

    // The synchronisation a request brings: the bin's hold, which its tray cannot take
    // until healed, or the menu, which cannot be stored until healed; then its end.
    static void answerTheRequest(Rig& rig, const QString& lack, bool healed)
    {
        if (lack == QLatin1String("bin"))
            rig.check.takeHandBack(12, trayTaking(healed ? QLatin1Char('h') : QLatin1Char('n')));
        // The primary hands the hold back, but the link loses its record.
        if (lack == QLatin1String("record") && healed)
            rig.check.takeHandBack(12, trayTaking(QLatin1Char('h')));
        if (lack == QLatin1String("menu")) {
            if (healed)
                rig.check.menuBatchTaken();
            else
                rig.check.menuBatchRefused(PeerStateCheck::Refusal::NotStored);
            rig.check.takeHandBack(12, trayTaking(QLatin1Char('h')));
        }
        rig.check.syncEnded(lack == QLatin1String("silent") ? 0u : 1u << 12);
    }

    static QString toText(const QList<int>& seconds)
    {
        QStringList parts;
        for (int s : seconds)
            parts << QString::number(s);
        return QStringLiteral("asked at ") + parts.join(QLatin1Char(' '));
    }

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
    // "hN" the primary hands back bin N's hold and its tray takes it, "nN" a hand-back its
    // tray cannot take yet (still starting), "zN" one its tray can never take (its zone is
    // off), "cN" the crew acts on bin N, "e..." the end of a synchronisation that handed
    // back the bins listed, "L" the link declared lost, "w" a difference with the primary's
    // copy that stays. Each bin is learnt once, by the first that comes; a hand-back only
    // once its tray took it. The owner compares, and restates, only once it knows every bin.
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
        QTest::newRow("a tray still starting takes the next")
            << "n12 h13 e12,13 w h12 w" << "13 12" << "hhn" << 1;
        QTest::newRow("a dead start's hand-back, then its own")
            << "n12 n13 e12,13 w h12 h13 e12,13" << "12 13" << "hhn" << 1;
        QTest::newRow("a zone off holds nothing") << "z12 h13 e12,13 w" << "13" << "zhn" << 1;
        QTest::newRow("taken before its zone went off") << "h12 z12 e12" << "12" << "hnn" << 0;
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
            case 'n':
            case 'z':
                if (rig.check.takeHandBack(arg.toInt(), trayTaking(e.at(0))))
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
        // acted, link lost, its tray cannot hold.
        const char letters[] = "uhnclz";
        QString known;
        for (int bin : { 12, 13, 14 })
            known += QLatin1Char(letters[int(rig.check.knowledgeOf(bin))]);
        QCOMPARE(known, knowledge);
        QCOMPARE(rig.check.allOwnBinsKnown(), !knowledge.contains(QLatin1Char('u')));
        QCOMPARE(rig.restated.count(), restatements);
    }

    // A primary that answers every request 2 s after it with a whole synchronisation, and
    // a controller that started and lacks something whatever those bring, for ten minutes
    // of roll calls (one a second), until `healedAt` (-1: never): its bin's tray cannot
    // take the hold, its folder takes no menu file, or its requests are lost (no answer,
    // no synchronisation). Four synchronisations at most in the first minute (the start's
    // included), a request at least every five minutes while it lacks, never two within
    // the first pause, pauses that never shrink while nothing comes, nothing asked once
    // nothing lacks; what goes away is healed at the next request.
    void asksAtAGrowingPace_data()
    {
        QTest::addColumn<QString>("lack");
        QTest::addColumn<int>("healedAt");
        QTest::newRow("a bin, lasting") << "bin" << -1;
        QTest::newRow("the menu, lasting") << "menu" << -1;
        QTest::newRow("no answer, lasting") << "silent" << -1;
        QTest::newRow("the menu, for a while") << "menu" << 200;
        QTest::newRow("the menu, for long") << "menu" << 330;
        QTest::newRow("a bin, for a while") << "bin" << 40;
        QTest::newRow("a mirror's first end, for a while") << "silent" << 100;
        QTest::newRow("a bin's record lost on the link, for a while") << "record" << 45;
    }

    void asksAtAGrowingPace()
    {
        QFETCH(QString, lack);
        QFETCH(int, healedAt);
        Rig rig;
        const bool mirror = lack == QLatin1String("silent");
        rig.check.learnAfterStart(mirror ? QList<int>{} : QList<int>{ 12 });
        QList<int> asks{ 0 };
        int answerAt = 2;
        int syncsInTheFirstMinute = 0;
        for (int second = 1; second <= 600; ++second) {
            HoldClock::advance(1000);
            const bool healed = healedAt >= 0 && second >= healedAt;
            if (second == answerAt && (healed || !mirror)) {
                answerTheRequest(rig, lack, healed);
                syncsInTheFirstMinute += second - 2 < 60;
            }
            const int before = rig.askedAgain.count();
            rig.check.rollCallReceived();
            if (rig.askedAgain.count() > before) {
                asks << second;
                answerAt = second + 2;
            }
        }
        const int firstPause = int(ResyncPacer::firstPauseMs / 1000);
        if (lack == QLatin1String("record")) {
            // Answers the link cut are no refusal: the pause stays the first, and the
            // request after the link heals comes within it.
            for (int i = 1; i < asks.size(); ++i)
                QVERIFY2(asks[i] - asks[i - 1] <= firstPause + 2, qPrintable(toText(asks)));
            QVERIFY2(asks.last() + 2 >= healedAt, qPrintable(toText(asks)));
            QVERIFY2(asks.last() <= healedAt + firstPause + 2, qPrintable(toText(asks)));
            return;
        }
        QVERIFY2(syncsInTheFirstMinute <= 4, qPrintable(toText(asks)));
        const int lastNeeded = healedAt < 0 ? 600 : healedAt;
        for (int i = 1; i < asks.size(); ++i) {
            QVERIFY2(asks[i] - asks[i - 1] >= firstPause,
                     qPrintable(toText(asks)));
            QVERIFY2(i < 2 || asks[i] - asks[i - 1] >= asks[i - 1] - asks[i - 2],
                     qPrintable(toText(asks)));
            QVERIFY2(asks[i] <= lastNeeded + 300, qPrintable(toText(asks)));
        }
        QVERIFY2(asks.last() + 300 >= lastNeeded, qPrintable(toText(asks)));
    }

    // Why a batch of the other controller's menu was refused, in a row: 'm' its files did
    // not all come, 's' they could not be stored, 't' a batch taken. A secondary or mirror
    // asks for it again and says so once it was refused twice in a row; the primary, which
    // cannot ask, says so at the first refusal. Once per run of refusals, with the cause
    // of the refusal that made it say so.
    void refusalsThatLastAreSaidOnce_data()
    {
        QTest::addColumn<bool>("canAsk");
        QTest::addColumn<QString>("batches");
        QTest::addColumn<QString>("said");
        QTest::newRow("one lost on the link") << true << "mt" << "";
        QTest::newRow("not stored, then stored") << true << "st" << "";
        QTest::newRow("never stored") << true << "ssssss" << "s";
        QTest::newRow("lost, then not stored") << true << "msss" << "s";
        QTest::newRow("not stored, then lost") << true << "smmm" << "m";
        QTest::newRow("two runs") << true << "sstsss" << "ss";
        QTest::newRow("primary, one refused") << false << "m" << "m";
        QTest::newRow("primary, never stored") << false << "ssss" << "s";
        QTest::newRow("primary, two runs") << false << "mts" << "ms";
    }

    void refusalsThatLastAreSaidOnce()
    {
        QFETCH(bool, canAsk);
        QFETCH(QString, batches);
        QFETCH(QString, said);
        Rig rig;
        if (canAsk) {
            rig.check.learnAfterStart({});
            rig.check.syncEnded(0);
        }
        QSignalSpy saying(&rig.check, &PeerStateCheck::sayRefusal);
        for (QChar b : batches) {
            if (b == QLatin1Char('t'))
                rig.check.menuBatchTaken();
            else
                rig.check.menuBatchRefused(b == QLatin1Char('s')
                                               ? PeerStateCheck::Refusal::NotStored
                                               : PeerStateCheck::Refusal::FilesMissing);
        }
        QString causes;
        for (const QList<QVariant>& args : saying) {
            const auto why = args.at(0).value<PeerStateCheck::Refusal>();
            causes += why == PeerStateCheck::Refusal::NotStored ? QLatin1Char('s')
                                                                : QLatin1Char('m');
        }
        QCOMPARE(causes, said);
        // Only a secondary or mirror asks, and only at a roll call its pace allows.
        HoldClock::advance(ResyncPacer::longestPauseMs);
        rig.check.rollCallReceived();
        const bool lacking = canAsk && !batches.endsWith(QLatin1Char('t'));
        QCOMPARE(rig.askedAgain.count(), lacking ? 1 : 0);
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
