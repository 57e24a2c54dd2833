// libFuzzer entry for the holding-list receive path: any bytes from the network must be
// refused or taken whole, a datagram that is taken must be exactly what the sender's
// encoder would have written, and the pan registry then files it (times moved onto this
// clock, own pans taken over) without undefined behaviour, however extreme its times.
// The list's pans then show up at the bins of a cabinet whose products they fit, so the
// IO-board manager takes them over, and the clock steps by the sizes the list carries.
#include "holdclock.h"
#include "holdinglistdatagram.h"
#include "masteriomanager.h"
#include "nfcmanager.h"
#include "nfcreadersimulator.h"
#include "qmodbuspollinfo.h"
#include "recordingpanhub.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

NFCmanager* s_pans = nullptr;

// Own pans whose uids the seeds' lists carry, with times at both ends of the range.
void registerOwnPans()
{
    const qint64 activations[] = { LLONG_MIN, -1, 0, 1699999000000, LLONG_MAX };
    quint64 uid = 0x650000001234ULL;
    for (qint64 activation : activations) {
        auto* record = new NfcTagItem2;
        record->setUid(uid++);
        record->setActivationTimeStamp(activation);
        record->setExpTime(activation);
        s_pans->registerTag2(record);
    }
}

constexpr int kBins = 10;
// A flexible pan fits by the product of its hold, not by its code: left out here.
constexpr int kFlexiblePanCode = 0x65;

// The tracking's files go to a folder of the fuzzer's own.
QTemporaryDir* s_folder = nullptr;
QString s_startFolder;

// The list's pans with check words a reader would accept, each at a bin of its own
// whose product it fits (by its product code and its definition's checksum).
QList<NfcTagItem2> readablePans(const HoldingListDatagram& list, RecordingPanHub& hub)
{
    QList<NfcTagItem2> pans;
    for (const NfcTagItem2& received : list.records) {
        const quint64 id = received.getUid() & 0xFFFFFFFFFFFFULL;
        const int code = int(id >> 40);
        if (code == 0 || code == kFlexiblePanCode)
            continue;
        NfcTagItem2 pan(received);
        pan.setUid(quint64(NfcReaderSimulator::tagCheckWord(id)) << 48 | id);
        const int bin = pans.size();
        hub.binProduct.insert(bin, code);
        hub.holdSeconds.insert(code, 600);
        hub.crc.insert(code, pan.getCrc32());
        pans.append(pan);
        if (pans.size() == kBins)
            break;
    }
    return pans;
}

void analyse(MasterIoManager& io)
{
    io.processTagInfo(true);
    io.analyzeTagInfo2();
}

void takeOver(const HoldingListDatagram& list)
{
    RecordingPanHub hub;
    NFCmanager registry(nullptr, nullptr, nullptr);
    QList<ZoneManager*> zones;
    QList<TrayBarSc*> trays;
    MasterIoManager io(&registry, nullptr, nullptr, 32, &zones, &trays, 0, nullptr);
    io.setPanTrackingHub(&hub);
    hub.listenTo(&registry);
    QList<quint16>& words =
        io.findChild<QModbusPollInfo*>(QStringLiteral("tagInfo1"))->values;
    for (quint16& w : words)
        w = 0;
    const QList<NfcTagItem2> pans = readablePans(list, hub);
    QList<const NfcTagItem2*> records;
    for (const NfcTagItem2& pan : pans)
        records.append(&pan);
    registry.processHoldingList(HoldingListDatagram::encode(QStringLiteral("00:11:22:33:44:99"),
                                                            list.orientationId,
                                                            list.senderTime, records),
                                QStringLiteral("10.0.0.99"));
    // The first analyses after start only record what lies in the bins.
    for (int i = 0; i < 6; ++i)
        analyse(io);
    for (int bin = 0; bin < pans.size(); ++bin) {
        for (int k = 0; k < 4; ++k)
            words[3 + 4 * bin + k] = quint16(pans.at(bin).getUid() >> (48 - 16 * k));
    }
    analyse(io);
    // Clock steps of the sizes the list carries, and as far as they go either way.
    for (const qint64 step : { list.senderTime, LLONG_MIN, LLONG_MAX, LLONG_MAX, -1LL }) {
        registry.adjustTagExpirations(step);
        analyse(io);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_LOGGING_RULES", "*=false");
    new QCoreApplication(*argc, *argv);
    s_pans = new NFCmanager(nullptr, nullptr, nullptr);
    s_folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/holdinglistfuzz-XXXXXX"));
    s_startFolder = QDir::currentPath();
    if (!s_folder->isValid())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65507)   // the largest UDP payload
        return 0;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    HoldingListDatagram list;
    if (HoldingListDatagram::decode(bytes, list)) {
        if (list.records.size() > HoldingListDatagram::maxRecords)
            __builtin_trap();
        QList<const NfcTagItem2*> records;
        for (const NfcTagItem2& r : list.records)
            records.append(&r);
        if (HoldingListDatagram::encode(list.macText, list.orientationId, list.senderTime,
                                        records)
            != bytes)
            __builtin_trap();
    }

    // The receive path itself, on a clock at the epoch, now-ish and at the end of year 9999.
    const qint64 clocks[] = { 1700000000000, 0, 253402300799000 };
    HoldClock::setFrozenTo(QDateTime::fromMSecsSinceEpoch(clocks[size % 3], Qt::UTC));
    if (s_pans->ownedTags.isEmpty())
        registerOwnPans();
    const QString sender = QStringLiteral("10.0.0.") + QString::number(size % 7);
    s_pans->processHoldingList(bytes, sender);
    if (s_pans->othersHoldingLists.size() > NFCmanager::maxNetworkSenders)
        __builtin_trap();
    for (const NfcTagItem2& r : qAsConst(list.records))
        s_pans->getTagFromOthers(r.getUid());
    if (!list.records.isEmpty()) {
        if (!QDir::setCurrent(s_folder->path()))
            std::abort();
        takeOver(list);
        QDir::setCurrent(s_startFolder);
    }
    HoldClock::useSystemClock();
    return 0;
}
