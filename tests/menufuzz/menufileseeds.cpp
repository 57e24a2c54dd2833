// Writes the generator's menu data files as the fuzzer's seed corpus and empties the
// folder the fuzzer writes new inputs to.
#include "../common/seedfolders.h"
#include "menufilegenerator.h"

int main(int argc, char** argv)
{
    QDir seeds;
    if (const int code = openSeedFolders(argc, argv, "menufileseeds", &seeds))
        return code;

    QList<QPair<QString, MenuFileLayout>> layouts;
    layouts.append({ "good", goodMenuLayout() });
    // Another well-formed menu, for tests that need two: its first product renamed.
    MenuFileLayout s = goodMenuLayout();
    s.products[0].name = "Wings";
    layouts.append({ "good-wings", s });
    s = goodMenuLayout();
    s.products.clear();
    layouts.append({ "no-products", s });
    s = goodMenuLayout();
    s.badHeaderCrc = true;
    layouts.append({ "bad-header-crc", s });
    s = goodMenuLayout();
    s.version = 4;
    layouts.append({ "version-4", s });
    s = goodMenuLayout();
    s.badConfigurationCrc = true;
    layouts.append({ "bad-configuration-crc", s });
    s = goodMenuLayout();
    s.badProduct = 2;
    layouts.append({ "bad-product-crc", s });
    s = goodMenuLayout();
    s.badDayPart = 1;
    layouts.append({ "bad-daypart-crc", s });
    s = goodMenuLayout();
    s.productsOffset = 0xFFFFFFF0u;
    layouts.append({ "huge-offset", s });
    s = goodMenuLayout();
    s.declaredProductCount = 255;
    layouts.append({ "count-past-end", s });

    bool ok = true;
    for (const auto& layout : layouts)
        ok = writeSeed(seeds, layout.first + ".jex", buildMenuFile(layout.second)) && ok;
    const QByteArray good = buildMenuFile(goodMenuLayout());
    for (int length : { 10, 18, 60, 200 })
        ok = writeSeed(seeds, QString("truncated-%1.jex").arg(length), good.left(length)) && ok;
    return ok ? 0 : 1;
}
