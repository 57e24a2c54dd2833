/*
 * Checks what CabinetConfiguration reports for each UI id against numbers written out by hand.
 * Most tests take an id from a data row, build the configuration with forUiId and compare its
 * fields with the columns of that row. The expected values are split by subject over several data
 * functions, so one id has rows in more than one of them. Unknown ids are tested as well, since
 * they too must give one complete, fixed configuration.
 */
#include <QtTest>

#include "cabinetconfiguration.h"

// The expected values below are written out by hand, row by row, from the cabinet
// tables; they must not be derived from the code under test.

namespace {

// Samples of unknown ids: zero, one from the gap between 2 and 9, the first number above the
// highest valid id 40, and a negative one. The data functions that loop over this list expect the
// same fallback values for all of them.
const QList<int> invalidIds = { 0, 3, 41, -1 };

// Flattens the pairs so that they can be compared and printed as a plain int list: {8, 9}, {3, 4}
// becomes 8, 9, 3, 4. The order of the pairs and the order inside a pair both count.
QList<int> flatPairs(const QList<ioBoardToZone_struct>& pairs)
{
    QList<int> flat;
    for (const ioBoardToZone_struct& p : pairs)
        flat << p.firstZone << p.secondZone;
    return flat;
}

// Returns the address of the table, not a copy, so that a caller can test which table was picked.
// An unknown name gives null, and locationTables reads through the result, so its rows must use
// names listed here.
const int* locationTableByName(const QString& name)
{
    if (name == "5x4") return CabinetConfiguration::productLocationMap5x4;
    if (name == "5x4Hox") return CabinetConfiguration::productLocationMap5x4Hox;
    if (name == "5x2") return CabinetConfiguration::productLocationMap5x2;
    if (name == "4x2") return CabinetConfiguration::productLocationMap4x2;
    if (name == "2x4") return CabinetConfiguration::productLocationMap2x4;
    if (name == "3x2") return CabinetConfiguration::productLocationMap3x2;
    if (name == "2x2") return CabinetConfiguration::productLocationMap2x2;
    if (name == "5x3") return CabinetConfiguration::productLocationMap5x3;
    return nullptr;
}

// The pointer carries no length: size must not exceed the real length of the array, or the loop
// reads past its end.
QList<int> tableContents(const int* table, int size)
{
    QList<int> list;
    for (int i = 0; i < size; ++i)
        list << table[i];
    return list;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the rows for the slot of the same name without the ending, which then runs once per row.
class TestCabinetConfig : public QObject
{
    Q_OBJECT

private slots:
    void defaultsBeforeAnyId();
    void roleAndGeometry_data();
    void roleAndGeometry();
    void presentation_data();
    void presentation();
    void channelLists_data();
    void channelLists();
    void locationTables_data();
    void locationTables();
    void singleDisplayRunsAlone_data();
    void singleDisplayRunsAlone();
    void shortListsReadSafely_data();
    void shortListsReadSafely();
    void channelAtBounds();
    void uiidIsValid_data();
    void uiidIsValid();
};

// A default-constructed object is not the same as the fallback for an unknown id: here uiRole is 0
// and there are 5 zones, while forUiId(0) is expected to give role 1 and 10 zones.
void TestCabinetConfig::defaultsBeforeAnyId()
{
    const CabinetConfiguration c;
    QCOMPARE(c.uiRole, 0);
    QCOMPARE(c.cabinetConfiguration, 10);
    QCOMPARE(c.numberOfZones, 5);
    QCOMPARE(c.traysPerZone, 2);
    QCOMPARE(c.traysPerCabinet, 10);
    QCOMPARE(c.numberOfRows, 5);
    QCOMPARE(c.zonesPerRow, 1);
    QCOMPARE(c.numOfTempProbes, 0);
    QCOMPARE(c.nfcEnabled, true);
    QCOMPARE(c.iAmMaster, false);
    QCOMPARE(c.isIndividualDpSelectable, true);
    QCOMPARE(c.zones2handle, 0);
    // No location table is set until an id has been applied, so there is nothing to read through
    // this pointer yet.
    QCOMPARE(c.productLocationMap, nullptr);
    QVERIFY(c.binMonitorChannelMap.isEmpty());
    QVERIFY(c.ioBoardZoneList.isEmpty());
    QCOMPARE(c.ioSysCfg, -1);
    QCOMPARE(c.peerUiId, -1);
}

// In all rows perCabinet is zones times trays, count is rows times perRow, and primaryCount is
// count times trays. For id 1 that is 10 * 2 = 20, 5 * 1 = 5 and 5 * 2 = 10. A new row can be
// checked the same way.
void TestCabinetConfig::roleAndGeometry_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("cfg");
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("trays");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("perRow");
    QTest::addColumn<int>("probes");
    QTest::addColumn<bool>("nfc");
    QTest::addColumn<bool>("master");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<bool>("hasMirror");
    QTest::addColumn<bool>("hasSecondary");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("peer");
    QTest::addColumn<int>("perCabinet");
    QTest::addColumn<int>("primaryCount");

    // One-letter names keep the rows narrow enough to read as a table.
    const bool y = true, n = false;
    //                 id  role cfg zones trays rows perRow probes nfc master mirror hasMir hasSec sync start count peer perCab primary
    QTest::newRow("1")  << 1  << 1 << 10 << 10 << 2 << 5 << 1 << 20 << y << y << n << n << y << y << 0 << 5 << 2  << 20 << 10;
    // Ids 1 and 2 divide ten zones: id 1 starts at zone 0 and this one at zone 5, five zones each.
    // Both therefore expect 10 primary trays out of 20 in the cabinet.
    QTest::newRow("2")  << 2  << 2 << 10 << 10 << 2 << 5 << 1 << 0  << y << n << n << n << n << n << 5 << 5 << 1  << 20 << 10;
    // Ids 9 and 10 name each other as peers and cover the same zones, 0 to 3, unlike the split
    // between 1 and 2. The mirror flag belongs to 10, while 9 has the sync.
    QTest::newRow("9")  << 9  << 1 << 9  << 4  << 2 << 2 << 2 << 8  << y << y << n << y << n << y << 0 << 4 << 10 << 8  << 8;
    QTest::newRow("10") << 10 << 3 << 9  << 4  << 2 << 2 << 2 << 0  << y << n << y << n << n << n << 0 << 4 << 9  << 8  << 8;
    // Peer ids need not point both ways: 12 and 13 both name 14, but 14 names 13, the one with
    // hasMirror and sync set. Ids 17, 19 and 18 repeat the pattern.
    QTest::newRow("12") << 12 << 1 << 8  << 2  << 2 << 2 << 1 << 4  << y << y << n << n << n << n << 0 << 2 << 14 << 4  << 4;
    QTest::newRow("13") << 13 << 1 << 8  << 2  << 2 << 2 << 1 << 4  << y << y << n << y << n << y << 0 << 2 << 14 << 4  << 4;
    QTest::newRow("14") << 14 << 3 << 8  << 2  << 2 << 2 << 1 << 0  << y << n << y << n << n << n << 0 << 2 << 13 << 4  << 4;
    QTest::newRow("17") << 17 << 1 << 8  << 2  << 2 << 2 << 1 << 4  << y << y << n << n << n << n << 0 << 2 << 18 << 4  << 4;
    QTest::newRow("18") << 18 << 3 << 8  << 2  << 2 << 2 << 1 << 0  << y << n << y << n << n << n << 0 << 2 << 19 << 4  << 4;
    QTest::newRow("19") << 19 << 1 << 8  << 2  << 2 << 2 << 1 << 4  << y << y << n << y << n << y << 0 << 2 << 18 << 4  << 4;
    QTest::newRow("20") << 20 << 1 << 1  << 3  << 2 << 3 << 1 << 6  << n << y << n << y << n << y << 0 << 3 << 24 << 6  << 6;
    // The same geometry as id 20, but with no mirror, no sync and -1 for the peer.
    QTest::newRow("21 valid but alone") << 21 << 1 << 1 << 3 << 2 << 3 << 1 << 6 << n << y << n << n << n << n << 0 << 3 << -1 << 6 << 6;
    // The one mirror row that has probes; the other mirror rows expect 0.
    QTest::newRow("24") << 24 << 3 << 1  << 3  << 2 << 3 << 1 << 6  << n << n << y << n << n << n << 0 << 3 << 20 << 6  << 6;
    // The one row with role 0. It shares cfg 10 with ids 1 and 2 but has half their zones.
    QTest::newRow("32") << 32 << 0 << 10 << 5  << 2 << 5 << 1 << 10 << y << y << n << n << n << n << 0 << 5 << -1 << 10 << 10;
    QTest::newRow("33") << 33 << 1 << 10 << 4  << 2 << 4 << 1 << 8  << n << y << n << y << n << y << 0 << 4 << 34 << 8  << 8;
    QTest::newRow("34") << 34 << 3 << 7  << 4  << 2 << 4 << 1 << 0  << n << n << y << n << n << n << 0 << 4 << 33 << 8  << 8;
    // Four trays per zone give 5 * 4 = 20 trays, yet the probes stay at two per zone: 5 * 2 = 10.
    QTest::newRow("36") << 36 << 1 << 5  << 5  << 4 << 5 << 1 << 10 << n << y << n << y << n << y << 0 << 5 << 40 << 20 << 20;
    QTest::newRow("40") << 40 << 3 << 5  << 5  << 4 << 5 << 1 << 0  << n << n << y << n << n << n << 0 << 5 << 36 << 20 << 20;
    // The fallback has the zone numbers of id 1, but it is not master, has no peer and does not
    // sync, although its secondary display flag is on.
    for (int id : invalidIds) {
        QTest::addRow("invalid %d", id)
            << id << 1 << 10 << 10 << 2 << 5 << 1 << 0 << n << n << n << n << y << n << 0 << 5 << -1 << 20 << 10;
    }
}

void TestCabinetConfig::roleAndGeometry()
{
    QFETCH(int, id);
    const CabinetConfiguration c = CabinetConfiguration::forUiId(id);
    // The requested id is kept even when it is unknown and the fallback values are used.
    QCOMPARE(c.orientationId, id);
    // QTEST finds the column by name and demands the exact type, so a field that changes type
    // needs its addColumn line changed too.
    QTEST(c.uiRole, "role");
    QTEST(c.cabinetConfiguration, "cfg");
    QTEST(c.numberOfZones, "zones");
    QTEST(c.traysPerZone, "trays");
    QTEST(c.numberOfRows, "rows");
    QTEST(c.zonesPerRow, "perRow");
    QTEST(c.numOfTempProbes, "probes");
    QTEST(c.nfcEnabled, "nfc");
    QTEST(c.iAmMaster, "master");
    QTEST(c.mirrorDisplay, "mirror");
    QTEST(c.hasMirrorDisplay, "hasMirror");
    QTEST(c.hasSecondaryDisplay, "hasSecondary");
    QTEST(c.peerSync, "sync");
    QTEST(c.zones2handleStart, "start");
    QTEST(c.zones2handle, "count");
    QTEST(c.peerUiId, "peer");
    QTEST(c.traysPerCabinet, "perCabinet");
    QTEST(c.primaryUiTrayCount, "primaryCount");
}

// Expected display, temperature and power settings. The last column holds the name of a location
// table, which the test turns into an address.
void TestCabinetConfig::presentation_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("handling");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("fan");
    QTest::addColumn<bool>("perBin");
    QTest::addColumn<bool>("rangeOff");
    QTest::addColumn<bool>("indivDp");
    QTest::addColumn<bool>("singleCol");
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<bool>("vflip");
    QTest::addColumn<int>("dock");
    QTest::addColumn<bool>("banner");
    QTest::addColumn<bool>("psChoice");
    QTest::addColumn<int>("power");
    QTest::addColumn<int>("ioSysCfg");
    QTest::addColumn<QString>("table");

