#ifndef TRAYINFO_H
#define TRAYINFO_H

#include <QMetaType>
#include <QtGlobal>

// Activity code of a holding record.
enum HoldActivity_enum {
    HOLD_ACTIVITY_STOPPED = 0,
    HOLD_ACTIVITY_PRODUCT_CHANGED = 1,
    HOLD_ACTIVITY_STARTED = 2,
    HOLD_ACTIVITY_RESTORED = 3,
    HOLD_ACTIVITY_BIN_TIMER_STARTED = 4,
    HOLD_ACTIVITY_DISCARD = 5,
    HOLD_ACTIVITY_REFRESH = 6,
};

// The holding record of one tray: 21 bytes when packed (on file and on CAN).
#pragma pack(push, 1)
struct trayInfo {
    quint8 trayNumber = 0;     // the bin, 0 to 19 across the whole cabinet
    quint8 activity = 0;       // HoldActivity_enum
    quint8 dayPart = 0;
    quint8 isGroup = 0;
    qint32 productId = 0;      // product id, or group id when isGroup is set
    quint8 groupIndex = 0;
    qint32 remainingSeconds = 0; // negative counts the seconds since expiry
    qint64 expiry = 0;         // ms since the epoch
};
#pragma pack(pop)

static_assert(sizeof(trayInfo) == 21, "trayInfo must pack to 21 bytes");

Q_DECLARE_METATYPE(trayInfo)

#endif // TRAYINFO_H
