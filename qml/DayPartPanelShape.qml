import QtQuick 2.15

// The area with its stem: the stem points at the dock button that opened the panel,
// to the left at the top in landscape, downwards in portrait.
Item {
    id: shape
    property color fill
    property bool portrait: false
    property int stemHeight: 30
    property bool stemShown: true
    anchors.fill: parent

    Rectangle {
        x: 30
        width: parent.width - 30
        height: parent.height
        radius: 8
        color: parent.fill
    }

    Rectangle {
        visible: shape.stemShown && !shape.portrait
        width: 31
        height: 90
        color: parent.fill
    }

    Rectangle {
        visible: shape.stemShown && shape.portrait
        x: 30 + 64
        y: parent.height - 1
        width: 90
        height: shape.stemHeight + 1
        color: parent.fill
    }
}
