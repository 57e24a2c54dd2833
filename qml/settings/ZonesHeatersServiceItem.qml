import QtQuick 2.15

// Settings page "Zone Diagnostics": the heaters of every zone, their set points and
// actual temperatures, typed set points and the service temperature test. Only a
// service code unlocks it, and only on the primary; while products are held it stays
// locked, and a test in force ends when holding starts.
Rectangle {
    id: page
    objectName: "heaterServicePanel"

    // What the settings pager reads and sets on each of its pages.
    property bool itemActive: false
    property int lockLevel: cabinetManager.iAmMaster ? 2 : -1
    property bool itemLocked: true
    property bool itemModified: diagnostics.modified
    property bool allowInteraction: false
    property int unlockedLevel: 0
    property string itemName: "ZoneDiagnosticsPanel"
    property int landscapeWidth: 710
    property int landscapeHeight: 480
    property int portraitWidth: 480
    property int portraitHeight: 710
    // The main screen's numeric entry panel, handed over by the host.
    property alias inputPanel: diagnostics.inputPanel

    signal askForPinPad()

    width: cabinetManager.orientationPortrait ? portraitWidth : landscapeWidth
    height: cabinetManager.orientationPortrait ? portraitHeight : landscapeHeight
    color: "#f4f4f4"

    function requestUnlock() {
        if (cabinetManager.activelyHolding) {
            diagnostics.showMessage(qsTr("Heater test unavailable<br>while timers are active!")
                                    + tro.emptyStr)
            return
        }
        if (lockLevel > 0)
            askForPinPad()
    }

    Connections {
        target: cabinetManager
        function onActivelyHoldingChanged(value) {
            if (!value)
                return
            if (diagnostics.modified) {
                diagnostics.cancelTest()
                diagnostics.showMessage(qsTr("Tests cancelled. Active timers.") + tro.emptyStr)
            }
            page.itemLocked = true
            page.unlockedLevel = 0
        }
    }

    Text {
        id: title
        anchors { top: parent.top; topMargin: 8; horizontalCenter: parent.horizontalCenter }
        font.pixelSize: 26
        font.bold: true
        text: qsTr("Zone Diagnostics") + tro.emptyStr
    }

    // The pager keeps an 80-pixel strip at the bottom for its lock and page dots: a portrait
    // page has the height to leave it free; a landscape page sets its control temperature
    // right of the lock and above the dots.
    HeatersDiagnosticsItem {
        id: diagnostics
        anchors { top: title.bottom; topMargin: 10; left: parent.left; right: parent.right
                  bottom: parent.bottom; margins: 10
                  bottomMargin: cabinetManager.orientationPortrait ? 80 : 10 }
        controlTempLeft: cabinetManager.orientationPortrait ? 6 : 64
        controlTempWidth: width - 150 - controlTempLeft
        controlTempBottom: cabinetManager.orientationPortrait ? 14 : 34
        locked: page.itemLocked
    }

    // The unlocked page's frame: red while a test or a typed value is in force.
    Rectangle {
        anchors.fill: parent
        visible: page.lockLevel > 0 && !page.itemLocked
        color: "transparent"
        border.width: 6
        border.color: page.itemModified ? "red" : "#ffda00"
    }

    // A locked page takes every touch and asks for the code.
    MouseArea {
        anchors { fill: parent; rightMargin: 4 }
        visible: page.itemLocked
        onClicked: page.requestUnlock()
    }
}
