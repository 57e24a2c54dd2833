#ifndef PANTABLE_H
#define PANTABLE_H

#include "nfctagitem2.h"

#include <QByteArray>
#include <QList>

// The byte image of the pan table file: the record count, the records and the tag uid
// of every bin, big-endian. Decoding trusts nothing in the file: the count is bounded
// by the bytes really there, so a corrupt count neither loops for ever nor invents
// empty records.
class PanTable
{
public:
    static constexpr int binCount = 20;

    QList<NfcTagItem2> records;
    quint64 uidInBin[binCount] = {};

    static QByteArray encode(const QList<const NfcTagItem2*>& records,
                             const quint64 (&uidInBin)[binCount]);
    // Takes every record that reads completely; a bin uid cut short reads as 0.
    // Returns false when not even the count is there.
    static bool decode(const QByteArray& data, PanTable& table);
};

#endif // PANTABLE_H
