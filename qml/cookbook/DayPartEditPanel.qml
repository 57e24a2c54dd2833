import QtQuick 2.15
import "../widgets"

// One day part's bin assignments on the edit copy: the cabinet's zones with their trays,
// each showing the product or group it holds. A tap on a tray asks the host to choose a
// product for it, a long press to clear it.
Rectangle {
    id: panel

    property int dayPartIndex: 0
    property bool itemLocked: false
    // The cookbook that hosts the page: it opens the chooser and asks before clearing.
    property var host: null
    // How long a tray must be held to clear it.
    property int holdIntervalMs: 800
    // Bumped on every load so that the trays read the model again.
    property int revision: 0

    readonly property bool portrait: cabinetManager.orientationPortrait
    readonly property int traysPerZone: Math.max(1, cabinetManager.traysPerZone)
    readonly property int zoneCount: Math.max(0, Math.min(cabinetManager.numberOfZones,
                                                          Math.floor(20 / traysPerZone)))

    signal askForPinPad()

    // `rev` only ties a binding to the page's reloads.
    function trayValue(rev, position, role, fallback) {
        var e = ziModel.get(position)
        return e && rev >= 0 ? e[role] : fallback
    }

    function entry(zone, tray) {
        return ziModel.get(zone * traysPerZone + tray)
    }

    function loadDayPartData() {
        for (var z = 0; z < zoneCount; ++z) {
            for (var t = 0; t < traysPerZone; ++t) {
                var pid = daypartManager.dayPartEditGetProductId(dayPartIndex, z, t)
                var ps = parseInt(menuManager.dayPartEditGetPanSize(pid), 10)
                ziModel.set(z * traysPerZone + t, {
                    pid: pid,
                    name: String(menuManager.dayPartEditGetName(pid)),
                    ht: parseInt(menuManager.dayPartEditGetHoldTemp(pid), 10) || 0,
                    ps: ps > 0 ? ps : 1,
                    fs: parseInt(menuManager.dayPartEditGetFanSpeed(pid), 10) || 0
                })
            }
        }
        revision++
    }

    function otherAssigned(zone, tray) {
        for (var t = 0; t < traysPerZone; ++t) {
            if (t !== tray && entry(zone, t).pid !== 0)
                return true
        }
        return false
    }

    // What is left of the zone for this tray: its trays minus the other products' widths.
    function spaceAvailable(zone, tray) {
        var space = traysPerZone
        for (var t = 0; t < traysPerZone; ++t) {
            var e = entry(zone, t)
            if (t !== tray && e.pid !== 0)
                space -= e.ps
        }
        return Math.max(1, space)
    }

    function trayClicked(zone, tray) {
        var here = entry(zone, tray)
        var holdTemp = 0
        var fanSpeed = 0
        if (here.pid !== 0) {
            var source = entry(zone, tray === 0 ? 0 : tray - 1)
            holdTemp = source.ht
            fanSpeed = source.fs
        } else if (tray !== 0) {
            holdTemp = entry(zone, 0).ht
            fanSpeed = entry(zone, 0).fs
        }
        var panSize = spaceAvailable(zone, tray)
        if (!otherAssigned(zone, tray)) {
            holdTemp = 0
            fanSpeed = 0
        }
        if (tray !== 0 && entry(zone, tray - 1).pid === 0)
            return
        if (host)
            host.callAssignBin(dayPartIndex, zone, tray, holdTemp, panSize, fanSpeed)
    }

    function trayHeld(zone, tray) {
        if (host)
            host.callRemoveBinAssignment(dayPartIndex, zone, tray)
    }

    // After a product or group changed: drops it from every tray where it no longer fits
    // (too wide for the place, or its hold temperature or fan speed changed while the
    // zone holds other products). Trays already dropped no longer count as taken, the
    // product's other trays count with its new width, and the same product beside itself
    // is no reason to drop it. Tells whether anything was dropped.
    function validateProductInDayParts(pid, holdTemp, panSize, fanSpeed) {
        // The editors may hand over their field texts.
        pid = parseInt(pid, 10) || 0
        holdTemp = parseInt(holdTemp, 10) || 0
        panSize = Math.max(1, parseInt(panSize, 10) || 1)
        fanSpeed = parseInt(fanSpeed, 10) || 0
        var removed = false
        for (var z = 0; z < zoneCount; ++z) {
            var dropped = []
            for (var t = traysPerZone - 1; t >= 0; --t) {
                var e = entry(z, t)
                if (e.pid !== pid)
                    continue
                var space = traysPerZone
                var othersHere = false
                for (var o = 0; o < traysPerZone; ++o) {
                    var other = entry(z, o)
                    if (o === t || other.pid === 0 || dropped.indexOf(o) >= 0)
                        continue
                    // The product's other trays take its new width.
                    space -= other.pid === pid ? panSize : other.ps
                    if (other.pid !== pid)
                        othersHere = true
                }
                var drop = t + panSize > traysPerZone || Math.max(1, space) < panSize
                if (!drop && othersHere)
                    drop = holdTemp !== e.ht || (cabinetManager.hasFan && fanSpeed !== e.fs)
                if (drop) {
                    daypartManager.dayPartEditSetProductId(dayPartIndex, z, t, 0)
                    dropped.push(t)
                    removed = true
                }
            }
        }
        if (removed)
            loadDayPartData()
        return removed
    }

    width: portrait ? 480 : 710
    height: portrait ? 710 : 480
    color: uiSkin.generalPanelBackgroundColor

    ListModel {
        id: ziModel
        Component.onCompleted: {
            for (var i = 0; i < 20; ++i)
                append({ pid: 0, name: "", ht: 0, ps: 1, fs: 100 })
            panel.revision++
        }
    }

    Text {
        objectName: "dayPartTitle"
        anchors { bottom: zoneGrid.top; bottomMargin: 20; horizontalCenter: parent.horizontalCenter }
        font.pixelSize: 24
        font.bold: true
        color: uiSkin.servicePageTitleFontColor
        text: panel.dayPartIndex === 0 ? qsTr("Breakfast") + tro.emptyStr
            : panel.dayPartIndex === 1 ? qsTr("Lunch/Dinner") + tro.emptyStr
            : "???"
    }

    Grid {
        id: zoneGrid
        objectName: "zoneGrid"
        anchors.centerIn: parent
        flow: cabinetManager.singleColumnUnit ? Grid.LeftToRight : Grid.TopToBottom
        columns: !cabinetManager.singleColumnUnit || cabinetManager.zonesPerRow === 2 ? 2 : 1
        rows: Math.max(1, cabinetManager.numberOfRows)
        layoutDirection: cabinetManager.mirrorDisplay ? Qt.RightToLeft : Qt.LeftToRight
        // A wide cabinet on the narrow portrait panel is drawn smaller.
        scale: Math.min(1.0, (panel.width - 10) / Math.max(1, width))

        Repeater {
            model: panel.zoneCount

            Item {
                id: zoneCell
                readonly property int zoneIndex: index

                objectName: "zone" + index
                width: 170 * panel.traysPerZone
                height: 52

                Rectangle {
                    anchors { top: parent.top; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
                    width: parent.width - (cabinetManager.singleColumnUnit ? 0 : 8)
                    color: "#808080"
                    clip: true

                    Row {
                        id: trayRow
                        // One tray place: the zone's places share its row, so that the
                        // last tray is not cut by the zone's edge.
                        readonly property real place: (width - (panel.traysPerZone - 1) * spacing)
                                                       / Math.max(1, panel.traysPerZone)
                        anchors { fill: parent; margins: 2 }
                        spacing: 4
                        layoutDirection: cabinetManager.mirrorDisplay ? Qt.RightToLeft : Qt.LeftToRight

                        Repeater {
                            model: panel.traysPerZone

                            Rectangle {
                                id: tray
                                readonly property int trayIndex: index
                                readonly property int position: zoneCell.zoneIndex * panel.traysPerZone + index
                                readonly property int panSize: panel.trayValue(panel.revision, position, "ps", 1)
                                readonly property bool assigned: panel.trayValue(panel.revision, position, "pid", 0) !== 0
                                readonly property string productName: panel.trayValue(panel.revision, position, "name", "")

                                objectName: "tray" + zoneCell.zoneIndex + "_" + index
                                width: panSize * trayRow.place + (panSize - 1) * trayRow.spacing
                                height: parent.height
                                color: "silver"
                                opacity: assigned ? 1.0 : 0.4

                                Text {
                                    objectName: "trayName"
                                    anchors { fill: parent; margins: 4 }
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    font.pixelSize: 16
                                    color: "black"
                                    text: tray.productName
                                }

                                Text {
                                    anchors { left: parent.left; top: parent.top; margins: 2 }
                                    visible: cabinetManager.uiDebug
                                    font.pixelSize: 10
                                    style: Text.Outline
                                    styleColor: "white"
                                    text: "z:" + zoneCell.zoneIndex + " b:" + index
                                }

                                MouseArea2 {
                                    anchors.fill: parent
                                    pressAndHoldInterval: panel.holdIntervalMs
                                    onClicked: panel.trayClicked(zoneCell.zoneIndex, tray.trayIndex)
                                    onPressAndHold: panel.trayHeld(zoneCell.zoneIndex, tray.trayIndex)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // While locked every touch asks for the code instead.
    MouseArea2 {
        objectName: "dayPartLockArea"
        anchors.fill: parent
        visible: panel.itemLocked
        pressAndHoldInterval: panel.holdIntervalMs
        onClicked: panel.askForPinPad()
        onPressAndHold: panel.askForPinPad()
    }
}
