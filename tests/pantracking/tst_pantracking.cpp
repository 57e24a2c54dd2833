// The pan tracking of the IO-board manager over the real pan registry, in front of a hub
// that notes every call, on a frozen clock. Each scenario is a script of readings:
//
//   A@2     the readers see pan A at bin 2        -2     bin 2 is empty
//   r, r5   one reading (five readings) analysed  +60    60 s pass
//   |       what was noted so far is forgotten: the row's calls are those after it
//   oA:s:e:a[:x]  another cabinet lists A in status s, expiring in e s ("max", "min"),
//                 activated a s from now; x gives it another product definition
//   cancel:A   the crew ends A's hold (deregistration)       discard3  tray 3 in discard
//   kivo    the cloud IoT type                    test   accessory test mode
//   fail1   reader 1 stops answering              cold   (first) no five readings first
//
// The cabinet: bins 0, 1, 2, 9 Fries (product 1, 600 s), 3 and 7 Nuggets (2, 900 s,
// flexible pans fit), 4 and 5 one double pan of Patty (3, 1200 s), 6 Wrap (4, 300 s),
// 8 nothing. Pans A, B Fries; C Nuggets; D, E Patty; H Wrap; W an unknown product;
// N product 0; F, G flexible.
#include "common/boardtree.h"
#include "holdclock.h"
#include "masteriomanager.h"
#include "nfcmanager.h"
#include "nfcreadersimulator.h"
#include "recordingpanhub.h"
#include "traybarsc.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

// This is 1704110400 in Unix seconds, the number the "list" calls are checked against.
const QDateTime startTime = QDateTime::fromString(QStringLiteral("2024-01-01T12:00:00Z"), Qt::ISODate);

// The product code sits in bits 40 to 47, below the 16-bit check word; addOther() takes it back
// out with a shift by 40.
quint64 panUid(int code, int serial)
{
    const quint64 id = NfcReaderSimulator::tagId(code, serial);
    return quint64(NfcReaderSimulator::tagCheckWord(id)) << 48 | id;
}

// One cabinet with its script runner. A script changes what the readers see or what the clock
// says, and has no effect on the holds until a reading is analysed. The hub is declared first
// because the manager and the pans report to it until they are destroyed.
struct Tracking {
    RecordingPanHub hub;
    NFCmanager pans{ nullptr, nullptr, nullptr };
    QList<ZoneManager*> zones;
    QList<TrayBarSc*> trays;
    std::unique_ptr<MasterIoManager> io;
    // Name to id for reading scripts; hub.names is the reverse, for writing the calls and the
    // table.
    QMap<QString, quint64> uids;

