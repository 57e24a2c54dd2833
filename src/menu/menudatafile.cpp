/*
 * Checks a menu data file held in memory and copies its records out. check() settles header,
 * version and section bounds first and returns at the first failure, because the record helpers
 * after it read at the given offsets without testing them. Each record is then compared with the
 * CRC in its own first two bytes.
 */
#include "menudatafile.h"

#include "qrxcrc.h"

#include <QtEndian>

#include <cstring>

// The records are copied byte for byte into packed structures laid out in host order.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "menu data records assume a little-endian host");

namespace {

// Copying instead of casting a pointer lets a record start at an odd offset. The caller must have
// passed the range through inside() first.
template <typename Record>
Record recordAt(const QByteArray& bytes, quint64 offset)
{
    Record rec;
    std::memcpy(&rec, bytes.constData() + offset, sizeof(Record));
    return rec;
}

} // namespace

// Subtracting from the size cannot wrap, as offset + length could. With 100 bytes, offset 90 and
// length 20, the test is 20 <= 10 and fails.
bool MenuDataFile::inside(const QByteArray& bytes, quint64 offset, quint64 length)
{
    const quint64 size = quint64(bytes.size());
    return offset <= size && length <= size - offset;
}

quint16 MenuDataFile::crcOfRecord(const char* record, int size)
{
    return quint16(qrxCrc(record + 2, size - 2));
}

quint16 MenuDataFile::readU16(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

quint32 MenuDataFile::readU32(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

Product_t MenuDataFile::emptyProduct()
{
    Product_t rec;
    rec.type = 'p';
    rec.prodTemp = 185;
    rec.panSize = 1;
    return rec;
}

// The leading empty product shifts the list by one against badProduct: file record 3 is
// products[4]. A record is appended before its check, so after a failure the list ends with the
// bad one.
void MenuDataFile::checkProducts(const QByteArray& bytes, quint32 offset, int count,
                                 Outcome& out)
{
    out.products.append(emptyProduct());
    for (int i = 0; i < count; ++i) {
        const quint64 at = quint64(offset) + quint64(i) * sizeof(Product_t);
        const Product_t rec = recordAt<Product_t>(bytes, at);
        out.products.append(rec);
        const quint16 crc = crcOfRecord(reinterpret_cast<const char*>(&rec), sizeof(rec));
        if (crc != rec.crc) {
            out.badProduct = i;
            out.productCrc = { crc, rec.crc };
            return;
        }
    }
}

void MenuDataFile::checkDayParts(const QByteArray& bytes, quint32 offset, Outcome& out)
{
    for (int j = 0; j < kDayPartRecords; ++j) {
        const quint64 at = quint64(offset) + quint64(j) * sizeof(DayPart_t);
        const DayPart_t rec = recordAt<DayPart_t>(bytes, at);
        out.dayParts.append(rec);
        const quint16 crc = crcOfRecord(reinterpret_cast<const char*>(&rec), sizeof(rec));
        if (crc != rec.crc) {
            out.badDayPart = j;
            out.dayPartCrc = { crc, rec.crc };
            return;
        }
    }
}

MenuDataFile::Outcome MenuDataFile::check(const QByteArray& bytes)
{
    Outcome out;
    if (bytes.size() < kHeaderSize) {
        out.verdict = NoHeader;
        return out;
    }
    if (quint16(qrxCrc(bytes.constData() + 2, kHeaderSize - 2)) != readU16(bytes, 0)) {
        out.verdict = BadHeaderCrc;
        return out;
    }
    out.version = readU16(bytes, 2);
    if (out.version != kVersion) {
        out.verdict = BadVersion;
        return out;
    }
    // Through quint8 the count is 0 to 255; a plain char could turn 200 into a negative number.
    const int productCount = quint8(bytes.at(4));
    const quint32 configOffset = readU32(bytes, 6);
    const quint32 productsOffset = readU32(bytes, 10);
    const quint32 dayPartsOffset = readU32(bytes, 14);
    if (!inside(bytes, configOffset, sizeof(Configuration_t))
        || !inside(bytes, productsOffset, quint64(productCount) * sizeof(Product_t))
        || !inside(bytes, dayPartsOffset, quint64(kDayPartRecords) * sizeof(DayPart_t))) {
        out.verdict = SectionOutside;
        return out;
    }

    // From here a failed CRC no longer returns early: products and day parts are still checked,
    // and the verdict is formed from all three results.
    out.configuration = recordAt<Configuration_t>(bytes, configOffset);
    out.configurationCrc = { crcOfRecord(reinterpret_cast<const char*>(&out.configuration),
                                         sizeof(Configuration_t)),
                             out.configuration.crc };
    out.configurationCrcOk = out.configurationCrc.computed == out.configurationCrc.stored;
    checkProducts(bytes, productsOffset, productCount, out);
    checkDayParts(bytes, dayPartsOffset, out);
    const bool good = out.configurationCrcOk && out.badProduct < 0 && out.badDayPart < 0;
    out.verdict = good ? Good : BadRecordCrc;
    return out;
}
