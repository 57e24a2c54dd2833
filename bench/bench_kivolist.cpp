// Receives another cabinet's holding list of 255 pans through the cloud link, again and
// again under the same sender, with a cabinet that holds 20 pans of its own that are in
// the list too (none of them given up), and reports the time per list: from the text and
// from the parsed message.
//
//     bench_kivolist [lists]
#include "kivo/kivorig.h"
#include "nfcmanager.h"
#include "nfctagitem2.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <cstdio>

namespace {

constexpr int kEntries = 255;
constexpr int kOwnPans = 20;

QByteArray holdingListText()
{
    const qint64 now = HoldClock::currentMSecsSinceEpoch();
    QJsonArray holdInfo;
    for (int i = 0; i < kEntries; ++i) {
        const QString pan = QString::number(Q_UINT64_C(0x03000000a000) + quint64(i), 16);
        const qint64 start = now / 1000 - 600 + i;
        holdInfo.append(QJsonObject{
            { "panId", pan },
            { "status", 0 },
            { "bin", i % 20 },
            { "inCabinet", true },
            { "crc32", 3735928559.0 },
            { "activationTS", start },
            { "batch", QJsonObject{ { "id", pan + "-" + QString::number(start) },
                                    { "expiration", start + 1200 },
                                    { "start", start },
                                    { "active", true } } } });
    }
    const QJsonObject list{ { "event", "holdingList" },
                            { "timestamp", double(now) },
                            { "serialNumber", "SN0777" },
                            { "modelNumber", "JX-20" },
                            { "location", "Store 42" },
                            { "holdInfo", holdInfo } };
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char* argv[])
{
    // The rig's translator and catalogue want a GUI application; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lists = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    BoardTree tree;
    if (lists < 1 || !kivorig::prepareTree(tree)
        || !QDir::setCurrent(tree.filePath(QStringLiteral("/root")))) {
        std::fprintf(stderr, "bench_kivolist: bad count or no board tree\n");
        return 1;
    }
    kivorig::Rig rig;
    QList<ZoneManager*> zones;
    NFCmanager nfc(&rig.dayParts, &zones, &rig.menu);
    rig.kivo.setHoldingSources(nullptr, &nfc);
    // Our own pans were started after the other cabinet's, so they stay here.
    for (int i = 0; i < kOwnPans; ++i) {
        auto* own = new NfcTagItem2;
        own->setUid(Q_UINT64_C(0x03000000a000) + quint64(i * 12));
        own->setPosition(quint8(i));
        own->setActivationTimeStamp(kivorig::kNowMs);
        nfc.ownedTags.insert(own->getUid(), own);
    }
    const QByteArray text = holdingListText();
    const QJsonObject message = QJsonDocument::fromJson(text).object();

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < lists; ++i)
        rig.kivo.handle_event_holdingListReceived(message);
    const qint64 handlerNs = timer.nsecsElapsed();
    timer.restart();
    for (int i = 0; i < lists; ++i)
        rig.kivo.handle_event_holdingListReceived(QJsonDocument::fromJson(text).object());
    const qint64 fromTextNs = timer.nsecsElapsed();

    const auto stored = nfc.othersHoldingLists.value(QStringLiteral("SN0777"));
    if (stored.size() != kEntries || nfc.ownedTags.size() != kOwnPans) {
        std::fprintf(stderr, "bench_kivolist: %d pans stored, %d own pans left\n",
                     int(stored.size()), int(nfc.ownedTags.size()));
        return 1;
    }
    std::printf("holdingList %d pans, %d bytes: %.3f ms per list from the message, "
                "%.3f ms from the text\n",
                kEntries, int(text.size()), double(handlerNs) / lists / 1e6,
                double(fromTextNs) / lists / 1e6);
    return 0;
}
