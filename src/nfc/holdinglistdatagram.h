#ifndef HOLDINGLISTDATAGRAM_H
#define HOLDINGLISTDATAGRAM_H

#include "nfctagitem2.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The holding list one cabinet broadcasts to the others: magic, MAC text, orientation
// id, sender time, a one-byte count and the records, big-endian.
class HoldingListDatagram
{
public:
    static constexpr quint32 holdingListMagic = 0x0BADCAFE;
    static constexpr quint32 ownerQueryMagic = 0xDEADFACE;
    static constexpr int maxRecords = 255;
    static constexpr quint32 maxMacTextBytes = 128;

    QString macText;
    qint8 orientationId = 0;
    qint64 senderTime = 0;
    QList<NfcTagItem2> records;

    // Writes at most maxRecords records; the count byte always matches what follows.
    static QByteArray encode(const QString& macText, qint8 orientationId, qint64 senderTime,
                             const QList<const NfcTagItem2*>& records);
    // The first four bytes as a big-endian number, 0 when the datagram is shorter.
    static quint32 magicOf(const QByteArray& datagram);
    // True only for a complete, well-formed holding list: known magic, bounded texts,
    // exactly the announced records and nothing after them. `out` is changed only then.
    static bool decode(const QByteArray& datagram, HoldingListDatagram& out);
};

#endif // HOLDINGLISTDATAGRAM_H
