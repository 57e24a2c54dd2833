import QtQuick 2.15

// The number of cabinets heard on the network in a circle: red until this cabinet hears
// its own broadcast, and red again once it no longer does. It follows the discovery's
// signals itself unless the screen feeds `count` and `connected`.
Image {
    id: badge

    property int count: 0
    property bool connected: false
    property bool followsDiscovery: true

    width: 70
    height: 70
    source: connected ? "../images/CircleButton.png" : "../images/RedCircleButton.png"

    Connections {
        target: badge.followsDiscovery && typeof jexnm !== "undefined" ? jexnm : null
        function onNumCabinetsOnNetworkChanged(numCabinets) { badge.count = numCabinets }
        function onNetworkConnectionChanged(isConnected) { badge.connected = isConnected }
    }

    Text {
        objectName: "cabinetsCount"
        anchors.centerIn: parent
        font.pixelSize: Math.round(badge.height * 0.36)
        color: "white"
        text: badge.count
    }
}
