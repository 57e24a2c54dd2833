import QtQuick 2.15
import "../widgets"

// "Wifi SSIDs": the networks of the last scan, one row each; the first row starts
// selected. Names come from the air and are shown as plain text only.
Rectangle {
    id: list

    // The scan text: a JSON array, or anything else for no rows.
    property string scanText: ""
    property int selectedIndex: 0
    readonly property var networks: parse(scanText)

    signal accepted(string ssid)
    signal closed()

    function parse(text) {
        try {
            var rows = JSON.parse(text)
            return Array.isArray(rows) ? rows : []
        } catch (e) {
            return []
        }
    }

    function field(row, key) {
        var value = row && row[key] !== undefined ? row[key] : ""
        return String(value)
    }

    function accept() {
        if (selectedIndex >= 0 && selectedIndex < networks.length)
            accepted(field(networks[selectedIndex], "ssid"))
        closed()
    }

    function cancel() {
        closed()
    }

    onScanTextChanged: selectedIndex = 0

    // A portrait screen is 480 wide: narrower columns in a smaller font.
    readonly property bool narrow: typeof cabinetManager !== "undefined"
                                   && cabinetManager.orientationPortrait === true
    readonly property var columnWidths: narrow ? [130, 160, 70, 68] : [260, 220, 140, 110]
    readonly property int fontSize: narrow ? 14 : 18

    width: narrow ? 460 : 760
    height: narrow ? 560 : 420
    color: "white"
    border.color: "#003673"
    border.width: 2

    // Taps between the rows and keys stay on the list.
    MouseArea2 {
        anchors.fill: parent
    }

    Connections {
        target: typeof cabinetManager !== "undefined" ? cabinetManager : null
        ignoreUnknownSignals: true
        function onNoUserInteraction() { list.cancel() }
    }

    Text {
        id: title
        x: 16
        y: 10
        text: qsTr("Wifi SSIDs") + tro.emptyStr
        font.pixelSize: 24
        font.bold: true
    }

    Row {
        id: header
        x: 16
        y: 48
        Repeater {
            model: [qsTr("SSID") + tro.emptyStr, qsTr("MacAddr") + tro.emptyStr,
                    qsTr("Signal Level") + tro.emptyStr, qsTr("Freq(GHz)") + tro.emptyStr]
            Text {
                width: list.columnWidths[index]
                text: modelData
                wrapMode: Text.WordWrap
                font.pixelSize: list.fontSize
                font.bold: true
            }
        }
    }

    ListView {
        id: rows
        objectName: "ssidRows"
        x: 16
        y: header.y + header.height + 8
        width: parent.width - 32
        height: parent.height - y - 70
        clip: true
        model: list.networks

        delegate: Rectangle {
            width: rows.width
            height: 40
            color: index === list.selectedIndex ? "#cfe0f5" : "transparent"

            Row {
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    width: list.columnWidths[0]
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: list.field(modelData, "ssid")
                    font.pixelSize: list.fontSize
                }
                Text {
                    width: list.columnWidths[1]
                    textFormat: Text.PlainText
                    text: list.field(modelData, "macAddr")
                    font.pixelSize: list.fontSize
                }
                Text {
                    width: list.columnWidths[2]
                    textFormat: Text.PlainText
                    text: list.field(modelData, "signalLevel")
                    font.pixelSize: list.fontSize
                }
                Text {
                    width: list.columnWidths[3]
                    textFormat: Text.PlainText
                    text: list.field(modelData, "freq")
                    font.pixelSize: list.fontSize
                }
            }

            MouseArea2 {
                anchors.fill: parent
                onClicked: list.selectedIndex = index
            }
        }
    }

    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        spacing: 12
        NetworkButton {
            objectName: "listCancel"
            text: qsTr("Cancel") + tro.emptyStr
            onClicked: list.cancel()
        }
        NetworkButton {
            objectName: "listOk"
            text: qsTr("OK") + tro.emptyStr
            onClicked: list.accept()
        }
    }
}
