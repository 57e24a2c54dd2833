/*
 * Turns one UI id into a complete cabinet description. forUiId() copies a role row and a
 * presentation row, picks the channel lists by id, and then derives the tray counts from the
 * copied values. An id that is not valid gets the fallback rows and lists at each of these steps.
 * The lookups at bin and sensor level then read the finished lists and answer -1 where there is no
 * entry.
 */
#include "cabinetconfiguration.h"

#include <iterator>

const int CabinetConfiguration::productLocationMap5x4[20] =
    { 16, 17, 12, 13, 8, 9, 4, 5, 0, 1, 18, 19, 14, 15, 10, 11, 6, 7, 2, 3 };
// Holds the same values as the table above. Id 36 uses that one and id 40 this one, so the two ids
// agree only while both tables do.
const int CabinetConfiguration::productLocationMap5x4Hox[20] =
    { 16, 17, 12, 13, 8, 9, 4, 5, 0, 1, 18, 19, 14, 15, 10, 11, 6, 7, 2, 3 };
// The rows run in reverse while the order inside a row is kept: with two in a row, entry 0 gives 8
// and entry 9 gives 1.
const int CabinetConfiguration::productLocationMap5x2[10] = { 8, 9, 6, 7, 4, 5, 2, 3, 0, 1 };
const int CabinetConfiguration::productLocationMap4x2[8] = { 6, 7, 4, 5, 2, 3, 0, 1 };
const int CabinetConfiguration::productLocationMap2x4[8] = { 4, 5, 6, 7, 0, 1, 2, 3 };
const int CabinetConfiguration::productLocationMap3x2[6] = { 4, 5, 2, 3, 0, 1 };
// Only the first four are used; the rest keeps the table the size of its neighbours.
const int CabinetConfiguration::productLocationMap2x2[8] = { 2, 3, 0, 1, 0, 0, 0, 0 };
const int CabinetConfiguration::productLocationMap5x3[15] =
    { 12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2 };

