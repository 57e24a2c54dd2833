#ifndef ITEMBELOW_H
#define ITEMBELOW_H

#include <QQuickItem>
#include <QString>

// An item by object name in the visual tree below `parent`, nearest level first: the
// items of views, repeaters and loaders are not QObject children of their parents.
inline QQuickItem* itemBelow(const QQuickItem* parent, const QString& name)
{
    if (!parent)
        return nullptr;
    const QList<QQuickItem*> items = parent->childItems();
    for (QQuickItem* item : items) {
        if (item->objectName() == name)
            return item;
    }
    for (QQuickItem* item : items) {
        if (QQuickItem* found = itemBelow(item, name))
            return found;
    }
    return nullptr;
}

#endif // ITEMBELOW_H
