// Builds the power-on report of a cabinet of 20 bins with 100 products and 10 groups, in
// both layouts, and reports the time per report and the size of its text.
//
//     bench_kivo [reports]
#include "kivo/kivorig.h"

#include <QCoreApplication>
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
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
    return 0;
}
