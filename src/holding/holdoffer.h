#ifndef HOLDOFFER_H
#define HOLDOFFER_H

// What a tray does with a hold offered to it: one restored from the record file or handed
// back by the other controller.
enum class HoldOffer {
    Taken,    // the tray holds it now
    NotNow,   // the tray is still starting or holds a hold of its own: a later one may come
    Never,    // no tray takes it: not a hold, or a day part this cabinet does not have
};

#endif // HOLDOFFER_H
