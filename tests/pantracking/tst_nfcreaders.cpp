// The reader side of the IO-board manager without a line: a tag table reply to the tags
// seen per bin, reader failures, and the last analysed ids in "previousUID.dat".
#include "../errorcontrol/privatemounts.h"
#include "common/boardtree.h"
#include "masteriomanager.h"
#include "nfcmanager.h"
#include "nfcreadersimulator.h"
#include "qmodbuspollinfo.h"
#include "recordingpanhub.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// From the top: check word 0x4980, product code 05, serial 0x0A. It is a literal, so the check of
// the reply does not lean on the simulator's own check word function.
const quint64 tagX = 0x498005000000000AULL;

// The id fills the low 48 bits and its check word the top 16. The check word is widened before the
// shift, as shifting an int by 48 would be undefined.
quint64 validTag(int code, int serial)
{
    const quint64 id = NfcReaderSimulator::tagId(code, serial);
    return quint64(NfcReaderSimulator::tagCheckWord(id)) << 48 | id;
}

const quint64 tagK = validTag(7, 77);

// A manager of one cabinet kind in front of a recording hub.
struct Readers {
    // Hub, pans and lists are declared before the manager, which keeps their addresses in use
    // until it is destroyed first. The zone and tray lists stay empty here.
    RecordingPanHub hub;
    NFCmanager pans{ nullptr, nullptr, nullptr };
    QList<ZoneManager*> zones;
    QList<TrayBarSc*> trays;
    std::unique_ptr<MasterIoManager> io;

    // The manager gets no master, so nothing is polled: the tests fill the poll's values
    // themselves and call the handlers directly.
    explicit Readers(int uiId)
    {
        const CabinetConfiguration c = CabinetConfiguration::forUiId(uiId);
        hub.trays = c.traysPerCabinet;
        io = std::make_unique<MasterIoManager>(&pans, nullptr, nullptr, uiId, &zones, &trays,
                                               c.tempHandling, nullptr);
        io->setPanTrackingHub(&hub);
    }

    // Gives the poll's own value list, not a copy, so writing to it is what a reply would have
    // stored. The manager must already have created the poll, as the result of findChild is not
    // checked.
    QList<quint16>& words(bool reader1) const
    {
        return io->findChild<QModbusPollInfo*>(reader1 ? "tagInfo1" : "tagInfo2")->values;
    }

    // A reply: version 3.2.7, then the tags of the slots given as "slot=uid" (hex or X, K).
    void reply(bool reader1, const QString& tags)
    {
        QList<quint16>& w = words(reader1);
        // All 43 words are cleared first, so a slot the row does not name reads as empty and
        // leftovers of an earlier reply do not count.
        for (int i = 0; i < 43; ++i)
            w[i] = 0;
        w[0] = 3;
        // The high byte is the second number and the low byte the third, so 3 and 0x0207 read as
        // 3.2.7.
        w[1] = 0x0207;
        for (const QString& s : tags.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const int slot = s.section(QLatin1Char('='), 0, 0).toInt();
            const quint64 uid = parse(s.section(QLatin1Char('='), 1));
            // Tags start at word 3, four words each, highest first. Slot 3 with tagX fills words
            // 15 to 18 with 0x4980, 0x0500, 0x0000 and 0x000A; slot 9 ends at word 42, the last
            // one.
            for (int k = 0; k < 4; ++k)
                w[3 + 4 * slot + k] = quint16(uid >> (48 - 16 * k));
        }
        io->processTagInfo(reader1);
    }

    // X and K are not hex digits, so they cannot clash with a literal id. Text that is no hex
    // number becomes 0, which means an empty slot.
    static quint64 parse(const QString& text)
    {
        if (text == QLatin1String("X"))
            return tagX;
        if (text == QLatin1String("K"))
            return tagK;
        return text.toULongLong(nullptr, 16);
    }

