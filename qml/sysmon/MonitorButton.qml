import QtQuick 2.15

// A button of the monitor's bottom row.
Rectangle {
    id: button
    property alias text: label.text
    signal clicked()
    width: 150
    height: 56
    radius: 6
    color: area.pressed ? "#2c3e50" : "#34495e"
    Text {
        id: label
        anchors.centerIn: parent
        color: "white"
        font.pixelSize: 20
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