namespace {

constexpr bool Y = true;
constexpr bool N = false;

// Rows are filled by position, so the field order must match the columns of the table. Swapping
// two fields of the same type still compiles and silently changes the meaning of each row.
struct RoleRow {
    int uiId;
    int uiRole;
    int cabinetConfiguration;
    int zones;
    int traysPerZone;
    int rows;
    int zonesPerRow;
    // Either 0 or two per zone: id 36 has 10 for its 5 zones, although each zone holds 4 trays.
    int probes;
    bool nfc;
    bool master;
    bool mirror;
    bool hasMirror;
    bool hasSecondary;
    bool sync;
    // First zone and number of zones handled. Ids 1 and 2 split ten zones as 0 to 4 and 5 to 9;
    // the other ids in the table start at 0 and take all their zones.
    int start;
    int count;
    // UI id of the other side, or -1 for none. The relation is not symmetric: 12 and 13 both name
    // 14, but 14 names 13.
    int peer;
};

// uiId role cfg zones trays rows perRow probes nfc master mirror hasMirror hasSecond sync start count peer
const RoleRow roleRows[] = {
    { 1,  1, 10, 10, 2, 5, 1, 20, Y, Y, N, N, Y, Y, 0, 5, 2 },
    { 2,  2, 10, 10, 2, 5, 1, 0,  Y, N, N, N, N, N, 5, 5, 1 },
    { 9,  1, 9,  4,  2, 2, 2, 8,  Y, Y, N, Y, N, Y, 0, 4, 10 },
    { 10, 3, 9,  4,  2, 2, 2, 0,  Y, N, Y, N, N, N, 0, 4, 9 },
    { 12, 1, 8,  2,  2, 2, 1, 4,  Y, Y, N, N, N, N, 0, 2, 14 },
    { 13, 1, 8,  2,  2, 2, 1, 4,  Y, Y, N, Y, N, Y, 0, 2, 14 },
    { 14, 3, 8,  2,  2, 2, 1, 0,  Y, N, Y, N, N, N, 0, 2, 13 },
    { 17, 1, 8,  2,  2, 2, 1, 4,  Y, Y, N, N, N, N, 0, 2, 18 },
    { 18, 3, 8,  2,  2, 2, 1, 0,  Y, N, Y, N, N, N, 0, 2, 19 },
    { 19, 1, 8,  2,  2, 2, 1, 4,  Y, Y, N, Y, N, Y, 0, 2, 18 },
    { 20, 1, 1,  3,  2, 3, 1, 6,  N, Y, N, Y, N, Y, 0, 3, 24 },
    { 21, 1, 1,  3,  2, 3, 1, 6,  N, Y, N, N, N, N, 0, 3, -1 },
    { 24, 3, 1,  3,  2, 3, 1, 6,  N, N, Y, N, N, N, 0, 3, 20 },
    { 32, 0, 10, 5,  2, 5, 1, 10, Y, Y, N, N, N, N, 0, 5, -1 },
    { 33, 1, 10, 4,  2, 4, 1, 8,  N, Y, N, Y, N, Y, 0, 4, 34 },
    { 34, 3, 7,  4,  2, 4, 1, 0,  N, N, Y, N, N, N, 0, 4, 33 },
    { 36, 1, 5,  5,  4, 5, 1, 10, N, Y, N, Y, N, Y, 0, 5, 40 },
    { 40, 3, 5,  5,  4, 5, 1, 0,  N, N, Y, N, N, N, 0, 5, 36 },
};
// Serves ids that are not valid. Its own id 0 is never matched against.
const RoleRow otherRoleRow =
    { 0,  1, 10, 10, 2, 5, 1, 0,  N, N, N, N, Y, N, 0, 5, -1 };

struct PresentationRow {
    int uiId;
    int tempHandling;
    int tempLayout;
    bool hasFan;
    bool perBinTemps;
    bool rangeErrorOff;
    bool individualDp;
    bool singleColumn;
    bool portrait;
    bool verticalFlip;
    int dock;
    bool banner;
    bool powerSourceChoice;
    int powerSource;
    // Ids with -1 here also get no ioBoardZoneList from the channel setters.
    int ioSysCfg;
    const int* locationTable;
    int locationTableSize;
};

// Fills the last two fields of a row together, so the size cannot drift from the table. For
// productLocationMap2x2 that size is 8, padding included.
#define LOCATION(table) CabinetConfiguration::table, int(std::size(CabinetConfiguration::table))

// uiId handling layout fan perBin rangeOff indivDp singleCol portrait vflip dock banner psChoice power iosys table
const PresentationRow presentationRows[] = {
    { 1,  1, 1, N, N, N, Y, N, N, N, 0, N, N, 120, 6,  LOCATION(productLocationMap5x4) },
    { 2,  1, 1, N, N, N, Y, N, N, N, 0, N, N, 120, -1, LOCATION(productLocationMap5x4) },
    { 9,  1, 1, N, Y, N, N, Y, N, N, 1, N, N, 120, 9,  LOCATION(productLocationMap2x4) },
    { 10, 1, 1, N, Y, N, N, Y, N, N, 1, N, N, 120, -1, LOCATION(productLocationMap2x4) },
    { 12, 1, 1, N, N, N, N, Y, N, N, 0, N, N, 120, 0,  LOCATION(productLocationMap2x2) },
    { 13, 1, 1, N, N, N, N, Y, N, N, 0, N, N, 120, 0,  LOCATION(productLocationMap2x2) },
    { 14, 1, 1, N, N, N, N, Y, N, N, 0, N, N, 120, -1, LOCATION(productLocationMap2x2) },
    { 17, 1, 1, N, Y, N, N, Y, Y, N, 1, N, N, 120, 8,  LOCATION(productLocationMap2x2) },
    { 18, 1, 1, N, Y, N, N, Y, Y, N, 1, N, N, 120, -1, LOCATION(productLocationMap2x2) },
    { 19, 1, 1, N, Y, N, N, Y, Y, N, 1, N, N, 120, 8,  LOCATION(productLocationMap2x2) },
    { 20, 0, 2, Y, N, Y, N, Y, Y, N, 1, Y, N, 120, 1,  LOCATION(productLocationMap3x2) },
    { 21, 0, 2, Y, N, Y, N, Y, N, N, 0, N, N, 120, 1,  LOCATION(productLocationMap3x2) },
    { 24, 0, 2, Y, N, Y, N, Y, Y, N, 1, Y, N, 120, 1,  LOCATION(productLocationMap3x2) },
    { 32, 1, 1, N, N, N, N, Y, Y, N, 1, N, N, 120, 5,  LOCATION(productLocationMap5x2) },
    { 33, 1, 2, Y, N, N, N, Y, Y, N, 1, Y, N, 208, 7,  LOCATION(productLocationMap4x2) },
    { 34, 0, 0, Y, N, N, N, Y, Y, N, 1, Y, N, 208, -1, LOCATION(productLocationMap4x2) },
    { 36, 0, 0, Y, N, N, N, Y, N, Y, 0, N, Y, 208, 5,  LOCATION(productLocationMap5x4) },
    { 40, 0, 0, Y, N, N, N, Y, N, Y, 0, N, N, 208, -1, LOCATION(productLocationMap5x4Hox) },
};
const PresentationRow otherPresentationRow =
    { 0,  0, 0, N, N, N, N, N, N, N, 0, N, N, 120, 6,  LOCATION(productLocationMap5x4) };

#undef LOCATION

// 1 at the valid UI ids; index = id - 1.
const unsigned char validUiIds[40] = {
    1, 1, 0, 0, 0, 0, 0, 0, 1, 1,   //  1..10
    0, 1, 1, 1, 0, 0, 1, 1, 1, 1,   // 11..20
    1, 0, 0, 1, 0, 0, 0, 0, 0, 0,   // 21..30
    0, 1, 1, 1, 0, 1, 0, 0, 0, 1,   // 31..40
};

// Returns a reference into the static tables, so it stays valid after the call. The first row with
// the id wins. A new id needs an entry in validUiIds, a row in both tables and a case in
// applyChannelLists(); where one is left out, that part quietly takes the fallback values.
template <typename Row, std::size_t Count>
const Row& rowFor(const Row (&rows)[Count], const Row& other, int uiId)
{
    if (!CabinetConfiguration::uiidIsValid(uiId))
        return other;
    for (const Row& row : rows) {
        if (row.uiId == uiId)
            return row;
    }
    return other;
}

// Gives 0 to count - 1, the identity map; a count of zero or less gives an empty list.
QList<int> countingList(int count)
{
    QList<int> list;
    for (int i = 0; i < count; ++i)
        list.append(i);
    return list;
}

} // namespace

