#include "pantable.h"

#include <QDataStream>
#include <QDebug>

QByteArray PanTable::encode(const QList<const NfcTagItem2*>& records,
                            const quint64 (&uidInBin)[binCount])
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out << qint32(records.size());
    for (const NfcTagItem2* record : records)
        record->writeTo(out);
    for (quint64 uid : uidInBin)
        out << uid;
    return data;
}

namespace {
constexpr int binBytes = PanTable::binCount * 8;

// Reads up to `count` records. With `keepTrailer`, a record is taken only when the bin
// uids still fit behind it: a count larger than the file would otherwise turn the bin
// uids into records.
int readRecords(QDataStream& in, const QByteArray& data, int count, bool keepTrailer,
                QList<NfcTagItem2>& records)
{
    records.clear();
    int position = 4;
    for (int i = 0; i < count; ++i) {
        NfcTagItem2 record;
        if (!record.readFrom(in))
            break;
        const int next = int(in.device()->pos());
        if (keepTrailer && data.size() - next < binBytes)
            break;
        position = next;
        records.append(record);
    }
    return position;
}

void readBins(const QByteArray& data, int position, PanTable& table)
{
    QDataStream in(data.mid(position));
    in.setByteOrder(QDataStream::BigEndian);
    for (quint64& uid : table.uidInBin) {
        quint64 value = 0;
        in >> value;
        if (in.status() != QDataStream::Ok)
            break;
        uid = value;
    }
}
}

bool PanTable::decode(const QByteArray& data, PanTable& table)
{
    table.records.clear();
    std::fill(std::begin(table.uidInBin), std::end(table.uidInBin), 0);
    QDataStream header(data);
    header.setByteOrder(QDataStream::BigEndian);
    qint32 count = 0;
    header >> count;
    if (header.status() != QDataStream::Ok || count < 0) {
        qWarning() << "pan table without a valid record count";
        return false;
    }
    const qint32 announcedCount = count;
    // Every record takes at least 35 bytes: a count beyond that is not believed.
    count = int(qMin<qint64>(count, (data.size() - 4) / NfcTagItem2::minStreamSize));
    QList<NfcTagItem2> announced;
    QDataStream in(data);
    in.setByteOrder(QDataStream::BigEndian);
    in.skipRawData(4);
    const int end = readRecords(in, data, count, false, announced);
    if (data.size() - end == binBytes) {
        table.records = announced;
        readBins(data, end, table);
        return true;
    }
    // A count that does not fit the file: take the records that leave room for the
    // bin uids, when that lines up exactly.
    QList<NfcTagItem2> fitting;
    QDataStream again(data);
    again.setByteOrder(QDataStream::BigEndian);
    again.skipRawData(4);
    const int fittingEnd = readRecords(again, data, count, true, fitting);
    if (data.size() - fittingEnd == binBytes) {
        qWarning() << "pan table count" << count << "does not match its records";
        table.records = fitting;
        readBins(data, fittingEnd, table);
        return true;
    }
    // A table cut short: the complete records, and the bin uids only when every
    // announced record was there before them.
    qWarning() << "pan table cut short";
    table.records = announced;
    if (announced.size() == announcedCount)
        readBins(data, end, table);
    return true;
}
