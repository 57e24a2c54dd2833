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
        id: barComponent
        TrayBar {
            width: 300
            height: 100
            groupSettleDelayMs: 1
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    // Stands in for the main screen's one-second tick; the test fires it.
    Component {
        id: tickComponent
        QtObject {
            signal triggered()
        }
    }

    TestCase {
        id: testCase
        name: "TrayBar"
        when: windowShown

        readonly property int ready: 4
        readonly property int groupId: 0x40000001

        function makeTray(props) {
            return createTemporaryObject(trayComponent, testCase, props || {});
        }

        function makeBar(tray, props) {
            var settings = props || {};
            settings.trayObject = tray;
            var bar = createTemporaryObject(barComponent, root, settings);
            verify(bar, "tray bar created");
            return bar;
        }

        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, testCase,
                                         { target: target, signalName: signalName });
        }

        function child(item, name) {
            var found = findChild(item, name);
            verify(found, name + " found");
            return found;
        }

        // Taps on the bar's middle, or on the middle of an entry of a group list.
        function tap(bar) {
            mouseClick(bar, bar.width / 2, bar.height / 2);
        }

        // A finger drawn across the list in small steps, as on the screen.
        function swipe(list, dx) {
            var x = list.width / 2;
            var y = list.height / 2;
            mousePress(list, x, y);
            for (var step = 1; step <= 10; ++step)
                mouseMove(list, x + dx * step / 10, y, 10);
            mouseRelease(list, x + dx, y, Qt.LeftButton, Qt.NoModifier, 10);
        }

        function init() {
            warningLog.start();
            cabinetManager.reset();
            configManager.reset();
            menuManager.names = { "7": "Nuggets", "8": "Wings", "9": "Tenders" };
        }

        function cleanup() {
            compare(warningLog.take(), [], "no warning while the bar lives");
        }

        function test_tapByState_data() {
            return [
                { tag: "ready", state: 4, name: "Patty", clicked: 1, panel: false },
                { tag: "preheating", state: 3, name: "Patty", clicked: 1, panel: false },
                { tag: "waiting", state: 9, name: "Patty", clicked: 1, panel: false },
                { tag: "standard", state: 6, name: "Patty", clicked: 0, panel: true },
                { tag: "warning", state: 7, name: "Patty", clicked: 0, panel: true },
                { tag: "discard", state: 8, name: "Patty", clicked: 1, panel: false },
                { tag: "discard, no name", state: 8, name: "", clicked: 1, panel: false },
                { tag: "ready, no name", state: 4, name: "", clicked: 0, panel: false },
                { tag: "null", state: 0, name: "Patty", clicked: 0, panel: false },
            ];
        }

        function test_tapByState(data) {
            var bar = makeBar(makeTray({ trayState: data.state, productName: data.name }));
            var clicked = spy(bar, "userClicked");
            var cancelled = spy(bar, "userCancel");
            tap(bar);
            compare(clicked.count, data.clicked);
            compare(cancelled.count, 0);
            compare(child(bar, "cancelPanel").visible, data.panel);
        }

        function test_cancelPanel() {
            var tray = makeTray({ trayState: 6 });
            var bar = makeBar(tray);
            var clicked = spy(bar, "userClicked");
            var cancelled = spy(bar, "userCancel");
            var panel = child(bar, "cancelPanel");

            tap(bar);
            verify(panel.visible);
            tap(bar); // on "Reset?": the open panel takes the tap
            verify(panel.visible);
            mouseClick(child(bar, "cancelCross"));
            verify(!panel.visible);
            compare(cancelled.count, 0);

            tap(bar);
            mouseClick(child(bar, "cancelCheck"));
            verify(!panel.visible);
            compare(cancelled.count, 1);
            compare(clicked.count, 0);
        }

        function test_cancelPanelClosedByTheTray_data() {
            return [
                { tag: "time up", change: function(tray) { tray.remainingTime = 0; } },
                { tag: "overdue", change: function(tray) { tray.remainingTime = -3; } },
                { tag: "discard", change: function(tray) { tray.trayState = 8; } },
                { tag: "ready", change: function(tray) { tray.trayState = 4; } },
                { tag: "null", change: function(tray) { tray.trayState = 0; } },
                { tag: "closeCancelPanel", change: function(tray) { tray.closeCancelPanel(); } },
            ];
        }

        function test_cancelPanelClosedByTheTray(data) {
            var tray = makeTray({ trayState: 7, remainingTime: 100 });
            var bar = makeBar(tray);
            tap(bar);
            verify(child(bar, "cancelPanel").visible);
            data.change(tray);
            verify(!child(bar, "cancelPanel").visible);
        }

        function test_appearance_data() {
            return [
                { tag: "preheating", state: 3, colour: "yellow", label: "Patty", time: "",
                  timeShown: true, timeBar: false, preheat: true },
                { tag: "ready", state: 4, colour: "transparent", label: "Patty", time: "",
                  timeShown: false, timeBar: false, preheat: false },
                { tag: "standard", state: 6, colour: "white", label: "Patty", time: "-9:59",
                  timeShown: true, timeBar: true, preheat: false },
                { tag: "warning", state: 7, colour: "yellow", label: "Patty", time: "-9:59",
                  timeShown: true, timeBar: true, preheat: false },
                { tag: "discard", state: 8, colour: "red", label: "Patty", time: "+9:59",
                  timeShown: true, timeBar: false, preheat: false, white: true },
                { tag: "waiting", state: 9, colour: "black", label: "Waiting", time: "",
                  timeShown: false, timeBar: false, preheat: false },
                { tag: "null", state: 0, colour: "transparent", label: "", time: "",
                  timeShown: true, timeBar: false, preheat: false },
            ];
        }

        function test_appearance(data) {
            var sign = data.state === 8 ? -1 : 1;
            var bar = makeBar(makeTray({ trayState: data.state, remainingTime: sign * 599 }));
            verify(Qt.colorEqual(child(bar, "content").color, data.colour));
            compare(child(bar, "productLabel").text, data.label);
            compare(child(bar, "timeLabel").text, data.time);
            compare(child(bar, "timeLabel").visible, data.timeShown);
            compare(child(bar, "timeBar").visible, data.timeBar);
            compare(child(bar, "preheatBar").visible, data.preheat);
            if (data.white) {
                verify(Qt.colorEqual(child(bar, "productLabel").color, "white"));
                verify(Qt.colorEqual(child(bar, "timeLabel").color, "white"));
            }
        }

        function test_timeFollowsTheTray() {
            var tray = makeTray({ trayState: 6, remainingTime: 601 });
            var bar = makeBar(tray);
            compare(child(bar, "timeLabel").text, "-0:10");
            tray.remainingTime = 600;
            compare(child(bar, "timeLabel").text, "-0:10");
            tray.remainingTime = 599;
            compare(child(bar, "timeLabel").text, "-9:59");
            tray.trayState = 8;
            tray.remainingTime = -75;
            compare(child(bar, "timeLabel").text, "+1:15");
        }

        // With the screen's tick the bar shows the tray's time as it stands at the tick;
        // a change of state shows at once, and the cancel panel still closes at time up.
        function test_timeShownAtTheTick() {
            var tick = createTemporaryObject(tickComponent, testCase);
            var tray = makeTray({ trayState: 6, holdTime: 600, remainingTime: 300 });
            var bar = makeBar(tray, { countdownClock: tick });
            var label = child(bar, "timeLabel");
            var timeBar = child(bar, "timeBar");
            compare(label.text, "-5:00");
            compare(timeBar.width, 146);

            tray.remainingTime = 150;
            compare(label.text, "-5:00", "the text waits for the tick");
            compare(timeBar.width, 146, "the bar waits for the tick");
            tick.triggered();
            compare(label.text, "-2:30");
            compare(timeBar.width, 73);

            tray.remainingTime = 120;
            tray.trayState = 7;
            compare(label.text, "-2:00", "a new state shows its time at once");

            tap(bar);
            verify(child(bar, "cancelPanel").visible);
            tray.remainingTime = 0;
            verify(!child(bar, "cancelPanel").visible);
        }

        function test_barsChangeAtTheSameTick() {
            var tick = createTemporaryObject(tickComponent, testCase);
            var trays = [makeTray({ trayState: 6, remainingTime: 300 }),
                         makeTray({ trayState: 6, remainingTime: 200 })];
            var labels = [child(makeBar(trays[0], { countdownClock: tick }), "timeLabel"),
                          child(makeBar(trays[1], { countdownClock: tick }), "timeLabel")];
            trays[0].remainingTime = 299;
            trays[1].remainingTime = 199;
            compare([labels[0].text, labels[1].text], ["-5:00", "-3:20"]);
            tick.triggered();
            compare([labels[0].text, labels[1].text], ["-4:59", "-3:19"]);
        }

        function test_timeBarWidth() {
            var tray = makeTray({ trayState: 6, holdTime: 600, remainingTime: 300 });
            var bar = makeBar(tray);
            var timeBar = child(bar, "timeBar");
            var cw = child(bar, "content").width;
            compare(cw, 292);
            compare(timeBar.width, 146);

            tray.remainingTime = 150;
            compare(timeBar.width, 73);

            tray.holdTime = 0; // nothing to divide by: the bar stays
            tray.remainingTime = 100;
            compare(timeBar.width, 73);
            tray.holdTime = -30;
            tray.remainingTime = 90;
            compare(timeBar.width, 73);

            tray.holdTime = 600;
            tray.remainingTime = -75;
            compare(timeBar.width, 0);
            tray.remainingTime = 5000;
            compare(timeBar.width, cw);

            tray.remainingTime = 300;
            bar.width = 108; // content 100
            compare(timeBar.width, 50);
        }

        function test_preheatBarWidth_data() {
            return [
                { tag: "half way", actual: 146, hold: 292, width: 146 + 36 },
                { tag: "hold temperature 0", actual: 150, hold: 0, width: 292 },
                { tag: "hold temperature -1", actual: 150, hold: -1, width: 292 },
                { tag: "hold temperature 0, reading 0", actual: 0, hold: 0, width: 36 },
                { tag: "no reading yet", actual: -1, hold: 200, width: 36 },
                { tag: "above the hold temperature", actual: 400, hold: 200, width: 292 },
            ];
        }

        function test_preheatBarWidth(data) {
            var tray = makeTray({ trayState: 3, actualTemperature: data.actual,
                                  holdTemperature: data.hold });
            var bar = makeBar(tray, { preheatAnimationMs: 0 });
            var preheat = child(bar, "preheatBar");
            compare(preheat.width, data.width);
            verify(isFinite(preheat.width) && preheat.width >= 0);
        }

        // A hidden preheat bar stands still (it would be redrawn at every reading) and
        // shows at the width of the moment, without sliding there.
        function test_hiddenPreheatBarStandsStill() {
            var tray = makeTray({ trayState: 6, actualTemperature: 0, holdTemperature: 292 });
            var bar = makeBar(tray, { preheatAnimationMs: 100 });
            var preheat = child(bar, "preheatBar");
            verify(!preheat.visible);
            var width = preheat.width;
            tray.actualTemperature = 146;
            compare(preheat.width, width);
            tray.trayState = 3;
            verify(preheat.visible);
            compare(preheat.width, 182);
        }

        function test_preheatBarAnimates() {
            var tray = makeTray({ trayState: 3, actualTemperature: 0, holdTemperature: 292 });
            var bar = makeBar(tray, { preheatAnimationMs: 100 });
            var preheat = child(bar, "preheatBar");
            compare(preheat.width, 36);
            tray.actualTemperature = 146;
            compare(preheat.width, 36, "the width moves over the animation");
            tryCompare(preheat, "width", 182);
        }

        function test_noTagImage_data() {
            return [
                { tag: "standard", state: 6, nfc: true, pan: "", shown: true },
                { tag: "warning", state: 7, nfc: true, pan: "", shown: true },
                { tag: "discard", state: 8, nfc: true, pan: "", shown: true },
                { tag: "with a tag", state: 6, nfc: true, pan: "4a2f", shown: false },
                { tag: "NFC off", state: 6, nfc: false, pan: "", shown: false },
                { tag: "ready", state: 4, nfc: true, pan: "", shown: false },
                { tag: "waiting", state: 9, nfc: true, pan: "", shown: false },
                { tag: "preheating", state: 3, nfc: true, pan: "", shown: false },
            ];
        }

        function test_noTagImage(data) {
            cabinetManager.nfcEnabled = data.nfc;
            var bar = makeBar(makeTray({ trayState: data.state, panIdStr: data.pan }));
            compare(child(bar, "noTagImage").visible, data.shown);
        }

        function test_groupOfOne() {
            var tray = makeTray({ trayState: ready, groupID: groupId, groupPList: ["8"] });
            var bar = makeBar(tray);
            var list = child(bar, "groupList");
            var clicked = spy(bar, "userClicked");
            var selected = spy(bar, "subProductSelected");
            verify(child(bar, "groupSelector").visible);
            verify(!child(bar, "productLabel").visible);
            verify(!list.interactive, "a group of one cannot be swiped");
            tryCompare(list, "currentIndex", 1);
            compare(list.currentItem.children[0].text, "Wings");

            tap(bar);
            compare(selected.count, 1);
            compare(selected.signalArguments[0][0], 0);
            compare(clicked.count, 1);

            // The 50 pixels at each side are not the member's.
            mouseClick(bar, 30, bar.height / 2);
            compare(clicked.count, 1);
        }

        function test_groupSwipe_data() {
            return [
                { tag: "to the next member", from: 0, dx: -200, member: 1, entry: 2 },
                { tag: "back to the first", from: 1, dx: 200, member: 0, entry: 1 },
                { tag: "past the last", from: 2, dx: -200, member: 0, entry: 1 },
                { tag: "before the first", from: 0, dx: 200, member: 2, entry: 3 },
            ];
        }

        function test_groupSwipe(data) {
            var tray = makeTray({ trayState: ready, groupID: groupId, groupPList: ["7", "8", "9"],
                                  groupIndex: data.from });
            var bar = makeBar(tray, { currentIndex: data.from });
            var list = child(bar, "groupList");
            var selected = spy(bar, "subProductSelected");
            var clicked = spy(bar, "userClicked");
            verify(list.interactive);
            compare(list.count, 5, "n members and a copy at each end");
            tryCompare(list, "currentIndex", data.from + 1);
            compare(list.contentX - list.originX, (data.from + 1) * list.width,
                    "the list shows the chosen member at once");

            swipe(list, data.dx);
            tryCompare(selected, "count", 1, 10000);
            compare(selected.signalArguments[0][0], data.member);
            tryCompare(list, "moving", false);
            compare(list.currentIndex, data.entry);
            compare(list.contentX - list.originX, data.entry * list.width);
            compare(clicked.count, 0);
        }

        function test_groupFollowsTheTray() {
            var tray = makeTray({ trayState: ready, groupID: groupId, groupPList: ["7", "8", "9"] });
            var bar = makeBar(tray);
            var list = child(bar, "groupList");
            tryCompare(list, "currentIndex", 1);
            tray.groupIndex = 2;
            compare(list.currentIndex, 3);
            compare(list.contentX - list.originX, 3 * list.width);
            compare(list.currentItem.children[0].text, "Tenders");

            // A new member list puts the list on the chosen member again.
            bar.currentIndex = 1;
            tray.groupPList = ["9", "7"];
            compare(list.count, 4);
            tryCompare(list, "currentIndex", 2);
            compare(list.currentItem.children[0].text, "Nuggets");
        }

        function test_groupTapInHold() {
            // The selector shows only in the ready state; should a hold start under a
            // finger, a tap still only opens the cancel panel.
            var tray = makeTray({ trayState: ready, groupID: groupId, groupPList: ["7", "8"] });
            var bar = makeBar(tray);
            var selected = spy(bar, "subProductSelected");
            bar.memberTapped(1);
            compare(selected.count, 1);
            tray.trayState = 6;
            bar.memberTapped(0);
            compare(selected.count, 1);
            verify(child(bar, "cancelPanel").visible);
        }

        function test_splitView_data() {
            return [
                { tag: "left", members: ["7", "8"], x: 0.25, selected: [0], clicked: 1 },
                { tag: "right", members: ["7", "8"], x: 0.75, selected: [1], clicked: 1 },
                { tag: "one member, left", members: ["7"], x: 0.25, selected: [0], clicked: 1 },
                { tag: "one member, empty right", members: ["7"], x: 0.75, selected: [], clicked: 0 },
            ];
        }

        function test_splitView(data) {
            configManager.splitViewEnabled = true;
            var tray = makeTray({ trayState: ready, groupID: groupId, groupPList: data.members });
            var bar = makeBar(tray);
            var selected = spy(bar, "subProductSelected");
            var clicked = spy(bar, "userClicked");
            verify(child(bar, "splitView").visible);
            verify(!child(bar, "groupList").visible);
            compare(child(bar, "splitLeft").children[0].text, "Nuggets");
            compare(child(bar, "splitRight").children[0].text, data.members.length > 1 ? "Wings" : "");

            mouseClick(bar, bar.width * data.x, bar.height / 2);
            compare(selected.count, data.selected.length);
            if (data.selected.length)
                compare(selected.signalArguments[0][0], data.selected[0]);
            compare(clicked.count, data.clicked);
        }

        function test_splitViewOnlyUpToTwo() {
            configManager.splitViewEnabled = true;
            var bar = makeBar(makeTray({ trayState: ready, groupID: groupId,
                                         groupPList: ["7", "8", "9"] }));
            verify(!child(bar, "splitView").visible);
            verify(child(bar, "groupList").visible);
        }

        function test_dots() {
            configManager.groupDotsEnabled = true;
            var tray = makeTray({ trayState: ready, groupID: groupId, groupPList: ["7", "8", "9"],
                                  groupIndex: 1 });
            var bar = makeBar(tray, { currentIndex: 1 });
            var dots = child(bar, "groupDots");
            tryCompare(child(bar, "groupList"), "currentIndex", 2);
            verify(dots.visible);
            compare(dots.children.length, 4, "three dots and their repeater");
            verify(Qt.colorEqual(dots.children[1].color, "white"));
            compare(dots.children[1].border.width, 2);
            verify(Qt.colorEqual(dots.children[0].color, "#303030"));
            verify(Qt.colorEqual(dots.children[2].color, "#303030"));
            compare(dots.children[1].x - dots.children[0].x, 9 + 8);
            verify(!child(bar, "groupArrowLeft").visible);
            verify(!child(bar, "groupArrowRight").visible);
        }

        function test_arrows_data() {
            return [
                { tag: "first", index: 0, left: false, right: true },
                { tag: "middle", index: 1, left: true, right: true },
                { tag: "last", index: 2, left: true, right: false },
            ];
        }

        function test_arrows(data) {
            var tray = makeTray({ trayState: ready, groupID: groupId, groupPList: ["7", "8", "9"],
                                  groupIndex: data.index });
            var bar = makeBar(tray, { currentIndex: data.index });
            tryCompare(child(bar, "groupList"), "currentIndex", data.index + 1);
            verify(!child(bar, "groupDots").visible);
            compare(child(bar, "groupArrowLeft").visible, data.left);
            compare(child(bar, "groupArrowRight").visible, data.right);
        }

        function test_flashing() {
            var tray = makeTray({ trayState: 6 });
            var bar = makeBar(tray, { flashIntervalMs: 20 });
            var background = child(bar, "background");
            verify(Qt.colorEqual(background.color, "#d5d5d5"));
            tray.flashBackground();
            tryVerify(function() { return Qt.colorEqual(background.color, "black"); }, 1000);
            tryVerify(function() { return Qt.colorEqual(background.color, "#d5d5d5"); }, 1000);
            tryVerify(function() { return Qt.colorEqual(background.color, "black"); }, 1000);
            tray.cancelFlashBackground();
            verify(Qt.colorEqual(background.color, "white"));
            wait(60);
            verify(Qt.colorEqual(background.color, "white"), "the flashing stopped");
        }

        function test_flashIntervalIs125() {
            compare(makeBar(makeTray()).flashIntervalMs, 125);
        }

        function test_mismatchPanel_data() {
            return [
                { tag: "product", reason: 1, text: "Product<br>Mismatch" },
                { tag: "menu", reason: 2, text: "Menu<br>Mismatch" },
                { tag: "definition", reason: 3, text: "Invalid<br>product definition" },
                { tag: "other", reason: 4, text: "" },
            ];
        }

        function test_mismatchPanel(data) {
            var bar = makeBar(makeTray({ trayState: 4 }), { mismatchGrayMs: 40, mismatchYellowMs: 20 });
            var clicked = spy(bar, "userClicked");
            var panel = child(bar, "mismatchPanel");
            verify(!panel.visible);
            bar.mismatchReason = data.reason;
            bar.notifyProductChange();
            verify(bar.productMismatchWarning);
            verify(panel.visible);
            compare(child(bar, "mismatchText").text, data.text);
            compare(child(bar, "mismatchText").textFormat, Text.StyledText);
            verify(Qt.colorEqual(panel.color, "gray"));
            tryVerify(function() { return Qt.colorEqual(panel.color, "yellow"); }, 1000);
            tryVerify(function() { return Qt.colorEqual(panel.color, "gray"); }, 1000);

            tap(bar);
            compare(clicked.count, 0, "the panel takes the tap");

            bar.notifyProductChangeCancel();
            verify(!bar.productMismatchWarning);
            verify(!panel.visible);
            tap(bar);
            compare(clicked.count, 1);
        }

        function test_mismatchTimings() {
            var bar = makeBar(makeTray());
            compare(bar.mismatchGrayMs, 200);
            compare(bar.mismatchYellowMs, 100);
        }

        function test_outsideTextIsPlain() {
            var name = "<b>Big</b> &amp; <img src=x>";
            menuManager.names = { "7": name, "8": "Wings" };
            var tray = makeTray({ trayState: 6, productName: name, panIdStr: "<i>1</i>" });
            var bar = makeBar(tray);
            cabinetManager.uiDebug = true;
            compare(child(bar, "productLabel").text, name);
            compare(child(bar, "productLabel").textFormat, Text.PlainText);
            compare(child(bar, "debugText").textFormat, Text.PlainText);

            tray.trayState = ready;
            tray.groupPList = ["7", "8"];
            tray.groupID = groupId;
            var list = child(bar, "groupList");
            tryCompare(list, "currentIndex", 1);
            compare(list.currentItem.children[0].text, name);
            compare(list.currentItem.children[0].textFormat, Text.PlainText);
        }

        function test_debugText() {
            var bar = makeBar(makeTray({ objectName: "tbsc3", panIdStr: "4a2f" }));
            var debug = child(bar, "debugText");
            verify(!debug.visible);
            cabinetManager.uiDebug = true;
            verify(debug.visible);
            compare(debug.text, "tbsc3: 4a2f");
        }

        function test_labelLayout_data() {
            return [
                { tag: "landscape, one row", portrait: false, rows: 1, stacked: false },
                { tag: "landscape, two rows", portrait: false, rows: 2, stacked: true },
                { tag: "landscape, five rows", portrait: false, rows: 5, stacked: false },
                { tag: "portrait", portrait: true, rows: 5, stacked: true },
            ];
        }

        function test_labelLayout(data) {
            cabinetManager.orientationPortrait = data.portrait;
            cabinetManager.numberOfRows = data.rows;
            var bar = makeBar(makeTray({ trayState: 6, productName: "Grilled chicken sandwich deluxe" }));
            var product = child(bar, "productLabel");
            var time = child(bar, "timeLabel");
            if (data.stacked) {
                tryVerify(function() { return time.y > product.y; }, 1000, "time under the product");
                compare(product.maximumLineCount, 2);
                compare(product.wrapMode, Text.WordWrap);
            } else {
                tryVerify(function() { return time.x > product.x; }, 1000, "time beside the product");
                compare(product.maximumLineCount, 1);
                verify(product.width <= 292 - time.width - 4);
            }
            compare(product.font.pixelSize, 18);
        }
    }
}
