import QtQuick 2.15

// A thin bar that shows where a flickable stands in content longer than itself. It goes
// inside the flickable, along its right edge.
Rectangle {
    property Flickable flickable: null

    objectName: "scrollBar"
    anchors.right: parent.right
    width: 4
    radius: 2
    color: "#808080"
    visible: flickable !== null && flickable.contentHeight > flickable.height
    y: flickable !== null ? flickable.visibleArea.yPosition * flickable.height : 0
    height: flickable !== null ? flickable.visibleArea.heightRatio * flickable.height : 0
}