    Tracking()
    {
        hub.binProduct = { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 2 }, { 4, 3 },
                           { 5, 3 }, { 6, 4 }, { 7, 2 }, { 8, 0 }, { 9, 1 } };
        hub.holdSeconds = { { 1, 600 }, { 2, 900 }, { 3, 1200 }, { 4, 300 } };
        hub.doublePanProducts = { 3 };
        // Products that accept a flexible pan. Wrap and Patty are missing, so F on bin 6 is a
        // mismatch.
        hub.flexEligible = { 1, 2 };
        const QList<QPair<QString, quint64>> named = {
            { "A", panUid(1, 1) }, { "B", panUid(1, 2) }, { "C", panUid(2, 3) },
            { "D", panUid(3, 4) }, { "E", panUid(3, 5) }, { "H", panUid(4, 6) },
            { "W", panUid(9, 7) }, { "N", panUid(0, 8) }, { "F", panUid(0x65, 9) },
            { "G", panUid(0x65, 10) },
        };
        for (const auto& p : named) {
            uids.insert(p.first, p.second);
            hub.names.insert(p.second, p.first);
        }
        // There is no master: the readings come from setTagUid() and analyzeTagInfo2(), with
        // cabinet kind 32.
        io = std::make_unique<MasterIoManager>(&this->pans, nullptr, nullptr, 32, &zones, &trays,
                                               0, nullptr);
        io->setPanTrackingHub(&hub);
        // The hub hears the pan registry as well as the manager, so calls from both end up in one
        // list and their order can be compared.
        hub.listenTo(&this->pans);
        QObject::connect(io.get(), &MasterIoManager::nfcAccsTestUpdate,
                         [this] { hub.note(QStringLiteral("update")); });
    }

    void run(const QString& script)
    {
        QStringList steps = script.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Five readings come first, as no hold starts in the start-up phase. "cold" is recognised
        // only as the first step; a later run() on the same object uses it to avoid five extra
        // readings of whatever is in the bins at that moment.
        if (steps.value(0) == QLatin1String("cold"))
            steps.removeFirst();
        else
            read(5);
        for (const QString& step : qAsConst(steps))
            runStep(step);
    }

    // The clock does not move between readings, so "r5" is five readings at the same instant.
    void read(int n)
    {
        for (int i = 0; i < n; ++i)
            io->analyzeTagInfo2();
    }

    void runStep(const QString& step)
    {
        // The branches are tried in order and several look at the first letter only, so a new step
        // beginning with r, + or - would be taken for one of these. Pan names are a single letter,
        // as "A@2" is cut after one character. QFAIL returns from this function alone, so the
        // remaining steps still run after an unknown one.
        const QString tail = step.mid(1);
        if (step == QLatin1String("|"))
            hub.calls.clear();
        else if (step.startsWith(QLatin1Char('r')))
            read(tail.isEmpty() ? 1 : tail.toInt());
        else if (step.startsWith(QLatin1Char('+')))
            HoldClock::advance(tail.toLongLong() * 1000);
        else if (step.startsWith(QLatin1Char('-')))
            io->setTagUid(tail.toInt(), 0);
        else if (step.contains(QLatin1Char('@')))
            io->setTagUid(step.section(QLatin1Char('@'), 1).toInt(), uid(step.left(1)));
        else if (step.startsWith(QLatin1Char('o')))
            addOther(step.mid(1).split(QLatin1Char(':')));
        else if (step.startsWith(QLatin1String("cancel:")))
            pans.deregisterTag2(uid(step.section(QLatin1Char(':'), 1)));
        else if (step.startsWith(QLatin1String("discard")))
            hub.trayStates[step.mid(7).toInt()] = TrayBarSc::TRAY_STATE_DISCARD;
        else if (step == QLatin1String("kivo"))
            hub.iotType = QStringLiteral("KWO_KIVO");
        else if (step == QLatin1String("test"))
            io->set_nfcAccsTestEnabled(true);
        else if (step == QLatin1String("fail1"))
            io->reportReaderCommError1();
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }

    // An unknown name gives 0, the same as an empty bin, so a misspelt pan in a script acts like a
    // lifted one.
    quint64 uid(const QString& name) const { return uids.value(name); }

    // Fields: pan, status, expiry in s ("max"/"min"), activation in s, optional "x".
    void addOther(const QStringList& f)
    {
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        auto* r = new NfcTagItem2;
        r->setUid(uid(f.value(0)));
        r->setHoldStatus(quint8(f.value(1).toInt()));
        // "max" and "min" are stored as the ends of the 64-bit range, not as offsets, so the code
        // under test has to limit them itself.
        const QString e = f.value(2);
        r->setExpTime(e == QLatin1String("max")   ? std::numeric_limits<qint64>::max()
                          : e == QLatin1String("min") ? std::numeric_limits<qint64>::min()
                                                      : now + e.toLongLong() * 1000);
        r->setActivationTimeStamp(now + f.value(3).toLongLong() * 1000);
        // The product comes from the id, so another cabinet's record agrees with the pan unless
        // "x" is given. "x" shifts the checksum by 7, which makes it a different definition of the
        // same product.
        const int product = int((r->getUid() >> 40) & 0xFF);
        r->setProductId(quint8(product));
        r->setCrc32(hub.getProductCrc32(product) + (f.value(4) == QLatin1String("x") ? 7 : 0));
        r->setBatchId(QStringLiteral("batch"));
        pans.othersHoldingLists[QStringLiteral("10.0.0.9.1")].append(r);
    }

    // "A0@2 B4@9 / 2=A 9=B": own records (name, status, bin), then the bins' pans.
    QString table() const
    {
        // Records and bins are listed apart because they can disagree: a lifted pan keeps its
        // record after its bin is empty. In the rows below status 0 is a running hold, 3 an
        // expired one and 4 an ended one.
        QStringList records;
        for (auto it = pans.ownedTags.cbegin(); it != pans.ownedTags.cend(); ++it)
            records << hub.name(it.key()) + QString::number(it.value()->getHoldStatus())
                    + QLatin1Char('@') + QString::number(it.value()->getPosition());
        // Sorted by name, so the expected text does not depend on how the registry orders its
        // keys.
        records.sort();
        QStringList bins;
        for (int b = 0; b < 20; ++b) {
            if (const quint64 u = pans.getUidInBin(quint8(b)))
                bins << QString::number(b) + QLatin1Char('=') + hub.name(u);
        }
        // With nothing on record and no bins taken, trimming leaves a lone "/".
        return (records.join(QLatin1Char(' ')) + QStringLiteral(" / ") + bins.join(QLatin1Char(' ')))
            .trimmed();
    }
};

} // namespace

