import QtQuick 2.15

// The scroll bar beside a list: the handle shows the part of the list in view, and a
// finger on the bar scrolls the list. With fades set the handle stays faint while the
// list rests.
Item {
    id: bar

    property Flickable list: null
    property bool fades: false

    readonly property real heightRatio: list ? list.visibleArea.heightRatio : 1
    readonly property real yPosition: list ? list.visibleArea.yPosition : 0

    width: 15
    visible: heightRatio < 1

    Rectangle {
        id: handle
        objectName: "scrollHandle"
        width: parent.width
        radius: 5
        height: Math.max(20, bar.heightRatio * bar.height)
        y: Math.min(bar.height - height, Math.max(0, bar.yPosition * bar.height))
        color: dragArea.pressed ? "steelblue" : "gray"
        opacity: bar.fades ? 0.5 : 1.0

        states: State {
            name: "active"
            when: bar.fades && (dragArea.pressed || (bar.list !== null && bar.list.moving))
            PropertyChanges { target: handle; opacity: 1.0 }
        }
        transitions: Transition {
            from: "active"
            to: ""
            NumberAnimation { property: "opacity"; duration: 600 }
        }
    }

    MouseArea2 {
        id: dragArea
        property real grabOffset: 0

        // The handle's top follows the finger, held where the handle was grabbed.
        function scrollTo(mouseY) {
            var room = bar.height - handle.height
            if (room <= 0)
                return
            var top = Math.max(0, Math.min(room, mouseY - grabOffset))
            var list = bar.list
            list.contentY = list.originY + top / room * (list.contentHeight - list.height)
        }

        anchors.fill: parent
        onPressed: {
            var onHandle = mouse.y >= handle.y && mouse.y <= handle.y + handle.height
            grabOffset = onHandle ? mouse.y - handle.y : handle.height / 2
            scrollTo(mouse.y)
        }
        onPositionChanged: scrollTo(mouse.y)
    }
}
