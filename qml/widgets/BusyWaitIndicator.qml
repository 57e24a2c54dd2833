import QtQuick 2.15

// A busy spinner over the whole screen: ten bars on a circle, the grey one moving on.
// start(maxTime) shows it for at most maxTime ms; stop() hides it at once.
Rectangle {
    id: indicator

    property int stepIntervalMs: 150
    property int activeBar: 0

    function start(maxTime) {
        activeBar = 0
        visible = true
        maxTimer.interval = Math.max(0, maxTime)
        maxTimer.restart()
    }

    function stop() {
        maxTimer.stop()
        visible = false
    }

    width: 800
    height: 480
    z: 30000
    visible: false
    color: "#a0000000"

    MouseArea2 {
        anchors.fill: parent
    }

    LazyLoader {
        anchors.fill: parent

        sourceComponent: Item {
            Item {
                width: 300
                height: 300
                anchors.centerIn: parent

                Repeater {
                    model: 10

                    Rectangle {
                        x: (300 - width) / 2
                        y: 0
                        width: 20
                        height: 50
                        radius: 4
                        color: index === indicator.activeBar ? "grey" : "white"
                        transform: Rotation { origin.x: 10; origin.y: 150; angle: index * 36 }
                    }
                }
            }
        }
    }

    Timer {
        interval: indicator.stepIntervalMs
        repeat: true
        running: indicator.visible
        onTriggered: indicator.activeBar = (indicator.activeBar + 1) % 10
    }

    Timer {
        id: maxTimer
        onTriggered: indicator.visible = false
    }
}
