// The NFC readers of the primary: tag-table reads and scan commands, the tag seen at each
// bin, reader failures and the tag ids last analysed ("previousUID.dat").
#include "masteriomanager.h"

#include "atomicfile.h"
#include "cabinetmanager.h"
#include "cabinetpantrackinghub.h"
#include "nfctagitem2.h"
#include "nfcreadersimulator.h"
#include "qmodbuspollinfo.h"
#include "singlepoll.h"
#include "z5machinebuilder.h"

#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QTimer>

#include <algorithm>

namespace {
// Slots in one reader's table, and also the offset between the readers in tagIndexToBinMap: reader
// 1 has indexes 0 to 9, reader 2 starts at 10.
const int tagSlots = 10;
// The version, one unused word and ten slots of four words.
const int tagTableWords = 43;
const int tagInfoValues = 83;
// Index of the first slot word in the poll's values: words 0 and 1 are the version and word 2 is
// unused.
const int firstTagRegister = 3;
// Both command blocks built in startNfcScan_onEntry must come to this length.
const int scanWords = 14;
const quint16 scanRegister = 51;
const int readerTimeoutMs = 100;
// With two readers the tag timers take turns, so two waits of 250 ms give each table the same 500
// ms rhythm that a single reader has, reply times aside.
const int oneReaderPeriodMs = 500;
const int twoReadersPeriodMs = 250;
const QString unknownVersion = QStringLiteral("?.?.?");

// Puts the id together from four words, highest word first: slot 2 starts at word 11, and 0x1234,
// 0x5678, 0x9ABC, 0xDEF0 there give 0x123456789ABCDEF0. There is no length check here, and slot 9
// reaches word 42, so the caller must first make sure that the whole table is present.
quint64 tagAt(const QList<quint16>& words, int slot)
{
    const int r = firstTagRegister + 4 * slot;
    return quint64(words.at(r)) << 48 | quint64(words.at(r + 1)) << 32
        | quint64(words.at(r + 2)) << 16 | quint64(words.at(r + 3));
}
} // namespace

// ---- Construction ----

void MasterIoManager::createNfcReaders()
{
    auto poll = [this](const char* name, int count, quint8 node, quint16 start) {
        auto* p = new SinglePoll(m_bus, QString::fromLatin1(name), count, node, start, true, this);
        p->info()->set_timeoutMs(readerTimeoutMs);
        p->info()->setHighPriority(true);
        return p;
    };
    // Node 2 is reader 1 and node 3 is reader 2. These two polls exist whatever the reader count,
    // while the scan polls and timers are made only when there is a reader.
    m_tagInfo1 = poll("tagInfo1", tagInfoValues, 2, 0);
    m_tagInfo2 = poll("tagInfo2", tagInfoValues, 3, 0);
    const int readers = numberOfNfcReaders();
    if (readers == 0)
        return;
    m_tagScanInfo1 = poll("m_TagScanInfo1", scanWords, 2, scanRegister);
    m_tagScanInfo2 = poll("m_TagScanInfo2", scanWords, 3, scanRegister);

    const int period = readers == 2 ? twoReadersPeriodMs : oneReaderPeriodMs;
    auto timer = [this, period](const char* name) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        // Each timer is started by the entry of its state, and its timeout is the way out. A
        // repeating timer would go on firing after the state was left.
        t->setSingleShot(true);
        t->setInterval(period);
        t->setTimerType(Qt::PreciseTimer);
        return t;
    };
    m_tagScan_Timer = timer("m_tagScan_Timer");
    m_tagID_Timer1 = timer("m_tagID_Timer1");
    // Made for two readers only; startNfcScan_onEntry takes its presence as the sign of a machine
    // built for two.
    if (readers == 2)
        m_tagID_Timer2 = timer("m_tagID_Timer2");
}

