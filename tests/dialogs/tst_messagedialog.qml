import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"

Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    // Whatever lies under a dialog: it must never see a touch while the dialog shows.
    MouseArea {
        id: underneath
        anchors.fill: parent
        property int clicks: 0
        onClicked: clicks++
    }

    MessageDialog {
        id: dialog
    }

    VscrollMessageDialog {
        id: scrollDialog
        title: "Platform Info"
        cwidth: 680
    }

    SignalSpy { id: closeSpy; target: dialog; signalName: "closeButtonPressed" }
    SignalSpy { id: scrollCloseSpy; target: scrollDialog; signalName: "closeButtonPressed" }
    SignalSpy { id: keySpy; target: vki; signalName: "aKeyWasPressed" }
    SignalSpy { id: silenceSpy; target: dialog; signalName: "disableAlarmButtonPressed" }

    TestCase {
        name: "MessageDialog"
        when: windowShown

        function init() {
            compare(warningLog.take(), "")
            dialog.showCloseButton = true
            dialog.showDisableAlarmButton = false
            dialog.theText = "<b>System Error</b><br>Something"
            dialog.visible = true
            closeSpy.clear()
            silenceSpy.clear()
            scrollCloseSpy.clear()
            keySpy.clear()
            underneath.clicks = 0
        }

        function cleanup() {
            dialog.visible = false
            scrollDialog.visible = false
            compare(warningLog.take(), "")
        }

        function test_closeHidesAndEmits() {
            var close = findChild(dialog, "closeButton")
            verify(close.visible)
            mouseClick(close)
            verify(!dialog.visible)
            compare(closeSpy.count, 1)
            compare(silenceSpy.count, 0)
            compare(underneath.clicks, 0)
            // This box does not click.
            compare(keySpy.count, 0)
        }

        function test_textIsRichText() {
            var text = findChild(dialog, "messageText")
            dialog.theText = "<b>A</b><br>B"
            compare(text.textFormat, Text.RichText)
            // The break is markup, not characters: two short lines.
            verify(text.contentHeight > 2 * 18)
            dialog.theText = "<b>A</b> B"
            verify(text.contentHeight < 2 * 18)
        }

        function test_coverSwallowsTouches() {
            mouseClick(root, 10, 10)
            mouseClick(root, 400, 240)
            compare(underneath.clicks, 0)
            verify(dialog.visible)
        }

        function test_withoutCloseButton() {
            dialog.showCloseButton = false
            var close = findChild(dialog, "closeButton")
            verify(!close.visible)
            mouseClick(close.parent, close.x + close.width / 2, close.y + close.height / 2)
            verify(dialog.visible)
            compare(closeSpy.count, 0)
        }

        function test_silenceHidesOnlyItself() {
            dialog.showDisableAlarmButton = true
            var silence = findChild(dialog, "disableAlarmButton")
            var close = findChild(dialog, "closeButton")
            verify(silence.visible)
            mouseClick(silence)
            compare(silenceSpy.count, 1)
            verify(!silence.visible)
            verify(dialog.visible)
            compare(closeSpy.count, 0)
            // The close button it covered now takes the next press.
            mouseClick(close)
            verify(!dialog.visible)
            compare(closeSpy.count, 1)
            compare(silenceSpy.count, 1)
        }

        function test_silenceReturnsWithTheNextShowing() {
            dialog.showDisableAlarmButton = true
            var silence = findChild(dialog, "disableAlarmButton")
            mouseClick(silence)
            verify(!silence.visible)
            dialog.visible = false
            dialog.visible = true
            verify(silence.visible)
        }

        function test_scrollingBoxClosesWithAClick() {
            dialog.visible = false
            var lines = []
            for (var i = 0; i < 40; ++i)
                lines.push("<b>Line</b> " + i)
            scrollDialog.theText = lines.join("<br>")
            scrollDialog.visible = true
            compare(scrollDialog.box.width, 680)
            var body = findChild(scrollDialog, "bodyFlickable")
            verify(body.contentHeight > body.height)
            mouseClick(findChild(scrollDialog, "closeButton"))
            verify(!scrollDialog.visible)
            compare(scrollCloseSpy.count, 1)
            compare(keySpy.count, 1)
        }

        function test_silenceHiddenByDefault() {
            verify(!findChild(dialog, "disableAlarmButton").visible)
        }
    }
}