    const bool y = true, n = false;
    //                 id   hnd  lay  fan perBin rOff indDp single portr vflip dock banner psCh power iosys table
    QTest::newRow("1")  << 1  << 1 << 1 << n << n << n << y << n << n << n << 0 << n << n << 120 << 6  << "5x4";
    // Differs from the row of id 1 in ioSysCfg alone: -1 here, 6 there.
    QTest::newRow("2")  << 2  << 1 << 1 << n << n << n << y << n << n << n << 0 << n << n << 120 << -1 << "5x4";
    // Ids 9 and 10 have dock position 1 without being portrait, so neither value can be worked out
    // from the other.
    QTest::newRow("9")  << 9  << 1 << 1 << n << y << n << n << y << n << n << 1 << n << n << 120 << 9  << "2x4";
    QTest::newRow("10") << 10 << 1 << 1 << n << y << n << n << y << n << n << 1 << n << n << 120 << -1 << "2x4";
    QTest::newRow("12") << 12 << 1 << 1 << n << n << n << n << y << n << n << 0 << n << n << 120 << 0  << "2x2";
    QTest::newRow("13") << 13 << 1 << 1 << n << n << n << n << y << n << n << 0 << n << n << 120 << 0  << "2x2";
    QTest::newRow("14") << 14 << 1 << 1 << n << n << n << n << y << n << n << 0 << n << n << 120 << -1 << "2x2";
    QTest::newRow("17") << 17 << 1 << 1 << n << y << n << n << y << y << n << 1 << n << n << 120 << 8  << "2x2";
    QTest::newRow("18") << 18 << 1 << 1 << n << y << n << n << y << y << n << 1 << n << n << 120 << -1 << "2x2";
    QTest::newRow("19") << 19 << 1 << 1 << n << y << n << n << y << y << n << 1 << n << n << 120 << 8  << "2x2";
    QTest::newRow("20") << 20 << 0 << 2 << y << n << y << n << y << y << n << 1 << y << n << 120 << 1  << "3x2";
    // Has the temperature settings of id 20, but portrait, dock position and banner are all off.
    QTest::newRow("21 landscape") << 21 << 0 << 2 << y << n << y << n << y << n << n << 0 << n << n << 120 << 1 << "3x2";
    // Unlike the other mirror rows, which expect -1, this one has an ioSysCfg of 1. Its list of
    // board pairs is still empty in channelLists_data.
    QTest::newRow("24 mirror hands cfg on") << 24 << 0 << 2 << y << n << y << n << y << y << n << 1 << y << n << 120 << 1 << "3x2";
    QTest::newRow("32") << 32 << 1 << 1 << n << n << n << n << y << y << n << 1 << n << n << 120 << 5  << "5x2";
    QTest::newRow("33") << 33 << 1 << 2 << y << n << n << n << y << y << n << 1 << y << n << 208 << 7  << "4x2";
    // The temperature handling and layout are not shared with the peer: id 33 expects 1 and 2,
    // this mirror 0 and 0.
    QTest::newRow("34") << 34 << 0 << 0 << y << n << n << n << y << y << n << 1 << y << n << 208 << -1 << "4x2";
    // The one row with a power source choice. The vertical flip, in contrast, is shared with its
    // mirror, id 40.
    QTest::newRow("36") << 36 << 0 << 0 << y << n << n << n << y << n << y << 0 << n << y << 208 << 5  << "5x4";
    // The table differs from that of id 36 by address, though both hold the same numbers.
    QTest::newRow("40") << 40 << 0 << 0 << y << n << n << n << y << n << y << 0 << n << n << 208 << -1 << "5x4Hox";
    for (int id : invalidIds) {
        QTest::addRow("invalid %d", id)
            << id << 0 << 0 << n << n << n << n << n << n << n << 0 << n << n << 120 << 6 << "5x4";
    }
}

