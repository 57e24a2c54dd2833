// libFuzzer entry for the holding-list receive path: any bytes from the network must be
// refused or taken whole, a datagram that is taken must be exactly what the sender's
// encoder would have written, and the pan registry then files it (times moved onto this
// clock, own pans taken over) without undefined behaviour, however extreme its times.
#include "holdclock.h"
#include "holdinglistdatagram.h"
#include "nfcmanager.h"

#include <QCoreApplication>

#include <climits>
#include <cstddef>
#include <cstdint>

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_LOGGING_RULES", "*=false");
    new QCoreApplication(*argc, *argv);
    s_pans = new NFCmanager(nullptr, nullptr, nullptr);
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
    HoldClock::useSystemClock();
    return 0;
}
