/*
 * encode() and decode() mirror each other field by field. The data holds no version or field tags,
 * so the order and widths are the format: a change to one method needs the same change in the
 * other and in recordSize.
 */
#include "trayrecordfile.h"

#include "atomicfile.h"

#include <QDataStream>

QByteArray TrayRecordFile::encode(qint64 saveTimeMs, const QList<trayInfo>& records)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out << saveTimeMs;
    for (const trayInfo& r : records) {
        // The casts fix the widths whatever the struct's types: 4 + 4 + 1 + 4 + 8 = 21 bytes.
        out << qint8(r.trayNumber) << qint8(r.activity) << qint8(r.dayPart) << qint8(r.isGroup)
            << qint32(r.productId) << qint8(r.groupIndex) << qint32(r.remainingSeconds)
            << qint64(r.expiry);
    }
    return data;
}

bool TrayRecordFile::decode(const QByteArray& data, int maxRecords, Contents& contents)
{
    // Emptied first, so a failed read leaves nothing from an earlier call.
    contents = Contents();
    QDataStream in(data);
    in.setByteOrder(QDataStream::BigEndian);
    in >> contents.saveTimeMs;
    if (in.status() != QDataStream::Ok)
        return false;
    // At least 8 bytes are there by now. With 55 bytes, (55 - 8) / 21 gives 2 records and the 5
    // bytes left over are ignored.
    const int available = (data.size() - headerSize) / recordSize;
    const int count = qMin(maxRecords, available);
    for (int i = 0; i < count; ++i) {
        qint8 tray, activity, dayPart, isGroup, groupIndex;
        qint32 productId, remaining;
        qint64 expiry;
        in >> tray >> activity >> dayPart >> isGroup >> productId >> groupIndex >> remaining
            >> expiry;
        trayInfo r;
        // Undoes the signed cast in encode(): 200 is stored as -56 and comes back as 200.
        r.trayNumber = quint8(tray);
        r.activity = quint8(activity);
        r.dayPart = quint8(dayPart);
        r.isGroup = quint8(isGroup);
        r.productId = productId;
        r.groupIndex = quint8(groupIndex);
        r.remainingSeconds = remaining;
        r.expiry = expiry;
        contents.records.append(r);
    }
    return true;
}

bool TrayRecordFile::save(const QString& path, qint64 saveTimeMs, const QList<trayInfo>& records)
{
    return AtomicFile::write(path, encode(saveTimeMs, records));
}