// The polls take the opposite sense: simulated readers mean that the fake-mode override is off.
void MasterIoManager::setNfcReadersSimulated(bool simulated)
{
    for (SinglePoll* poll : { m_tagInfo1, m_tagInfo2, m_tagScanInfo1, m_tagScanInfo2 }) {
        // Without readers the scan polls were not created.
        if (poll)
            poll->setOverrideFakeMode(!simulated);
    }
}

// The hub set here wins over the cabinet's own; setting null goes back to that one.
void MasterIoManager::setPanTrackingHub(PanTrackingHub* hub)
{
    m_panHub = hub;
}

// The hub answers unless a test put another in its place; a manager without a hub (a
// peer display's, a test's) tracks nothing.
PanTrackingHub* MasterIoManager::panHub()
{
    if (m_panHub)
        return m_panHub;
    // Made at the first call that finds a CabinetManager as parent, then kept. Without such a
    // parent the result is null, which callers must expect.
    if (!m_cabinetPanHub) {
        if (auto* hub = qobject_cast<CabinetManager*>(parent()))
            m_cabinetPanHub = std::make_unique<CabinetPanTrackingHub>(hub, menuManager);
    }
    return m_cabinetPanHub.get();
}

// ---- Machine ----

void MasterIoManager::buildNfcRegions(QState* s1)
{
    // createNfcReaders() must have run before this with the same reader count, because the
    // transitions are tied to the polls and timers it made.
    const int readers = numberOfNfcReaders();
    if (readers == 0)
        return;
    Z5MachineBuilder m(this);
    buildTagReading(m.state("nfcBoardsHandling", s1), readers == 2);
    buildScanning(m.state("nfcScanning", s1), readers == 2);
}

// Builds the reading cycle. One reader alternates between waiting and asking; two go round as wait
// 1, ask 1, wait 2, ask 2. The replies decide the path: a good one stores the tags, an error just
// moves on, and a timeout reports the reader and skips the next wait.
void MasterIoManager::buildTagReading(QState* region, bool twoReaders)
{
    Z5MachineBuilder m(this);
    QState* idle = m.state("nfcIdleState", region);
    QState* timer1 = m.state("startTag1TimerState", region);
    QState* request1 = m.state("requestTag1InfoState", region);
    m.initial(idle);
    using M = MasterIoManager;
    using P = QModbusPollInfo;
    QModbusPollInfo* info1 = m_tagInfo1->info();

    m.transition("t_nfcStart", idle, timer1).on(this, &M::nfcReadingStart, "this::nfcReadingStart()");
    m.transition("t_tag1timer_to", timer1, request1)
        .on(m_tagID_Timer1, &QTimer::timeout, "m_tagID_Timer1::timeout()");
    if (!twoReaders) {
        // The order of the calls matters: the first brings m_currentUIDs up to date, the second
        // compares it with the last analysed ids. With one reader this is the one place that
        // starts an analysis, so a failed reading can't pass for lifted pans.
        m.transition("t_tag1InfoReplyGood", request1, timer1)
            .on(info1, &P::pollReplyGood, "m_TagInfo1::pollReplyGood()")
            .calls(this, &M::processRequestTagInfo1, "this->processRequestTagInfo1()")
            .calls(this, &M::analyzeTagInfo2, "this->analyzeTagInfo2()");
        // An error reply neither reports the reader as failed nor ends a reported failure, since
        // the reader did answer.
        m.transition("t_tag1InfoReplyError", request1, timer1)
            .on(info1, &P::pollReplyError, "m_TagInfo1::pollReplyError()");
        // Re-entered: the read is asked again at once.
        m.transition("t_tag1InfoReplyTimeout", request1, request1)
            .on(info1, &P::pollReplyTimedOut, "m_TagInfo1::pollReplyTimedOut()")
            .calls(this, &M::reportReaderCommError1, "this->reportReaderCommError1()");
        return;
    }

    QState* timer2 = m.state("startTag2TimerState", region);
    QState* request2 = m.state("requestTag2InfoState", region);
    QModbusPollInfo* info2 = m_tagInfo2->info();
    m.transition("t_tag1InfoReplyGood", request1, timer2)
        .on(info1, &P::pollReplyGood, "m_TagInfo1::pollReplyGood()")
        .calls(this, &M::processRequestTagInfo1, "this->processRequestTagInfo1()");
    m.transition("t_tag1InfoReplyError", request1, timer2)
        .on(info1, &P::pollReplyError, "m_TagInfo1::pollReplyError()");
    // Goes straight to reader 2 without the pause of timer 2, so a silent reader 1 holds up the
    // round by its timeout only.
    m.transition("t_tag1InfoReplyTimeout", request1, request2)
        .on(info1, &P::pollReplyTimedOut, "m_TagInfo1::pollReplyTimedOut()")
        .calls(this, &M::reportReaderCommError1, "this->reportReaderCommError1()");
    m.transition("t_tag2timer_to", timer2, request2)
        .on(m_tagID_Timer2, &QTimer::timeout, "m_tagID_Timer2::timeout()");
    // Leaving requestTag2InfoState analyses the round (its exit runs first).
    m.transition("t_tag2InfoReplyGood", request2, timer1)
        .on(info2, &P::pollReplyGood, "m_TagInfo2::pollReplyGood()")
        .calls(this, &M::processRequestTagInfo2, "this->processRequestTagInfo2()");
    m.transition("t_tag2InfoReplyError", request2, timer1)
        .on(info2, &P::pollReplyError, "m_TagInfo2::pollReplyError()");
    // If both readers are silent, the two request states follow each other directly, paced by the
    // poll timeouts alone.
    m.transition("t_tag2InfoReplyTimeout", request2, request1)
        .on(info2, &P::pollReplyTimedOut, "m_TagInfo2::pollReplyTimedOut()")
        .calls(this, &M::reportReaderCommError2, "this->reportReaderCommError2()");
}

