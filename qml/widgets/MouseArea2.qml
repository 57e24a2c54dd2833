import QtQuick 2.15

// Every touch area of the screens. With the hub's debug flag set it outlines itself, so
// that the touch areas can be seen on the real screen.
MouseArea {
    id: area

    Rectangle {
        objectName: "debugFrame"
        anchors.fill: parent
        z: 1000
        color: "transparent"
        border.width: 1
        border.color: "orange"
        visible: area.enabled && typeof cabinetManager !== "undefined" && cabinetManager.uiDebug === true
    }
}
