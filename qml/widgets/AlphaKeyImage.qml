import QtQuick 2.15

Image {
    property string normalSource
    property string pressedSource
    anchors.centerIn: parent
    source: parent.pressed ? pressedSource : normalSource
}