    // "bin=uid" for every bin with a tag.
    QString seen() const
    {
        // The 20 bins are walked whatever the cabinet kind, so an id that landed in a wrong bin
        // shows up as well. Bins come out in rising order, and the expected strings must be
        // written that way.
        QStringList out;
        for (int b = 0; b < 20; ++b) {
            const quint64 uid = io->get_currentUID(uchar(b));
            if (uid)
                out << QString::number(b) + QLatin1Char('=')
                        + (uid == tagX ? QStringLiteral("X")
                                       : uid == tagK ? QStringLiteral("K") : QString::number(uid, 16));
        }
        return out.join(QLatin1Char(' '));
    }
};

// Eight bytes per id, highest byte first and no header: 20 ids make 160 bytes, 12 make 96.
QByteArray idsFile(const QList<quint64>& ids)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    for (quint64 id : ids)
        out << id;
    return data;
}

// An existing file is truncated. The file is closed when the function returns, so the manager
// finds the data on disk afterwards.
bool writeFile(const QString& name, const QByteArray& data)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The marker keeps a missing file apart from an empty one, which would read as an empty array.
QByteArray readFile(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Qt Test runs initTestCase once and init before each test and each data row; a slot ending in
// _data supplies the rows of the test it is named after.
class tst_NfcReaders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void tagTable_data();
    void tagTable();
    void versionOfEachReader();
    void readerFailureReportedOncePerEpisode();
    void readerFailureClearsTheReadersMismatches();
    void secondReaderFailureGoesToThePeerDisplay();

    void previousIds_data();
    void previousIds();
    void savedIdsRoundTripAndStagingCopyGoes();
    void failedSaveKeepsTheGoodFile();

private:
    BoardTree m_tree;
};

// The manager's files are opened by bare name, so the working folder is moved into the board tree;
// the tests then write there and not where they were started.
void tst_NfcReaders::initTestCase()
{
    QVERIFY(m_tree.useAsSysroot());
    QVERIFY(m_tree.addNoOpSync());
    QVERIFY(m_tree.makeFolders(QStringLiteral("/root")));
    QVERIFY(QDir::setCurrent(m_tree.filePath(QStringLiteral("/root"))));
}

// Ids saved by one row would otherwise be loaded by the next. Removing a file that is not there
// just returns false, which is ignored.
void tst_NfcReaders::init()
{
    for (const char* file : { "previousUID.dat", "previousUID.bak", "SavedHash2.dat" })
        QFile::remove(QString::fromLatin1(file));
}

// "before" seeds the bins, "reply" lists the tags by slot, and "seen" is the bins afterwards.
// Slots and bins differ where the cabinet has a map.
void tst_NfcReaders::tagTable_data()
{
    QTest::addColumn<int>("uiId");
    QTest::addColumn<bool>("reader1");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("seen");

    // UI 32: one reader, tag index = bin; UI 9: indices 0..7 to bins 0 1 4 5 2 3 6 7;
    // UI 1: two readers, the second one's slots are bins 10..19.
    QTest::newRow("32: slot 3 is bin 3") << 32 << true << "" << "3=X" << "3=X";
    // Entry 3 of the map 0 1 4 5 2 3 6 7 is 5, and entry 4 in the next row is 2.
    QTest::newRow("9: slot 3 is bin 5") << 9 << true << "" << "3=X" << "5=X";
    QTest::newRow("9: slot 4 is bin 2") << 9 << true << "" << "4=X" << "2=X";
    QTest::newRow("1: first reader's slot 3 is bin 3") << 1 << true << "" << "3=X" << "3=X";
    QTest::newRow("1: second reader's slot 3 is bin 13") << 1 << false << "" << "3=X" << "13=X";
    // Sixteen rows, each with one bit of the check word wrong and the id itself intact. The bin
    // held K before and still does: a tag that fails its check neither replaces nor clears what
    // was seen.
    for (int bit = 48; bit < 64; ++bit) {
        const QString bad = QString::number(tagX ^ (1ULL << bit), 16);
        QTest::addRow("32: check word bit %d flipped", bit)
            << 32 << true << "3=K" << "3=" + bad << "3=K";
    }
    // The map of this cabinet has eight entries, so slots 8 and 9 have no bin to go to.
    QTest::newRow("9: slots past the map are not read") << 9 << true << "" << "8=X 9=K" << "";
    // Slot 2 comes first and takes X. At slot 5 the tag is already placed, so bin 5 keeps the K it
    // had and is not cleared.
    QTest::newRow("32: the same tag in two slots goes to the first")
        << 32 << true << "5=K" << "2=X 5=X" << "2=X 5=K";
    // Slot 1 is read before slot 7, but X is still on record at bin 7, so bin 1 does not get it.
    QTest::newRow("32: a tag seen at another bin stays there")
        << 32 << true << "7=X" << "1=X 7=X" << "7=X";
    // When slot 1 is handled bin 7 still holds X, so the tag is refused there; slot 7 then reads
    // empty and clears. For this one reply the tag is nowhere.
    QTest::newRow("32: a tag moved to a free bin waits for its old slot to clear")
        << 32 << true << "7=X" << "1=X" << "";
    QTest::newRow("32: an empty slot clears its bin") << 32 << true << "3=X 4=K" << "4=K" << "4=K";
    // An empty reply of the second reader may clear only bins 10 to 19.
    QTest::newRow("1: the second reader leaves the first reader's bins")
        << 1 << false << "3=X" << "" << "3=X";
}

