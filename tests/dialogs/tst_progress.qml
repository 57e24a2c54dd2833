import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"

Item {
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    ProgressNotificationDialog {
        id: progress
        theText: "Menu update in progress..."
        visible: true
    }

    TestCase {
        name: "ProgressNotificationDialog"
        when: windowShown

        function init() {
            compare(warningLog.take(), "")
        }

        function cleanup() {
            compare(warningLog.take(), "")
        }

        // The dock's icons stay in sight: 100 pixels clear of the dock's side and of the
        // opposite one, wherever the dock lies.
        function test_box() {
            progress.dockAtBottom = true
            compare(progress.box.width, 800 - 100)
            compare(progress.box.height, 480 - 200)
            progress.dockAtBottom = false
            compare(progress.box.width, 800 - 200)
            compare(progress.box.height, 480 - 100)
            var bar = findChild(progress, "progressBar")
            compare(bar.width, 460)
            compare(bar.height, 36)
            compare(bar.border.width, 4)
        }

        // Bar 460 x 36 with a 4-pixel border: inner width 452.
        function test_fill_data() {
            return [
                { tag: "0", percent: 0, width: 36, text: "0%" },
                { tag: "50", percent: 50, width: 36 + (452 - 36) * 50 / 100, text: "50%" },
                { tag: "100", percent: 100, width: 452, text: "100%" },
                { tag: "12.6", percent: 12.6, width: 36 + (452 - 36) * 12.6 / 100, text: "13%" },
                { tag: "above 100", percent: 250, width: 452, text: "100%" },
                { tag: "below 0", percent: -20, width: 36, text: "0%" },
                { tag: "no size yet", percent: NaN, width: 36, text: "0%" },
                { tag: "infinite", percent: Infinity, width: 36, text: "0%" },
            ]
        }

        function test_fill(data) {
            progress.percentComplete = data.percent
            var fill = findChild(progress, "progressFill")
            fuzzyCompare(fill.width, data.width, 0.001)
            compare(fill.x, 4)
            compare(fill.height, 28)
            compare(findChild(progress, "percentText").text, data.text)
        }
    }
}