// orientationId keeps the id as passed, even an invalid one: id 3 yields orientationId 3 with
// fallback values elsewhere. computeDerived() must come after applyRoleRow(), whose zones, trays,
// role and secondary display flag it reads.
CabinetConfiguration CabinetConfiguration::forUiId(int uiId)
{
    CabinetConfiguration config;
    config.orientationId = uiId;
    config.applyRoleRow(uiId);
    config.applyPresentationRow(uiId);
    config.applyChannelLists(uiId);
    config.computeDerived();
    return config;
}

bool CabinetConfiguration::uiidIsValid(int id)
{
    // The range test comes first because the table is indexed with id - 1.
    if (id < 1 || id > int(std::size(validUiIds)))
        return false;
    return validUiIds[id - 1] != 0;
}

// Changes these three flags only: uiRole, peerUiId and the counts from computeDerived() stay as
// they were.
void CabinetConfiguration::applySingleDisplay()
{
    hasMirrorDisplay = false;
    hasSecondaryDisplay = false;
    peerSync = false;
}

void CabinetConfiguration::computeDerived()
{
    // Id 1 has 10 zones of 2 trays, so 20 in all and 10 on the primary. Id 36 has 5 zones of 4,
    // also 20, but no second controller, so it shows all 20.
    traysPerCabinet = numberOfZones * traysPerZone;
    // With a second controller the primary shows only its own half of the bins.
    if (hasSecondaryDisplay || uiRole == 2)
        primaryUiTrayCount = traysPerCabinet / 2;
    else
        primaryUiTrayCount = traysPerCabinet;
}