void TestCabinetConfig::presentation()
{
    QFETCH(int, id);
    QFETCH(QString, table);
    const CabinetConfiguration c = CabinetConfiguration::forUiId(id);
    QTEST(c.tempHandling, "handling");
    QTEST(c.tempLayout, "layout");
    QTEST(c.hasFan, "fan");
    QTEST(c.perBinTemps, "perBin");
    QTEST(c.tempRangeErrorDisable, "rangeOff");
    QTEST(c.isIndividualDpSelectable, "indivDp");
    QTEST(c.singleColumnUnit, "singleCol");
    QTEST(c.orientationPortrait, "portrait");
    QTEST(c.verticalFlip, "vflip");
    QTEST(c.pressGoDockPosition, "dock");
    QTEST(c.pressGoBannerEnable, "banner");
    QTEST(c.powerSourceChoice, "psChoice");
    QTEST(c.powerSource, "power");
    QTEST(c.ioSysCfg, "ioSysCfg");
    // Has no column because the same value is expected for all ids, valid or not.
    QCOMPARE(c.zoneViewType, 0);
    // Compares addresses, so a mix-up of 5x4 and 5x4Hox fails here although their contents are
    // equal.
    QCOMPARE(c.productLocationMap, locationTableByName(table));
}

// In all rows two neighbouring binMonitor entries follow from one zoneSetpoint entry: entry z
// gives 2 * z and 2 * z + 1. For id 1 the setpoint list starts 8, 7, so the monitor list starts
// 16, 17, 14, 15. Changing one list means changing the other.
void TestCabinetConfig::channelLists_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QList<int>>("binMonitor");
    QTest::addColumn<QList<int>>("zoneSetpoint");
    QTest::addColumn<QList<int>>("zoneChannel");
    QTest::addColumn<QList<int>>("tagToBin");
    QTest::addColumn<QList<int>>("testTemps");
    QTest::addColumn<QList<int>>("ioBoardPairs");

    using L = QList<int>;
    const L to20 = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 };
    const L bm5x4 = { 16, 17, 14, 15, 12, 13, 6, 7, 4, 5, 18, 19, 10, 11, 8, 9, 2, 3, 0, 1 };
    // Used for both zone columns. The two lists are equal for the valid ids and differ for the
    // unknown ones.
    const L zs5x4 = { 8, 7, 6, 3, 2, 9, 5, 4, 1, 0 };
    const L bt5x4 = { 190, 195, 170, 175, 150, 155, 130, 135, 110, 115,
                      200, 205, 180, 185, 160, 165, 140, 145, 120, 125 };
    // The five pairs name each of the ten zones 0 to 9 once. Id 2, the other half of the cabinet,
    // expects no pairs.
    QTest::newRow("1") << 1 << bm5x4 << zs5x4 << zs5x4 << to20 << bt5x4
                       << L { 8, 9, 3, 4, 6, 7, 1, 2, 0, 5 };
    QTest::newRow("2") << 2 << bm5x4 << zs5x4 << zs5x4 << to20 << bt5x4 << L {};

    const L bm2x4 = { 0, 1, 2, 3, 4, 5, 6, 7 };
    const L z2x4 = { 0, 1, 2, 3 };
    // Here the tag order is not the bin order: indexes 2 and 3 lead to bins 4 and 5, and indexes 4
    // and 5 to bins 2 and 3.
    const L tag2x4 = { 0, 1, 4, 5, 2, 3, 6, 7 };
    const L bt2x4 = { 200, 190, 180, 170, 160, 150, 140, 130 };
    QTest::newRow("9") << 9 << bm2x4 << z2x4 << z2x4 << tag2x4 << bt2x4 << L { 0, 1, 2, 3 };
    QTest::newRow("10") << 10 << bm2x4 << z2x4 << z2x4 << tag2x4 << bt2x4 << L {};

    const L bm2x2 = { 2, 3, 0, 1 };
    const L z2x2 = { 1, 0 };
    const L tag2x2 = { 0, 1, 2, 3 };
    const L bt2x2 = { 200, 180, 150, 130 };
    for (int id : { 12, 13, 17, 19 })
        QTest::addRow("%d", id) << id << bm2x2 << z2x2 << z2x2 << tag2x2 << bt2x2 << L { 0, 1 };
    // The mirrors 14 and 18 share all lists with their group except the board pairs, which are
    // empty.
    for (int id : { 14, 18 })
        QTest::addRow("%d", id) << id << bm2x2 << z2x2 << z2x2 << tag2x2 << bt2x2 << L {};

    const L bm3x2 = { 4, 5, 2, 3, 0, 1 };
    const L z3x2 = { 2, 1, 0 };
    const L bt3x2 = { 110, 110, 130, 130, 150, 150 };
    // The tag list is empty, as for the other valid ids that have nfcEnabled off.
    for (int id : { 20, 21 })
        QTest::addRow("%d", id) << id << bm3x2 << z3x2 << z3x2 << L {} << bt3x2 << L { 0, 1, 2, 3, 4, 5 };
    QTest::newRow("24") << 24 << bm3x2 << z3x2 << z3x2 << L {} << bt3x2 << L {};

    // Five zones cannot fill three pairs, so the last pair names zone 0 twice. Id 36 expects the
    // same pairs.
    const L z5x2 = { 4, 1, 3, 0, 2 };
    QTest::newRow("32") << 32 << L { 8, 9, 2, 3, 6, 7, 0, 1, 4, 5 } << z5x2 << z5x2
                        << L { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }
                        << L { 110, 115, 130, 135, 150, 155, 180, 185, 200, 205 }
                        << L { 1, 3, 2, 4, 0, 0 };

    const L bm4x2 = { 6, 7, 4, 5, 2, 3, 0, 1 };
    const L z4x2 = { 3, 2, 1, 0 };
    QTest::newRow("33") << 33 << bm4x2 << z4x2 << z4x2 << L {}
                        << L { 200, 200, 180, 180, 150, 150, 130, 130 } << L { 0, 1, 2, 3 };
    // The test temperatures fall by 10 from bin to bin, while id 33 has the same value for both
    // bins of a zone. The two must not share a list.
    QTest::newRow("34") << 34 << bm4x2 << z4x2 << z4x2 << L {}
                        << L { 200, 190, 180, 170, 160, 150, 140, 130 } << L {};

    // Ten entries for a cabinet of 20 trays: these lists cover half the bins, and
    // shortListsReadSafely checks reads beyond them.
    const L bmHox = { 8, 9, 6, 7, 4, 5, 2, 3, 0, 1 };
    const L zHox = { 4, 3, 2, 1, 0 };
    const L btHox = { 110, 110, 130, 130, 150, 150, 180, 180, 200, 200 };
    QTest::newRow("36") << 36 << bmHox << zHox << zHox << L {} << btHox << L { 1, 3, 2, 4, 0, 0 };
    QTest::newRow("40") << 40 << bmHox << zHox << zHox << L {} << btHox << L {};

    // The fallback is the one case where the zone lists differ: the setpoint list starts 8, 6, 4
    // and the channel list 8, 9, 6. The tag list is filled although nfcEnabled is off.
    for (int id : invalidIds) {
        QTest::addRow("invalid %d", id) << id
            << L { 16, 17, 12, 13, 8, 9, 4, 5, 0, 1, 18, 19, 14, 15, 10, 11, 6, 7, 2, 3 }
            << L { 8, 6, 4, 2, 0, 9, 7, 5, 3, 1 }
            << L { 8, 9, 6, 7, 4, 5, 2, 3, 0, 1 }
            << to20
            << L { 190, 190, 170, 170, 150, 150, 130, 130, 110, 110,
                   200, 200, 180, 180, 160, 160, 140, 140, 120, 120 }
            << L { 8, 9, 3, 4, 6, 7, 1, 2, 0, 5 };
    }
}

