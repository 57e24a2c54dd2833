import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"
import "qrc:/qml/widgets/TextUtil.js" as TextUtil

Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    TextInput {
        id: typed
        width: 200
        height: 30
    }

    Component { id: spyComponent; SignalSpy {} }
    // Spies on the long-lived key injector stay for the whole file.
    SignalSpy { id: clicks; target: vki; signalName: "aKeyWasPressed" }
    SignalSpy { id: returned; target: typed; signalName: "accepted" }
    Component { id: buttonComponent; NumericKeyboardButton { x: 300; y: 10 } }
    Component { id: keypadComponent; NumericKeypad { x: 300; y: 10 } }
    Component { id: panelComponent; NumericInputPanel {} }

    TestCase {
        name: "Keys"
        when: windowShown

        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, root, { target: target, signalName: signalName })
        }

        function init() {
            typed.text = ""
            typed.forceActiveFocus()
        }

        function test_button_data() {
            return [
                { tag: "with a code", keycode: "7", report: true, text: "7", clicks: 1 },
                { tag: "without a code", keycode: "", report: true, text: "", clicks: 1 },
                { tag: "not reporting", keycode: "7", report: false, text: "", clicks: 0 }
            ]
        }

        function test_button(data) {
            var button = createTemporaryObject(buttonComponent, root,
                                               { keycode: data.keycode, reportVki: data.report })
            clicks.clear()
            var clicked = spy(button, "clicked")
            mouseClick(button)
            wait(0)
            compare(typed.text, data.text)
            compare(clicks.count, data.clicks)
            compare(clicked.count, 1)
        }

        function test_buttonLook() {
            var button = createTemporaryObject(buttonComponent, root, { label: "W" })
            compare(button.width, 81)
            compare(button.height, 64)
            mousePress(button)
            verify(button.pressed)
            mouseRelease(button)
            verify(!button.pressed)
            button.autoWidth = true
            verify(button.width < 81)
            button.enabled = false
            compare(button.opacity, 0.5)
        }

        function test_buttonMarginExtension() {
            var button = createTemporaryObject(buttonComponent, root, { marginExtension: 2 })
            var clicked = spy(button, "clicked")
            mouseClick(button, -1, -1)
            compare(clicked.count, 1)
            mouseClick(button, -4, -4)
            compare(clicked.count, 1)
        }

        function test_keypad_data() {
            return [
                { tag: "digit", name: "digitKey4", text: "124", hidden: false, returned: 0, clicks: 1 },
                { tag: "C", name: "clearKey", text: "1", hidden: false, returned: 0, clicks: 1 },
                { tag: "return", name: "returnKey", text: "12", hidden: true, returned: 1, clicks: 1 },
                { tag: "cancel", name: "cancelKey", text: "12", hidden: true, returned: 0, clicks: 0 }
            ]
        }

        function test_keypad(data) {
            typed.text = "12"
            var keypad = createTemporaryObject(keypadComponent, root)
            clicks.clear()
            returned.clear()
            mouseClick(findChild(keypad, data.name))
            wait(0)
            compare(typed.text, data.text)
            compare(keypad.visible, !data.hidden)
            compare(returned.count, data.returned)
            compare(clicks.count, data.clicks)
        }

        function test_keypadSignKeys() {
            var keypad = createTemporaryObject(keypadComponent, root)
            verify(findChild(keypad, "signKey").visible)
            verify(!findChild(keypad, "decimalKey").visible)
            keypad.sign_enabled = false
            keypad.decimal_enabled = true
            verify(!findChild(keypad, "signKey").visible)
            verify(findChild(keypad, "decimalKey").visible)
        }

        function test_inputPanel() {
            var panel = createTemporaryObject(panelComponent, root)
            var order = []
            panel.acceptVal.connect(function() { order.push("acceptVal") })
            panel.accepted.connect(function() { order.push("accepted") })
            var cancelled = spy(panel, "cancelled")
            panel.input_text = "Enter code"
            panel.edit_started = false
            panel.passwordInput = true
            panel.signEnabled = false
            panel.visible = true
            var edit = findChild(panel, "numericInputEdit")
            tryVerify(function() { return findChild(edit, "inputDisplay").activeFocus })
            verify(!findChild(edit, "signKey").visible)
            mouseClick(findChild(edit, "digitKey0"))
            mouseClick(findChild(edit, "digitKey7"))
            wait(0)
            compare(panel.input_text, "07")
            mouseClick(findChild(edit, "acceptButton"))
            compare(order, ["acceptVal", "accepted"])
            mouseClick(findChild(edit, "cancelButton"))
            compare(cancelled.count, 1)
        }

        function test_escapeHtml_data() {
            return [
                { tag: "markup", input: "<b>Fries</b>", output: "&lt;b&gt;Fries&lt;/b&gt;" },
                { tag: "ampersand first", input: "&lt;", output: "&amp;lt;" },
                { tag: "quotes", input: "a\"b'c", output: "a&quot;b&#39;c" },
                { tag: "plain", input: "Nuggets 10", output: "Nuggets 10" },
                { tag: "number", input: 42, output: "42" },
                { tag: "null", input: null, output: "" },
                { tag: "undefined", input: undefined, output: "" }
            ]
        }

        function test_escapeHtml(data) {
            compare(TextUtil.escapeHtml(data.input), data.output)
        }
    }
}
