#ifndef CABINETTRACKER_H
#define CABINETTRACKER_H

#include "cabinetinfo.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One cabinet heard on the network: what it last said, where from, and when.
// Times are milliseconds on the clock JEXnetwork ages its table with.
class CabinetTracker
{
public:
    CabinetInfo info;
    quint32 address = 0; // IPv4, host order
    qint64 lastHeard = 0;
    qint32 age = 0;
    bool missing = false;

    // The MAC text: the key of the cabinet in the tracker table.
    QByteArray key() const { return info.macBytes(); }
    QString addressText() const;

    // Heard from (datagram, answered probe, holding list): young again, not missing.
    void markHeard(qint64 now);
    // now - lastHeard, kept in the tracker; returned in full.
    qint64 updateAge(qint64 now);
};

#endif // CABINETTRACKER_H
