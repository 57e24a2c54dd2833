import QtQuick 2.15

// The status bar's Wi-Fi icon: the link's level while the access point is connected,
// the disconnected icon otherwise. The level icon is chosen anew on every change of the
// monitor's signal level. `source` names the board's icon file; the bars below draw the
// same level.
Item {
    id: icon
    objectName: "wifiStatusIcon"

    property bool connected: jexnm.wifiApConnected
    property string levelSource: "./images/Wifi100.png"
    readonly property string source: connected ? levelSource : "./images/WifiDisconnected.png"
    readonly property int bars: ["./images/WifiDisconnected.png", "./images/Wifi25.png",
                                 "./images/Wifi50.png", "./images/Wifi75.png",
                                 "./images/Wifi100.png"].indexOf(source)

    function sourceForLevel(level) {
        if (level > 75) return "./images/Wifi100.png"
        if (level > 65) return "./images/Wifi75.png"
        if (level > 50) return "./images/Wifi50.png"
        if (level > 30) return "./images/Wifi25.png"
        return "./images/WifiDisconnected.png"
    }

    width: 32
    height: 32

    Connections {
        target: wifiMon
        function onSignalLevelChanged(value) { icon.levelSource = icon.sourceForLevel(value) }
    }

    Row {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 2
        Repeater {
            model: 4
            Rectangle {
                objectName: "wifiBar" + index
                width: 6
                height: 8 + index * 7
                anchors.bottom: parent.bottom
                radius: 1
                color: index < icon.bars ? "white" : "#50ffffff"
            }
        }
    }

    Text {
        anchors.centerIn: parent
        visible: icon.bars === 0
        text: "\u2715"
        color: "#e74c3c"
        font.pixelSize: 18
        font.bold: true
    }
}
