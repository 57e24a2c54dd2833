/*
 * Turns a holding list into one big-endian datagram and back. encode() and decode() must keep the
 * same field order, while the layout of a single record is left to NfcTagItem2; magicOf() lets a
 * receiver sort datagrams before parsing them.
 */
#include "holdinglistdatagram.h"

#include <QDataStream>

QByteArray HoldingListDatagram::encode(const QString& macText, qint8 orientationId,
                                       qint64 senderTime,
                                       const QList<const NfcTagItem2*>& records)
{
    // Of 300 records the first 255 go out and 45 are dropped, so the caller's order decides which
    // ones.
    const int count = qMin(records.size(), maxRecords);
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out << quint32(holdingListMagic) << macText << orientationId << senderTime << quint8(count);
    for (int i = 0; i < count; ++i)
        records.at(i)->writeTo(out);
    return data;
}

quint32 HoldingListDatagram::magicOf(const QByteArray& datagram)
{
    if (datagram.size() < 4)
        return 0;
    // Going through uchar keeps a byte such as 0xAD from being sign-extended over the higher
    // bytes.
    return (quint32(uchar(datagram.at(0))) << 24) | (quint32(uchar(datagram.at(1))) << 16)
        | (quint32(uchar(datagram.at(2))) << 8) | quint32(uchar(datagram.at(3)));
}

bool HoldingListDatagram::decode(const QByteArray& datagram, HoldingListDatagram& out)
{
    QDataStream in(datagram);
    in.setByteOrder(QDataStream::BigEndian);
    quint32 magic = 0;
    in >> magic;
    if (in.status() != QDataStream::Ok || magic != holdingListMagic)
        return false;
    HoldingListDatagram parsed;
    quint8 count = 0;
    if (!NfcTagItem2::readText(in, parsed.macText, maxMacTextBytes))
        return false;
    in >> parsed.orientationId >> parsed.senderTime >> count;
    if (in.status() != QDataStream::Ok)
        return false;
    for (int i = 0; i < count; ++i) {
        NfcTagItem2 record;
        if (!record.readFrom(in))
            return false;
        parsed.records.append(record);
    }
    if (!in.atEnd())
        return false;
    out = parsed;
    return true;
}
