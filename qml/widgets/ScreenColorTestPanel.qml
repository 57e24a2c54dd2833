import QtQuick 2.15

// The display test: three test pictures one after the other, each fitted to the
// screen. It moves on by itself while it shows; a swipe moves by hand and restarts the
// wait. Every opening starts at the first picture.
Rectangle {
    id: panel

    property int advanceIntervalMs: 10000
    // The picture shown; the list follows it and reports swipes back.
    property int currentIndex: 0

    width: 800
    height: 480
    visible: false
    color: "black"

    onVisibleChanged: {
        if (visible)
            pictureView.made().showFirst()
    }

    // The list and its close cross are made when the test first shows.
    LazyLoader {
        id: pictureView
        anchors.fill: parent

        sourceComponent: Item {
            function showFirst() {
                panel.currentIndex = 0
                pictures.positionViewAtIndex(0, ListView.Beginning)
                advanceTimer.restart()
            }

            MouseArea2 {
                anchors.fill: parent
            }

            ListView {
                id: pictures
                objectName: "pictureList"
                anchors.fill: parent
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                currentIndex: panel.currentIndex
                // The pictures are loaded only while the test shows.
                model: panel.visible ? ["images/flowerGarden.png", "images/colorbands.png",
                                        "images/gradient-h.png"] : []
                onCurrentIndexChanged: panel.currentIndex = currentIndex
                onMovementEnded: advanceTimer.restart()

                delegate: Image {
                    width: pictures.width
                    height: pictures.height
                    fillMode: Image.PreserveAspectFit
                    source: modelData
                }
            }

            Timer {
                id: advanceTimer
                interval: panel.advanceIntervalMs
                repeat: true
                running: panel.visible
                onTriggered: panel.currentIndex = (panel.currentIndex + 1) % pictures.count
            }

            Image {
                objectName: "closeX"
                width: 40
                height: 40
                anchors { top: parent.top; left: parent.left; margins: 15 }
                fillMode: Image.PreserveAspectFit
                source: visible ? "images/closeX.png" : ""

                MouseArea2 {
                    anchors { fill: parent; margins: -10 }
                    onClicked: panel.visible = false
                }
            }
        }
    }
}
