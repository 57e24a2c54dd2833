/*
 * Keeps one table of file kinds and board paths, from which the lists, paths and names are
 * derived. Positions in kinds() equal positions in kTable, which lets pathOf use the result of
 * indexOf on the table.
 */
#include "menufiles.h"

#include "canbusmanager.h"

namespace {

using Cm = CanbusManager;

struct Kind
{
    int kind;
    const char* path;
};

// In kind order.
constexpr Kind kTable[] = {
    { Cm::JEX_MULTI_FILE_TRANSFER_PRODS, "/root/productsList.txt" },
    { Cm::JEX_MULT_FILE_TRASFER_CONFIG, "/root/config.txt" },
    { Cm::JEX_MULTI_FILE_TRANSFER_DPS_M, "/root/morningDayPart.txt" },
    { Cm::JEX_MULTI_FILE_TRANSFER_DPS_E, "/root/eveningDayPart.txt" },
};
// Left out of menuKinds(), which leaves three of the four kinds; menuKindCount must match that, as
// it sizes MenuDigest's array.
constexpr int kSettingsKind = Cm::JEX_MULT_FILE_TRASFER_CONFIG;

QList<int> kindsWhere(bool (*keep)(int))
{
    QList<int> kinds;
    for (const Kind& k : kTable) {
        if (keep(k.kind))
            kinds << k.kind;
    }
    return kinds;
}

} // namespace

const QList<int>& MenuFiles::kinds()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<int> all = kindsWhere([](int) { return true; });
    return all;
}

const QList<int>& MenuFiles::menuKinds()
{
    static const QList<int> menu = kindsWhere([](int kind) { return kind != kSettingsKind; });
    return menu;
}

const QList<int>& MenuFiles::importOrder()
{
    // Gives 12, 11, 13, 14.
    static const QList<int> order = QList<int>{ kSettingsKind } + menuKinds();
    return order;
}

QString MenuFiles::pathOf(int kind)
{
    const int index = indexOf(kind);
    return index < 0 ? QString() : QString::fromLatin1(kTable[index].path);
}

int MenuFiles::indexOf(int kind)
{
    return kinds().indexOf(kind);
}

const QStringList& MenuFiles::fileNames()
{
    static const QStringList names = [] {
        QStringList list;
        // Takes what follows the last slash: "/root/config.txt" gives "config.txt".
        for (const Kind& k : kTable)
            list << QString::fromLatin1(k.path).section(QLatin1Char('/'), -1);
        return list;
    }();
    return names;
}