int CabinetConfiguration::channelAt(const QList<int>& list, int index)
{
    // Callers must test for -1, since 0 is a real channel. An empty list gives -1 for any index.
    if (index < 0 || index >= list.size())
        return -1;
    return list.at(index);
}

// Uses the bin directly as the list index, which fits one sensor per bin. Where trays share
// sensors, as for ids 36 and 40, binSensor() followed by sensorChannel() finds the channel of a
// bin.
int CabinetConfiguration::binMonitorChannel(int bin) const
{
    return channelAt(binMonitorChannelMap, bin);
}

int CabinetConfiguration::binTestTemp(int bin) const
{
    return channelAt(binTestTempList, bin);
}

int CabinetConfiguration::binSensor(int bin) const
{
    // Relies on traysPerCabinet from computeDerived(), and keeps the divisions below from dividing
    // by zero.
    if (bin < 0 || bin >= traysPerCabinet || traysPerZone < 1)
        return -1;
    const int zone = bin / traysPerZone;
    const int tray = bin % traysPerZone;
    // Trays of a zone take its sensors in turn. For id 36, with two sensors a zone, bin 7 is tray
    // 3 of zone 1 and gets sensor 2 * 1 + 3 % 2 = 3. With two trays a zone the sensor number
    // equals the bin.
    const int sensor = sensorsPerZone * zone + tray % sensorsPerZone;
    return sensor < binMonitorChannelMap.size() ? sensor : -1;
}

// Inverts binSensor() by trying the bins in ascending order, so a shared sensor yields its lowest
// bin: sensor 3 of id 36 serves bins 5 and 7 and gives 5.
int CabinetConfiguration::sensorBin(int sensor) const
{
    // Without this test, -1 would match a bin for which binSensor() itself answers -1.
    if (sensor < 0)
        return -1;
    for (int bin = 0; bin < traysPerCabinet; ++bin) {
        if (binSensor(bin) == sensor)
            return bin;
    }
    return -1;
}

// Takes a sensor number, not a bin: sensor 3 of id 36 reads entry 3 of its map, channel 7.
int CabinetConfiguration::sensorChannel(int sensor) const
{
    return channelAt(binMonitorChannelMap, sensor);
}

void CabinetConfiguration::applyRoleRow(int uiId)
{
    const RoleRow& row = rowFor(roleRows, otherRoleRow, uiId);
    uiRole = row.uiRole;
    cabinetConfiguration = row.cabinetConfiguration;
    numberOfZones = row.zones;
    traysPerZone = row.traysPerZone;
    numberOfRows = row.rows;
    zonesPerRow = row.zonesPerRow;
    numOfTempProbes = row.probes;
    nfcEnabled = row.nfc;
    iAmMaster = row.master;
    mirrorDisplay = row.mirror;
    hasMirrorDisplay = row.hasMirror;
    hasSecondaryDisplay = row.hasSecondary;
    peerSync = row.sync;
    zones2handleStart = row.start;
    zones2handle = row.count;
    peerUiId = row.peer;
}

