import QtQuick 2.15
import "../widgets"

// A labelled tick box of the network screens.
Item {
    id: box

    property alias text: label.text
    property bool checked: false
    property bool enabled: true

    signal toggled(bool checked)

    implicitWidth: mark.width + 12 + label.implicitWidth
    implicitHeight: 40

    Rectangle {
        id: mark
        width: 32
        height: 32
        anchors.verticalCenter: parent.verticalCenter
        radius: 4
        color: "white"
        border.color: box.enabled ? "#003673" : "#9a9a9a"
        border.width: 2

        Rectangle {
            anchors.fill: parent
            anchors.margins: 7
            radius: 2
            color: "#003673"
            visible: box.checked
        }
    }

    Text {
        id: label
        anchors.left: mark.right
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 22
        textFormat: Text.PlainText
        color: box.enabled ? "black" : "#9a9a9a"
    }

    MouseArea2 {
        anchors.fill: parent
        enabled: box.enabled
        onClicked: {
            box.checked = !box.checked
            box.toggled(box.checked)
        }
    }
}
