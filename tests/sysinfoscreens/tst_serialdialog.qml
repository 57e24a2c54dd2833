import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"
import "qrc:/qml/settings"

// The serial, model and store number dialog: which fields take the keyboard, what
// accept hands on, and that each showing starts from the numbers it was given.
Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    // The main screen's keyboard, as far as the dialog drives it.
    Item {
        id: alphakb
        visible: false
        property int kbmode: 1
    }

    SerialModelNumbersDialog {
        id: dialog
        anchors.fill: parent
    }

    SignalSpy {
        id: acceptedSpy
        target: dialog
        signalName: "accepted"
    }

    TestCase {
        name: "SerialModelNumbersDialog"
        when: windowShown

        function frame(name) {
            var found = findChild(dialog, name)
            verify(found !== null, name)
            return found
        }

        function input(name) {
            return findChild(frame(name), "input")
        }

        function tapField(name) {
            mouseClick(frame(name))
        }

        function open(allow) {
            dialog.serialNumber = "SN-1"
            dialog.modelNumber = "MD-1"
            dialog.storeNumber = "N.A."
            dialog.allowSerialModelEditing = allow
            dialog.visible = true
        }

        function typeText(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function init() {
            uiSkin.dialogBackgroundColor = "white"
            acceptedSpy.clear()
            alphakb.visible = false
            alphakb.kbmode = 1
        }

        function cleanup() {
            dialog.visible = false
        }

        function test_editingRules_data() {
            return [
                { tag: "serial, editing allowed", allow: true, field: "serialField", edits: true },
                { tag: "model, editing allowed", allow: true, field: "modelField", edits: true },
                { tag: "store, editing allowed", allow: true, field: "storeField", edits: true },
                { tag: "serial, store only", allow: false, field: "serialField", edits: false },
                { tag: "model, store only", allow: false, field: "modelField", edits: false },
                { tag: "store, store only", allow: false, field: "storeField", edits: true },
            ]
        }

        function test_editingRules(data) {
            open(data.allow)
            var field = input(data.field)
            compare(Qt.colorEqual(frame(data.field).border.color, data.edits ? "black" : "#606060"),
                    true)
            compare(field.font.italic, !data.edits)
            tapField(data.field)
            compare(alphakb.visible, data.edits)
            compare(field.activeFocus, data.edits)
            if (data.edits) {
                compare(alphakb.kbmode, 0)
                compare(field.selectedText, field.text)
            }
            typeText("Q")
            compare(field.text === "Q", data.edits)
        }

        function test_acceptHandsOnTheTypedNumbers() {
            open(true)
            tapField("serialField")
            typeText("X9")
            tapField("storeField")
            // Only the tapped field keeps its cursor and selection.
            compare(input("serialField").cursorVisible, false)
            compare(input("serialField").selectedText, "")
            verify(input("storeField").cursorVisible)
            typeText("0042")
            keyClick(Qt.Key_Return)
            verify(!alphakb.visible)
            verify(dialog.visible)
            mouseClick(findChild(dialog, "acceptButton"))
            compare(acceptedSpy.count, 1)
            compare(Array.prototype.slice.call(acceptedSpy.signalArguments[0]), ["X9", "MD-1", "0042"])
            verify(!dialog.visible)
            verify(!dialog.allowSerialModelEditing)
        }

        function test_storeOnlyAcceptKeepsSerialAndModel() {
            open(false)
            tapField("storeField")
            typeText("17")
            mouseClick(findChild(dialog, "acceptButton"))
            compare(Array.prototype.slice.call(acceptedSpy.signalArguments[0]), ["SN-1", "MD-1", "17"])
        }

        function test_cancelDropsTheEdits() {
            open(true)
            tapField("serialField")
            typeText("WRONG")
            mouseClick(findChild(dialog, "cancelButton"))
            compare(acceptedSpy.count, 0)
            verify(!dialog.visible)
            verify(!dialog.allowSerialModelEditing)
            verify(!alphakb.visible)
            // Shown again with the same numbers: the typed text is gone.
            open(true)
            compare(input("serialField").text, "SN-1")
            compare(input("modelField").text, "MD-1")
            compare(input("storeField").text, "N.A.")
        }

        function test_coverSwallowsTaps() {
            open(true)
            mouseClick(dialog, 10, 10)
            verify(dialog.visible)
            compare(acceptedSpy.count, 0)
        }

        function test_hidingHidesTheKeyboard() {
            open(true)
            tapField("modelField")
            verify(alphakb.visible)
            dialog.visible = false
            verify(!alphakb.visible)
            verify(!dialog.allowSerialModelEditing)
        }

        // The store keeps at most 64 characters of a number.
        function test_numbersAreLimitedToWhatTheStoreKeeps() {
            open(true)
            tapField("serialField")
            typeText("12345678901234567890123456789012345678901234567890123456789012345678")
            compare(input("serialField").text,
                    "1234567890123456789012345678901234567890123456789012345678901234")
        }

        function test_fieldColour_data() {
            return [
                { tag: "light dialog", background: "white", factor: 1.1 },
                { tag: "dark dialog", background: "#202840", factor: 0.7 },
            ]
        }

        function test_fieldColour(data) {
            uiSkin.dialogBackgroundColor = data.background
            verify(Qt.colorEqual(frame("serialField").color,
                                 Qt.darker(data.background, data.factor)))
        }
    }
}
