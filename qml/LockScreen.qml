import QtQuick 2.15
import "widgets"

// Locks the screen for ten seconds so the crew can wipe it: every touch is swallowed
// while the count runs down, then the layer hides itself.
Rectangle {
    id: lock

    property int count: 10
    property int stepMs: 1000

    width: 800
    height: 480
    visible: false
    color: "#90000000"

    onVisibleChanged: {
        if (!visible)
            return
        count = 10
        countdown.restart()
    }

    MouseArea2 {
        anchors.fill: parent
    }

    LazyLoader {
        anchors.fill: parent

        sourceComponent: Item {
            Image {
                id: padlock
                anchors.centerIn: parent
                source: "images/bigLock.png"
            }

            // White digits on the white padlock could not be read: the count stands on the
            // dark layer just under the padlock.
            Text {
                objectName: "countText"
                anchors { top: padlock.bottom; horizontalCenter: parent.horizontalCenter }
                font.pixelSize: 64
                font.bold: true
                color: "white"
                text: lock.count
            }
        }
    }

    Timer {
        id: countdown
        interval: lock.stepMs
        repeat: true
        running: lock.visible
        onTriggered: {
            lock.count -= 1
            if (lock.count <= 0)
                lock.visible = false
        }
    }
}