class tst_PanTracking : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void scenarios_data();
    void scenarios();
    void newPanSavesBothFilesLiftSavesOnlyTheIds();
    void takenOverPanCopiesTheOtherCabinetsRecord();
    void clockStepsAfterTheSmallestExpiry();
    void kivoHoldingListEveryFiveSecondsWhenQuiet();
    void accessoryTestLeavesTheStartUpCounters();
    void doublePanMovedOnLeavesNoHalfBehind();

private:
    BoardTree m_tree;
};

// The registry and the manager save under bare file names, so the tests work from a folder inside
// the board tree.
void tst_PanTracking::initTestCase()
{
    QVERIFY(m_tree.useAsSysroot());
    QVERIFY(m_tree.addNoOpSync());
    QVERIFY(m_tree.makeFolders(QStringLiteral("/root")));
    QVERIFY(QDir::setCurrent(m_tree.filePath(QStringLiteral("/root"))));
}

// The scripts advance the clock and save files, so each row is put back to the same instant and to
// no saved pans.
void tst_PanTracking::init()
{
    HoldClock::setFrozenTo(startTime);
    for (const char* file : { "previousUID.dat", "previousUID.bak", "SavedHash2.dat" })
        QFile::remove(QString::fromLatin1(file));
}

// Runs after a failed row too, so a frozen clock does not outlive its test.
void tst_PanTracking::cleanup()
{
    HoldClock::useSystemClock();
}

