import QtQuick 2.15
import "../widgets"

// A 70 x 70 button of the info box, drawn at half opacity while disabled.
Item {
    id: editButton
    property alias image: editIcon.source
    signal clicked()

    width: 70
    height: 70
    opacity: enabled ? 1.0 : 0.5

    Image {
        id: editIcon
        anchors.centerIn: parent
    }
    MouseArea2 {
        anchors.fill: parent
        onClicked: {
            vki.aKeyWasPressed()
            editButton.clicked()
        }
    }
}
