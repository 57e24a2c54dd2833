// Writes a valid holding-list datagram and pan table as fuzzing seeds.
//   nfcfuzzseeds <datagram seed dir> <pan table seed dir>
#include "holdinglistdatagram.h"
#include "pantable.h"

#include <QDir>
#include <QFile>

#include <climits>

namespace {
bool writeSeed(const QString& dir, const QString& name, const QByteArray& data)
{
    if (!QDir().mkpath(dir))
        return false;
    QFile file(dir + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    NfcTagItem2 a;
    a.setUid(0x650000001234ULL);
    a.setPosition(3);
    a.setExpTime(1700000000000);
    a.setActivationTimeStamp(1699999000000);
    NfcTagItem2 b = a;
    b.setUid(0x10000005678ULL);
    b.setBatchId(QStringLiteral("lot-42"));
    b.setHoldStatus(4);
    const QList<const NfcTagItem2*> records{ &a, &b };
    // Times a sender's clock cannot give, but the wire can carry.
    NfcTagItem2 early = a;
    early.setActivationTimeStamp(LLONG_MIN);
    early.setExpTime(LLONG_MAX);
    NfcTagItem2 late = b;
    late.setActivationTimeStamp(LLONG_MIN + 1);
    late.setExpTime(LLONG_MIN);
    const QList<const NfcTagItem2*> extremes{ &early, &late };
    // A hold still running in the sender's cabinet, of a pan that fits a bin by its code,
    // whose end lies at the start of time: taken over, then moved by clock steps.
    NfcTagItem2 running = b;
    running.setUid(0x10000009ABCULL);
    running.setHoldStatus(0);
    running.setCrc32(0x1234);
    running.setExpTime(LLONG_MIN);
    const QList<const NfcTagItem2*> endless{ &running };
    quint64 bins[PanTable::binCount] = { 0x650000001234ULL };
    const QString datagrams = QString::fromLocal8Bit(argv[1]);
    const QString tables = QString::fromLocal8Bit(argv[2]);
    const bool ok =
        writeSeed(datagrams, "two", HoldingListDatagram::encode("00:11:22:33:44:55", 32,
                                                                 1700000000000, records))
        && writeSeed(datagrams, "empty", HoldingListDatagram::encode(QString(), 1, 0, {}))
        && writeSeed(datagrams, "sent at the end of time",
                     HoldingListDatagram::encode("00:11:22:33:44:66", 7, LLONG_MAX, records))
        && writeSeed(datagrams, "sent at the start of time",
                     HoldingListDatagram::encode("00:11:22:33:44:77", 8, LLONG_MIN, extremes))
        && writeSeed(datagrams, "a running hold that ended at the start of time",
                     HoldingListDatagram::encode("00:11:22:33:44:88", 9, 1700000000000,
                                                 endless))
        && writeSeed(tables, "two", PanTable::encode(records, bins))
        && writeSeed(tables, "empty", PanTable::encode({}, bins));
    return ok ? 0 : 1;
}