// Each row gives a script, the calls noted after its last "|", in order, and the table at the end.
// Five readings of empty bins come before the script unless it begins with "cold".
void tst_PanTracking::scenarios_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("table");
    using L = QStringList;

    // Put in, lifted, returned, moved.
    QTest::newRow("a fitting pan starts a hold of the product's time")
        << "A@2 r" << L{ "start 2 600 A", "started 2 A auto", "chime" } << "A0@2 / 2=A";
    // 600 - 100 = 500 s are left. Lifting does not end the hold, so the record and the bin's entry
    // both stay.
    QTest::newRow("a lifted pan is reported and its bin counts on")
        << "A@2 r +100 | -2 r" << L{ "removed 2 A 500" } << "A0@2 / 2=A";
    // The time runs on while the pan is out: 600 - 60 = 540.
    QTest::newRow("put back 60 s later it goes on with its time")
        << "A@2 r -2 r +60 | A@2 r" << L{ "start 2 540 A", "returned 2 A 540", "chime" }
        << "A0@2 / 2=A";
    // The new bin starts with the remaining 570 s before the old bin is ended, so the hold is not
    // without a bin in between.
    QTest::newRow("moved to another bin it takes its time along and ends the old hold")
        << "A@2 r +30 | -2 r A@9 r"
        << L{ "removed 2 A 570", "start 9 570 A", "transfered 9 A 570", "chime", "end 2" }
        << "A0@9 / 9=A";
    // The pair is one tray: the hold is restarted on bin 4 although the pan is now on 5, and the
    // return is reported for 5. The pan is then registered on both halves.
    QTest::newRow("moved within a double-pan pair it is returned")
        << "D@4 r +20 | -4 r D@5 r"
        << L{ "removed 4 D 1180", "start 4 1180 D", "returned 5 D 1180", "chime" }
        << "D0@4 / 4=D 5=D";
    // Bin 2 belongs to B by the time A turns up at bin 9, so there is no "end 2"; it would have
    // stopped B's hold.
    QTest::newRow("an old bin taken by another pan keeps its hold")
        << "A@2 r -2 r B@2 r | A@9 r" << L{ "start 9 600 A", "transfered 9 A 600", "chime" }
        << "A0@9 B0@2 / 2=B 9=A";
    // The hold has 600 s left on the clock, but its status is ended, so 0 is reported. The record
    // stays at bin 2 while the bin's entry is gone.
    QTest::newRow("a pan lifted after its hold was ended reports no time")
        << "A@2 r cancel:A | -2 r" << L{ "removed 2 A 0" } << "A4@2 /";

    // Products that do not fit.
    QTest::newRow("a pan of another product is a mismatch")
        << "H@2 r" << L{ "misId 2 H", "mismatch 2 1" } << "/";
    QTest::newRow("code 3 on a bin of product 4")
        << "D@6 r" << L{ "misId 6 D", "mismatch 6 1" } << "/";
    // Bin 8 has product 0 as well, so comparing the codes alone would make this a match.
    QTest::newRow("product code 0 fits nothing")
        << "N@8 r" << L{ "misId 8 N", "mismatch 8 1" } << "/";
    QTest::newRow("lifting a wrong pan clears its mismatch")
        << "W@2 r | -2 r" << L{ "clear 2" } << "/";
    // The pans are swapped without an empty reading between them; the old mismatch is cleared
    // before the new hold starts.
    QTest::newRow("a fitting pan replaces a wrong one")
        << "W@9 r | A@9 r"
        << L{ "clear 9", "start 9 600 A", "started 9 A auto", "chime" } << "A0@9 / 9=A";
    QTest::newRow("a flexible pan on a bin that takes none")
        << "F@6 r" << L{ "misId 6 F", "mismatch 6 1" } << "/";
    QTest::newRow("a flexible pan takes the bin's product")
        << "F@3 r" << L{ "start 3 900 F", "started 3 F auto", "chime" } << "F0@3 / 3=F";
    // Bin 2 does take flexible pans, but F is running as product 2 and the bin holds product 1.
    // The record stays with bin 3.
    QTest::newRow("a flexible pan keeps the product of its running hold")
        << "F@3 r -3 r | F@2 r" << L{ "misId 2 F", "mismatch 2 1" } << "F0@3 / 3=F";
    // 1000 s is past the 900 s of the product, so F no longer carries a running hold and gets the
    // full time again; its old bin is ended after the new start.
    QTest::newRow("an expired flexible pan starts afresh and ends its old bin")
        << "F@3 r +1000 r -3 r | F@7 r"
        << L{ "start 7 900 F", "started 7 F auto", "chime", "end 3" } << "F0@7 / 7=F";
    // A tray in discard is stopped before the fresh start, so the stop cannot hit the new hold.
    QTest::newRow("an expired flexible pan back in its discarding bin stops it first")
        << "F@3 r +1000 r discard3 -3 r | F@3 r"
        << L{ "stop 3", "start 3 900 F", "started 3 F auto", "chime" } << "F0@3 / 3=F";
    // The last number of "mismatch" is the reason: 1 for a product that does not fit, 2 for
    // another definition of the product, 3 for a second pan on a pair already in use.
    QTest::newRow("a second pan on a double-pan pair")
        << "E@5 r | D@4 r" << L{ "misId 4 D", "mismatch 4 3" } << "E0@5 / 5=E";
    QTest::newRow("lifting it clears the pair when the other half fits")
        << "E@5 r D@4 r | -4 r" << L{ "clear 4" } << "E0@5 / 5=E";
    // W still lies on bin 5, so no "clear" may appear. D is reported lifted with 1200 - 10 = 1190
    // s.
    QTest::newRow("half a double pan lifted keeps the mismatch of a wrong other half")
        << "D@4 r +10 W@5 r | -4 r" << L{ "removed 4 D 1190" } << "D0@4 / 4=D";

    // Other cabinets.
    QTest::newRow("a pan of another cabinet comes with its expiry")
        << "oA:0:300:-100 | A@2 r" << L{ "start 2 300 A", "transfered 2 A 300", "chime" }
        << "A0@2 / 2=A";
    QTest::newRow("another cabinet's pan of another definition")
        << "oA:0:300:-100:x | A@2 r" << L{ "misId 2 A", "mismatch 2 2" } << "/";
    // The record activated last decides: the own one dates from 0 s, the other from 10 s, so its
    // 200 s count and not the 590 left here.
    QTest::newRow("activated later elsewhere, the other cabinet's record wins")
        << "A@2 r -2 r +10 oA:0:200:+0 | A@9 r"
        << L{ "start 9 200 A", "transfered 9 A 200", "chime" } << "A0@9 / 9=A";
    // Here the other record is 50 s older than the own one, so its 200 s are ignored.
    QTest::newRow("activated later here, the own record wins")
        << "A@2 r -2 r oA:0:200:-50 | A@2 r" << L{ "start 2 600 A", "returned 2 A 600", "chime" }
        << "A0@2 / 2=A";
    QTest::newRow("ended elsewhere and unknown here it is a new pan")
        << "oA:4:500:-10 | A@2 r" << L{ "start 2 600 A", "started 2 A auto", "chime" }
        << "A0@2 / 2=A";
    // The other record is newer but ended, and an ended record does not replace a running hold.
    QTest::newRow("ended elsewhere later, the own running hold goes on")
        << "A@2 r -2 r +10 oA:4:500:+0 | A@2 r"
        << L{ "start 2 590 A", "returned 2 A 590", "chime" } << "A0@2 / 2=A";
    QTest::newRow("a forged expiry is held to the product's full hold")
        << "oA:0:99999999:-10 | A@2 r" << L{ "start 2 600 A", "transfered 2 A 600", "chime" }
        << "A0@2 / 2=A";
    // The remaining time is limited to 600 s; computing with the largest 64-bit value directly
    // could wrap round.
    QTest::newRow("the largest expiry neither extends nor overflows")
        << "oA:0:max:-10 | A@2 r" << L{ "start 2 600 A", "transfered 2 A 600", "chime" }
        << "A0@2 / 2=A";
    // Limited the other way, to 600 s before now. The listed status is still running, so the same
    // reading also reports the expiry. A negative remainder is noted one second higher: -600 as
    // -599.
    QTest::newRow("the smallest expiry is held to a full hold ago")
        << "oA:0:min:-10 | A@2 r"
        << L{ "start 2 -599 A", "transfered 2 A -599", "chime", "expired 2 A" }
        << "A3@2 / 2=A";
    // The record arrives with status 3, so no "expired" call follows, unlike the row above.
    QTest::newRow("an expired hold elsewhere comes in expired")
        << "oA:3:-50:-700 | A@2 r" << L{ "start 2 -49 A", "transfered 2 A -49", "chime" }
        << "A3@2 / 2=A";

    // Expiry.
    QTest::newRow("a hold that runs out is reported expired once")
        << "A@2 r +700 | r +10 r" << L{ "expired 2 A" } << "A3@2 / 2=A";
    // 700 - 600 = 100 s over, noted as -99. B is started first, then the expiry of A is reported,
    // then A is stopped.
    QTest::newRow("expired and taken over in one reading")
        << "A@2 r -2 r +700 | B@2 r"
        << L{ "start 2 600 B", "started 2 B auto", "chime", "expired 2 A", "stopped 2 A manual -99" }
        << "A4@2 B0@2 / 2=B";
    // The expiry was already reported before the "|", so only the stop is left.
    QTest::newRow("expired earlier and taken over later")
        << "A@2 r +700 r -2 r | B@2 r"
        << L{ "start 2 600 B", "started 2 B auto", "chime", "stopped 2 A manual -99" }
        << "A4@2 B0@2 / 2=B";
    // The halves share one tray, so E on bin 5 ends the expired D of bin 4. Bin 4 still lists D,
    // now with an ended record.
    QTest::newRow("an expired double pan is ended by a pan on its other half")
        << "D@4 r +1300 r -4 r | E@5 r"
        << L{ "start 5 1200 E", "started 5 E auto", "chime", "stopped 4 D manual -99" }
        << "D4@4 E0@5 / 4=D 5=E";

    // Start-up.
    QTest::newRow("the first five readings start nothing")
        << "cold A@2 H@9 r5" << L{ "misId 9 H", "mismatch 9 1" } << "/";
    // The pan was registered as seen without a hold, so lifting it gives no "removed", and putting
    // it back counts as new.
    QTest::newRow("a pan found at start-up starts once lifted and put back")
        << "cold A@2 r5 | -2 r A@2 r" << L{ "start 2 600 A", "started 2 A auto", "chime" }
        << "A0@2 / 2=A";
    // In the five-reading row above, the same pan H is flagged, so mismatches are looked for from
    // the third reading on.
    QTest::newRow("the first two readings are not even looked at")
        << "cold H@9 r2" << L{} << "/";

    // Holding list for the cloud.
    QTest::newRow("the cloud hears of a change at once")
        << "kivo | A@2 r" << L{ "start 2 600 A", "started 2 A auto", "chime", "list 1704110400" }
        << "A0@2 / 2=A";

    // Reader failure.
    QTest::newRow("a wrong pan left through a reader failure is flagged again")
        << "W@2 r | fail1 W@2 r" << L{ "clear 2", "misId 2 W", "mismatch 2 1" } << "/";

    // Accessory test.
    QTest::newRow("the accessory test chimes for a pan, not for its leaving")
        << "test | A@0 r r -0 r A@0 r" << L{ "chime", "update", "update", "chime", "update" }
        << "/";
}

