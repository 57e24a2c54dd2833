// libFuzzer entry for the holding-list datagram parser: any bytes from the network must
// be refused or taken whole, and a datagram that is taken must be exactly what the
// sender's encoder would have written.
#include "holdinglistdatagram.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65507)   // the largest UDP payload
        return 0;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    HoldingListDatagram list;
    if (!HoldingListDatagram::decode(bytes, list))
        return 0;
    if (list.records.size() > HoldingListDatagram::maxRecords)
        __builtin_trap();
    QList<const NfcTagItem2*> records;
    for (const NfcTagItem2& r : list.records)
        records.append(&r);
    if (HoldingListDatagram::encode(list.macText, list.orientationId, list.senderTime, records)
        != bytes)
        __builtin_trap();
    return 0;
}
