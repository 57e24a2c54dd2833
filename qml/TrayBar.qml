import QtQuick 2.15
import TrayBarSc 1.0
import "widgets"
import "TrayBarCalc.js" as Calc

// One bin: its product, state and hold time, and the crew's touches on it. The bar never
// changes the tray itself; the zone view turns its signals into calls on the tray.
Item {
    id: trayBar
    width: 100
    height: 62

    property var trayObject: null

    property int holdTimeSetting: trayObject ? trayObject.holdTime : 0
    property int holdTemperature: trayObject ? trayObject.holdTemperature : -1
    property int remainingTime: trayObject ? trayObject.remainingTime : 0
    property int actualTemperature: trayObject ? trayObject.actualTemperature : -1
    property int lidType: trayObject ? trayObject.lidType : -1
    property int bottomType: trayObject ? trayObject.bottomType : -1
    property bool useBin: trayObject ? trayObject.useBin : false
    property int groupID: trayObject ? trayObject.groupID : -1
    property string panIdStr: trayObject ? trayObject.panIdStr : ""
    property int thestate: trayObject ? trayObject.trayState : TrayBarSc.TRAY_STATE_NULL
    property string themsg: trayObject ? trayObject.productName : ""
    // The screen's one-second tick (main.qml's `countdownTick`): the countdown text and bar
    // show the tray's time as it stands at that tick, so that every bar of the screen
    // changes in the same frame. Without a tick they follow each change of the tray.
    property QtObject countdownClock: typeof countdownTick !== "undefined" ? countdownTick : null
    property int shownRemainingTime: 0
    property string remainingTimeString: Calc.formatTime(shownRemainingTime)

    property int currentIndex: 0
    property int mismatchReason: 1
    property bool productMismatchWarning: false

    // Timings of the screen; tests shorten them.
    property int flashIntervalMs: 125
    property int mismatchGrayMs: 200
    property int mismatchYellowMs: 100
    property int groupSettleDelayMs: 50
    property int preheatAnimationMs: 1000

    property bool cancelPanelOpen: false

    // Members of the product group shown in the ready state (ids), and the entries of the
    // member list built from them.
    property var groupMembers: []
    property var groupEntries: []
    readonly property int memberCount: groupMembers.length
    readonly property bool splitMode: configManager.splitViewEnabled && memberCount > 0
                                      && memberCount <= 2
    // The member list exists from the first group the bar shows on.
    readonly property ListView groupList: groupContent.item ? groupContent.item.list : null
    readonly property int shownMember: entryToMember(groupList ? groupList.currentIndex : -1)

    readonly property bool inHold: thestate === TrayBarSc.TRAY_STATE_STANDARD
                                   || thestate === TrayBarSc.TRAY_STATE_WARNING
    readonly property bool portrait: cabinetManager.orientationPortrait
    readonly property bool stacked: portrait || cabinetManager.numberOfRows === 2
    readonly property real preheatBarTargetWidth:
        Calc.preheatBarWidth(content.width, actualTemperature, holdTemperature)

    signal userClicked()
    signal userCancel()
    signal subProductSelected(int pn)

    function formatTime(t) {
        return Calc.formatTime(t);
    }

    function notifyProductChange() {
        productMismatchWarning = true;
    }

    function notifyProductChangeCancel() {
        productMismatchWarning = false;
    }

    function updateTimeBar() {
        timeBar.width = Calc.remainingBarWidth(content.width, shownRemainingTime, holdTimeSetting,
                                               timeBar.width);
    }

    function showRemainingTime() {
        shownRemainingTime = remainingTime;
        updateTimeBar();
    }

    // Only the shown preheat bar follows the temperature: a hidden one would be redrawn,
    // and animated, at every reading. It shows at once at the width of the moment.
    function updatePreheatBar(animated) {
        if (!preheatBar.visible)
            return;
        preheatBar.animated = animated;
        preheatBar.width = preheatBarTargetWidth;
        preheatBar.animated = true;
    }

    // A tap that the tray should see, unless a hold runs: then the crew is asked first.
    function tapped() {
        if (inHold)
            cancelPanelOpen = true;
        else
            userClicked();
    }

    function memberTapped(member) {
        if (inHold) {
            cancelPanelOpen = true;
            return;
        }
        subProductSelected(member);
        userClicked();
    }

    function memberName(member) {
        if (member < 0 || member >= memberCount)
            return "";
        var name = menuManager.getProductName(groupMembers[member]);
        return name === undefined || name === null ? "" : String(name);
    }

    // The list holds the last member, the members, then the first member, so that a
    // swipe past either end lands on a copy and jumps round.
    function entryToMember(entry) {
        if (memberCount < 1)
            return -1;
        if (entry <= 0)
            return memberCount - 1;
        if (entry > memberCount)
            return 0;
        return entry - 1;
    }

    function memberIds() {
        var list = trayObject ? trayObject.groupPList : undefined;
        if ((list === undefined || list === null) && groupID > 0)
            list = menuManager.getProductGroupPList(groupID);
        var ids = [];
        if (list === undefined || list === null || typeof list === "string")
            return ids;
        for (var i = 0; i < list.length; ++i) {
            var id = parseInt(list[i], 10);
            if (!isNaN(id))
                ids.push(id);
        }
        return ids;
    }

    function rebuildGroupList() {
        var ids = memberIds();
        groupMembers = ids;
        if (ids.length > 0)
            groupContent.active = true;
        groupEntries = ids.length > 0 ? [ids[ids.length - 1]].concat(ids, [ids[0]]) : [];
        groupSettleTimer.restart();
    }

    // Straight to an entry, without the slide: the layout is done here, while the
    // highlight may not move, or the view would glide back from where it was.
    function jumpToEntry(entry) {
        var duration = groupList.highlightMoveDuration;
        groupList.highlightMoveDuration = 0;
        groupList.currentIndex = entry;
        groupList.forceLayout();
        groupList.positionViewAtIndex(entry, ListView.Beginning);
        groupList.highlightMoveDuration = duration;
    }

    function showMember(member) {
        if (memberCount < 1 || !groupList || groupList.moving)
            return;
        jumpToEntry(Math.max(0, Math.min(memberCount - 1, member)) + 1);
    }

    function groupListSettled() {
        if (memberCount < 1 || !groupList)
            return;
        var entry = groupList.currentIndex;
        if (entry > memberCount) {
            entry = 1;
            jumpToEntry(entry);
        } else if (entry < 1) {
            entry = memberCount;
            jumpToEntry(entry);
        }
        subProductSelected(entry - 1);
    }

    onRemainingTimeChanged: {
        if (!countdownClock)
            showRemainingTime();
        if (remainingTime <= 0)
            cancelPanelOpen = false;
    }
    onHoldTimeSettingChanged: updateTimeBar()
    onPreheatBarTargetWidthChanged: updatePreheatBar(true)
    // A new state shows its time at once.
    onThestateChanged: {
        showRemainingTime();
        if (thestate <= TrayBarSc.TRAY_STATE_READY2HOLD || thestate === TrayBarSc.TRAY_STATE_DISCARD)
            cancelPanelOpen = false;
    }
    onCurrentIndexChanged: showMember(currentIndex)
    onTrayObjectChanged: rebuildGroupList()
    onGroupIDChanged: rebuildGroupList()
    Component.onCompleted: {
        rebuildGroupList();
        showRemainingTime();
    }

    Connections {
        target: trayBar.countdownClock
        function onTriggered() {
            trayBar.showRemainingTime();
        }
    }

    Connections {
        target: trayBar.trayObject
        ignoreUnknownSignals: true
        function onCloseCancelPanel() {
            trayBar.cancelPanelOpen = false;
        }
        function onFlashBackground() {
            flashTimer.start();
        }
        function onCancelFlashBackground() {
            flashTimer.stop();
            background.color = "white";
        }
        function onGroupIndexChanged() {
            trayBar.showMember(trayBar.trayObject.groupIndex);
        }
        function onGroupPListChanged() {
            trayBar.rebuildGroupList();
        }
    }

    Rectangle {
        id: background
        objectName: "background"
        anchors.fill: parent
        color: "#d5d5d5"
    }

    Timer {
        id: flashTimer
        interval: trayBar.flashIntervalMs
        repeat: true
        onTriggered: background.color = Qt.colorEqual(background.color, "black") ? "#d5d5d5"
                                                                                 : "black"
    }

    BorderImage {
        anchors.fill: parent
        anchors.margins: 3
        source: "images/beveledSquareGray.png"
        border { left: 6; top: 6; right: 6; bottom: 6 }
    }

    MouseArea2 {
        id: tapArea
        objectName: "tapArea"
        anchors.fill: parent
        anchors.rightMargin: -5
        anchors.bottomMargin: -5
        enabled: productLabel.text !== "" || trayBar.thestate === TrayBarSc.TRAY_STATE_DISCARD
        onClicked: trayBar.tapped()
    }

    Rectangle {
        id: content
        objectName: "content"
        anchors.fill: parent
        anchors.margins: 4
        clip: true
        color: "transparent"
        onWidthChanged: trayBar.updateTimeBar()

        Rectangle {
            id: timeBar
            objectName: "timeBar"
            x: 0
            width: 0
            height: parent.height
            visible: false
            color: trayBar.useBin ? "#00ff00" : "#606060"
        }

        BorderImage {
            id: preheatBar
            objectName: "preheatBar"
            property bool animated: true
            height: parent.height
            width: 0
            visible: false
            source: visible ? "images/preheatBar.png" : ""
            border.right: 31
            onVisibleChanged: trayBar.updatePreheatBar(false)
            Behavior on width {
                enabled: trayBar.preheatAnimationMs > 0 && preheatBar.animated
                NumberAnimation { duration: trayBar.preheatAnimationMs; easing.type: Easing.Linear }
            }
        }

        Grid {
            id: labels
            anchors.centerIn: parent
            columns: trayBar.stacked ? 1 : 2
            columnSpacing: 4
            horizontalItemAlignment: Grid.AlignHCenter
            verticalItemAlignment: Grid.AlignVCenter

            Text {
                id: productLabel
                objectName: "productLabel"
                width: Math.max(0, Math.min(implicitWidth, trayBar.stacked
                    ? content.width - (trayBar.portrait ? 10 : 4)
                    : content.width - timeLabel.width - 4))
                text: trayBar.themsg
                textFormat: Text.PlainText
                color: "black"
                font.bold: true
                font.pixelSize: configManager.labelFontSize
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                wrapMode: trayBar.stacked ? Text.WordWrap : Text.NoWrap
                maximumLineCount: trayBar.stacked ? 2 : 1
            }

            Text {
                id: timeLabel
                objectName: "timeLabel"
                text: ""
                textFormat: Text.PlainText
                color: "black"
                font.bold: true
                font.pixelSize: configManager.labelFontSize
            }
        }

        BorderImage {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: trayBar.bottomType > 0
            source: visible ? "images/falseBottom.png" : ""
            border { left: 50; right: 50 }
        }

        BorderImage {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            visible: trayBar.lidType > 0
            source: !visible ? "" : trayBar.lidType === 1 ? "images/lidSolid.png" : "images/lidSloted.png"
            border.left: trayBar.lidType === 1 ? 20 : 13
            border.right: trayBar.lidType === 1 ? 20 : 13
        }

        Item {
            id: groupSelector
            objectName: "groupSelector"
            anchors.fill: parent
            visible: false

            Timer {
                id: groupSettleTimer
                interval: trayBar.groupSettleDelayMs
                onTriggered: trayBar.showMember(trayBar.currentIndex)
            }

            // Made by rebuildGroupList() for the first group: most bars never show one.
            Loader {
                id: groupContent
                anchors.fill: parent
                active: false

                sourceComponent: Item {
                    property alias list: groupList

                    ListView {
                        id: groupList
                        objectName: "groupList"
                        anchors.fill: parent
                        visible: !trayBar.splitMode
                        clip: true
                        orientation: ListView.Horizontal
                        snapMode: ListView.SnapOneItem
                        highlightRangeMode: ListView.StrictlyEnforceRange
                        preferredHighlightBegin: 0
                        preferredHighlightEnd: width
                        highlightMoveDuration: 300
                        maximumFlickVelocity: 300
                        boundsBehavior: Flickable.StopAtBounds
                        interactive: trayBar.memberCount > 1
                        model: trayBar.groupEntries
                        onMovementEnded: trayBar.groupListSettled()

                        delegate: Item {
                            width: groupList.width
                            height: groupList.height

                            Text {
                                anchors.fill: parent
                                text: trayBar.memberName(trayBar.entryToMember(index))
                                textFormat: Text.PlainText
                                color: "black"
                                font.bold: true
                                font.pixelSize: configManager.labelFontSize
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                wrapMode: trayBar.stacked ? Text.WordWrap : Text.NoWrap
                                maximumLineCount: trayBar.stacked ? 2 : 1
                            }

                            MouseArea2 {
                                objectName: "memberTapArea"
                                anchors.fill: parent
                                anchors.leftMargin: 50
                                anchors.rightMargin: 50
                                onClicked: trayBar.memberTapped(trayBar.entryToMember(index))
                            }
                        }
                    }

                    Row {
                        objectName: "groupDots"
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 7
                        spacing: 8
                        visible: configManager.groupDotsEnabled && !trayBar.splitMode

                        Repeater {
                            model: trayBar.memberCount

                            Rectangle {
                                width: 9
                                height: 9
                                radius: 4.5
                                color: index === trayBar.shownMember ? "white" : "#303030"
                                border.color: "black"
                                border.width: index === trayBar.shownMember ? 2 : 0
                            }
                        }
                    }

                    Image {
                        objectName: "groupArrowLeft"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        source: "images/trayGroupRight.png"
                        visible: !configManager.groupDotsEnabled && !trayBar.splitMode
                                 && trayBar.memberCount > 0 && trayBar.shownMember !== 0
                    }

                    Image {
                        objectName: "groupArrowRight"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        source: "images/trayGroupLeft.png"
                        visible: !configManager.groupDotsEnabled && !trayBar.splitMode
                                 && trayBar.memberCount > 0
                                 && trayBar.shownMember !== trayBar.memberCount - 1
                    }

                    Item {
                        objectName: "splitView"
                        anchors.fill: parent
                        visible: trayBar.splitMode

                        Repeater {
                            model: 2

                            Item {
                                objectName: index === 0 ? "splitLeft" : "splitRight"
                                x: index * parent.width / 2
                                width: parent.width / 2
                                height: parent.height

                                Text {
                                    anchors.fill: parent
                                    text: trayBar.memberName(index)
                                    textFormat: Text.PlainText
                                    color: "black"
                                    font.bold: true
                                    font.pixelSize: configManager.labelFontSize
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    elide: Text.ElideRight
                                    wrapMode: trayBar.stacked ? Text.WordWrap : Text.NoWrap
                                    maximumLineCount: trayBar.stacked ? 2 : 1
                                }

                                // A one-member group leaves the right half empty: nothing to pick.
                                MouseArea2 {
                                    anchors.fill: parent
                                    enabled: index < trayBar.memberCount
                                    onClicked: trayBar.memberTapped(index)
                                }
                            }
                        }

                        Image {
                            anchors.centerIn: parent
                            source: "images/groupSplitter.png"
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: cancelPanel
        objectName: "cancelPanel"
        anchors.fill: parent
        color: "black"
        visible: trayBar.cancelPanelOpen

        LazyLoader {
            anchors.fill: parent

            // The check and the cross take the sides the question leaves them, squares as
            // high as the bar where the bar is wide enough: on a narrow bar they would cover
            // the question, and a tap on it would hit the cross.
            sourceComponent: Item {
                id: cancelContent
                readonly property real side: Math.max(0, Math.min(height,
                                                    (width - resetText.implicitWidth - 16) / 2))
                readonly property real iconScale: Math.min(trayBar.portrait ? 0.8 : 1.0, side / 48)

                MouseArea2 {
                    anchors.fill: parent
                }

                Item {
                    objectName: "cancelCheck"
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    width: cancelContent.side
                    height: parent.height

                    Image {
                        anchors.centerIn: parent
                        source: "images/checkmarkGreen.png"
                        scale: cancelContent.iconScale
                    }

                    MouseArea2 {
                        anchors.fill: parent
                        onClicked: {
                            trayBar.cancelPanelOpen = false;
                            trayBar.userCancel();
                        }
                    }
                }

                Text {
                    id: resetText
                    anchors.centerIn: parent
                    text: qsTr("Reset?") + tro.emptyStr
                    color: "white"
                    font.pixelSize: 24
                }

                Item {
                    objectName: "cancelCross"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    width: cancelContent.side
                    height: parent.height

                    Image {
                        anchors.centerIn: parent
                        source: "images/xRed.png"
                        scale: cancelContent.iconScale
                    }

                    MouseArea2 {
                        anchors.fill: parent
                        onClicked: trayBar.cancelPanelOpen = false
                    }
                }
            }
        }
    }

    Rectangle {
        id: mismatchPanel
        objectName: "mismatchPanel"
        property bool gray: true
        anchors.fill: parent
        visible: trayBar.productMismatchWarning
        color: gray ? "gray" : "yellow"
        onVisibleChanged: gray = true

        Timer {
            interval: mismatchPanel.gray ? trayBar.mismatchGrayMs : trayBar.mismatchYellowMs
            running: mismatchPanel.visible
            repeat: true
            onTriggered: mismatchPanel.gray = !mismatchPanel.gray
        }

        LazyLoader {
            anchors.fill: parent

            sourceComponent: Item {
                MouseArea2 {
                    anchors.fill: parent
                }

                // A reason longer than a narrow bar wraps, and shrinks only if it must.
                Text {
                    objectName: "mismatchText"
                    anchors { fill: parent; margins: 4 }
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.StyledText
                    wrapMode: Text.WordWrap
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 10
                    color: "black"
                    font.bold: true
                    font.pixelSize: configManager.labelFontSize
                    text: trayBar.mismatchReason === 1 ? qsTr("Product<br>Mismatch") + tro.emptyStr
                        : trayBar.mismatchReason === 2 ? qsTr("Menu<br>Mismatch") + tro.emptyStr
                        : trayBar.mismatchReason === 3 ? qsTr("Invalid<br>product definition") + tro.emptyStr
                        : ""
                }
            }
        }
    }

    Image {
        objectName: "noTagImage"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 4
        source: visible ? "images/noTag.png" : ""
        visible: cabinetManager.nfcEnabled && trayBar.panIdStr === ""
                 && (trayBar.inHold || trayBar.thestate === TrayBarSc.TRAY_STATE_DISCARD)
    }

    Text {
        objectName: "debugText"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 10
        visible: cabinetManager.uiDebug
        text: (trayBar.trayObject ? trayBar.trayObject.objectName : "") + ": " + trayBar.panIdStr
        textFormat: Text.PlainText
        color: "black"
        style: Text.Outline
        styleColor: "white"
    }

    states: [
        State {
            name: "preheating"
            when: trayBar.thestate === TrayBarSc.TRAY_STATE_PREHEATING
            PropertyChanges { target: content; color: "yellow" }
            PropertyChanges { target: preheatBar; visible: true }
        },
        State {
            name: "readyGroup"
            when: trayBar.thestate === TrayBarSc.TRAY_STATE_READY2HOLD && trayBar.groupID > 0
            PropertyChanges { target: productLabel; text: ""; visible: false }
            PropertyChanges { target: timeLabel; visible: false }
            PropertyChanges { target: groupSelector; visible: true }
        },
        State {
            name: "ready"
            when: trayBar.thestate === TrayBarSc.TRAY_STATE_READY2HOLD
            PropertyChanges { target: timeLabel; visible: false }
        },
        State {
            name: "standard"
            when: trayBar.thestate === TrayBarSc.TRAY_STATE_STANDARD
            PropertyChanges { target: content; color: "white" }
            PropertyChanges { target: timeLabel; text: "-" + trayBar.remainingTimeString }
            PropertyChanges { target: timeBar; visible: true }
        },
        State {
            name: "warning"
            when: trayBar.thestate === TrayBarSc.TRAY_STATE_WARNING
            PropertyChanges { target: content; color: "yellow" }
            PropertyChanges { target: timeLabel; text: "-" + trayBar.remainingTimeString }
            PropertyChanges { target: timeBar; visible: true }
        },
        State {
            name: "discard"
            when: trayBar.thestate === TrayBarSc.TRAY_STATE_DISCARD
            PropertyChanges { target: content; color: "red" }
            PropertyChanges { target: productLabel; color: "white" }
            PropertyChanges { target: timeLabel; text: "+" + trayBar.remainingTimeString; color: "white" }
        },
        State {
            name: "waiting"
            when: trayBar.thestate === TrayBarSc.TRAY_STATE_WAITING
            PropertyChanges { target: content; color: "black" }
            PropertyChanges { target: productLabel; text: qsTr("Waiting") + tro.emptyStr; color: "silver" }
            PropertyChanges { target: timeLabel; visible: false }
        },
        State {
            name: "null"
            when: trayBar.thestate === TrayBarSc.TRAY_STATE_NULL
            PropertyChanges { target: productLabel; text: "" }
        }
    ]
}
