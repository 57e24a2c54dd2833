import QtQuick 2.15
import "../widgets"

// A plain push button of the network screens.
Rectangle {
    id: button

    property alias text: label.text
    property bool enabled: true

    signal clicked()

    width: Math.max(120, label.implicitWidth + 32)
    height: 48
    radius: 6
    color: mouse.pressed ? "#00244d" : (enabled ? "#003673" : "#9a9a9a")

    Text {
        id: label
        anchors.centerIn: parent
        color: "white"
        font.pixelSize: 20
        textFormat: Text.PlainText
    }

    MouseArea2 {
        id: mouse
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.clicked()
    }
}