void TestCabinetConfig::channelLists()
{
    QFETCH(int, id);
    const CabinetConfiguration c = CabinetConfiguration::forUiId(id);
    QTEST(c.binMonitorChannelMap, "binMonitor");
    QTEST(c.zoneSetpointChannelMap, "zoneSetpoint");
    QTEST(c.zoneChannelMap, "zoneChannel");
    QTEST(c.tagIndexToBinMap, "tagToBin");
    QTEST(c.binTestTempList, "testTemps");
    // Flattened on this side too, as the column holds plain ints.
    QTEST(flatPairs(c.ioBoardZoneList), "ioBoardPairs");
}

// Sizes are written by hand, since a table reached through a pointer does not tell its length.
void TestCabinetConfig::locationTables_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("values");

    const QList<int> fiveByFour = { 16, 17, 12, 13, 8, 9, 4, 5, 0, 1, 18, 19, 14, 15, 10, 11, 6, 7, 2, 3 };
    QTest::newRow("5x4") << "5x4" << 20 << fiveByFour;
    QTest::newRow("5x4Hox") << "5x4Hox" << 20 << fiveByFour;
    QTest::newRow("5x2") << "5x2" << 10 << QList<int> { 8, 9, 6, 7, 4, 5, 2, 3, 0, 1 };
    QTest::newRow("4x2") << "4x2" << 8 << QList<int> { 6, 7, 4, 5, 2, 3, 0, 1 };
    QTest::newRow("2x4") << "2x4" << 8 << QList<int> { 4, 5, 6, 7, 0, 1, 2, 3 };
    QTest::newRow("3x2") << "3x2" << 6 << QList<int> { 4, 5, 2, 3, 0, 1 };
    // Eight entries although ids with this table have four trays: the last four are zeros and
    // count towards the size.
    QTest::newRow("2x2") << "2x2" << 8 << QList<int> { 2, 3, 0, 1, 0, 0, 0, 0 };
    QTest::newRow("5x3") << "5x3" << 15 << QList<int> { 12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2 };
}

