// Builds the power-on report of a cabinet of 20 bins with 100 products and 10 groups, and
// the performance report of a hub of 20 bins that all hold (half of them tagged pans), in
// both layouts, and reports the time per report and the size of its text.
//
//     bench_kivo [reports]
#include "kivo/binstatefeed.h"
#include "kivo/kivorig.h"
#include "common/holdingscene.h"
#include "masteriomanager.h"
#include "nfcmanager.h"
#include "nfctagitem2.h"
#include "bininfo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSet>

#include <cstdio>

namespace {

QByteArray hundredProducts()
{
    QByteArray file("p,0,,0,0,185,175,None,Normal,1,0\n");
    for (int id = 1; id <= 100; ++id)
        file += "p," + QByteArray::number(id) + ",Product number " + QByteArray::number(id)
            + " with a long name,600,60,150,140,Solid,Normal," + QByteArray::number(1 + id % 2)
            + ",0\n";
    for (int g = 1; g <= 10; ++g) {
        file += "g," + QByteArray::number(1073741824 + g) + ",Group " + QByteArray::number(g)
            + ",150,1,Solid,0";
        for (int m = 1; m <= 5; ++m)
            file += ',' + QByteArray::number((g - 1) * 10 + m);
        file += '\n';
    }
    return file;
}

// A primary of 20 bins (half of them on its secondary display) with every bin in one of
// the holding states; the even bins hold tagged pans. The hub's machines never run: the
// event loop is not entered.
bool benchPerformanceData(int reports)
{
    BoardTree tree;
    if (!holdingscene::prepare(tree) || !QDir::setCurrent(tree.filePath(QStringLiteral("/root")))) {
        std::fprintf(stderr, "bench_kivo: no board tree for the hub\n");
        return false;
    }
    CabinetManager hub(7, CabinetManager::UIID_5x4_PRIMARY, QStringList{ QStringLiteral("jex") });
    auto* nfc = hub.findChild<NFCmanager*>(QStringLiteral("nfcManager"));
    auto* kivo = hub.findChild<JexKivo*>();
    if (!nfc || !kivo || !hub.masterIoManager() || hub.get_traysPerCabinet() != 20) {
        std::fprintf(stderr, "bench_kivo: the hub lacks a manager or bins\n");
        return false;
    }
    BinStateFeed feed(&hub);
    const qint64 now = HoldClock::currentMSecsSinceEpoch();
    for (int bin = 0; bin < 20; ++bin) {
        trayInfo ti;
        ti.trayNumber = quint8(bin);
        ti.activity = HOLD_ACTIVITY_STARTED;
        ti.productId = 1 + bin % 10;
        ti.remainingSeconds = 300 + bin;
        ti.expiry = now + (300 + bin) * 1000;
        hub.updateTrayBarHoldingInfo(ti);
        feed.record(bin, TrayBarSc::TRAY_STATE_STANDARD + bin % 3);
        hub.masterIoManager()->binInfo(bin)->set_targetTemp(170);
        hub.masterIoManager()->binInfo(bin)->set_actualTemp(168 + bin % 4);
        if (bin % 2 != 0)
            continue;
        auto* tag = new NfcTagItem2();
        tag->setUid(0xab0000000000ULL + quint64(bin));
        tag->setPosition(quint8(bin));
        tag->setBatchId(QStringLiteral("ab00000000%1-1700000000").arg(bin, 2, 10, QLatin1Char('0')));
        nfc->registerTag2(tag);
        nfc->setUidInBin(quint8(bin), tag->getUid());
    }
    auto* config = hub.findChild<ConfigurationManager*>(QStringLiteral("configManager"));
    for (const char* type : { "KWO_KIVO", "KWO_BRVAWS" }) {
        config->set_iotType(QString::fromLatin1(type));
        int bytes = 0;
        const auto measure =
            QObject::connect(kivo, &JexKivo::sendKivoInfo,
                             [&bytes](const QString& text) { bytes = text.toUtf8().size(); });
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < reports; ++i)
            kivo->handle_event_performanceData();
        const qint64 nanoseconds = timer.nsecsElapsed();
        QObject::disconnect(measure);
        std::printf("performanceData %-10s 20 bins: %.3f ms per event, %d bytes\n", type,
                    double(nanoseconds) / reports / 1e6, bytes);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // The hub is a main window with a QML view: no screen and no GPU needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    const int reports = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    BoardTree tree;
    if (reports < 1 || !kivorig::prepareTree(tree, hundredProducts())) {
        std::fprintf(stderr, "bench_kivo: bad count or no board tree\n");
        return 1;
    }
    // The formatter's debug lines, and the same warning of every rig, would drown the
    // figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        static QSet<QString> shown;
        if (type != QtDebugMsg && type != QtInfoMsg && !shown.contains(text)) {
            shown.insert(text);
            std::fprintf(stderr, "%s\n", qPrintable(text));
        }
    });
    for (const char* type : { "KWO_KIVO", "KWO_BRVAWS" }) {
        qint64 nanoseconds = 0;
        int bytes = 0;
        for (int i = 0; i < reports; ++i) {
            kivorig::Rig rig;
            rig.bins = 20;
            rig.dayParts.set_numOfTrays(20);
            rig.store.setIotType(QString::fromLatin1(type));
            QObject::connect(&rig.kivo, &JexKivo::sendKivoInfo,
                             [&bytes](const QString& text) { bytes = text.toUtf8().size(); });
            QElapsedTimer timer;
            timer.start();
            rig.kivo.handle_event_powerOn();
            nanoseconds += timer.nsecsElapsed();
        }
        std::printf("powerOn %-10s 100 products: %.3f ms per event, %d bytes\n", type,
                    double(nanoseconds) / reports / 1e6, bytes);
    }
    // The nested report ends with the settings store's firmware check, which saves
    // config.txt: its share of the figure above.
    qint64 saveNs = 0;
    for (int i = 0; i < reports; ++i) {
        kivorig::Rig rig;
        QElapsedTimer timer;
        timer.start();
        rig.store.checkFirmwareUpdateDone();
        saveNs += timer.nsecsElapsed();
    }
    std::printf("of which the firmware check and settings save: %.3f ms\n",
                double(saveNs) / reports / 1e6);
    return benchPerformanceData(reports) ? 0 : 1;
}