void tst_NfcReaders::tagTable()
{
    QFETCH(int, uiId);
    QFETCH(bool, reader1);
    QFETCH(QString, before);
    QFETCH(QString, reply);
    QFETCH(QString, seen);
    Readers r(uiId);
    for (const QString& s : before.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        r.io->setTagUid(s.section(QLatin1Char('='), 0, 0).toInt(),
                        Readers::parse(s.section(QLatin1Char('='), 1)));
    // The spy is created after the bins are seeded, so it counts just the changes made by the
    // reply.
    QSignalSpy changes(r.io.get(), &MasterIoManager::currentUIDsChanged);
    r.reply(reader1, reply);
    QCOMPARE(r.seen(), seen);
    // One change signal per bin that changed, none for the rest.
    QSet<int> changed;
    for (const auto& args : changes)
        changed << args.at(0).toInt();
    // The set drops repeats, so equal sizes mean that no bin was signalled twice.
    QCOMPARE(changed.size(), changes.size());
}

void tst_NfcReaders::versionOfEachReader()
{
    Readers r(1);
    r.reply(true, "");
    QCOMPARE(r.hub.version1, QStringLiteral("3.2.7"));
    QVERIFY(r.hub.version2.isEmpty());
    // 0x0A1F splits into 10 and 31, written in decimal. Word 0 was not set and is still zero,
    // hence 0.10.31.
    r.words(false)[1] = 0x0A1F;
    r.io->processTagInfo(false);
    QCOMPARE(r.hub.version2, QStringLiteral("0.10.31"));
}

void tst_NfcReaders::readerFailureReportedOncePerEpisode()
{
    Readers r(32);
    QSignalSpy dialogs(r.io.get(), &MasterIoManager::invokeSimpleDialog);
    QSignalSpy errors(r.io.get(), &MasterIoManager::errorInfo);
    // Three failures in a row are one episode: one dialog, one error entry, and the flag stays up.
    r.io->reportReaderCommError1();
    r.io->reportReaderCommError1();
    r.io->reportReaderCommError1();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.at(0).at(0).toString(),
             QStringLiteral("<b>NFC ERROR!</b><br>Auto tray detection disabled!"));
    QCOMPARE(dialogs.at(0).at(1).toBool(), true);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0), (QList<QVariant>{ 5, 1, 0, 0 }));
    QCOMPARE(r.hub.version1, QStringLiteral("?.?.?"));
    QVERIFY(r.io->getNfcErrorDetected());

    // This is the path of an answered poll. It lowers the flag and publishes the version from
    // words that were never filled, hence 0.0.0; the failure after it then counts as new.
    r.io->processRequestTagInfo1();
    QVERIFY(!r.io->getNfcErrorDetected());
    QCOMPARE(r.hub.version1, QStringLiteral("0.0.0"));
    r.io->reportReaderCommError1();
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(errors.count(), 2);
}

