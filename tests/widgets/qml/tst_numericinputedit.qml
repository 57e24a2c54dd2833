import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"

Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    Component {
        id: entryComponent
        NumericInputEdit {}
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    // Spies on the long-lived key injector stay for the whole file.
    SignalSpy { id: clicks; target: vki; signalName: "aKeyWasPressed" }

    Component {
        id: twoDigitValidator
        IntValidator { bottom: 10; top: 99 }
    }

    TestCase {
        name: "NumericInputEdit"
        when: windowShown

        property var entry
        property var accepted

        function makeEntry(properties) {
            entry = createTemporaryObject(entryComponent, root, properties)
            accepted = createTemporaryObject(spyComponent, root,
                                             { target: entry, signalName: "accepted" })
            tryVerify(function() { return display().activeFocus })
        }

        function display() {
            return findChild(entry, "inputDisplay")
        }

        // Presses the keypad keys named by the characters of `keys` ("C" is the clear key)
        // and waits for the posted key events to arrive.
        function press(keys) {
            for (var i = 0; i < keys.length; ++i) {
                var name = keys[i] === "C" ? "clearKey" : "digitKey" + keys[i]
                var key = findChild(entry, name)
                verify(key !== null, name)
                verify(key.visible, name + " visible")
                mouseClick(key)
            }
            wait(0)
        }

        function type(key) {
            vki.generateKeyInput(key, 0)
            wait(0)
        }

        function test_timeEntry_data() {
            return [
                { tag: "1,2,3,0", keys: "1230", text: "00:12:30" },
                { tag: "one digit", keys: "7", text: "00:00:07" },
                { tag: "two digits", keys: "45", text: "00:00:45" },
                { tag: "six digits", keys: "123456", text: "12:34:56" },
                { tag: "C clears", keys: "123C", text: "00:00:00" },
                { tag: "C then digits start again", keys: "123C9", text: "00:00:09" },
                { tag: "seventh digit resets", keys: "1234567", text: "00:00:00" },
                { tag: "eighth digit starts again", keys: "12345678", text: "00:00:08" }
            ]
        }

        function test_timeEntry(data) {
            makeEntry({ inputTime_validation: true, input_text: "00:00:00" })
            press(data.keys)
            compare(entry.input_text, data.text)
            compare(accepted.count, 0)
        }

        function test_timeEntrySwallowsSignAndPeriod_data() {
            return [ { tag: "minus", key: "-" }, { tag: "period", key: "." }, { tag: "d", key: "d" } ]
        }

        function test_timeEntrySwallowsSignAndPeriod(data) {
            makeEntry({ inputTime_validation: true, input_text: "00:00:00" })
            press("12")
            type(data.key)
            press("3")
            compare(entry.input_text, "00:01:23")
            verify(!findChild(entry, "signKey").visible)
            verify(!findChild(entry, "decimalKey").visible)
        }

        function test_timeEntryReturn_data() {
            return [
                { tag: "typed", start: "00:00:00", keys: "123", text: "00:01:23" },
                { tag: "short fields from outside", start: "1:2:3", keys: "", text: "01:02:03" },
                { tag: "missing fields", start: "7", keys: "", text: "07:00:00" }
            ]
        }

        function test_timeEntryReturn(data) {
            makeEntry({ inputTime_validation: true, input_text: data.start })
            press(data.keys)
            type("_return")
            compare(entry.input_text, data.text)
            compare(accepted.count, 1)
            // The buffer was emptied: the next digit starts a new time.
            press("4")
            compare(entry.input_text, "00:00:04")
        }

        function test_numberEntry_data() {
            return [
                { tag: "0 onto 0 stays", start: "0", started: true, keys: "0", text: "0" },
                { tag: "5 onto 0 replaces", start: "0", started: true, keys: "5", text: "5" },
                { tag: "0 0 5", start: "0", started: true, keys: "005", text: "5" },
                { tag: "first digit replaces the text", start: "185", started: false, keys: "4", text: "4" },
                { tag: "then digits append", start: "185", started: false, keys: "42", text: "42" },
                { tag: "zero after a digit", start: "185", started: false, keys: "50", text: "50" },
                { tag: "C gives the clear text", start: "185", started: false, keys: "42C", text: "0" },
                { tag: "after C a 0 stays single", start: "185", started: false, keys: "42C00", text: "0" }
            ]
        }

        function test_numberEntry(data) {
            makeEntry({ input_text: data.start, edit_started: data.started })
            press(data.keys)
            compare(entry.input_text, data.text)
            compare(display().displayText, data.text)
        }

        function test_clearResetsStart() {
            makeEntry({ input_text: "0", edit_started: false })
            press("42")
            verify(entry.edit_started)
            press("C")
            verify(!entry.edit_started)
            compare(entry.input_text, "0")
        }

        function test_pinEntry() {
            makeEntry({ input_text: "Enter code", edit_started: false, passwordInput: true })
            compare(display().displayText, "Enter code")
            press("0")
            compare(entry.input_text, "0")
            press("5")
            compare(entry.input_text, "05")
            var dot = display().passwordCharacter
            compare(display().displayText, dot + dot)
            verify(dot !== "0" && dot !== "5")
            press("C")
            compare(display().displayText, "0")
        }

        function test_pinEntryShowsMessagesFromOutside() {
            makeEntry({ input_text: "Enter code", edit_started: false, passwordInput: true })
            press("1234")
            verify(display().displayText !== "1234")
            // A refused code: the screen puts its message in, editing may still be marked
            // as started.
            entry.input_text = "ERROR"
            compare(display().displayText, "ERROR")
            entry.edit_started = false
            press("9")
            compare(entry.input_text, "9")
            verify(display().displayText !== "9")
        }

        function test_acceptFollowsValidator_data() {
            return [
                { tag: "refused", keys: "5", acceptable: false },
                { tag: "accepted", keys: "55", acceptable: true }
            ]
        }

        function test_acceptFollowsValidator(data) {
            makeEntry({ input_text: "", edit_started: false })
            entry.input_validator = createTemporaryObject(twoDigitValidator, root)
            press(data.keys)
            compare(display().acceptableInput, data.acceptable)
            compare(Qt.colorEqual(display().color, "black"), data.acceptable)
            compare(Qt.colorEqual(display().color, "red"), !data.acceptable)
            clicks.clear()
            mouseClick(findChild(entry, "acceptButton"))
            compare(clicks.count, 1)
            compare(accepted.count, data.acceptable ? 1 : 0)
            type("_return")
            compare(accepted.count, data.acceptable ? 2 : 0)
        }

        function test_cancel() {
            makeEntry({ input_text: "12", edit_started: true })
            var cancelled = createTemporaryObject(spyComponent, root,
                                                  { target: entry, signalName: "cancelled" })
            mouseClick(findChild(entry, "cancelButton"))
            compare(cancelled.count, 1)
            compare(accepted.count, 0)
            compare(entry.input_text, "12")
        }

        function test_formatKey_data() {
            return [
                { tag: "AM", start: 0, label: "AM", after: 1, afterLabel: "PM" },
                { tag: "PM", start: 1, label: "PM", after: 0, afterLabel: "AM" },
                { tag: "24h", start: 2, label: "24h", after: 2, afterLabel: "24h" }
            ]
        }

        function test_formatKey(data) {
            makeEntry({ inputTime_validation: true, input_text: "00:00:00", ampm24hr: data.start })
            var key = findChild(entry, "formatKey")
            verify(key.visible)
            verify(!findChild(entry, "blankKey").visible)
            compare(key.label, data.label)
            mouseClick(key)
            wait(0)
            compare(entry.ampm24hr, data.after)
            compare(key.label, data.afterLabel)
            compare(entry.input_text, "00:00:00")
        }

        function test_keyRowByMode_data() {
            return [
                { tag: "number", time: false, sign: true, decimal: false, shown: ["signKey"] },
                { tag: "number with decimals", time: false, sign: true, decimal: true,
                  shown: ["signKey", "decimalKey"] },
                { tag: "no sign", time: false, sign: false, decimal: false, shown: ["blankKey"] },
                { tag: "time", time: true, sign: true, decimal: true, shown: ["formatKey"] }
            ]
        }

        function test_keyRowByMode(data) {
            makeEntry({ inputTime_validation: data.time, sign_enabled: data.sign,
                        decimal_enabled: data.decimal })
            var all = ["signKey", "decimalKey", "formatKey", "blankKey"]
            for (var i = 0; i < all.length; ++i)
                compare(findChild(entry, all[i]).visible, data.shown.indexOf(all[i]) >= 0, all[i])
        }

        function test_inputErrorFlash() {
            makeEntry({ input_text: "1" })
            entry.notifyInputError()
            verify(entry.errorFlashCount > 0)
            tryCompare(entry, "errorFlashCount", 0, 2000)
        }
    }
}