void TestCabinetConfig::locationTables()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    // Runs before the loop, so the contents are checked even for 5x3, which no id may pick.
    QTEST(tableContents(locationTableByName(name), size), "values");

    // The count handed with the pointer must match the table the id picked.
    for (int id = -1; id <= 41; ++id) {
        // The range takes in the valid ids, the gaps between them and one unknown id at either
        // end. Unknown ids pick 5x4 and so must report 20 as well.
        const CabinetConfiguration c = CabinetConfiguration::forUiId(id);
        QVERIFY(c.productLocationMap != CabinetConfiguration::productLocationMap5x3);
        // Ids with another table are passed over here and compared in the run for their own table.
        if (c.productLocationMap == locationTableByName(name))
            QCOMPARE(c.productLocationMapSize, size);
    }
}

// Losing a secondary display changes the count: id 1 goes from 10 to all 20 trays. Losing a mirror
// does not, as ids 9 and 13 already count the whole cabinet, 8 and 4.
void TestCabinetConfig::singleDisplayRunsAlone_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("primaryCount");
    QTest::newRow("1 loses its secondary") << 1 << 20;
    QTest::newRow("9 loses its mirror") << 9 << 8;
    QTest::newRow("13 loses its mirror") << 13 << 4;
}

void TestCabinetConfig::singleDisplayRunsAlone()
{
    QFETCH(int, id);
    CabinetConfiguration c = CabinetConfiguration::forUiId(id);
    // Makes sure the flags are on at the start; otherwise the checks for false below would pass
    // even if the call did nothing.
    QVERIFY(c.hasMirrorDisplay || c.hasSecondaryDisplay);
    QVERIFY(c.peerSync);

    // Order matters: the flags change first, then the derived values are computed again, and the
    // tray count is compared after both.
    c.applySingleDisplay();
    c.computeDerived();
    QCOMPARE(c.hasMirrorDisplay, false);
    QCOMPARE(c.hasSecondaryDisplay, false);
    QCOMPARE(c.peerSync, false);
    QTEST(c.primaryUiTrayCount, "primaryCount");
    // Running alone must not take away the master role.
    QCOMPARE(c.iAmMaster, true);
}