void tst_NfcReaders::readerFailureClearsTheReadersMismatches()
{
    Readers r(32);
    // Three cases: bin 2 has an alert and a tag, bin 3 a tag only, bin 6 an alert only. The
    // failure clears both alerts and forgets the tag of bin 2.
    r.hub.alerts[2] = true;
    r.hub.alerts[6] = true;
    r.io->setTagUid(2, tagX);
    r.io->setTagUid(3, tagK);
    r.io->setTagUid(6, 0);
    r.io->reportReaderCommError1();
    // Bin 3 shows no mismatch: its pan is still seen.
    QCOMPARE(r.seen(), QStringLiteral("3=K"));
    QCOMPARE(r.hub.calls, (QStringList{ "clear 2", "clear 6" }));
}

void tst_NfcReaders::secondReaderFailureGoesToThePeerDisplay()
{
    Readers r(1);
    r.hub.trays = 20;
    // Bin 4 belongs to the first reader and bin 14 to the second, so only 14 may be cleared when
    // reader 2 fails.
    r.hub.alerts[4] = true;
    r.hub.alerts[14] = true;
    QSignalSpy dialogs(r.io.get(), &MasterIoManager::invokeSimpleDialog);
    QSignalSpy errors(r.io.get(), &MasterIoManager::errorInfo);
    r.io->reportReaderCommError2();
    r.io->reportReaderCommError2();
    // No dialog opens on this side; the hub is told "peer reader error" instead, once for the two
    // reports.
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0), (QList<QVariant>{ 5, 2, 0, 0 }));
    QCOMPARE(r.hub.version2, QStringLiteral("?.?.?"));
    QCOMPARE(r.hub.calls, (QStringList{ "peer reader error", "clear 14" }));
}

void tst_NfcReaders::previousIds_data()
{
    QTest::addColumn<QByteArray>("dat");
    QTest::addColumn<QByteArray>("bak");
    QTest::addColumn<QList<quint64>>("ids");

    QList<quint64> twenty;
    for (int i = 0; i < 20; ++i)
        twenty << validTag(1, 100 + i);
    const QList<quint64> twelve = twenty.mid(0, 12);
    QList<quint64> twelveThenZero = twelve;
    while (twelveThenZero.size() < 20)
        twelveThenZero << 0;
    QList<quint64> otherTwenty;
    for (int i = 0; i < 20; ++i)
        otherTwenty << validTag(2, 200 + i);
    // Marks a file that must not exist, as opposed to an empty QByteArray, which creates an empty
    // file.
    const QByteArray none = "<none>";

    QTest::newRow("the file") << idsFile(twenty) << none << twenty;
    // The staging copy holds other ids, so the row shows which of the two files was read.
    QTest::newRow("the file before its staging copy")
        << idsFile(twenty) << idsFile(otherTwenty) << twenty;
    QTest::newRow("the staging copy when the file is missing")
        << none << idsFile(otherTwenty) << otherTwenty;
    QTest::newRow("96 bytes: bins 12 to 19 are empty") << idsFile(twelve) << none << twelveThenZero;
    // 96 + 5 = 101 bytes: the thirteenth id has five of its eight bytes. It must read as 0 and not
    // as a number made of the 0x7f bytes.
    QTest::newRow("a value cut short is empty")
        << idsFile(twelve) + QByteArray(5, '\x7f') << none << twelveThenZero;
    QTest::newRow("bytes past the 20 bins are ignored")
        << idsFile(twenty) + idsFile(otherTwenty) << none << twenty;
    // An empty file still counts as present, so the staging copy is not consulted and the bins are
    // empty.
    QTest::newRow("an empty file") << QByteArray() << idsFile(otherTwenty) << QList<quint64>();
    QTest::newRow("nothing at all") << none << none << QList<quint64>();
}

