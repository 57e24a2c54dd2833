import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml"

Item {
    id: root
    width: 800
    height: 480

    Component {
        id: trayComponent
        FakeTray {}
    }

    Component {
        id: zoneComponent
        FakeZone {}
    }

    Component {
        id: gridComponent
        PressAndGoView {
            width: 710
            height: 475
        }
    }

    TestCase {
        id: testCase
        name: "PressAndGoView"
        when: windowShown

        function makeZones(count) {
            var zones = [];
            for (var z = 0; z < count; ++z) {
                var trays = [];
                for (var t = 0; t < 2; ++t)
                    trays.push(createTemporaryObject(trayComponent, testCase,
                                                     { objectName: "tbsc" + (2 * z + t) }));
                zones.push(createTemporaryObject(zoneComponent, testCase,
                                                 { objectName: "zone" + z, traysListProperty: trays }));
            }
            return zones;
        }

        function init() {
            warningLog.start();
            cabinetManager.reset();
        }

        function cleanup() {
            compare(warningLog.take(), [], "no warning while the grid lives");
        }

        function test_zonesByRowAndColumn_data() {
            return [
                { tag: "one a row", rows: 2, perRow: 1, mirror: false },
                { tag: "two a row", rows: 2, perRow: 2, mirror: false },
                { tag: "two a row, mirrored", rows: 2, perRow: 2, mirror: true },
            ];
        }

        function test_zonesByRowAndColumn(data) {
            cabinetManager.numberOfRows = data.rows;
            cabinetManager.zonesPerRow = data.perRow;
            cabinetManager.mirrorDisplay = data.mirror;
            cabinetManager.trayHeight = 140;
            cabinetManager.zonesModelList = makeZones(data.rows * data.perRow);
            var grid = createTemporaryObject(gridComponent, root);
            verify(grid.clip);
            for (var r = 0; r < data.rows; ++r) {
                for (var c = 0; c < data.perRow; ++c) {
                    var view = findChild(grid, "zoneView_" + r + "_" + c);
                    verify(view, "zone view " + r + "," + c);
                    compare(view.zoneObject.objectName, "zone" + (r * data.perRow + c));
                    var pos = view.mapToItem(grid, 0, 0);
                    compare(pos.y, r * (140 + 5));
                    if (c > 0) {
                        var previous = findChild(grid, "zoneView_" + r + "_" + (c - 1));
                        var before = previous.mapToItem(grid, 0, 0);
                        if (data.mirror)
                            compare(before.x, pos.x + view.width + 5);
                        else
                            compare(pos.x, before.x + previous.width + 5);
                    }
                }
            }
        }

        function test_bannerAndStackedRows() {
            cabinetManager.numberOfRows = 2;
            cabinetManager.pressGoBannerEnable = true;
            cabinetManager.zoneViewType = 1;
            cabinetManager.trayHeight = 100;
            cabinetManager.zonesModelList = makeZones(2);
            var grid = createTemporaryObject(gridComponent, root);
            var banner = findChild(grid, "banner");
            verify(banner.visible);
            compare(banner.height, 120);
            compare(findChild(grid, "zoneView_0_0").mapToItem(grid, 0, 0).y, 125);
            compare(findChild(grid, "zoneView_1_0").mapToItem(grid, 0, 0).y, 125 + 258 + 5);
        }

        function test_fewerZonesThanCells() {
            cabinetManager.numberOfRows = 2;
            cabinetManager.zonesPerRow = 2;
            cabinetManager.zonesModelList = makeZones(3);
            var grid = createTemporaryObject(gridComponent, root);
            compare(findChild(grid, "zoneView_1_1").zoneObject, null);
        }
    }
}