void tst_PanTracking::scenarios()
{
    QFETCH(QString, script);
    QFETCH(QStringList, calls);
    QFETCH(QString, table);
    Tracking t;
    t.run(script);
    QCOMPARE(t.hub.calls, calls);
    QCOMPARE(t.table(), table);
}

void tst_PanTracking::newPanSavesBothFilesLiftSavesOnlyTheIds()
{
    Tracking t;
    t.run("A@2 r");
    QFile ids(QStringLiteral("previousUID.dat"));
    QVERIFY(ids.open(QIODevice::ReadOnly));
    const QByteArray saved = ids.readAll();
    // Closed so that the same object can be opened again after the next script and read the new
    // content.
    ids.close();
    // 20 bins of 8 bytes; bin 2 is therefore at offset 16, highest byte first.
    QCOMPARE(saved.size(), 160);
    QByteArray bin2(8, '\0');
    qToBigEndian(t.uid("A"), bin2.data());
    QCOMPARE(saved.mid(16, 8), bin2);
    QFile table(QStringLiteral("SavedHash2.dat"));
    QVERIFY(table.open(QIODevice::ReadOnly));
    const QByteArray tableBytes = table.readAll();
    table.close();

    // "cold" matters here: otherwise five more readings with A in place would run before it is
    // lifted.
    t.run("cold -2 r");
    QVERIFY(ids.open(QIODevice::ReadOnly));
    QCOMPARE(ids.readAll(), QByteArray(160, '\0'));
    ids.close();
    QVERIFY(table.open(QIODevice::ReadOnly));
    // The pan table must be unchanged byte for byte, since a lift alters no record.
    QCOMPARE(table.readAll(), tableBytes);
}