// Builds the command cycle: send, wait for the outcome, pause, send again. Good reply, error and
// timeout all lead to the same pause, so a reader that doesn't answer can't stop the scanning; its
// failure is reported by the tag reading region instead.
void MasterIoManager::buildScanning(QState* region, bool twoReaders)
{
    Z5MachineBuilder m(this);
    QState* idle = m.state("nfcScanningIdle", region);
    QState* start = m.state("startNfcScan", region);
    QState* wait = m.state("waitNfcScanReply", region);
    m.initial(idle);
    using M = MasterIoManager;
    using P = QModbusPollInfo;
    // With two readers the command to node 3, the later of the two, paces the region.
    QModbusPollInfo* info = (twoReaders ? m_tagScanInfo2 : m_tagScanInfo1)->info();
    if (!twoReaders) {
        m.transition("t_tagScan1InfoStartup", idle, start)
            .on(this, &M::nfcReadingStart, "this::nfcReadingStart()");
        m.transition("t_tagScan1InfoReplyGood", start, wait)
            .on(info, &P::pollReplyGood, "m_TagScanInfo1::pollReplyGood()");
        m.transition("t_tagScan1InfoReplyError", start, wait)
            .on(info, &P::pollReplyError, "m_TagScanInfo1::pollReplyError()");
        m.transition("t_tagScan1InfoReplyTimeout", start, wait)
            .on(info, &P::pollReplyTimedOut, "m_TagScanInfo1::pollReplyTimedOut()");
        m.transition("t_tagScan1timer_to", wait, start)
            .on(m_tagScan_Timer, &QTimer::timeout, "m_tagScan_Timer::timeout()");
        return;
    }
    m.transition("t_tagScan2InfoStartup", idle, start)
        .on(this, &M::nfcReadingStart, "this::nfcReadingStart()");
    m.transition("t_tagScan2InfoReplyGood", start, wait)
        .on(info, &P::pollReplyGood, "m_TagScanInfo2::pollReplyGood()");
    m.transition("t_tagScan2InfoReplyError", start, wait)
        .on(info, &P::pollReplyError, "m_TagScanInfo2::pollReplyError()");
    m.transition("t_tagScan2InfoReplyTimeout", start, wait)
        .on(info, &P::pollReplyTimedOut, "m_TagScanInfo2::pollReplyTimedOut()");
    m.transition("t_tagScan2timer_to", wait, start)
        .on(m_tagScan_Timer, &QTimer::timeout, "m_tagScan_Timer::timeout()");
}

