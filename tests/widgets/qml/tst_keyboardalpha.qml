import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"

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

    KeyboardAlphaPanel {
        id: panel
        visible: true
    }

    SignalSpy { id: clicks; target: vki; signalName: "aKeyWasPressed" }
    SignalSpy { id: returned; target: typed; signalName: "accepted" }

    TestCase {
        name: "KeyboardAlpha"
        when: windowShown

        property var keyboard: panel.keyboard

        function init() {
            panel.visible = false
            panel.visible = true
            keyboard.shiftWindowMs = 400
            typed.text = ""
            typed.forceActiveFocus()
            clicks.clear()
            returned.clear()
        }

        function key(name) {
            var found = findChild(keyboard, name)
            verify(found !== null, name)
            return found
        }

        function tap(name) {
            mouseClick(key(name))
            wait(0)
        }

        function tapRow(row) {
            var count = row === 0 ? 10 : 9
            for (var i = 0; i < count; ++i)
                mouseClick(key("charKey" + row + "_" + i))
            wait(0)
        }

        function test_objectName() {
            compare(keyboard.objectName, "KeyboardAlpha")
        }

        function test_rows_data() {
            return [
                { tag: "letters lower 1", mode: 0, keyCase: 1, row: 0, text: "qwertyuiop" },
                { tag: "letters lower 2", mode: 0, keyCase: 1, row: 1, text: "asdfghjkl" },
                { tag: "letters lower 3", mode: 0, keyCase: 1, row: 2, text: "zxcvbnm,." },
                { tag: "letters upper 1", mode: 0, keyCase: 3, row: 0, text: "QWERTYUIOP" },
                { tag: "letters upper 2", mode: 0, keyCase: 3, row: 1, text: "ASDFGHJKL" },
                { tag: "letters upper 3", mode: 0, keyCase: 3, row: 2, text: "ZXCVBNM<>" },
                { tag: "numbers lower 1", mode: 1, keyCase: 1, row: 0, text: "1234567890" },
                { tag: "numbers lower 2", mode: 1, keyCase: 1, row: 1, text: "[]_/`-=;'" },
                { tag: "numbers lower 3", mode: 1, keyCase: 1, row: 2, text: "!@()\\,." },
                { tag: "numbers upper 1", mode: 1, keyCase: 3, row: 0, text: "!@#$%^&*()" },
                { tag: "numbers upper 2", mode: 1, keyCase: 3, row: 1, text: "{}-?~_+:\"" },
                { tag: "numbers upper 3", mode: 1, keyCase: 3, row: 2, text: "|'." }
            ]
        }

        function test_rows(data) {
            keyboard.keyboard_mode = data.mode
            keyboard.keyboard_case = data.keyCase
            tapRow(data.row)
            compare(typed.text, data.text)
            compare(clicks.count, data.row === 0 ? 10 : 9)
            compare(keyboard.keyboard_case, data.keyCase)
        }

        function test_labels_data() {
            return [
                { tag: "letter", mode: 0, keyCase: 1, name: "charKey0_0", label: "q" },
                { tag: "capital", mode: 0, keyCase: 2, name: "charKey0_0", label: "Q" },
                { tag: "upper comma shows a comma", mode: 1, keyCase: 3, name: "charKey2_7", label: "," },
                { tag: "blank", mode: 1, keyCase: 1, name: "charKey2_5", label: "" },
                { tag: "none", mode: 1, keyCase: 3, name: "charKey2_0", label: "" }
            ]
        }

        function test_labels(data) {
            keyboard.keyboard_mode = data.mode
            keyboard.keyboard_case = data.keyCase
            compare(key(data.name).label, data.label)
        }

        function test_emptyKeysClickOnly_data() {
            return [
                { tag: "blank lower", keyCase: 1, name: "charKey2_5" },
                { tag: "blank lower 2", keyCase: 1, name: "charKey2_6" },
                { tag: "none upper", keyCase: 3, name: "charKey2_0" },
                { tag: "blank upper", keyCase: 3, name: "charKey2_6" }
            ]
        }

        function test_emptyKeysClickOnly(data) {
            keyboard.keyboard_mode = 1
            keyboard.keyboard_case = data.keyCase
            typed.text = "ab"
            tap(data.name)
            compare(typed.text, "ab")
            compare(clicks.count, 1)
        }

        function test_editingKeys() {
            tap("charKey1_0")
            tap("charKey2_4")
            compare(typed.text, "ab")
            tap("leftKey")
            tap("charKey2_2")
            compare(typed.text, "acb")
            tap("rightKey")
            tap("spaceKey")
            compare(typed.text, "acb ")
            tap("backspaceKey")
            tap("backspaceKey")
            compare(typed.text, "ac")
            tap("returnKey")
            compare(returned.count, 1)
            compare(clicks.count, 9)
        }

        function test_shiftForOneKey() {
            tap("shiftKey")
            compare(keyboard.keyboard_case, 2)
            compare(clicks.count, 0)
            compare(key("charKey0_0").label, "Q")
            tap("charKey0_0")
            compare(keyboard.keyboard_case, 1)
            tap("charKey0_1")
            compare(typed.text, "Qw")
        }

        function test_shiftTwiceLocksCapitals() {
            keyboard.shiftWindowMs = 5000
            tap("shiftKey")
            tap("shiftKey")
            compare(keyboard.keyboard_case, 3)
            tap("charKey0_0")
            tap("charKey0_1")
            compare(typed.text, "QW")
            compare(keyboard.keyboard_case, 3)
            // Caps lock goes back to lower case, however quick the next press is.
            tap("shiftKey")
            compare(keyboard.keyboard_case, 1)
            tap("charKey0_2")
            compare(typed.text, "QWe")
        }

        // Waits until the shift window is over.
        function waitShiftWindow() {
            tryCompare(findChild(keyboard, "shiftWindow"), "running", false)
        }

        function test_shiftTwiceSlowly() {
            keyboard.shiftWindowMs = 30
            tap("shiftKey")
            compare(keyboard.keyboard_case, 2)
            waitShiftWindow()
            tap("shiftKey")
            compare(keyboard.keyboard_case, 1)
            waitShiftWindow()
            tap("shiftKey")
            compare(keyboard.keyboard_case, 2)
        }

        function test_capsLockToLowerSlowly() {
            keyboard.keyboard_case = 3
            keyboard.shiftWindowMs = 30
            tap("shiftKey")
            compare(keyboard.keyboard_case, 1)
        }

        function test_modeKey() {
            tap("modeKey")
            compare(keyboard.keyboard_mode, 1)
            compare(panel.kbmode, 1)
            compare(clicks.count, 1)
            tap("charKey0_0")
            compare(typed.text, "1")
            tap("modeKey")
            compare(keyboard.keyboard_mode, 0)
            compare(typed.text, "1")
        }

        function test_showingResetsTheKeyboard() {
            keyboard.keyboard_mode = 1
            keyboard.keyboard_case = 3
            panel.visible = false
            panel.visible = true
            compare(keyboard.keyboard_mode, 0)
            compare(keyboard.keyboard_case, 1)
        }

        function test_shiftImage_data() {
            return [
                { tag: "lower", keyCase: 1, image: "shiftKey_symbol.png" },
                { tag: "upper", keyCase: 2, image: "shiftKey_symbol_shifted.png" },
                { tag: "caps lock", keyCase: 3, image: "shiftKey_symbol_capslock.png" }
            ]
        }

        function test_shiftImage(data) {
            keyboard.keyboard_case = data.keyCase
            var shift = key("shiftKey")
            var source = String(shift.children[shift.children.length - 1].source)
            verify(source.endsWith("images/keyboard/" + data.image), source)
        }

        function test_geometry() {
            compare(keyboard.width, 10 * 50 + 9 * 4)
            compare(keyboard.height, 4 * 48 + 3 * 4)
            compare(key("spaceKey").width, 5 * 50 + 4 * 4)
            compare(key("returnKey").height, 2 * 48 + 4)
            compare(panel.width, 800)
            compare(panel.height, 480)
        }

        function test_portrait() {
            cabinetManager.orientationPortrait = true
            compare(panel.width, 480)
            compare(panel.height, 800)
            compare(keyboard.keyWidth, 44)
            var centre = keyboard.mapToItem(panel, keyboard.width / 2, 0).x
            compare(centre, 240)
            cabinetManager.orientationPortrait = false
            compare(keyboard.keyWidth, 50)
        }
    }
}
