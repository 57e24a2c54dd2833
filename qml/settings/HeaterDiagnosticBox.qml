import QtQuick 2.15

// One zone of the diagnostics page: its display number, the fan set point and actual
// where the cabinet has fans, and the set point and actual temperature of the zone's
// first bin and of the bin after it.
Rectangle {
    id: box

    property int displayNumber: 0
    property int firstBin: 0
    property var bins: []
    property bool hasFan: false
    property int tempLayout: 0
    property bool mirrored: false
    property bool interactive: false

    // The bin whose set point or fan value was touched.
    signal setpointTouched(int bin)
    signal fanTouched(int bin)

    readonly property var firstInfo: bins.length > firstBin ? bins[firstBin] : null

    color: "#e8e8e8"
    border.color: "#808080"
    border.width: 1
    radius: 6

    function setpointText(value) {
        if (value === 0)
            return qsTr("OFF") + tro.emptyStr
        if (value >= 325)
            return qsTr("ON") + tro.emptyStr
        return value + "\u00B0F"
    }

    function actualText(value) {
        if (value <= 0)
            return "---"
        if (value >= 3275)
            return "+++"
        return value + "\u00B0F"
    }

    function actualColor(actual, setpoint) {
        if (actual < setpoint - 5)
            return "#7070ff"
        if (actual > setpoint + 5)
            return "#ff2020"
        return "#20ff20"
    }

    // Which value is which: front and back, left and right (as seen from this side of
    // the cabinet) or upper and lower.
    function prefix(row) {
        if (tempLayout === 1) {
            var leftRight = ["L: ", "R: "]
            return leftRight[mirrored ? 1 - row : row]
        }
        if (tempLayout === 2)
            return ["U: ", "L: "][row]
        return ["F: ", "B: "][row]
    }

    Text {
        id: number
        anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
        // Two-digit zone numbers are wider than one-digit ones.
        width: Math.max(36, implicitWidth)
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 30
        font.bold: true
        text: box.displayNumber
    }

    Column {
        id: fans
        visible: box.hasFan
        anchors { left: number.right; leftMargin: 6; verticalCenter: parent.verticalCenter }
        width: visible ? 70 : 0
        spacing: 4

        Text {
            objectName: "fanSetpoint"
            font.pixelSize: 16
            text: "S:" + (box.firstInfo ? Math.max(0, box.firstInfo.targetFanSpeed) : 0) + "%"

            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                enabled: box.interactive && box.hasFan
                onClicked: box.fanTouched(box.firstBin)
            }
        }
        Text {
            font.pixelSize: 16
            text: "A:" + (box.firstInfo ? box.firstInfo.actualFanSpeed : 0) + "%"
        }
    }

    Column {
        anchors { left: fans.right; leftMargin: 6; right: parent.right; rightMargin: 6
                  verticalCenter: parent.verticalCenter }
        spacing: 4

        Repeater {
            model: 2

            Row {
                id: binRow
                readonly property int bin: box.firstBin + index
                readonly property var info: box.bins.length > bin ? box.bins[bin] : null
                spacing: 6

                Text {
                    objectName: "setpoint" + index
                    width: 110
                    height: 26
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 18
                    text: box.prefix(index) + (binRow.info ? box.setpointText(binRow.info.targetTemp) : "")

                    MouseArea {
                        anchors.fill: parent
                        enabled: box.interactive && binRow.info !== null
                        onClicked: box.setpointTouched(binRow.bin)
                    }
                }

                Rectangle {
                    width: 90
                    height: 26
                    radius: 4
                    color: binRow.info ? box.actualColor(binRow.info.actualTemp, binRow.info.targetTemp)
                                       : "transparent"

                    Text {
                        anchors.centerIn: parent
                        font.pixelSize: 18
                        text: binRow.info ? box.actualText(binRow.info.actualTemp) : ""
                    }
                }
            }
        }
    }
}
