// Writes the generator's menu data files as the fuzzer's seed corpus and empties the
// folder the fuzzer writes new inputs to.
#include "menufilegenerator.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

bool writeSeed(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        QTextStream(stderr) << "usage: menufileseeds SEED_DIR CORPUS_DIR\n";
        return 2;
    }
    QDir seeds(QString::fromLocal8Bit(argv[1]));
    QDir corpus(QString::fromLocal8Bit(argv[2]));
    seeds.removeRecursively();
    corpus.removeRecursively();
    if (!QDir().mkpath(seeds.path()) || !QDir().mkpath(corpus.path()))
        return 1;

    QList<QPair<QString, MenuFileSpec>> specs;
    specs.append({ "good", goodMenuSpec() });
    MenuFileSpec s = goodMenuSpec();
    s.products.clear();
    specs.append({ "no-products", s });
    s = goodMenuSpec();
    s.badHeaderCrc = true;
    specs.append({ "bad-header-crc", s });
    s = goodMenuSpec();
    s.version = 4;
    specs.append({ "version-4", s });
    s = goodMenuSpec();
    s.badConfigurationCrc = true;
    specs.append({ "bad-configuration-crc", s });
    s = goodMenuSpec();
    s.badProduct = 2;
    specs.append({ "bad-product-crc", s });
    s = goodMenuSpec();
    s.badDayPart = 1;
    specs.append({ "bad-daypart-crc", s });
    s = goodMenuSpec();
    s.productsOffset = 0xFFFFFFF0u;
    specs.append({ "huge-offset", s });
    s = goodMenuSpec();
    s.declaredProductCount = 255;
    specs.append({ "count-past-end", s });

    bool ok = true;
    for (const auto& spec : specs)
        ok = writeSeed(seeds, spec.first + ".jex", buildMenuFile(spec.second)) && ok;
    const QByteArray good = buildMenuFile(goodMenuSpec());
    for (int length : { 10, 18, 60, 200 })
        ok = writeSeed(seeds, QString("truncated-%1.jex").arg(length), good.left(length)) && ok;
    return ok ? 0 : 1;
}
