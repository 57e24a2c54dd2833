import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"

Item {
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    ScreenColorTestPanel {
        id: panel
        advanceIntervalMs: 100
    }

    TestCase {
        name: "ScreenColorTestPanel"
        when: windowShown

        function init() {
            compare(warningLog.take(), "")
        }

        function cleanup() {
            panel.visible = false
            compare(warningLog.take(), "")
        }

        function test_advancesAndWraps() {
            panel.visible = true
            compare(panel.currentIndex, 0)
            tryCompare(panel, "currentIndex", 1, 2000)
            tryCompare(panel, "currentIndex", 2, 2000)
            tryCompare(panel, "currentIndex", 0, 2000)
        }

        function test_closeStopsAndReopenStartsAtFirst() {
            panel.visible = true
            tryCompare(panel, "currentIndex", 2, 3000)
            mouseClick(findChild(panel, "closeX"))
            verify(!panel.visible)
            var closedAt = panel.currentIndex
            wait(300)
            compare(panel.currentIndex, closedAt)
            panel.advanceIntervalMs = 60000
            panel.visible = true
            compare(panel.currentIndex, 0)
            var list = findChild(panel, "pictureList")
            tryCompare(list, "contentX", 0, 2000)
        }

        function test_swipeRestartsTheWait() {
            panel.advanceIntervalMs = 1000
            panel.visible = true
            var list = findChild(panel, "pictureList")
            wait(600)
            // A swipe to the left brings the next picture.
            mouseDrag(list, 600, 240, -400, 0)
            tryCompare(panel, "currentIndex", 1, 2000)
            tryCompare(list, "moving", false, 2000)
            // Without the restart the old wait would have run out by now.
            wait(600)
            compare(panel.currentIndex, 1)
            tryCompare(panel, "currentIndex", 2, 3000)
        }
    }
}