void CabinetConfiguration::applyPresentationRow(int uiId)
{
    const PresentationRow& row = rowFor(presentationRows, otherPresentationRow, uiId);
    tempHandling = row.tempHandling;
    tempLayout = row.tempLayout;
    hasFan = row.hasFan;
    perBinTemps = row.perBinTemps;
    tempRangeErrorDisable = row.rangeErrorOff;
    isIndividualDpSelectable = row.individualDp;
    singleColumnUnit = row.singleColumn;
    orientationPortrait = row.portrait;
    verticalFlip = row.verticalFlip;
    pressGoDockPosition = row.dock;
    pressGoBannerEnable = row.banner;
    powerSourceChoice = row.powerSourceChoice;
    powerSource = row.powerSource;
    ioSysCfg = row.ioSysCfg;
    // Points at the static table, so copies of the configuration share it and none may free it.
    productLocationMap = row.locationTable;
    productLocationMapSize = row.locationTableSize;
}

void CabinetConfiguration::applyChannelLists(int uiId)
{
    // Maps an invalid id to 0, which has no case, so it ends in the default branch just as
    // rowFor() returns its fallback row.
    switch (uiidIsValid(uiId) ? uiId : 0) {
    case 1: case 2:
        setChannels5x4(uiId);
        break;
    case 9: case 10:
        setChannels2x4(uiId);
        break;
    case 12: case 13: case 14: case 17: case 18: case 19:
        setChannels2x2(uiId);
        break;
    case 20: case 21: case 24:
        setChannels3x2(uiId);
        break;
    case 32:
        setChannels5x2();
        break;
    case 33: case 34:
        setChannels4x2(uiId);
        break;
    case 36: case 40:
        setChannels5x4Hox(uiId);
        break;
    default:
        setChannelsOther();
        break;
    }
}

void CabinetConfiguration::setChannels5x4(int uiId)
{
    // Each setter keeps a rule between the first two lists: a zone with setpoint channel c has
    // monitor channels 2c and 2c + 1. Here zone 0 has setpoint channel 8 and monitor channels 16
    // and 17. Change both lists together.
    binMonitorChannelMap = { 16, 17, 14, 15, 12, 13, 6, 7, 4, 5, 18, 19, 10, 11, 8, 9, 2, 3, 0, 1 };
    zoneSetpointChannelMap = { 8, 7, 6, 3, 2, 9, 5, 4, 1, 0 };
    zoneChannelMap = zoneSetpointChannelMap;
    tagIndexToBinMap = countingList(20);
    // No two bins share a value, so a test temperature identifies its bin.
    binTestTempList = { 190, 195, 170, 175, 150, 155, 130, 135, 110, 115,
                        200, 205, 180, 185, 160, 165, 140, 145, 120, 125 };
    // Only the primary talks to the IO boards.
    if (uiId == 1)
        ioBoardZoneList = { { 8, 9 }, { 3, 4 }, { 6, 7 }, { 1, 2 }, { 0, 5 } };
}

void CabinetConfiguration::setChannels2x4(int uiId)
{
    binMonitorChannelMap = countingList(8);
    zoneSetpointChannelMap = { 0, 1, 2, 3 };
    zoneChannelMap = zoneSetpointChannelMap;
    // Swaps the middle pairs: tag index 2 is bin 4, and tag index 4 is bin 2.
    tagIndexToBinMap = { 0, 1, 4, 5, 2, 3, 6, 7 };
    binTestTempList = { 200, 190, 180, 170, 160, 150, 140, 130 };
    if (uiId == 9)
        ioBoardZoneList = { { 0, 1 }, { 2, 3 } };
}

void CabinetConfiguration::setChannels2x2(int uiId)
{
    binMonitorChannelMap = { 2, 3, 0, 1 };
    zoneSetpointChannelMap = { 1, 0 };
    zoneChannelMap = zoneSetpointChannelMap;
    tagIndexToBinMap = { 0, 1, 2, 3 };
    binTestTempList = { 200, 180, 150, 130 };
    // Ids 14 and 18 are the mirrors in this group, with no probes and ioSysCfg -1.
    if (uiId != 14 && uiId != 18)
        ioBoardZoneList = { { 0, 1 } };
}