void MasterIoManager::nfcBoardsHandling_onEntry() {}
void MasterIoManager::nfcBoardsHandling_onExit() {}
void MasterIoManager::nfcIdleState_onEntry() {}
void MasterIoManager::nfcIdleState_onExit() {}

void MasterIoManager::startTag1TimerState_onEntry()
{
    m_tagID_Timer1->start();
}

void MasterIoManager::startTag1TimerState_onExit() {}

void MasterIoManager::requestTag1InfoState_onEntry()
{
    requestTagInfo1();
}

void MasterIoManager::requestTag1InfoState_onExit() {}

void MasterIoManager::startTag2TimerState_onEntry()
{
    m_tagID_Timer2->start();
}

void MasterIoManager::startTag2TimerState_onExit() {}

void MasterIoManager::requestTag2InfoState_onEntry()
{
    requestTagInfo2();
}

// Runs after a good reply, an error and a timeout alike, so two readers get one analysis per round
// even when reader 2 fails. As the exit comes before the transition's own calls, the tags of a
// good reply from reader 2 are stored after this analysis and enter the next one.
void MasterIoManager::requestTag2InfoState_onExit()
{
    analyzeTagInfo2();
}

void MasterIoManager::nfcScanning_onEntry() {}
void MasterIoManager::nfcScanning_onExit() {}
void MasterIoManager::nfcScanningIdle_onEntry() {}
void MasterIoManager::nfcScanningIdle_onExit() {}

void MasterIoManager::startNfcScan_onEntry()
{
    // The machine was built for the readers counted at construction.
    if (!m_tagID_Timer2) {
        QList<quint16>& words = m_tagScanInfo1->values();
        words = { 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 0 };
        m_tagScanInfo1->write(0);
        return;
    }
    // Both readers get the same block: the even antennas, then the odd ones next time.
    QList<quint16> words{ 5 };
    // With m_scanLeft set the block becomes 5, 0, 2, 4, 6, 8, seven zeros and 1; otherwise 5, 1,
    // 3, 5, 7, 9, seven zeros and 1.
    for (int i = 0; i < 5; ++i)
        words << quint16(2 * i + (m_scanLeft ? 0 : 1));
    while (words.size() < scanWords - 1)
        words << 0;
    words << 1;
    m_scanLeft = !m_scanLeft;
    // Node 3 has to come last, because buildScanning() takes its reply as the end of the whole
    // command.
    for (SinglePoll* poll : { m_tagScanInfo1, m_tagScanInfo2 }) {
        poll->values() = words;
        poll->write(0);
    }
}

void MasterIoManager::startNfcScan_onExit() {}

void MasterIoManager::waitNfcScanReply_onEntry()
{
    m_tagScan_Timer->start();
}

void MasterIoManager::waitNfcScanReply_onExit() {}

// ---- Tag tables ----

void MasterIoManager::requestTagInfo1()
{
    // Only asks; the answer arrives as a signal of the poll's info object, and the transition on
    // it has the values processed.
    m_tagInfo1->read(1, tagTableWords);
}

void MasterIoManager::requestTagInfo2()
{
    m_tagInfo2->read(1, tagTableWords);
}

// Clearing the flag first ends the failure even if the table turns out too short to use, so the
// next timeout is reported anew.
void MasterIoManager::processRequestTagInfo1()
{
    m_reader1ErrorReported = false;
    processTagInfo(true);
}

void MasterIoManager::processRequestTagInfo2()
{
    m_reader2ErrorReported = false;
    processTagInfo(false);
}

// The top 16 bits of an id are its check word; it must equal the word computed for that id.
bool MasterIoManager::tagCheckWordValid(quint64 uid)
{
    // The simulated readers sign their tags the way the real ones do.
    return NfcReaderSimulator::tagCheckWord(uid) == quint16(uid >> 48);
}