void tst_PanTracking::takenOverPanCopiesTheOtherCabinetsRecord()
{
    Tracking t;
    t.run("oA:3:-50:-700");
    t.run("cold A@2 r");
    const NfcTagItem2* r = t.pans.viewTagInfo2(t.uid("A"));
    QVERIFY(r);
    const qint64 now = HoldClock::currentMSecsSinceEpoch();
    QCOMPARE(int(r->getHoldStatus()), 3);
    QVERIFY(r->getHoldExpired());
    QCOMPARE(r->getExpTime(), now - 50 * 1000);
    // The end is copied as it was, 50 s ago, but the activation becomes the moment of the takeover
    // and not the 700 s ago of the other cabinet. That makes this record the newer one in a later
    // comparison.
    QCOMPARE(r->getActivationTimeStamp(), now);
    QCOMPARE(r->getBatchId(), QStringLiteral("batch"));
    QCOMPARE(r->getCrc32(), quint32(0x1001));
    QCOMPARE(int(r->getProductId()), 1);
    // Once taken over, the pan must no longer be found in the other cabinets' lists.
    QVERIFY(t.pans.getTagFromOthers(t.uid("A")) == nullptr);
}

// A pan taken over with an end at the smallest 64-bit value, then clock steps as far as
// they go either way: its end stays within the range.
void tst_PanTracking::clockStepsAfterTheSmallestExpiry()
{
    Tracking t;
    t.run("oA:0:min:-10 A@2 r");
    // The pointer is kept across all the steps below, so the test relies on the record being
    // adjusted in place.
    const NfcTagItem2* r = t.pans.viewTagInfo2(t.uid("A"));
    QVERIFY(r);
    const qint64 now = HoldClock::currentMSecsSinceEpoch();
    QCOMPARE(r->getExpTime(), now - 600 * 1000);
    const qint64 min = std::numeric_limits<qint64>::min();
    const qint64 max = std::numeric_limits<qint64>::max();
    t.pans.adjustTagExpirations(min);
    // A negative and a positive number cannot overflow, so this step is exact. The next one would
    // go below the range and has to stop at the smallest value.
    QCOMPARE(r->getExpTime(), min + (now - 600 * 1000));
    t.pans.adjustTagExpirations(min);
    QCOMPARE(r->getExpTime(), min);
    t.pans.adjustTagExpirations(-1);
    QCOMPARE(r->getExpTime(), min);
    t.pans.adjustTagExpirations(max);
    // From the smallest value, adding the largest gives exactly -1. The next step reaches the
    // largest value less one, and the one after it must stop at the largest.
    QCOMPARE(r->getExpTime(), qint64(-1));
    t.pans.adjustTagExpirations(max);
    t.pans.adjustTagExpirations(max);
    QCOMPARE(r->getExpTime(), max);
    // One more reading with the end at the far edge of the range must leave the pan registered at
    // its bin.
    t.run("cold r");
    QCOMPARE(t.pans.getUidInBin(2), t.uid("A"));
}

