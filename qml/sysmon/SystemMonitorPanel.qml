import QtQuick 2.15
import "../widgets"

// "Wifi Monitor": the live link figures, a chart of the recorded samples with a marker
// that reads one back, and the save buttons. Whoever creates it passes main.qml's hourly
// save timer as `logTimer` and destroys the page on closeRequested().
Rectangle {
    id: panel
    objectName: "systemMonitorPanel"

    property var logTimer: null
    readonly property bool autoSaving: logTimer !== null && logTimer.running
    readonly property bool portrait: cabinetManager.orientationPortrait

    signal closeRequested()

    width: 800
    height: 480
    color: "#f4f4f4"

    function close() {
        visible = false
        wifiMon.wpaCheckPeriodSecs = 10
        closeRequested()
    }

    function showBusy(ms) {
        busy.visible = true
        busyTimer.interval = ms
        busyTimer.restart()
    }

    // The sample under the marker, or the readout hidden when there is none.
    function readSample(x) {
        var index = chart.indexAt(chart.contentX + x, 100)
        var maxIndex = wifiStatsDataLog.rowCount()
        if (index < 0 || index >= maxIndex) {
            readout.visible = false
            console.log("Invalid index: ", index, "at x=", x, "; maxIndex: ", maxIndex)
            return
        }
        sampleConnected.text = "connected: " + wifiStatsDataLog.getApConnectionFlag(index) + "  "
        sampleSsid.text = "ssid: " + wifiStatsDataLog.getApEssid(index) + "  "
        sampleMac.text = "mac addr: " + wifiStatsDataLog.getApMacAddress(index) + "  "
        sampleQuality.text = "quality: " + wifiStatsDataLog.getApLinkQuality(index) + "  "
        sampleSignal.text = "signal: " + Math.round(wifiStatsDataLog.getApSignalLevel(index)) + "  "
        sampleTime.text = "date-time: " + wifiStatsDataLog.getDateTimeStamp(index) + "  "
        readout.visible = true
    }

    Connections {
        target: cabinetManager
        function onNoUserInteraction() { panel.close() }
    }

    // Touches beside its controls stay on the panel: the page under it must not see them.
    MouseArea2 {
        objectName: "monitorCatchArea"
        anchors.fill: parent
    }

    Timer {
        interval: 1000
        repeat: true
        running: true
        onTriggered: jexnm.getSysWlan0Info()
    }

    Text {
        id: title
        x: 10
        y: 6
        text: "Wifi Monitor"
        font.pixelSize: 26
        font.bold: true
    }

    Flow {
        id: figures
        anchors { left: parent.left; right: parent.right; top: title.bottom; margins: 10 }
        spacing: 30
        flow: panel.portrait ? Flow.TopToBottom : Flow.LeftToRight

        Grid {
            columns: 3
            columnSpacing: 14
            MonitorFigure { text: "Wifi quality: " }
            MonitorFigure { text: "signal level: " }
            MonitorFigure { text: "noise: " }
            MonitorFigure { objectName: "linkQualityText"; text: wifiMon.linkQuality }
            MonitorFigure { objectName: "signalLevelText"; text: wifiMon.signalLevel }
            MonitorFigure { text: "---" }
        }

        Flow {
            id: readout
            objectName: "sampleReadout"
            visible: false
            width: panel.width - 340
            spacing: 0
            MonitorFigure { id: sampleConnected }
            MonitorFigure { id: sampleSsid; objectName: "sampleSsid" }
            MonitorFigure { id: sampleMac }
            MonitorFigure { id: sampleQuality }
            MonitorFigure { id: sampleSignal }
            MonitorFigure { id: sampleTime }
        }
    }

    ListView {
        id: chart
        objectName: "wifiChart"
        anchors { top: figures.bottom; topMargin: 10; horizontalCenter: parent.horizontalCenter }
        width: panel.width - 20
        height: 230
        orientation: ListView.Horizontal
        cacheBuffer: 3600
        clip: true
        model: wifiStatsModel
        delegate: Column {
            width: 1
            Item {
                width: 1
                height: 110
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: 1
                    height: apLinkQuality * 100
                    color: "red"
                }
            }
            Item {
                width: 1
                height: 110
                Rectangle {
                    width: 1
                    height: 100 - Math.abs(apSignalLevel)
                    color: "blue"
                }
            }
        }

        Rectangle {
            anchors.bottom: parent.bottom
            x: chart.visibleArea.xPosition * chart.width
            width: chart.visibleArea.widthRatio * chart.width
            height: 4
            color: "#7f8c8d"
            visible: chart.visibleArea.widthRatio < 1
        }

        Item {
            id: marker
            objectName: "chartMarker"
            height: parent.height
            width: 2
            onXChanged: panel.readSample(x)

            Rectangle {
                anchors.fill: parent
                color: "#27ae60"
            }
            Rectangle {
                anchors.centerIn: parent
                width: 60
                height: 60
                radius: 30
                opacity: 0.5
                color: "#27ae60"
                MouseArea {
                    anchors.fill: parent
                    drag.target: marker
                    drag.axis: Drag.XAxis
                    drag.minimumX: 0
                    drag.maximumX: chart.width - marker.width
                }
            }
        }
    }

    Row {
        anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; margins: 10 }
        spacing: 20
        MonitorButton {
            objectName: "saveButton"
            text: "Save"
            onClicked: { panel.showBusy(1500); wifiMon.saveWifiStats() }
        }
        MonitorButton {
            objectName: "autoSaveButton"
            text: panel.autoSaving ? "Auto save" : "No save"
            onClicked: {
                if (panel.logTimer === null)
                    return
                if (panel.logTimer.running)
                    panel.logTimer.stop()
                else
                    panel.logTimer.start()
            }
        }
        MonitorButton {
            objectName: "closeButton"
            text: "Close"
            onClicked: panel.close()
        }
    }

    Rectangle {
        id: busy
        objectName: "busyIndicator"
        anchors.fill: parent
        visible: false
        color: "#80000000"
        Text {
            anchors.centerIn: parent
            text: "..."
            color: "white"
            font.pixelSize: 48
        }
        MouseArea { anchors.fill: parent }
        Timer {
            id: busyTimer
            onTriggered: busy.visible = false
        }
    }
}
