#ifndef CABINETCONFIGURATION_H
#define CABINETCONFIGURATION_H

#include <QList>

#include "iobrdtozone.h"

// What a controller is and drives, chosen once at start-up from the UI id on the
// carrier board: role, zone and tray geometry, heating and screen presentation, and
// the tables that map bins to IO-board channels, NFC tag slots and menu positions.
class CabinetConfiguration
{
public:
    // Defaults for every member, then the UI id's rows; ids that are not valid take
    // the "other" rows. Derived values are computed.
    static CabinetConfiguration forUiId(int uiId);

    // True for the valid UI ids only; ids outside 1..40 never index the table.
    static bool uiidIsValid(int id);

    // A controller told to run alone: no peer display, no peer to wait for.
    // Call computeDerived() afterwards.
    void applySingleDisplay();

    // traysPerCabinet and primaryUiTrayCount from the geometry and role.
    void computeDerived();

    // list[index], or -1 when index lies outside the list. Some cabinets have more
    // bins than their channel lists have entries.
    static int channelAt(const QList<int>& list, int index);
    // The lists' raw entries at `index`; which entry serves a bin is binSensor()'s.
    int binMonitorChannel(int bin) const;
    int binTestTemp(int bin) const;

    // The IO board measures two heater channels per zone, and binMonitorChannelMap lists
    // them zone by zone: entries 2z and 2z+1 are zone z's sensors A and B, and probe p is
    // sensor p. With two trays a zone, sensor and bin are one. The four trays of a wider
    // zone share its two sensors, tray t reading sensor t % 2, so that the zone's first two
    // bins carry A and B (the zone's pair rule and the diagnostics read those two).
    static constexpr int sensorsPerZone = 2;
    // The sensor whose reading the bin shows; -1 outside the cabinet or the list.
    int binSensor(int bin) const;
    // The first bin that shows the sensor (probe); -1 for none.
    int sensorBin(int sensor) const;
    // Monitor channel of the sensor; -1 for none.
    int sensorChannel(int sensor) const;

    // Position in a day-part record of the menu data file, index = bin.
    static const int productLocationMap5x4[20];
    static const int productLocationMap5x4Hox[20];
    static const int productLocationMap5x2[10];
    static const int productLocationMap4x2[8];
    static const int productLocationMap2x4[8];
    static const int productLocationMap3x2[6];
    static const int productLocationMap2x2[8];
    static const int productLocationMap5x3[15];

    int orientationId = 0;
    int uiRole = 0;
    int cabinetConfiguration = 10;
    int numberOfZones = 5;
    int traysPerZone = 2;
    int traysPerCabinet = 10;
    int numberOfRows = 5;
    int zonesPerRow = 1;
    int numOfTempProbes = 0;
    bool nfcEnabled = true;
    bool iAmMaster = false;
    bool mirrorDisplay = false;
    bool hasMirrorDisplay = false;
    bool hasSecondaryDisplay = false;
    bool peerSync = false;
    int zones2handleStart = 0;
    int zones2handle = 0;
    int tempHandling = 0;
    int tempLayout = 0;
    bool hasFan = false;
    bool perBinTemps = false;
    bool tempRangeErrorDisable = false;
    bool isIndividualDpSelectable = true;
    bool singleColumnUnit = false;
    bool orientationPortrait = false;
    bool verticalFlip = false;
    int pressGoDockPosition = 0;
    bool pressGoBannerEnable = false;
    int zoneViewType = 0;
    bool powerSourceChoice = false;
    int primaryUiTrayCount = 10;

    const int* productLocationMap = nullptr;
    int productLocationMapSize = 0;

    QList<int> binMonitorChannelMap;
    QList<int> zoneSetpointChannelMap;
    QList<int> zoneChannelMap;
    QList<int> tagIndexToBinMap;
    QList<int> binTestTempList;
    QList<ioBoardToZone_struct> ioBoardZoneList;

    // Handed on while the hub is built, not kept by it.
    int ioSysCfg = -1;   // -1: none
    int powerSource = 120;
    int peerUiId = -1;   // the controller that answers our roll call; -1: none

private:
    void applyRoleRow(int uiId);
    void applyPresentationRow(int uiId);
    void applyChannelLists(int uiId);
    void setChannels5x4(int uiId);
    void setChannels2x4(int uiId);
    void setChannels2x2(int uiId);
    void setChannels3x2(int uiId);
    void setChannels5x2();
    void setChannels4x2(int uiId);
    void setChannels5x4Hox(int uiId);
    void setChannelsOther();
};

#endif // CABINETCONFIGURATION_H
