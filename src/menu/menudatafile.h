#ifndef MENUDATAFILE_H
#define MENUDATAFILE_H

#include "configurationtag.h"
#include "dayparttag.h"
#include "producttag.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// Reads and checks a menu data file held in memory: the 18-byte header, the
// configuration record, the product records and the two day-part records, each with
// its CRC-16/MODBUS. The file comes from a USB stick or the cloud, so every read is
// bounded by the bytes actually present and no offset is trusted.
class MenuDataFile
{
public:
    static constexpr int kHeaderSize = 18;
    static constexpr quint16 kVersion = 5;
    static constexpr int kDayPartRecords = 2;
    // The largest real file is some 35 KiB; anything far beyond is not a menu.
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    enum Verdict {
        Good,
        NoHeader,          // shorter than the header
        BadHeaderCrc,
        BadVersion,
        SectionOutside,    // a section reaches past the end of the file
        BadRecordCrc,      // configuration, a product or a day part
    };

    struct CrcPair {
        quint16 computed = 0;
        quint16 stored = 0;
    };

    struct Outcome {
        Verdict verdict = NoHeader;
        quint16 version = 0;
        bool configurationCrcOk = false;
        CrcPair configurationCrc;
        int badProduct = -1;           // first product whose crc failed, -1 for none
        CrcPair productCrc;
        int badDayPart = -1;           // first day part whose crc failed, -1 for none
        CrcPair dayPartCrc;
        Configuration_t configuration;
        QList<Product_t> products;     // led by the fixed empty product
        QList<DayPart_t> dayParts;
    };

    // Runs every check in the file's order and collects what was read.
    static Outcome check(const QByteArray& bytes);

    // The empty product every imported catalogue starts with.
    static Product_t emptyProduct();

private:
    static bool inside(const QByteArray& bytes, quint64 offset, quint64 length);
    static quint16 crcOfRecord(const char* record, int size);
    static quint16 readU16(const QByteArray& bytes, int offset);
    static quint32 readU32(const QByteArray& bytes, int offset);
    static void checkProducts(const QByteArray& bytes, quint32 offset, int count, Outcome& out);
    static void checkDayParts(const QByteArray& bytes, quint32 offset, Outcome& out);
};

#endif // MENUDATAFILE_H
