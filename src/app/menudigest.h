#ifndef MENUDIGEST_H
#define MENUDIGEST_H

#include "menubatchmark.h"
#include "menufiles.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>

// What a menu is, in 24 bits, as the primary's roll call carries it (bytes 5 to 7, big
// endian): its products and both day parts, the files of kinds 11, 13 and 14, each by the
// CRC-32 of its bytes or as absent.
//
// The settings file travels with every menu but is left out: each controller saves its own
// for reasons of its own (a settings page, the clock, the network, its firmware versions),
// and a digest that moved with it would have the whole menu sent again for each.
//
// The primary's digest is of the files its next batch would carry (`readFile`); a
// secondary's or mirror's is of the menu batch it last took from the primary, or sent it
// (`take`). What a controller changes of its own files alone is no menu of the cabinet's.
class MenuDigest
{
public:
    // No digest: a controller that keeps none, or knows no menu yet.
    static constexpr quint32 none = 0;
    static constexpr quint32 bits = 0xFFFFFF;

    // A batch of menu files taken here or sent from here: each menu file it holds replaces
    // what was known of its kind. A whole menu (`whole`) has no file of a kind it lacks.
    void take(const MenuBatchMark& batch, bool whole);
    // The file of `kind` as it lies at `realPath` now; it is read again only when it changed
    // on disk. A file that is not there, or cannot be read, is absent: no batch carries it.
    void readFile(int kind, const QString& realPath);

    // The digest, never `none` once every kind is known.
    quint32 value() const;

private:
    // What identifies one version of a file on disk: a file replaced by a rename has
    // another inode, one written in place another change time.
    struct Stamp
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 changedNs = 0;
        qint64 modifiedNs = 0;
        bool operator==(const Stamp& o) const;
    };
    struct File
    {
        enum State { Unknown, Absent, Present };
        State state = Unknown;
        quint32 crc = 0;
        Stamp stamp;
    };

    static bool stampOf(const QString& realPath, Stamp* stamp);

    std::array<File, MenuFiles::menuKindCount> m_files {};   // by MenuFiles::menuKinds
};

#endif // MENUDIGEST_H
