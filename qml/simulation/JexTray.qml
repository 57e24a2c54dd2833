import QtQuick 2.15

// A tagged pan of the NFC simulator: drag it onto a bin to put its tag there.
Rectangle {
    id: tray
    property int pid: 0
    property int tid: 0
    property int bin: -1
    // Its place in the tray column.
    property real homeX: 0
    property real homeY: 0

    signal released()

    width: 78
    height: 32
    radius: 5
    color: dragArea.pressed ? "red" : "orange"
    z: dragArea.pressed ? 200 : 1

    Text {
        anchors.centerIn: parent
        text: tray.pid + " : " + tray.tid
    }

    MouseArea {
        id: dragArea
        anchors.fill: parent
        drag.target: tray
        drag.axis: Drag.XAndYAxis
        onReleased: tray.released()
    }
}
