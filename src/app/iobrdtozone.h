#ifndef IOBRDTOZONE_H
#define IOBRDTOZONE_H

#include <QMetaType>

// The two zones driven by one IO board (list index = board number - 1). A board
// that drives a single zone names it twice.
struct ioBoardToZone_struct {
    int firstZone = 0;
    int secondZone = 0;
};

inline bool operator==(const ioBoardToZone_struct& a, const ioBoardToZone_struct& b)
{
    return a.firstZone == b.firstZone && a.secondZone == b.secondZone;
}

inline bool operator!=(const ioBoardToZone_struct& a, const ioBoardToZone_struct& b)
{
    return !(a == b);
}

Q_DECLARE_METATYPE(ioBoardToZone_struct)

#endif // IOBRDTOZONE_H
