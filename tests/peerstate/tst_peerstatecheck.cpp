// The agreement of two controllers on every bin: when an owner restates and when it keeps
// quiet, how a controller that started learns each of its bins and asks for what it lacks,
// and the one rule that decides which copy of a bin wins and which end a record takes.
#include "holdclock.h"
#include "peerstatecheck.h"
#include "trayinfo.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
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
        QSignalSpy askedAgain{ &check, &PeerStateCheck::askForWhatLacks };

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

    // A tray that takes a hold handed back ('h'), cannot yet ('n') or never will ('z').
    static std::function<HoldOffer()> trayTaking(QChar how)
    {
        const HoldOffer took = how == QLatin1Char('h') ? HoldOffer::Taken
            : how == QLatin1Char('n')                  ? HoldOffer::NotNow
                                                       : HoldOffer::Never;
        return [took] { return took; };
    }

    // An answer that comes: its records (cut by the link or not), its end, and a menu's
    // verdict behind it.
    static void answer(Rig& rig, const QString& lack, bool clean)
    {
        if (lack == QLatin1String("record")) {
            if (clean)
                rig.check.takeHandBack(12, trayTaking(QLatin1Char('h')));
            rig.check.syncEnded(1u << 12);
            return;
        }
        rig.check.syncEnded(0, true, true);
        if (clean)
            rig.check.menuBatchTaken();
        else if (lack == QLatin1String("menu"))
            rig.check.menuBatchRefused(PeerStateCheck::Refusal::FilesMissing);
        else
            rig.check.menuBatchRefused(PeerStateCheck::Refusal::NotStored);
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
    // tray cannot take yet (still starting), "zN" one no tray will ever take (a day part the
    // cabinet has not), "rN" one refused here (a code out of range), "cN" the crew acts on bin N, "e..." the end of a synchronisation that handed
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
        QTest::newRow("no tray takes it: it holds nothing") << "z12 h13 e12,13 w" << "13" << "zhn"
                                                            << 1;
        QTest::newRow("refused here: it holds nothing") << "r12 h13 e12,13 w" << "13" << "zhn" << 1;
        QTest::newRow("refused after its hold was taken") << "h12 r12 e12" << "12" << "hnn" << 0;
        QTest::newRow("refused after the crew acted") << "c12 r12 z13 e12,13" << "" << "czn" << 0;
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
            case 'r':
                rig.check.refuseHandBack(arg.toInt(), QStringLiteral("a test's refusal"));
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
        // acted, link lost, its hand-back refused.
        const char letters[] = "uhnclz";
        QString known;
        for (int bin : { 12, 13, 14 })
            known += QLatin1Char(letters[int(rig.check.knowledgeOf(bin))]);
        QCOMPARE(known, knowledge);
        QCOMPARE(rig.check.allOwnBinsKnown(), !knowledge.contains(QLatin1Char('u')));
        QCOMPARE(rig.restated.count(), restatements);
    }

    // Ten minutes of a controller that started and lacks something, on a link with a roll
    // call a second that loses a share of its frames until `cleanAt` (-1: for ever), and a
    // primary that answers a request 2 s after it. What lacks: "record", a secondary's hold,
    // whose record the loss cuts from every answer; "menu", a mirror's menu, whose files
    // (hundreds of frames) no answer brings whole while the link loses; "stored", a menu
    // its folder cannot store until `cleanAt`, on a whole link. The pace follows the link
    // and what is asked for: a menu's lasting loss or refusal costs fewer and fewer
    // requests, never two within its first pause; a hold (a few frames) is asked for again
    // within `maxGap` seconds however long the loss lasts, never two within its own first
    // pause. Once the link delivers again, what lacks comes within `healWithin` seconds; a
    // lack the link did not cause keeps its growing pause and is still asked for every
    // five minutes at least.
    void paceFollowsTheLink_data()
    {
        QTest::addColumn<QString>("lack");
        QTest::addColumn<double>("loss");
        QTest::addColumn<int>("cleanAt");
        QTest::addColumn<int>("maxAsksWhileLossy");
        QTest::addColumn<int>("maxGap");
        QTest::addColumn<int>("healWithin");
        QTest::newRow("menu, 30 % loss for 180 s") << "menu" << 0.3 << 180 << 14 << 300 << 20;
        QTest::newRow("menu, 30 % loss for ever") << "menu" << 0.3 << -1 << 20 << 300 << 0;
        QTest::newRow("record, 10 % loss for 90 s") << "record" << 0.1 << 90 << 23 << 7 << 45;
        QTest::newRow("record, 5 % loss for 90 s") << "record" << 0.05 << 90 << 23 << 7 << 70;
        QTest::newRow("record, 30 % loss for 45 s") << "record" << 0.3 << 45 << 12 << 8 << 14;
        QTest::newRow("record, 10 % loss for ever") << "record" << 0.1 << -1 << 150 << 8 << 0;
        QTest::newRow("menu never stored") << "stored" << 0.0 << -1 << 12 << 300 << 0;
        QTest::newRow("menu stored after 200 s") << "stored" << 0.0 << 200 << 8 << 300 << 300;
    }

    void paceFollowsTheLink()
    {
        QFETCH(QString, lack);
        QFETCH(double, loss);
        QFETCH(int, cleanAt);
        QFETCH(int, maxAsksWhileLossy);
        QFETCH(int, maxGap);
        QFETCH(int, healWithin);
        Rig rig;
        QRandomGenerator random(62);
        const bool secondary = lack == QLatin1String("record");
        rig.check.learnAfterStart(secondary ? QList<int>{ 12 } : QList<int>{});
        QList<int> asks{ 0 };
        int answerAt = 2;
        int healedAt = -1;
        int asksWhileLossy = 1;
        for (int second = 1; second <= 600 && healedAt < 0; ++second) {
            HoldClock::advance(1000);
            const bool clean = cleanAt >= 0 && second >= cleanAt;
            const auto lost = [&](int frames) {
                return !clean && random.generateDouble() < 1.0 - std::pow(1.0 - loss, frames);
            };
            if (second == answerAt && !lost(1))
                answer(rig, lack, clean);
            if (!lost(1)) {
                const int before = rig.askedAgain.count();
                rig.check.rollCallReceived();
                if (rig.askedAgain.count() > before) {
                    asks << second;
                    asksWhileLossy += !clean;
                    if (!lost(1))
                        answerAt = second + 2;
                }
            }
            if (!rig.check.lacks())
                healedAt = second;
        }
        const QString seen = toText(asks) + QStringLiteral(", healed at %1").arg(healedAt);
        qInfo().noquote() << seen;
        QVERIFY2(asksWhileLossy <= maxAsksWhileLossy, qPrintable(seen));
        const int firstPause =
            int((secondary ? ResyncPacer::holdsFirstPauseMs : ResyncPacer::firstPauseMs) / 1000);
        for (int i = 1; i < asks.size(); ++i) {
            QVERIFY2(asks[i] - asks[i - 1] >= firstPause, qPrintable(seen));
            QVERIFY2(asks[i] - asks[i - 1] <= maxGap, qPrintable(seen));
        }
        if (cleanAt < 0) {
            QCOMPARE(healedAt, -1);
            QVERIFY2(600 - asks.last() <= 300, qPrintable(seen));
        } else {
            QVERIFY2(healedAt >= 0 && healedAt <= cleanAt + healWithin, qPrintable(seen));
        }
        if (lack == QLatin1String("stored")) {
            // A cause that lasts: the pauses grow and never start over, whatever the link.
            for (int i = 2; i < asks.size(); ++i)
                QVERIFY2(asks[i] - asks[i - 1] >= asks[i - 1] - asks[i - 2], qPrintable(seen));
        }
    }

    // The request says what lacks: a controller that has not seen the end of a
    // synchronisation lacks its holds and the menu; one that knows every bin but took no
    // menu, the menu alone; one whose bin is unknown, its holds alone.
    void requestSaysWhatLacks_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<int>("lacks");
        const int holds = PeerStateCheck::LacksHolds, menu = PeerStateCheck::LacksMenu;
        QTest::newRow("no end yet") << "" << (holds | menu);
        QTest::newRow("a bin's record lost") << "e" << holds;
        QTest::newRow("its menu refused") << "h e m" << menu;
        QTest::newRow("both") << "e m" << (holds | menu);
        QTest::newRow("nothing") << "h e" << 0;
    }

    void requestSaysWhatLacks()
    {
        QFETCH(QString, events);
        QFETCH(int, lacks);
        Rig rig;
        rig.check.learnAfterStart({ 12 });
        for (const QString& e : events.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (e == QLatin1String("h"))
                rig.check.takeHandBack(12, trayTaking(QLatin1Char('h')));
            else if (e == QLatin1String("e"))
                rig.check.syncEnded(1u << 12);
            else
                rig.check.menuBatchRefused(PeerStateCheck::Refusal::FilesMissing);
        }
        HoldClock::advance(ResyncPacer::longestPauseMs);
        rig.check.rollCallReceived();
        QCOMPARE(rig.askedAgain.count(), lacks ? 1 : 0);
        if (lacks)
            QCOMPARE(rig.askedAgain.at(0).at(0).toInt(), lacks);
    }

    // A secondary whose bin's record was cut from the answer, and whose menu batch lost
    // its files: the two are asked for at paces of their own, but every request asks
    // for the holds while a bin is unknown, since the answer's end tells which bins the
    // primary holds nothing for only when it handed holds back.
    void everyRequestAsksForTheHoldsThatLack()
    {
        Rig rig;
        rig.check.learnAfterStart({ 12 });
        rig.check.syncEnded(1u << 12);
        rig.check.menuBatchRefused(PeerStateCheck::Refusal::FilesMissing);
        for (int second = 1; second <= 60; ++second) {
            HoldClock::advance(1000);
            rig.check.rollCallReceived();
        }
        QVERIFY(rig.askedAgain.count() > 5);
        bool menuAsked = false;
        for (const QList<QVariant>& args : rig.askedAgain) {
            QVERIFY(args.at(0).toInt() & PeerStateCheck::LacksHolds);
            menuAsked = menuAsked || args.at(0).toInt() & PeerStateCheck::LacksMenu;
        }
        QVERIFY(menuAsked);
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

    // A mirror in step with its primary, a second a letter: roll calls whose menu digest
    // 'a' agrees with the one held here, 'd' differs, 'w' differs while a batch of menu
    // files is on its way, 'o' from a primary that tells none; 'f' the end of an answer
    // saying the menu follows, then its batch 't' taken, 'm' refused with files missing or
    // 's' refused as not stored. Two digests apart in a row with no batch on its way make
    // the menu lack; a menu announced lacks until its batch is judged; a refused menu lacks
    // until one is taken. A batch taken starts the pause over only when the next digest
    // agrees with it. The mirror asks for a lacking menu at the pace of the link.
    void menuDigestDecidesWhetherTheMenuLacks_data()
    {
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<bool>("lacksMenu");
        QTest::addColumn<QString>("asked");
        QTest::newRow("agrees") << "aaaaaaaaaa" << false << "";
        QTest::newRow("a primary that tells none") << "oooooooooo" << false << "";
        QTest::newRow("apart once: a batch being queued") << "adaaaaaaaa" << false << "";
        QTest::newRow("apart") << "addaaaaaaa" << false << "3";
        QTest::newRow("stays apart") << "addddddddddd" << true << "3 8";
        QTest::newRow("a batch on its way") << "awwwwwwwwa" << false << "";
        QTest::newRow("a batch that never ended") << "awwwwdddddd" << true << "7";
        QTest::newRow("asked, and the menu taken") << "addfta" << false << "3";
        QTest::newRow("taken, and the digests stay apart: the pause grows")
            << "addftddddddddddddddddddddddddddddddd" << true << "3 14 24";
        QTest::newRow("announced, never judged") << "faaaaaaaaaaaaaaa" << true << "11 16";
        QTest::newRow("announced and taken") << "ftaaaaaaaaaaaaaa" << false << "";
        QTest::newRow("announced, its files lost") << "fmdddddddddddddddd" << true << "11 16";
        QTest::newRow("cannot be stored: the pause grows")
            << "addfsdddddddddddddddddddddddddddddddddddddddddddd" << true << "3 14 24 44";
        QTest::newRow("cannot be stored, the digests agree") << "fsaaaaaaaaaaaaaaaa" << true
                                                              << "11";
    }

    void menuDigestDecidesWhetherTheMenuLacks()
    {
        QFETCH(QString, seconds);
        QFETCH(bool, lacksMenu);
        QFETCH(QString, asked);
        Rig rig;
        rig.check.learnAfterStart({});
        rig.check.syncEnded(0);
        rig.check.menuBatchTaken();
        HoldClock::advance(ResyncPacer::longestPauseMs);
        const quint32 primarys = 0x123456;
        QStringList askedAt;
        for (int second = 1; second <= seconds.size(); ++second) {
            HoldClock::advance(1000);
            const char c = seconds.at(second - 1).toLatin1();
            switch (c) {
            case 'f':
                rig.check.syncEnded(0, true, true);
                continue;
            case 't':
                rig.check.menuBatchTaken();
                continue;
            case 'm':
            case 's':
                rig.check.menuBatchRefused(c == 's' ? PeerStateCheck::Refusal::NotStored
                                                    : PeerStateCheck::Refusal::FilesMissing);
                continue;
            }
            const quint32 held = c == 'a' ? primarys : 0x654321;
            rig.check.menuDigestsCompared(c == 'o' ? 0 : primarys, held, c == 'w');
            const int before = rig.askedAgain.count();
            rig.check.rollCallReceived();
            if (rig.askedAgain.count() > before) {
                askedAt << QString::number(second);
                QCOMPARE(rig.askedAgain.last().at(0).toInt(), int(PeerStateCheck::LacksMenu));
            }
        }
        QCOMPARE(askedAt.join(QLatin1Char(' ')), asked);
        QCOMPARE(bool(rig.check.lacks() & PeerStateCheck::LacksMenu), lacksMenu);
    }

    // A menu saved on a mirror at second 0 (digest 'own') that replaced the primary's (the
    // primary's 'old'), a second a letter: roll calls telling 'a' the old menu, 'o' the one
    // saved here, 'n' a newer one, '0' none (an older primary), 'q' the old menu while the
    // save's batch is still queued here, '-' a roll call lost; batches of the primary that
    // come whole: 'b' of the old menu, 'x' of a newer one, 'c' of the one saved here;
    // 'l' the primary saying the last send did not all come to it, 'r' the primary
    // starting a synchronisation of its own (it started again) and 'e' its end. What
    // the mirror does: "sN" sends its menu again at second N, "bN" leaves a batch aside,
    // "kN" takes one, "mN" asks for the primary's menu, and the hand-over ends: "TN" the
    // primary holds it, "NN" it gives way to a newer menu, "SN" to one the primary never
    // stores (after sends the link delivered, at the longest pause), "UN" the primary
    // tells no digest. A mirror handing its menu over never asks for the primary's.
    void ownMenuWaitsForThePrimary_data()
    {
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("events");
        QTest::addColumn<bool>("lacksMenu");
        const QString away = QString(12, QLatin1Char('-'));
        QString lossy;
        for (int i = 0; i < 120; ++i)
            lossy += QLatin1String("aaa-");
        QTest::newRow("the primary takes the first send") << "aao" << "T3" << false;
        QTest::newRow("its batch queued a while") << "qqqaao" << "T6" << false;
        QTest::newRow("the primary unchanged, a send lost") << "aaaaaaaaaaaaaaao"
                                                             << "s12 T16" << false;
        QTest::newRow("the primary away, then back unchanged") << away + "aaaaaaaaaaaaaaaaao"
                                                                << "s24 T30" << false;
        QTest::newRow("its older batch left aside") << "baao" << "b1 T4" << false;
        QTest::newRow("its files did not all come: sent again once the link is clean")
            << "alaaaaaaaaaaaao" << "s12 T15" << false;
        QTest::newRow("the primary starts again: sent once it synchronised")
            << "ar--aaaeao" << "s9 T10" << false;
        QTest::newRow("taken as the primary starts, then its own import")
            << "roenn" << "N5 m5" << true;
        QTest::newRow("the end of the primary's start lost: sent once it must be over")
            << QStringLiteral("r") + QString(44, QLatin1Char('a')) + QStringLiteral("o")
            << "s41 T46" << false;
        QTest::newRow("its own batch") << "aac" << "T3 k3" << false;
        QTest::newRow("a newer menu there") << "aann" << "N4 m4" << true;
        QTest::newRow("a newer menu told once") << "anao" << "T4" << false;
        QTest::newRow("a newer batch") << "ax" << "N2 k2" << false;
        QTest::newRow("an older primary") << "0" << "U1" << false;
        QTest::newRow("never stored: it gives way at the longest pause") << QString(330, 'a')
            << "s12 s34 s76 s158 s320 S322 m322 m327" << true;
        QTest::newRow("never taken while the link loses") << lossy
            << "s13 s35 s78 s161 s323" << false;
    }

    void ownMenuWaitsForThePrimary()
    {
        QFETCH(QString, seconds);
        QFETCH(QString, events);
        QFETCH(bool, lacksMenu);
        const quint32 old = 0x111111, own = 0x222222, newer = 0x333333;
        Rig rig;
        rig.check.learnAfterStart({});
        rig.check.syncEnded(0);
        rig.check.menuBatchTaken();
        // In step for a while: the link's history is clean.
        HoldClock::advance(ResyncPacer::longestPauseMs);
        for (int i = 0; i < 20; ++i) {
            HoldClock::advance(1000);
            rig.check.menuDigestsCompared(old, old, false);
            rig.check.rollCallReceived();
        }
        QStringList seen;
        const auto at = [&](const char* what, int second) {
            seen << QLatin1String(what) + QString::number(second);
        };
        int second = 0;
        QSignalSpy sent(&rig.check, &PeerStateCheck::sendOwnMenu);
        connect(&rig.check, &PeerStateCheck::sendOwnMenu, this, [&] { at("s", second); });
        connect(&rig.check, &PeerStateCheck::ownMenuHandedOver, this,
                [&](OwnMenuHandOver::Step step) {
                    const char* letter = step == OwnMenuHandOver::Step::TakenThere ? "T"
                        : step == OwnMenuHandOver::Step::NewerThere                ? "N"
                        : step == OwnMenuHandOver::Step::NotStoredThere            ? "S"
                                                                                   : "U";
                    at(letter, second);
                });
        connect(&rig.check, &PeerStateCheck::askForWhatLacks, this, [&](quint8 lacks) {
            if (lacks & PeerStateCheck::LacksMenu)
                at("m", second);
        });
        QVERIFY(rig.check.ownMenuSaved({ old }, own, true));
        for (second = 1; second <= seconds.size(); ++second) {
            HoldClock::advance(1000);
            const char c = seconds.at(second - 1).toLatin1();
            if (c == '-')
                continue;
            if (c == 'l' || c == 'r' || c == 'e') {
                if (c == 'l')
                    rig.check.primaryLacksOwnMenu();
                else if (c == 'r')
                    rig.check.primaryResynchronises();
                else
                    rig.check.syncEnded(0);
                continue;
            }
            if (c == 'b' || c == 'x' || c == 'c') {
                const bool took = rig.check.takesPrimarysBatch(c == 'b' ? old
                                                               : c == 'x' ? newer : own);
                at(took ? "k" : "b", second);
                if (took)
                    rig.check.menuBatchTaken();
                else
                    rig.check.menuBatchLeftAside();
                continue;
            }
            const quint32 primarys = c == 'o' ? own : c == 'n' ? newer : c == '0' ? 0 : old;
            rig.check.menuDigestsCompared(primarys, own, c == 'q');
            rig.check.rollCallReceived();
        }
        QCOMPARE(seen.join(QLatin1Char(' ')), events);
        QCOMPARE(bool(rig.check.lacks() & PeerStateCheck::LacksMenu), lacksMenu);
        QCOMPARE(rig.check.ownMenuPending(), !events.contains(QRegularExpression("[TNSU]")));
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
