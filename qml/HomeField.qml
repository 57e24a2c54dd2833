import QtQuick 2.15
import "widgets"

// One of the four touch fields, a quarter of the panel with its picture centred.
MouseArea2 {
    property alias image: picture.source
    property int column: 0
    property int row: 0
    x: column * width
    y: row * height
    width: parent.width / 2
    height: parent.height / 2

    Image {
        id: picture
        anchors.centerIn: parent
    }
}
