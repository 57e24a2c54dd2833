import QtQuick 2.15
import QtTest 1.15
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

    BusyWaitIndicator {
        id: bwi
        stepIntervalMs: 10
    }

    TestCase {
        name: "BusyWaitIndicator"
        when: windowShown

        function init() {
            compare(warningLog.take(), "")
        }

        function cleanup() {
            bwi.stop()
            compare(warningLog.take(), "")
        }

        function test_startShowsThenHides() {
            bwi.start(200)
            verify(bwi.visible)
            compare(bwi.z, 30000)
            mouseClick(root, 400, 240)
            compare(underneath.clicks, 0)
            tryCompare(bwi, "visible", false, 2000)
        }

        function test_stopHidesAtOnce() {
            bwi.start(60000)
            verify(bwi.visible)
            bwi.stop()
            verify(!bwi.visible)
        }

        function test_greyBarMovesOn() {
            bwi.start(60000)
            var seen = {}
            for (var i = 0; i < 200 && Object.keys(seen).length < 10; ++i) {
                seen[bwi.activeBar] = true
                wait(5)
            }
            compare(Object.keys(seen).length, 10)
        }

        function test_restartExtendsTheTime() {
            bwi.start(150)
            wait(100)
            bwi.start(400)
            wait(150)
            verify(bwi.visible)
            tryCompare(bwi, "visible", false, 2000)
        }
    }
}