void tst_NfcReaders::previousIds()
{
    QFETCH(QByteArray, dat);
    QFETCH(QByteArray, bak);
    QFETCH(QList<quint64>, ids);
    if (dat != "<none>")
        QVERIFY(writeFile(QStringLiteral("previousUID.dat"), dat));
    if (bak != "<none>")
        QVERIFY(writeFile(QStringLiteral("previousUID.bak"), bak));
    Readers r(1);
    r.io->initPreviousUIDs();
    // value() gives 0 past the end of the list, so an empty list stands for 20 empty bins.
    for (int b = 0; b < 20; ++b)
        QCOMPARE(r.io->previousUID(b), ids.value(b));
}

void tst_NfcReaders::savedIdsRoundTripAndStagingCopyGoes()
{
    // A leftover staging copy with another id; a successful save must remove it.
    QVERIFY(writeFile(QStringLiteral("previousUID.bak"), idsFile({ tagK })));
    Readers r(32);
    r.io->setTagUid(4, tagX);
    // The first two readings after construction are not analysed, so the third is the one that
    // takes over the id and saves.
    for (int i = 0; i < 3; ++i)
        r.io->analyzeTagInfo2();
    QCOMPARE(r.io->previousUID(4), tagX);
    QCOMPARE(readFile(QStringLiteral("previousUID.dat")),
             idsFile({ 0, 0, 0, 0, tagX, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    QVERIFY(!QFile::exists(QStringLiteral("previousUID.bak")));
    // A second manager reads the file back, which tests the stored form through the loader and not
    // only through idsFile.
    Readers again(32);
    again.io->initPreviousUIDs();
    QCOMPARE(again.io->previousUID(4), tagX);
}

void tst_NfcReaders::failedSaveKeepsTheGoodFile()
{
    if (!PrivateMounts::available())
        QSKIP("needs root for a private mount");
    const QString folder = m_tree.filePath(QStringLiteral("/full"));
    const QString home = QDir::currentPath();
    // Three ids, 24 bytes, so a rewritten file of 160 bytes could not be mistaken for it.
    const QByteArray good = idsFile({ tagK, 0, tagK });
    {
        TmpfsMount mount(folder, 64);
        QVERIFY(mount.isMounted());
        QVERIFY(QDir::setCurrent(folder));
        QVERIFY(writeFile(QStringLiteral("previousUID.dat"), good));
        QVERIFY(fillUp(folder, QStringLiteral("filler")));
        Readers r(32);
        r.io->initPreviousUIDs();
        // Bins 0 and 2 match what was loaded, so bin 4 is the change that triggers the save.
        r.io->setTagUid(0, tagK);
        r.io->setTagUid(2, tagK);
        r.io->setTagUid(4, tagX);
        for (int i = 0; i < 3; ++i)
            r.io->analyzeTagInfo2();
        // The id is taken over in memory although the save failed. The file keeps its old bytes,
        // and the folder listing shows that no staging copy is left behind.
        QCOMPARE(r.io->previousUID(4), tagX);
        QCOMPARE(readFile(QStringLiteral("previousUID.dat")), good);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{ "filler", "previousUID.dat" }));
        // Once there is room again, the next change is saved.
        QVERIFY(QFile::remove(QStringLiteral("filler")));
        r.io->setTagUid(2, 0);
        // One reading is enough now, as the start-up readings are over. The file written also
        // holds bin 4, the change that could not be saved before.
        r.io->analyzeTagInfo2();
        QCOMPARE(readFile(QStringLiteral("previousUID.dat")),
                 idsFile({ tagK, 0, 0, 0, tagX, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
        // The working folder must be left before the mount object goes out of scope, since a mount
        // that is someone's working folder counts as busy.
        QVERIFY(QDir::setCurrent(home));
    }
}

QTEST_MAIN(tst_NfcReaders)
#include "tst_nfcreaders.moc"
