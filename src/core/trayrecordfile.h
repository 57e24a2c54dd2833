#ifndef TRAYRECORDFILE_H
#define TRAYRECORDFILE_H

#include "trayinfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The holding-record file: the save time, then every record field by field, big-endian
// (8 + 21 bytes per bin). Only records the file really holds are read back, so a cut
// file never yields zeroed records; the caller checks each one's tray number.
class TrayRecordFile
{
public:
    static constexpr int recordSize = 21;
    static constexpr int headerSize = 8;

    static QByteArray encode(qint64 saveTimeMs, const QList<trayInfo>& records);

    struct Contents {
        qint64 saveTimeMs = 0;
        // Records read in full, in file order; at most the number asked for.
        QList<trayInfo> records;
    };
    // False when not even the save time is there.
    static bool decode(const QByteArray& data, int maxRecords, Contents& contents);

    // Replaces the file atomically (temporary file, fsync, rename, detached sync).
    static bool save(const QString& path, qint64 saveTimeMs, const QList<trayInfo>& records);
};

#endif // TRAYRECORDFILE_H
