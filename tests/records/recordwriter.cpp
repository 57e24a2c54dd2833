// Keeps rewriting the holding-record file the way the hub does, one generation after
// another, until it is killed. Generation g gives every record remaining seconds g and
// the same expiry, with activity 2, so a reader can tell whether a file mixes two saves.
// It writes "saved" on standard output once its first generation is in the file.
//
//   recordwriter <file> <records>
#include "trayrecordfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int count = QString::fromLatin1(argv[2]).toInt();
    QList<trayInfo> records;
    for (int i = 0; i < count; ++i) {
        trayInfo r;
        r.trayNumber = quint8(i);
        r.activity = HOLD_ACTIVITY_STARTED;
        r.productId = i + 1;
        records.append(r);
    }
    for (qint32 generation = 1;; ++generation) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (trayInfo& r : records) {
            r.remainingSeconds = generation;
            // Within every test product's hold, so a restore keeps the expiry as saved.
            r.expiry = now + 500000 + generation;
        }
        if (!TrayRecordFile::save(path, now, records))
            return 1;
        if (generation == 1) {
            std::fputs("saved\n", stdout);
            std::fflush(stdout);
        }
    }
}
