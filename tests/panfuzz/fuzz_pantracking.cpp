// libFuzzer target for the pan tracking: each input is a run of a 5x2 cabinet's reader
// (slots set, lifted or signed wrongly, readings, time passing, other cabinets' lists,
// reader failures, holds cancelled, trays discarding), analysed by the IO-board manager
// over the real pan registry in front of a recording hub. After every step the rules
// must hold:
//   - no hold starts during the first five analyses;
//   - a hold never starts with more time than its bin's product holds;
//   - a pan is registered in one bin only (or in the two bins of its double pan);
//   - no bin has a pan registered whose product does not fit it.
#include "holdclock.h"
#include "masteriomanager.h"
#include "nfcmanager.h"
#include "nfcreadersimulator.h"
#include "qmodbuspollinfo.h"
#include "recordingpanhub.h"
#include "traybarsc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kBins = 10;
constexpr int kPans = 8;
// One step of an input: its kind and six bytes of arguments.
constexpr size_t kStep = 7;
// Fries x2, Nuggets, Patty x2 (a double pan), flexible, an unknown product, product 0.
const int kPanCodes[kPans] = { 1, 1, 2, 3, 3, 0x65, 9, 0 };

QCoreApplication* s_app = nullptr;
QTemporaryDir* s_folder = nullptr;
// Where the fuzzer was started: libFuzzer's corpus and crash files are relative to it.
QString s_startFolder;

quint64 panUid(int pan)
{
    const quint64 id = NfcReaderSimulator::tagId(kPanCodes[pan], 0x100 + pan);
    return quint64(NfcReaderSimulator::tagCheckWord(id)) << 48 | id;
}

[[noreturn]] void broken(const char* rule, const QString& detail)
{
    std::fprintf(stderr, "rule broken: %s: %s\n", rule, qPrintable(detail));
    std::abort();
}

struct Run {
    RecordingPanHub hub;
    NFCmanager pans{ nullptr, nullptr, nullptr };
    QList<ZoneManager*> zones;
    QList<TrayBarSc*> trays;
    MasterIoManager io{ &pans, nullptr, nullptr, 32, &zones, &trays, 0, nullptr };
    QList<quint16>& words;
    int analyses = 0;
    bool readerFailed = false;

    Run()
        : words(io.findChild<QModbusPollInfo*>(QStringLiteral("tagInfo1"))->values)
    {
        // Two double pans of one product side by side, a bin without a product.
        hub.binProduct = { { 0, 1 }, { 1, 1 }, { 2, 4 }, { 3, 2 }, { 4, 3 },
                           { 5, 3 }, { 6, 3 }, { 7, 3 }, { 8, 0 }, { 9, 2 } };
        hub.holdSeconds = { { 1, 600 }, { 2, 900 }, { 3, 1200 }, { 4, 300 } };
        hub.doublePanProducts = { 3 };
        hub.flexEligible = { 1, 2 };
        io.setPanTrackingHub(&hub);
        hub.listenTo(&pans);
        hub.onCall = [this](const QString& call) { checkStart(call); };
        for (quint16& w : words)
            w = 0;
    }

    void checkStart(const QString& call)
    {
        if (!call.startsWith(QLatin1String("start ")))
            return;
        if (analyses <= 5)
            broken("no start in the first five analyses", call);
        const QStringList f = call.split(QLatin1Char(' '));
        const int bin = f.value(1).toInt();
        const int seconds = f.value(2).toInt();
        const uint hold = hub.getProductHoldTime(hub.getProductIDfromBinNumber(quint8(bin)));
        if (seconds > 0 && uint(seconds) > hold)
            broken("no more time than the product holds", call);
    }

    void setSlot(int slot, quint64 uid)
    {
        for (int k = 0; k < 4; ++k)
            words[3 + 4 * slot + k] = quint16(uid >> (48 - 16 * k));
    }

    void read()
    {
        if (readerFailed) {
            readerFailed = false;
            io.processRequestTagInfo1();
        } else {
            io.processTagInfo(true);
        }
        ++analyses;
        io.analyzeTagInfo2();
        checkRegistry();
    }

