import QtQuick 2.15

// One bin of the NFC simulator's cabinet: a target for the trays, labelled with its number.
Item {
    id: binBlock
    property int binNumber: -1

    width: 80
    height: 46

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        color: "#80ff0000"

        Text {
            anchors.centerIn: parent
            color: "white"
            font.pixelSize: 16
            text: binBlock.binNumber
        }
    }
}