// Carries one reader's table into m_currentUIDs. It decides only what lies where; holds and
// mismatches are left to analyzeTagInfo2().
void MasterIoManager::processTagInfo(bool reader1)
{
    const QList<quint16>& words = (reader1 ? m_tagInfo1 : m_tagInfo2)->values();
    // A short reply is dropped whole, and the bins keep their tags; taking missing words as zeros
    // would look like lifted pans.
    if (words.size() < tagTableWords)
        return;
    // Words 2 and 0x0105 give "2.1.5": the second word carries two parts, high byte first.
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(words.at(0))
                                .arg(words.at(1) >> 8)
                                .arg(words.at(1) & 0xFF);
    if (PanTrackingHub* hub = panHub()) {
        if (reader1)
            hub->set_readerFirmwareVersion1(version);
        else
            hub->set_readerFirmwareVersion2(version);
    }

    const QList<int>& map = cabinetConfig().tagIndexToBinMap;
    const int firstIndex = reader1 ? 0 : tagSlots;
    for (int slot = 0; slot < tagSlots; ++slot) {
        const int index = firstIndex + slot;
        // A map shorter than the slots leaves the remaining ones unused.
        if (index >= map.size())
            continue;
        const int bin = map.at(index);
        if (bin < 0 || bin >= numberOfBins) {
            qDebug() << "masteriomanager: channel out of range!" << bin;
            continue;
        }
        const quint64 uid = tagAt(words, slot);
        if (uid == m_currentUIDs[bin])
            continue;
        // A tag that fails its check, or one already seen at another bin, is not taken
        // this time; the bin keeps what it had. Readers say so many times a second: no
        // line for it.
        if (uid != 0
            && (!tagCheckWordValid(uid)
                || std::find(std::begin(m_currentUIDs), std::end(m_currentUIDs), uid)
                    != std::end(m_currentUIDs)))
            continue;
        // An id of 0 passes both checks, so an emptied bin is cleared at once. A moved tag may
        // need two readings: if bin 4 is read before bin 7, a move from 4 to 7 is complete in one
        // pass, but on a move from 7 to 4 bin 4 is refused while bin 7 still holds the id, and
        // takes it next time.
        set_currentUID(uchar(bin), uid);
    }
}

void MasterIoManager::set_currentUID(uchar whichBin, qulonglong uid)
{
    if (whichBin >= numberOfBins) {
        qDebug() << "masteriomanager... set_currentUID() whichBin out of range!";
        return;
    }
    if (m_currentUIDs[whichBin] == uid)
        return;
    // Stored before the signal, so that receivers asking for the bin's tag get the new one.
    m_currentUIDs[whichBin] = uid;
    emit currentUIDsChanged(whichBin);
}

quint64 MasterIoManager::get_currentUID(uchar whichBin) const
{
    return getTagUid(whichBin);
}

void MasterIoManager::setTagUid(int bin, quint64 uid)
{
    // The range is checked before the cast: as uchar, 256 would become bin 0.
    if (bin >= 0 && bin < numberOfBins)
        set_currentUID(uchar(bin), uid);
}

quint64 MasterIoManager::getTagUid(int bin) const
{
    // An unknown bin gives 0, the same answer as an empty one.
    if (bin < 0 || bin >= numberOfBins)
        return 0;
    return m_currentUIDs[bin];
}

// The id from the last analysis, which can differ from getTagUid() until the next analysis has
// run.
quint64 MasterIoManager::previousUID(int bin) const
{
    return (bin >= 0 && bin < numberOfBins) ? m_previousUIDs[bin] : 0;
}

// Gives the product code of the tag at bin 0, not a channel number.
int MasterIoManager::getFirstChannel() const
{
    return NfcTagItem2::productCodeOf(m_currentUIDs[0]);
}

bool MasterIoManager::getNfcErrorDetected() const
{
    return m_reader1ErrorReported || m_reader2ErrorReported;
}

// ---- Reader failures ----

