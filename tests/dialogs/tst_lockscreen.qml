import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml"
import "qrc:/qml/widgets"

Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    MouseArea {
        id: underneath
        anchors.fill: parent
        property int clicks: 0
        onClicked: clicks++
    }

    LockScreen {
        id: lockScreen
        property var counts: []
        onCountChanged: counts.push(count)
    }

    TestCase {
        name: "LockScreen"
        when: windowShown

        function init() {
            compare(warningLog.take(), "")
        }

        function cleanup() {
            lockScreen.visible = false
            compare(warningLog.take(), "")
        }

        function test_countsDownAndHides() {
            lockScreen.stepMs = 20
            lockScreen.counts = []
            lockScreen.visible = true
            compare(findChild(lockScreen, "countText").text, "10")
            mouseClick(root, 400, 240)
            mouseClick(root, 5, 5)
            compare(underneath.clicks, 0)
            tryCompare(lockScreen, "visible", false, 3000)
            compare(lockScreen.counts.slice(-10), [9, 8, 7, 6, 5, 4, 3, 2, 1, 0])
            mouseClick(root, 400, 240)
            compare(underneath.clicks, 1)
        }

        function test_showingAgainRestartsAtTen() {
            lockScreen.stepMs = 20
            lockScreen.visible = true
            tryVerify(function() { return lockScreen.count <= 7 }, 2000)
            lockScreen.visible = false
            var stopped = lockScreen.count
            wait(100)
            compare(lockScreen.count, stopped)
            lockScreen.stepMs = 1000
            lockScreen.visible = true
            compare(lockScreen.count, 10)
            compare(findChild(lockScreen, "countText").text, "10")
        }
    }
}
