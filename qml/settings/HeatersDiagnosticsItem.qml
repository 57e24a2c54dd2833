import QtQuick 2.15

// The zones of the cabinet with their heater and fan values, the control temperature and
// the service temperature test. Set points and fan speeds typed in here go straight to
// the IO board; "Cancel Test" brings the normal set points back.
Item {
    id: diag

    // The page's lock: nothing here can be touched while it is locked.
    property bool locked: true
    // A test or a typed value is in force on the board.
    property bool modified: false
    // The main screen's numeric entry panel; the host hands it over.
    property var inputPanel: null
    // Where the control temperature may stand on the bottom row, beside the test button.
    property real controlTempLeft: 6
    property real controlTempWidth: width - 150
    property real controlTempBottom: 14

    readonly property var layout: layoutFor(cabinetManager.orientationId)
    readonly property var bins: masterIOmanager.binInfoList

    property int editBin: -1
    property bool editBothBins: false
    property bool editFan: false

    // Boxes as [display number, first bin] in screen order, and whether a box's two
    // values are set separately. A zone's bins start at zone x trays per zone.
    function layoutFor(uiId) {
        switch (uiId) {
        case 1: case 2:
            return { boxes: [[9, 0], [10, 10], [7, 2], [8, 12], [5, 4], [6, 14], [3, 6], [4, 16],
                             [1, 8], [2, 18]], perBin: true }
        case 32:
            return { boxes: [[5, 0], [4, 2], [3, 4], [2, 6], [1, 8]], perBin: true }
        case 36: case 40:
            return { boxes: [[5, 0], [4, 4], [3, 8], [2, 12], [1, 16]], perBin: false }
        case 33: case 34:
            return { boxes: [[4, 0], [3, 2], [2, 4], [1, 6]], perBin: false }
        case 9: case 10:
            return { boxes: [[3, 0], [4, 2], [1, 4], [2, 6]], perBin: true }
        case 12: case 13: case 14: case 17: case 18: case 19:
            return { boxes: [[2, 0], [1, 2]], perBin: true }
        case 20: case 21: case 24:
            return { boxes: [[3, 0], [2, 2], [1, 4]], perBin: false }
        default:
            return { boxes: [[4, 0], [3, 3], [2, 6], [1, 9]], perBin: false }
        }
    }

    function showMessage(text) {
        masterIOmanager.invokeSimpleDialogSignalEmiter(text, true)
    }

    function serviceTest() {
        if (!cabinetManager.nothingBeingHeld()) {
            showMessage(qsTr("Temperature test disabled\nwhile actively holding.") + tro.emptyStr)
            return
        }
        masterIOmanager.loadBinTempTest()
        modified = true
    }

    function cancelTest() {
        masterIOmanager.ttSendRequestSignal()
        if (cabinetManager.hasFan)
            masterIOmanager.sendAllFanTargetsRequest()
        cabinetManager.reStateTraysHoldTemps()
        modified = false
    }

    function openEntry(text, signEnabled) {
        if (!inputPanel) {
            console.warn("no numeric entry panel for the zone diagnostics")
            return
        }
        inputPanel.accepted.connect(entryAccepted)
        inputPanel.cancelled.connect(entryCancelled)
        inputPanel.input_text = text
        inputPanel.edited_item = diag
        inputPanel.inputTime_validation = false
        inputPanel.edit_started = false
        inputPanel.signEnabled = signEnabled
        inputPanel.passwordInput = false
        inputPanel.visible = true
    }

    function closeEntry() {
        inputPanel.accepted.disconnect(entryAccepted)
        inputPanel.cancelled.disconnect(entryCancelled)
        inputPanel.visible = false
    }

    // Locked again (holding began): a value still being typed must not reach the board.
    onLockedChanged: {
        if (locked && inputPanel && inputPanel.visible && inputPanel.edited_item === diag)
            closeEntry()
    }

    function entryCancelled() {
        if (inputPanel.edited_item !== diag)
            return
        closeEntry()
    }

    function entryAccepted() {
        if (inputPanel.edited_item !== diag)
            return
        var value = parseInt(inputPanel.input_text, 10)
        closeEntry()
        if (isNaN(value))
            return
        if (editFan)
            applyFanSpeed(value)
        else
            applySetpoint(value)
    }

    function editSetpoint(bin, bothBins) {
        editFan = false
        editBin = bin
        editBothBins = bothBins
        openEntry(String(bins[bin].targetTemp), true)
    }

    function editFanSpeed(bin) {
        editFan = true
        editBin = bin
        openEntry(String(Math.max(0, bins[bin].targetFanSpeed)), false)
    }

    function applySetpoint(value) {
        bins[editBin].targetTemp = value
        if (editBothBins && bins.length > editBin + 1)
            bins[editBin + 1].targetTemp = value
        masterIOmanager.sendAllBinsSetpoints()
        modified = true
    }

    function applyFanSpeed(value) {
        if (value < 0 || value > 100) {
            showMessage(qsTr("Invalid fan speed!\nThe fan speed must lie from 0 to 100.") + tro.emptyStr)
            return
        }
        bins[editBin].targetFanSpeed = value
        masterIOmanager.sendAllBinsFanSpeed()
        modified = true
    }

    Grid {
        id: grid
        anchors { left: parent.left; right: parent.right; top: parent.top }
        columns: cabinetManager.singleColumnUnit && cabinetManager.zonesPerRow < 2 ? 1 : 2
        layoutDirection: cabinetManager.mirrorDisplay ? Qt.RightToLeft : Qt.LeftToRight
        spacing: 6

        Repeater {
            model: diag.layout.boxes.length

            HeaterDiagnosticBox {
                objectName: "heaterBox" + index
                width: (grid.width - (grid.columns - 1) * grid.spacing) / grid.columns
                height: 66
                displayNumber: diag.layout.boxes[index][0]
                firstBin: diag.layout.boxes[index][1]
                bins: diag.bins
                hasFan: cabinetManager.hasFan
                tempLayout: cabinetManager.tempLayout
                mirrored: cabinetManager.mirrorDisplay
                interactive: !diag.locked
                onSetpointTouched: diag.editSetpoint(diag.layout.perBin ? bin : firstBin,
                                                     !diag.layout.perBin)
                onFanTouched: diag.editFanSpeed(bin)
            }
        }
    }

    Text {
        objectName: "controlTemp"
        anchors { left: parent.left; bottom: parent.bottom; leftMargin: diag.controlTempLeft
                  bottomMargin: diag.controlTempBottom }
        width: diag.controlTempWidth
        font.pixelSize: 20
        wrapMode: Text.WordWrap
        textFormat: Text.StyledText
        text: qsTr("<b>Control Temp:</b>") + tro.emptyStr + " "
              + masterIOmanager.ambientTemperature + "\u00B0F"
    }

    Rectangle {
        id: testButton
        objectName: "serviceTestButton"
        anchors { right: parent.right; bottom: parent.bottom; rightMargin: 6; bottomMargin: 4 }
        width: 130
        height: 52
        radius: 8
        color: diag.modified ? "#c04040" : "#4070c0"
        opacity: diag.locked ? 0.4 : 1.0

        Text {
            anchors.centerIn: parent
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.pixelSize: 18
            font.bold: true
            text: (diag.modified ? qsTr("Cancel\nTest") : qsTr("Service\nTest")) + tro.emptyStr
        }

        MouseArea {
            anchors.fill: parent
            enabled: !diag.locked
            onClicked: {
                vki.aKeyWasPressed()
                if (diag.modified)
                    diag.cancelTest()
                else
                    diag.serviceTest()
            }
        }
    }
}
