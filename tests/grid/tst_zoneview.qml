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
        id: spyComponent
        SignalSpy {}
    }

    Component {
        id: viewComponent
        ZoneView {
            color: "#00000000"
        }
    }

    TestCase {
        id: testCase
        name: "ZoneView"
        when: windowShown

        function makeZone(trayProps, zoneProps) {
            var trays = [];
            for (var i = 0; i < trayProps.length; ++i) {
                var props = trayProps[i];
                props.objectName = "tbsc" + i;
                trays.push(createTemporaryObject(trayComponent, testCase, props));
            }
            var settings = zoneProps || {};
            settings.traysListProperty = trays;
            settings.traysPerZone = settings.traysPerZone || trays.length;
            return createTemporaryObject(zoneComponent, testCase, settings);
        }

        function makeView(zone) {
            var view = createTemporaryObject(viewComponent, root, { zoneObject: zone });
            verify(view, "zone view created");
            return view;
        }

        function cell(view, i) {
            var found = findChild(view, "cell_tbsc" + i);
            verify(found, "cell " + i);
            return found;
        }

        function bar(view, i) {
            var found = findChild(cell(view, i), "trayBar");
            verify(found, "tray bar " + i);
            return found;
        }

        function tapTray(view, i) {
            var c = cell(view, i);
            mouseClick(view, c.x + c.width / 2, c.y + c.height / 2);
        }

        function cancelThroughPanel(view, i) {
            tapTray(view, i);
            verify(findChild(bar(view, i), "cancelPanel").visible);
            mouseClick(findChild(bar(view, i), "cancelCheck"));
        }

        function init() {
            warningLog.start();
            cabinetManager.reset();
            configManager.reset();
            menuManager.names = { "7": "Nuggets", "8": "Wings" };
        }

        function cleanup() {
            compare(warningLog.take(), [], "no warning while the view lives");
            realTrays.clear();
        }

        function test_disabledZone() {
            var zone = makeZone([{ trayState: 4 }, { trayState: 4 }],
                                { disableReason: "<b>Zone 1</b> too hot" });
            var view = makeView(zone);
            var trays = zone.traysListProperty;
            var overlay = findChild(view, "disabledOverlay");
            verify(!overlay.visible);
            tapTray(view, 0);
            compare(trays[0].calls, ["userClicked"]);

            zone.disabledFlag = true;
            verify(overlay.visible);
            compare(findChild(view, "disabledReason").text, "<b>Zone 1</b> too hot");
            compare(findChild(view, "disabledReason").textFormat, Text.PlainText);
            tapTray(view, 0);
            tapTray(view, 1);
            // The last tray's touch area overhangs its cell by 5 pixels to the right and
            // below; the cover reaches as far.
            var last = cell(view, 1);
            mouseClick(view, view.width - 2, view.height / 2);
            mouseClick(view, last.x + last.width + 3, last.y + last.height + 3);
            compare(trays[0].calls, ["userClicked"]);
            compare(trays[1].calls, []);

            zone.disabledFlag = false;
            verify(!overlay.visible);
            tapTray(view, 1);
            compare(trays[1].calls, ["userClicked"]);
        }

        function test_touchesOnThePrimary() {
            var zone = makeZone([{ trayState: 6 }, { trayState: 4, groupID: 0x40000001,
                                                     groupPList: ["7", "8"] }]);
            var view = makeView(zone);
            var trays = zone.traysListProperty;
            cancelThroughPanel(view, 0);
            compare(trays[0].calls, ["cancelHolding"]);

            bar(view, 1).subProductSelected(1);
            compare(trays[1].calls, ["loadSubProduct(1)", "holdingActivityUpdate(1)"]);
        }

        function test_sameMemberDoesNothing_data() {
            return [ { tag: "primary", mirror: false }, { tag: "mirror", mirror: true } ];
        }

        function test_sameMemberDoesNothing(data) {
            cabinetManager.mirrorDisplay = data.mirror;
            var zone = makeZone([{ trayState: 4, groupID: 0x40000001, groupPList: ["7", "8"],
                                   groupIndex: 1 }]);
            var view = makeView(zone);
            bar(view, 0).subProductSelected(1);
            compare(zone.traysListProperty[0].calls, []);
        }

        function test_mirrorDisplay() {
            cabinetManager.mirrorDisplay = true;
            var zone = makeZone([{ trayState: 4 }, { trayState: 7 },
                                 { trayState: 4, groupID: 0x40000001, groupPList: ["7", "8"] }]);
            var view = makeView(zone);
            var trays = zone.traysListProperty;
            verify(cell(view, 0).x > cell(view, 1).x, "right to left");
            verify(cell(view, 1).x > cell(view, 2).x, "right to left");
            compare(cell(view, 0).x + cell(view, 0).width, view.width);

            tapTray(view, 0);
            compare(trays[0].calls, ["mirrorClicked"]);

            cancelThroughPanel(view, 1);
            compare(trays[1].calls, ["mirrorCancelHolding", "cancelHolding"]);

            bar(view, 2).subProductSelected(1);
            compare(trays[2].calls, ["mirrorSelectSubProduct(1)"]);
        }

        function test_leftToRight() {
            var view = makeView(makeZone([{}, {}]));
            compare(cell(view, 0).x, 0);
            compare(cell(view, 1).x, cell(view, 0).width + 5);
        }

        function test_geometry_data() {
            return [
                { tag: "landscape, left dock", portrait: false, dock: 0, perRow: 1, trays: 2,
                  pan: 1, zone: 710, tray: 350 },
                { tag: "landscape, bottom dock", portrait: false, dock: 1, perRow: 1, trays: 2,
                  pan: 1, zone: 800, tray: 395 },
                { tag: "portrait", portrait: true, dock: 1, perRow: 1, trays: 2,
                  pan: 1, zone: 475, tray: 232 },
                { tag: "two a row, left dock", portrait: false, dock: 0, perRow: 2, trays: 2,
                  pan: 1, zone: 350, tray: 170 },
                { tag: "two a row, left dock, double pan", portrait: false, dock: 0, perRow: 2,
                  trays: 2, pan: 2, zone: 350, tray: 345 },
                { tag: "two a row, bottom dock", portrait: false, dock: 1, perRow: 2, trays: 2,
                  pan: 1, zone: 395, tray: 192 },
                { tag: "four trays", portrait: false, dock: 0, perRow: 1, trays: 4,
                  pan: 1, zone: 710, tray: 172 },
                { tag: "four trays, double pan", portrait: false, dock: 0, perRow: 1, trays: 4,
                  pan: 2, zone: 710, tray: 349 },
                { tag: "unknown pan size", portrait: false, dock: 0, perRow: 1, trays: 2,
                  pan: 0, zone: 710, tray: 350 },
            ];
        }

        function test_geometry(data) {
            cabinetManager.orientationPortrait = data.portrait;
            cabinetManager.pressGoDockPosition = data.dock;
            cabinetManager.zonesPerRow = data.perRow;
            cabinetManager.trayHeight = 113;
            var props = [{ panSize: data.pan }];
            for (var i = 1; i < data.trays; ++i)
                props.push({});
            var view = makeView(makeZone(props));
            compare(view.width, data.zone);
            compare(view.height, 113);
            compare(cell(view, 0).width, data.tray);
            compare(cell(view, 0).height, 113);
            compare(bar(view, 0).width, data.tray);
            compare(bar(view, 0).height, 113);
        }

        function test_emptyBinShowsOnlyAMismatch() {
            var zone = makeZone([{ productId: 0 }]);
            var view = makeView(zone);
            var tray = zone.traysListProperty[0];
            var b = bar(view, 0);
            verify(!b.visible);
            tray.warningReason = 2;
            verify(b.visible);
            verify(b.productMismatchWarning);
            compare(b.mismatchReason, 2);
            tray.warningReason = 0;
            verify(!b.productMismatchWarning);
            verify(!b.visible);
            tray.productId = 9;
            verify(b.visible);
        }

        function test_mismatchShownAtStart() {
            var view = makeView(makeZone([{ warningReason: 3 }]));
            verify(bar(view, 0).productMismatchWarning);
            compare(bar(view, 0).mismatchReason, 3);
        }

        function test_groupIndexFollowsTheTray() {
            var zone = makeZone([{ trayState: 4, groupID: 0x40000001, groupPList: ["7", "8"],
                                   groupIndex: 1 }]);
            var view = makeView(zone);
            compare(bar(view, 0).currentIndex, 1);
            zone.traysListProperty[0].groupIndex = 0;
            compare(bar(view, 0).currentIndex, 0);
        }

        function test_debugText() {
            var zone = makeZone([{}], { currentDayPart: 1 });
            var view = makeView(zone);
            var debug = findChild(view, "zoneDebugText");
            verify(!debug.visible);
            cabinetManager.uiDebug = true;
            verify(debug.visible);
            compare(debug.text, "zone0; dp:1");
        }

        // The views bound to the tray class itself: its typed change signals, its
        // invalid member list of a plain product and its slots.
        function test_realTray() {
            var plain = realTrays.make(0);
            var group = realTrays.make(1);
            plain.set_productId(5);
            plain.set_productName("Patty");
            plain.set_holdTime(600);
            plain.set_remainingTime(300);
            plain.set_trayState(6);
            group.set_productId(7);
            group.set_groupPList(["7", "8"]);
            group.set_groupID(0x40000001);
            group.set_trayState(4);
            var zone = createTemporaryObject(zoneComponent, testCase,
                                             { traysListProperty: [plain, group], traysPerZone: 2 });
            var view = makeView(zone);
            var cancelled = createTemporaryObject(spyComponent, testCase,
                                                  { target: plain, signalName: "cancelHolding" });
            var updates = createTemporaryObject(spyComponent, testCase,
                                                { target: group, signalName: "holdingUpdateSignal" });

            compare(findChild(bar(view, 0), "timeLabel").text, "-5:00");
            compare(findChild(bar(view, 0), "timeBar").width, 171);
            plain.set_remainingTime(299);
            compare(findChild(bar(view, 0), "timeLabel").text, "-4:59");
            cancelThroughPanel(view, 0);
            compare(cancelled.count, 1);

            compare(findChild(bar(view, 1), "groupList").count, 4);
            bar(view, 1).subProductSelected(1);
            compare(group.groupIndex, 1);
            compare(updates.count, 1, "holdingActivityUpdate(1) after loadSubProduct");

            plain.set_warningReason(1);
            verify(bar(view, 0).productMismatchWarning);
        }
    }
}
