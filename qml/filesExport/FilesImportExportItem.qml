import QtQuick 2.15
import "../widgets"

// "Files Import/Export", opened from the Utilities page: the copies to and from the USB
// stick. The copy buttons work only while the hub reports a stick; the longer exports
// show the busy indicator, which gets a moment to appear before the copy holds up the
// screen. The panel closes when the crew leaves the screen alone.
Item {
    id: panel
    objectName: "filesImportExportItem"

    readonly property bool portrait: cabinetManager.orientationPortrait
    readonly property bool stickPresent: cabinetManager.flashDriveMounted
    property int busyMs: 3000
    // Between showing the busy indicator and starting the export it covers.
    property int actionDelayMs: 100
    property var pendingAction: null

    signal closed()

    function open() {
        visible = true
    }

    function close() {
        visible = false
        closed()
    }

    function showMessage(text) {
        message.theText = text
        message.visible = true
    }

    function runBusy(action) {
        busy.start(busyMs)
        pendingAction = action
        actionTimer.restart()
    }

    function exportMenuFiles() {
        cabinetManager.exportMenuFiles()
        showMessage(qsTr("Menu files exported!") + tro.emptyStr)
    }

    function importMenuFiles() {
        cabinetManager.importMenuFiles()
        showMessage(qsTr("Menu files imported!") + tro.emptyStr)
    }

    function checkFlashDrive() {
        cabinetManager.set_flashDriveMounted(cabinetManager.isFlashDriveMounted())
    }

    width: portrait ? 480 : 800
    height: portrait ? 800 : 480
    visible: false

    Connections {
        target: cabinetManager
        function onNoUserInteraction() {
            if (panel.visible)
                panel.close()
        }
    }

    Timer {
        id: actionTimer
        interval: panel.actionDelayMs
        onTriggered: {
            var action = panel.pendingAction
            panel.pendingAction = null
            if (action)
                action()
        }
    }

    // The panel's content is made when it first shows.
    LazyLoader {
        anchors.fill: parent

        sourceComponent: Item {
            Rectangle {
                anchors.fill: parent
                color: "#80000000"

                MouseArea2 {
                    anchors.fill: parent
                }
            }

            Rectangle {
                id: box
                anchors.centerIn: parent
                width: panel.portrait ? 460 : 700
                height: panel.portrait ? 600 : 440
                color: uiSkin.dialogBackgroundColor

                Text {
                    id: title
                    anchors { top: parent.top; topMargin: 14; horizontalCenter: parent.horizontalCenter }
                    font.pixelSize: uiSkin.servicePageTitleFontSize
                    font.bold: true
                    color: uiSkin.servicePageTitleFontColor
                    text: qsTr("Files Import/Export") + tro.emptyStr
                }

                Grid {
                    anchors { top: title.bottom; topMargin: 20; horizontalCenter: parent.horizontalCenter }
                    columns: panel.portrait ? 2 : 3
                    spacing: 14

                    FileCopyButton {
                        objectName: "exportMenuFilesButton"
                        label: qsTr("Export Menu Files") + tro.emptyStr
                        enabled: panel.stickPresent
                        onClicked: panel.exportMenuFiles()
                    }
                    FileCopyButton {
                        objectName: "importMenuFilesButton"
                        label: qsTr("Import Menu Files") + tro.emptyStr
                        enabled: panel.stickPresent
                        onClicked: panel.importMenuFiles()
                    }
                    FileCopyButton {
                        objectName: "exportScreenShotsButton"
                        label: qsTr("Export Screen-shots") + tro.emptyStr
                        enabled: panel.stickPresent
                        onClicked: panel.runBusy(function() { cabinetManager.exportScreenShots() })
                    }
                    FileCopyButton {
                        objectName: "exportWifiLogsButton"
                        label: qsTr("Export Wifi Logs") + tro.emptyStr
                        enabled: panel.stickPresent
                        onClicked: panel.runBusy(function() { wifiMon.exportWifiLogs() })
                    }
                    FileCopyButton {
                        objectName: "exportKernelLogButton"
                        label: qsTr("Export Kernel Log") + tro.emptyStr
                        enabled: panel.stickPresent
                        onClicked: panel.runBusy(function() { cabinetManager.exportKernelLog() })
                    }
                    FileCopyButton {
                        objectName: "exportErrorLogButton"
                        label: qsTr("Export Error Log") + tro.emptyStr
                        enabled: panel.stickPresent
                        onClicked: panel.runBusy(function() { jexErrorController.exportErrorLog() })
                    }
                    FileCopyButton {
                        objectName: "exportIotLogButton"
                        label: qsTr("Export IoT Log") + tro.emptyStr
                        enabled: panel.stickPresent
                        onClicked: panel.runBusy(function() { cabinetManager.exportIotLog() })
                    }
                    FileCopyButton {
                        objectName: "checkFlashDriveButton"
                        label: qsTr("Check Flash Drive") + tro.emptyStr
                        onClicked: panel.checkFlashDrive()
                    }
                }

                NumericKeyboardButton {
                    objectName: "closeButton"
                    anchors { bottom: parent.bottom; bottomMargin: 20; horizontalCenter: parent.horizontalCenter }
                    width: 160
                    height: 56
                    keycode: ""
                    labelSize: 18
                    label: qsTr("Close") + tro.emptyStr
                    onClicked: panel.close()
                }
            }
        }
    }

    MessageDialog {
        id: message
        objectName: "filesMessage"
        anchors.fill: parent
    }

    ScreenshotExportNotice {
        objectName: "screenshotNotice"
        anchors.fill: parent
        active: panel.visible
        busyIndicator: busy
    }

    BusyWaitIndicator {
        id: busy
        objectName: "filesBusy"
        anchors.fill: parent
    }
}
