// libFuzzer entry for the menu data file reader: any bytes from a USB stick or the
// cloud folder must be checked without reading past them.
#include "menudatafile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(MenuDataFile::kMaxFileSize))
        return 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const MenuDataFile::Outcome out = MenuDataFile::check(bytes);
    if (out.verdict == MenuDataFile::Good && out.dayParts.size() != MenuDataFile::kDayPartRecords)
        __builtin_trap();
    return 0;
}
