// libFuzzer entry for the pan table reader: a damaged SavedHash2.dat must never crash,
// loop on its count or yield more records than its bytes can hold.
#include "pantable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    PanTable table;
    if (!PanTable::decode(bytes, table))
        return 0;
    if (qint64(table.records.size()) * NfcTagItem2::minStreamSize > qint64(size))
        __builtin_trap();
    return 0;
}