// The two ids whose bin lists are shorter than their tray count.
void TestCabinetConfig::shortListsReadSafely_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("36") << 36;
    QTest::newRow("40") << 40;
}

void TestCabinetConfig::shortListsReadSafely()
{
    QFETCH(int, id);
    const CabinetConfiguration c = CabinetConfiguration::forUiId(id);
    // These three lines fix the mismatch the test depends on: 20 trays against lists of 10. If the
    // lists grew, the loop below would no longer test reads past the end.
    QCOMPARE(c.traysPerCabinet, 20);
    QCOMPARE(c.binMonitorChannelMap.size(), 10);
    QCOMPARE(c.binTestTempList.size(), 10);

    // First and last entries that exist, to show that -1 is not simply returned for all bins.
    QCOMPARE(c.binMonitorChannel(0), 8);
    QCOMPARE(c.binMonitorChannel(9), 1);
    QCOMPARE(c.binTestTemp(0), 110);
    QCOMPARE(c.binTestTemp(9), 200);
    // Bins 10 to 19 belong to the cabinet but have no entry, so code that walks all trays must
    // expect -1.
    for (int bin = 10; bin < c.traysPerCabinet; ++bin) {
        QCOMPARE(c.binMonitorChannel(bin), -1);
        QCOMPARE(c.binTestTemp(bin), -1);
    }
    QCOMPARE(c.binMonitorChannel(-1), -1);
    QCOMPARE(c.binTestTemp(-1), -1);
}