void tst_PanTracking::kivoHoldingListEveryFiveSecondsWhenQuiet()
{
    Tracking t;
    // After the list at 0 s come readings at 3, 6, 10 and 12 s. At 6 s more than five have passed,
    // at 10 s only four since the last list, at 12 s six. The interval counts from the last list
    // sent.
    t.run("kivo A@2 r | +3 r +3 r +4 r +2 r");
    QCOMPARE(t.hub.calls, (QStringList{ "list 1704110406", "list 1704110412" }));
}

void tst_PanTracking::accessoryTestLeavesTheStartUpCounters()
{
    Tracking t;
    // Ten readings in test mode. If they counted towards the start-up phase, A would start a hold
    // in the next script at once.
    t.run("cold test A@0 r5 -0 r5");
    t.io->set_nfcAccsTestEnabled(false);
    t.run("cold | A@2 r4");
    QCOMPARE(t.hub.calls, QStringList());
    // The lift is the fifth ordinary reading and the return the sixth, the first one that may
    // start a hold.
    t.run("cold -2 r A@2 r");
    QCOMPARE(t.hub.calls, (QStringList{ "start 2 600 A", "started 2 A auto", "chime" }));
}

// Returned to its other half, a double pan is registered on both halves; moved to another
// pair it must leave both, or the half left behind would end the next pan's hold there.
void tst_PanTracking::doublePanMovedOnLeavesNoHalfBehind()
{
    Tracking t;
    // Bins 6 and 7 become a second pair of Patty, so D has another double place to move to.
    t.hub.binProduct[6] = 3;
    t.hub.binProduct[7] = 3;
    t.run("D@4 r -4 r D@5 r");
    QCOMPARE(t.table(), QStringLiteral("D0@4 / 4=D 5=D"));
    t.run("cold -5 r D@6 r");
    QCOMPARE(t.table(), QStringLiteral("D0@6 / 6=D"));
    // E takes the pair D has left. At 1300 s both 1200 s holds have run out, and each pan must be
    // reported at its own bin, with no stop or end of E caused by a trace of D.
    t.run("cold | E@4 r +1300 r");
    // The sweep takes the pans in no particular order.
    t.hub.calls.sort();
    QCOMPARE(t.hub.calls, (QStringList{ "chime", "expired 4 E", "expired 6 D", "start 4 1200 E",
                                        "started 4 E auto" }));
}

QTEST_MAIN(tst_PanTracking)
#include "tst_pantracking.moc"