void CabinetConfiguration::setChannels3x2(int uiId)
{
    binMonitorChannelMap = { 4, 5, 2, 3, 0, 1 };
    zoneSetpointChannelMap = { 2, 1, 0 };
    zoneChannelMap = zoneSetpointChannelMap;
    binTestTempList = { 110, 110, 130, 130, 150, 150 };
    // Id 24 is a mirror and gets no board list, although its rows do give it probes and an
    // ioSysCfg. tagIndexToBinMap is not set for this group, whose role rows have NFC off.
    if (uiId != 24)
        ioBoardZoneList = { { 0, 1 }, { 2, 3 }, { 4, 5 } };
}

void CabinetConfiguration::setChannels5x2()
{
    binMonitorChannelMap = { 8, 9, 2, 3, 6, 7, 0, 1, 4, 5 };
    zoneSetpointChannelMap = { 4, 1, 3, 0, 2 };
    zoneChannelMap = zoneSetpointChannelMap;
    tagIndexToBinMap = countingList(10);
    binTestTempList = { 110, 115, 130, 135, 150, 155, 180, 185, 200, 205 };
    // Five zones do not fill three pairs, so the last pair names zone 0 twice.
    ioBoardZoneList = { { 1, 3 }, { 2, 4 }, { 0, 0 } };
}

void CabinetConfiguration::setChannels4x2(int uiId)
{
    binMonitorChannelMap = { 6, 7, 4, 5, 2, 3, 0, 1 };
    zoneSetpointChannelMap = { 3, 2, 1, 0 };
    zoneChannelMap = zoneSetpointChannelMap;
    // The ids share their channels but not their test temperatures: 33 repeats one value for both
    // bins of a zone, while 34 has a different value for each bin.
    if (uiId == 33) {
        binTestTempList = { 200, 200, 180, 180, 150, 150, 130, 130 };
        ioBoardZoneList = { { 0, 1 }, { 2, 3 } };
    } else {
        binTestTempList = { 200, 190, 180, 170, 160, 150, 140, 130 };
    }
}

// Ten entries for twenty bins: two sensors (and test temperatures) a zone, which the
// zone's four trays share (binSensor()).
void CabinetConfiguration::setChannels5x4Hox(int uiId)
{
    binMonitorChannelMap = { 8, 9, 6, 7, 4, 5, 2, 3, 0, 1 };
    zoneSetpointChannelMap = { 4, 3, 2, 1, 0 };
    zoneChannelMap = zoneSetpointChannelMap;
    binTestTempList = { 110, 110, 130, 130, 150, 150, 180, 180, 200, 200 };
    if (uiId == 36)
        ioBoardZoneList = { { 1, 3 }, { 2, 4 }, { 0, 0 } };
}

void CabinetConfiguration::setChannelsOther()
{
    binMonitorChannelMap = { 16, 17, 12, 13, 8, 9, 4, 5, 0, 1, 18, 19, 14, 15, 10, 11, 6, 7, 2, 3 };
    zoneSetpointChannelMap = { 8, 6, 4, 2, 0, 9, 7, 5, 3, 1 };
    // Set on its own here, whereas the other setters copy the setpoint map: zone 1 has setpoint
    // channel 6 but zone channel 9.
    zoneChannelMap = { 8, 9, 6, 7, 4, 5, 2, 3, 0, 1 };
    tagIndexToBinMap = countingList(20);
    binTestTempList = { 190, 190, 170, 170, 150, 150, 130, 130, 110, 110,
                        200, 200, 180, 180, 160, 160, 140, 140, 120, 120 };
    ioBoardZoneList = { { 8, 9 }, { 3, 4 }, { 6, 7 }, { 1, 2 }, { 0, 5 } };
}