// An index is valid from 0 up to size - 1; anything else gives -1. With the single entry 7, index
// 0 is both first and last, and 1 is the first one outside. The int limits show that the range
// check holds at both extremes.
void TestCabinetConfig::channelAtBounds()
{
    QCOMPARE(CabinetConfiguration::channelAt({}, 0), -1);
    QCOMPARE(CabinetConfiguration::channelAt({ 7 }, 0), 7);
    QCOMPARE(CabinetConfiguration::channelAt({ 7 }, 1), -1);
    QCOMPARE(CabinetConfiguration::channelAt({ 7 }, -1), -1);
    QCOMPARE(CabinetConfiguration::channelAt({ 7 }, INT_MIN), -1);
    QCOMPARE(CabinetConfiguration::channelAt({ 7 }, INT_MAX), -1);
}

void TestCabinetConfig::uiidIsValid_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("valid");
    // The same 18 ids as the valid rows in roleAndGeometry_data. A new id has to be added here as
    // well as to the data functions.
    const QList<int> valid = { 1, 2, 9, 10, 12, 13, 14, 17, 18, 19, 20, 21, 24, 32, 33, 34, 36, 40 };
    // Runs past both ends of the list, so the gaps and the numbers just outside are expected to be
    // refused too.
    for (int id = -1; id <= 45; ++id)
        QTest::addRow("%d", id) << id << valid.contains(id);
    QTest::newRow("INT_MIN") << INT_MIN << false;
    QTest::newRow("INT_MAX") << INT_MAX << false;
}

void TestCabinetConfig::uiidIsValid()
{
    QFETCH(int, id);
    QTEST(CabinetConfiguration::uiidIsValid(id), "valid");
}

// Runs without an application object, so tests added here must not need an event loop.
QTEST_APPLESS_MAIN(TestCabinetConfig)
#include "tst_cabinetconfig.moc"
