import QtQuick 2.15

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

    width: 760
    height: 420
    color: "white"
    border.color: "#003673"
    border.width: 2

    Connections {
        target: typeof cabinetManager !== "undefined" ? cabinetManager : null
        ignoreUnknownSignals: true
        function onNoUserInteraction() { list.cancel() }
    }

    Text {
        id: title
        x: 16
        y: 10
        text: qsTr("Wifi SSIDs")
        font.pixelSize: 24
        font.bold: true
    }

    Row {
        id: header
        x: 16
        y: 48
        Repeater {
            model: [[qsTr("SSID"), 260], [qsTr("MacAddr"), 220], [qsTr("Signal Level"), 140],
                    [qsTr("Freq(GHz)"), 110]]
            Text {
                width: modelData[1]
                text: modelData[0]
                font.pixelSize: 18
                font.bold: true
            }
        }
    }

    ListView {
        id: rows
        objectName: "ssidRows"
        x: 16
        y: 80
        width: parent.width - 32
        height: parent.height - 150
        clip: true
        model: list.networks

        delegate: Rectangle {
            width: rows.width
            height: 40
            color: index === list.selectedIndex ? "#cfe0f5" : "transparent"

            Row {
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    width: 260
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: list.field(modelData, "ssid")
                    font.pixelSize: 18
                }
                Text {
                    width: 220
                    textFormat: Text.PlainText
                    text: list.field(modelData, "macAddr")
                    font.pixelSize: 18
                }
                Text {
                    width: 140
                    textFormat: Text.PlainText
                    text: list.field(modelData, "signalLevel")
                    font.pixelSize: 18
                }
                Text {
                    width: 110
                    textFormat: Text.PlainText
                    text: list.field(modelData, "freq")
                    font.pixelSize: 18
                }
            }

            MouseArea {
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
        NetworkButton { text: qsTr("Cancel"); onClicked: list.cancel() }
        NetworkButton { text: qsTr("OK"); onClicked: list.accept() }
    }
}