void MasterIoManager::reportReaderCommError1()
{
    reportReaderCommError(1);
}

void MasterIoManager::reportReaderCommError2()
{
    reportReaderCommError(2);
}

// Once per failure episode: a good reply of the reader ends the episode.
void MasterIoManager::reportReaderCommError(int reader)
{
    // A reference, so that setting it below marks the right reader.
    bool& reported = reader == 1 ? m_reader1ErrorReported : m_reader2ErrorReported;
    if (reported)
        return;
    PanTrackingHub* hub = panHub();
    const QString text = tr("<b>NFC ERROR!</b><br>Auto tray detection disabled!");
    // Reader 2's bins are shown on the other display.
    if (reader == 1)
        emit invokeSimpleDialog(text, true);
    else if (hub)
        hub->sendShowReaderError();
    // Set with or without a hub: the failure then counts as reported, and only the hub's part is
    // left out.
    reported = true;
    emit errorInfo(5, reader, 0, 0);
    if (!hub)
        return;
    if (reader == 1)
        hub->set_readerFirmwareVersion1(unknownVersion);
    else
        hub->set_readerFirmwareVersion2(unknownVersion);

    const int first = reader == 1 ? 0 : tagSlots;
    // With 14 trays reader 2 covers bins 10 to 13. With 8 the end lies below its first bin, so
    // both loops do nothing.
    const int last = qMin(first + tagSlots, qMin(int(numberOfBins), hub->get_traysPerCabinet()));
    bool forgotten = false;
    for (int bin = first; bin < last; ++bin) {
        // Only bins showing an alert are forgotten. The others keep their ids, so a fitting pan
        // that is still there when the reader returns is no new arrival.
        if (!hub->getTrayAlertStatus(quint8(bin)))
            continue;
        // Written directly, without currentUIDsChanged.
        m_currentUIDs[bin] = 0;
        // Forgotten by the analysis too: a wrong pan still there when the reader is back
        // is a new arrival and flagged again (one reader analyses no failed reading, so
        // it would otherwise look unchanged).
        forgotten = forgotten || m_previousUIDs[bin] != 0;
        m_previousUIDs[bin] = 0;
    }
    // Done in a loop of its own, after the alert status of all these bins has been read above.
    for (int bin = first; bin < last; ++bin)
        hub->showProductMismatch(quint8(bin), false, 0);
    if (forgotten)
        savePreviousUIDs();
}

// ---- Last analysed tag ids ----

void MasterIoManager::initPreviousUIDs()
{
    // The second name is tried only when the first can't be opened. If neither can, the ids stay
    // as they are.
    QFile file(QString::fromLatin1(previousUidsFile));
    if (!file.open(QIODevice::ReadOnly)) {
        file.setFileName(QString::fromLatin1(previousUidsBackup));
        if (!file.open(QIODevice::ReadOnly))
            return;
    }
    // Whatever the file holds: a short one gives 0 for the bins it lacks, a long one is
    // read no further than the 20 bins.
    QDataStream in(file.read(numberOfBins * 8));
    in.setByteOrder(QDataStream::BigEndian);
    for (quint64& uid : m_previousUIDs) {
        quint64 value = 0;
        in >> value;
        // A failed read leaves the stream in its error state, so all later bins get 0 too: a file
        // of 20 bytes fills bins 0 and 1, and the four bytes left over are not used.
        uid = in.status() == QDataStream::Ok ? value : 0;
    }
}

// Writes the bare ids in bin order, eight bytes each and without a header. Order, width and byte
// order must stay as initPreviousUIDs() reads them, or the ids come back wrong and pans left in
// place look newly arrived.
void MasterIoManager::savePreviousUIDs()
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    for (quint64 uid : m_previousUIDs)
        out << uid;
    // Replaced whole (a failed write leaves the last good file); a staging copy left by
    // an older save would be read if this file ever went missing.
    if (AtomicFile::write(QString::fromLatin1(previousUidsFile), data))
        QFile::remove(QString::fromLatin1(previousUidsBackup));
}
