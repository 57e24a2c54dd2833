import QtQuick 2.15
import "../widgets"

// A 90 x 90 button of the strip.
Item {
    id: stripButton
    property alias image: stripIcon.source
    property bool current: false
    signal clicked()

    width: 90
    height: 90

    Rectangle {
        anchors.fill: parent
        anchors.margins: 4
        radius: 6
        color: "white"
        opacity: stripArea.pressed ? 0.35 : (stripButton.current ? 0.2 : 0)
    }
    Image {
        id: stripIcon
        anchors.centerIn: parent
    }
    MouseArea2 {
        id: stripArea
        anchors.fill: parent
        onClicked: {
            vki.aKeyWasPressed()
            stripButton.clicked()
        }
    }
}