    bool fits(quint64 uid, int bin) const
    {
        const int product = hub.getProductIDfromBinNumber(quint8(bin));
        const int code = int((uid >> 40) & 0xFF);
        if (code == 0x65)
            return hub.getProductFlexEligible(product);
        return code != 0 && code == (product & 0xFF);
    }

    void checkRegistry() const
    {
        for (int b = 0; b < MasterIoManager::numberOfBins; ++b) {
            const quint64 uid = pans.getUidInBin(quint8(b));
            if (uid == 0)
                continue;
            if (!fits(uid, b))
                broken("no mismatched pan registered", QStringLiteral("bin %1 pan %2").arg(b).arg(uid, 0, 16));
            for (int other = b + 1; other < MasterIoManager::numberOfBins; ++other) {
                if (pans.getUidInBin(quint8(other)) != uid)
                    continue;
                if (!hub.doTheseBinsMatch(quint8(b), quint8(other)))
                    broken("one bin per pan",
                           QStringLiteral("bins %1 and %2 pan %3").arg(b).arg(other).arg(uid, 0, 16));
            }
        }
    }

    void addOther(const uint8_t* p)
    {
        auto* r = new NfcTagItem2;
        r->setUid(panUid(p[0] % kPans));
        const quint8 statuses[] = { 0, 3, 4 };
        r->setHoldStatus(statuses[p[1] % 3]);
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        // Anything from long past to far future, the extremes included.
        const int e = p[2];
        r->setExpTime(e == 0 ? std::numeric_limits<qint64>::min()
                             : e == 255 ? std::numeric_limits<qint64>::max()
                                        : now + (qint64(e) - 100) * 20000);
        r->setActivationTimeStamp(now - qint64(p[3]) * 1000);
        const int product = 1 + p[4] % 4;
        r->setProductId(quint8(product));
        r->setCrc32(hub.getProductCrc32(p[5] % 2 ? product : int((r->getUid() >> 40) & 0xFF)));
        pans.othersHoldingLists[QStringLiteral("peer%1").arg(p[1] % 2)].append(r);
    }

    void step(const uint8_t* p)
    {
        switch (p[0] % 9) {
        case 0:
        case 1:
            setSlot(p[1] % kBins, panUid(p[2] % kPans));
            break;
        case 2:
            setSlot(p[1] % kBins, 0);
            break;
        case 3:
            // A tag whose check word the reader got wrong.
            setSlot(p[1] % kBins, panUid(p[2] % kPans) ^ (quint64(1 + p[3]) << 48));
            break;
        case 4:
        case 5:
            read();
            break;
        case 6:
            HoldClock::advance(qint64(p[1]) * p[2] * 100);
            read();
            break;
        case 7:
            if (p[1] % 4 == 0) {
                io.reportReaderCommError1();
                readerFailed = true;
            } else if (p[1] % 4 == 1) {
                pans.deregisterTag2(panUid(p[2] % kPans));
            } else if (p[1] % 4 == 2) {
                hub.trayStates[p[2] % kBins] =
                    hub.trayStates[p[2] % kBins] ? 0 : int(TrayBarSc::TRAY_STATE_DISCARD);
            } else {
                for (const QList<NfcTagItem2*>& list : qAsConst(pans.othersHoldingLists))
                    qDeleteAll(list);
                pans.othersHoldingLists.clear();
            }
            break;
        default:
            addOther(p + 1);
            break;
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    s_app = new QCoreApplication(*argc, *argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    // The tracking's files go to a folder of the fuzzer's own, while an input runs.
    s_folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/panfuzz-XXXXXX"));
    s_startFolder = QDir::currentPath();
    if (!s_folder->isValid())
        std::abort();
    HoldClock::freeze();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kStep * 400)
        return 0;
    if (!QDir::setCurrent(s_folder->path()))
        std::abort();
    for (const char* file : { "previousUID.dat", "SavedHash2.dat" })
        QFile::remove(QString::fromLatin1(file));
    {
        Run run;
        for (size_t at = 0; at + kStep <= size; at += kStep)
            run.step(data + at);
    }
    QDir::setCurrent(s_startFolder);
    return 0;
}
