import QtQuick 2.15
import "../widgets"

// Portrait: the bar between a products list and the box below it, dragged up or down. It
// settles on a whole number of the list's rows and keeps the list's current row in view.
Item {
    id: bar

    // The ProductsListView above the bar.
    property var list: null
    readonly property bool portrait: cabinetManager.orientationPortrait
    readonly property int minimumY: 200
    readonly property int maximumY: 590

    visible: portrait
    height: 40

    Rectangle {
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        height: 2
        color: "silver"
    }
    Image {
        anchors.centerIn: parent
        source: bar.portrait ? "../images/maDragBarDots.png" : ""
    }
    MouseArea2 {
        anchors.fill: parent
        drag.target: bar
        drag.axis: Drag.YAxis
        drag.minimumY: bar.minimumY
        drag.maximumY: bar.maximumY
        onReleased: {
            var step = bar.list.rowHeight + bar.list.rowSpacing
            bar.y = Math.max(bar.minimumY, Math.min(bar.maximumY, Math.round(bar.y / step) * step))
            bar.list.scrollToRow(bar.list.currentIndex)
        }
    }
}
