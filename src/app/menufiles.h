#ifndef MENUFILES_H
#define MENUFILES_H

#include <QList>
#include <QString>
#include <QStringList>

// The files that make a cabinet's menu and travel between its two controllers, one kind
// of file message each: the products (kind 11), the settings (12), the breakfast (13) and
// the lunch and dinner day part (14). A menu is the products and both day parts; the
// settings file travels with it, but each controller also saves its own.
class MenuFiles
{
public:
    static constexpr int menuKindCount = 3;

    // Every kind, in kind order (the order of the reload request's bits).
    static const QList<int>& kinds();
    // The kinds of a menu, in kind order.
    static const QList<int>& menuKinds();
    // The kinds in the order an import sends them: the settings first.
    static const QList<int>& importOrder();
    // The board path of the one file of `kind`; empty for a kind that carries none.
    static QString pathOf(int kind);
    // The place of `kind` in kinds(); -1 for a kind that carries no file.
    static int indexOf(int kind);
    // The plain names of the files (in /root), in kind order.
    static const QStringList& fileNames();
};

#endif // MENUFILES_H
