import QtQuick 2.15

// A modal list over its whole parent (model role "name"). A tap on a row reports it and
// leaves the list up: the screen hides it. A tap beside the list hides it.
Item {
    id: dropList

    property alias theModel: list.model
    property int listViewWidth: 400
    property int listViewMaxHeight: 380
    property int spacing: 8
    property int theSelectedIndex: 0
    property int indexToReport: 0

    signal selectedIndex(int index)

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: "#80000000"
    }

    MouseArea2 {
        anchors.fill: parent
        onClicked: dropList.visible = false
    }

    BorderImage {
        anchors.centerIn: list
        width: list.width + 30
        height: list.height + 30
        border { left: 17; top: 17; right: 17; bottom: 17 }
        source: "images/NumericKeyboardInputBackground.png"

        // Taps between the rows do not close the list.
        MouseArea2 {
            anchors.fill: parent
        }
    }

    ListView {
        id: list
        objectName: "dropList"
        anchors.centerIn: parent
        width: dropList.listViewWidth
        height: dropList.listViewMaxHeight
        spacing: dropList.spacing
        clip: true
        currentIndex: dropList.theSelectedIndex
        boundsBehavior: Flickable.StopAtBounds
        snapMode: ListView.SnapOneItem

        delegate: Rectangle {
            id: row
            readonly property bool current: ListView.isCurrentItem
            x: 10
            width: list.width - 20
            height: rowText.height + 4
            color: current ? "#404040" : "white"

            Text {
                id: rowText
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 10
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: 18
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: row.current ? "white" : uiSkin.generalFontColor
                text: model.name
            }

            MouseArea2 {
                anchors.fill: parent
                onClicked: {
                    list.currentIndex = index
                    dropList.indexToReport = index
                    dropList.selectedIndex(index)
                }
            }
        }
    }

    Rectangle {
        id: scrollBar
        objectName: "scrollBar"
        anchors.left: list.right
        anchors.leftMargin: 2
        width: 15
        radius: 5
        color: barTouch.pressed ? "steelblue" : "gray"
        y: list.y + list.visibleArea.yPosition * list.height
        height: Math.min(1, list.visibleArea.heightRatio) * list.height

        MouseArea2 {
            id: barTouch
            property real grabY: 0
            property real grabContentY: 0
            anchors.fill: parent
            anchors.margins: -10
            preventStealing: true
            onPressed: {
                grabY = mapToItem(list, 0, mouse.y).y
                grabContentY = list.contentY
            }
            onPositionChanged: {
                var moved = mapToItem(list, 0, mouse.y).y - grabY
                var top = list.originY
                var bottom = list.originY + Math.max(0, list.contentHeight - list.height)
                var target = grabContentY + moved * list.contentHeight / list.height
                list.contentY = Math.max(top, Math.min(bottom, target))
            }
        }
    }
}
