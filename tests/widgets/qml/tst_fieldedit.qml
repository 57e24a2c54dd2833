import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"

Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    Component { id: intComponent; FieldEditInt {} }
    Component { id: strComponent; FieldEditStr {} }
    Component { id: timeComponent; FieldEditTime {} }
    Component { id: spyComponent; SignalSpy {} }

    // Somewhere else for the focus to go.
    TextInput {
        id: elsewhere
        y: 400
        width: 100
        height: 30
    }

    TestCase {
        name: "FieldEdit"
        when: windowShown

        property var field
        property var spies

        function makeField(component, properties) {
            field = createTemporaryObject(component, root, properties)
            spies = {}
            var names = ["callKeyboard", "hideKeyboard", "newValue", "restateValue"]
            for (var i = 0; i < names.length; ++i)
                spies[names[i]] = createTemporaryObject(spyComponent, root,
                                                        { target: field, signalName: names[i] })
            return field
        }

        function input() {
            return findChild(field, "fieldInput")
        }

        function tapBox() {
            mouseClick(input())
        }

        function type(keys) {
            for (var i = 0; i < keys.length; ++i)
                vki.generateKeyInput(keys[i], 0)
            wait(0)
        }

        function pressReturn() {
            vki.generateKeyInput("_return", 0)
            wait(0)
        }

        function startEditing() {
            tapBox()
            verify(input().activeFocus)
            compare(spies.callKeyboard.count, 1)
            compare(input().selectedText, input().text)
        }

        function test_intLeavingWithRefusedText_data() {
            return [
                { tag: "tap on the box", byTap: true },
                { tag: "focus taken elsewhere", byTap: false }
            ]
        }

        function test_intLeavingWithRefusedText(data) {
            makeField(intComponent, { minVal: 90, maxVal: 225, value: 185 })
            compare(input().text, "185")
            startEditing()
            compare(field.originalText, "185")
            type("30")
            compare(input().text, "30")
            if (data.byTap)
                tapBox()
            else
                elsewhere.forceActiveFocus()
            verify(!input().activeFocus)
            compare(spies.newValue.count, 0)
            compare(spies.restateValue.count, 1)
            compare(spies.restateValue.signalArguments[0][0], 185)
            compare(spies.hideKeyboard.count, data.byTap ? 1 : 0)
            compare(field.value, 185)
            compare(input().text, "185")
            // The field still follows its value.
            field.value = 150
            compare(input().text, "150")
        }

        function test_intReturn() {
            makeField(intComponent, { minVal: 90, maxVal: 225, value: 185 })
            startEditing()
            type("200")
            pressReturn()
            verify(!input().activeFocus)
            compare(input().selectedText, "")
            compare(spies.newValue.count, 1)
            compare(spies.newValue.signalArguments[0][0], 200)
            compare(spies.restateValue.count, 0)
            compare(spies.hideKeyboard.count, 1)
            compare(field.value, 200)
        }

        function test_intLeavingWithGoodText() {
            makeField(intComponent, { minVal: 90, maxVal: 225, value: 185 })
            startEditing()
            type("99")
            elsewhere.forceActiveFocus()
            compare(spies.newValue.count, 1)
            compare(spies.newValue.signalArguments[0][0], 99)
            compare(spies.restateValue.count, 0)
            // Only Return stores the text; the screen decides on newValue.
            compare(field.value, 185)
        }

        function test_intReturnWithRefusedText() {
            makeField(intComponent, { minVal: 90, maxVal: 225, value: 185 })
            startEditing()
            type("30")
            pressReturn()
            verify(!input().activeFocus)
            compare(spies.newValue.count, 0)
            compare(spies.restateValue.count, 1)
            compare(spies.hideKeyboard.count, 1)
            compare(field.value, 185)
            compare(input().text, "185")
        }

        function test_intPrecision() {
            makeField(intComponent, { minVal: 0.04, maxVal: 9.96, precision: 1, value: 2.25 })
            compare(input().text, "2.3")
            compare(input().validator.bottom, 0)
            compare(input().validator.top, 10)
            startEditing()
            type("7.5")
            pressReturn()
            compare(field.value, 7.5)
            compare(spies.newValue.signalArguments[0][0], 7.5)
        }

        function test_units_data() {
            return [
                { tag: "T f", units: "T", tscale: "f", text: "Temp (\u00b0F)" },
                { tag: "T k", units: "T", tscale: "k", text: "Temp (\u00b0K)" },
                { tag: "T c", units: "T", tscale: "c", text: "Temp (\u00b0C)" },
                { tag: "T other", units: "T", tscale: "x", text: "Temp (\u00b0C)" },
                { tag: "dT f", units: "dT", tscale: "f", text: "Temp (\u0394F)" },
                { tag: "dT k", units: "dT", tscale: "k", text: "Temp (\u0394K)" },
                { tag: "dT other", units: "dT", tscale: "", text: "Temp (\u0394C)" },
                { tag: "percent", units: "%", tscale: "f", text: "Temp (%)" },
                { tag: "none", units: "", tscale: "f", text: "Temp" }
            ]
        }

        function test_units(data) {
            makeField(intComponent, { label: "Temp", units: data.units, tscale: data.tscale })
            compare(findChild(field, "fieldLabel").text, data.text)
        }

        function test_strMaxLength() {
            makeField(strComponent, { maxLength: 5, value: "ab" })
            startEditing()
            type("abcdefg")
            compare(input().text, "abcde")
            pressReturn()
            compare(spies.newValue.count, 1)
            compare(spies.newValue.signalArguments[0][0], "abcde")
            compare(field.value, "abcde")
        }

        function test_timeMask_data() {
            return [
                { tag: "complete", keys: "123456", text: "12:34:56", acceptable: true },
                { tag: "letters refused", keys: "1a2b3456", text: "12:34:56", acceptable: true },
                { tag: "incomplete", keys: "12", text: "12::", acceptable: false }
            ]
        }

        function test_timeMask(data) {
            makeField(timeComponent, { value: "08:00:00" })
            startEditing()
            type(data.keys)
            compare(input().text, data.text)
            compare(input().acceptableInput, data.acceptable)
            elsewhere.forceActiveFocus()
            if (data.acceptable) {
                compare(spies.newValue.signalArguments[0][0], data.text)
            } else {
                compare(spies.restateValue.signalArguments[0][0], "08:00:00")
                compare(field.value, "08:00:00")
            }
        }

        function test_notEditable_data() {
            return [
                { tag: "int", component: intComponent },
                { tag: "str", component: strComponent },
                { tag: "time", component: timeComponent }
            ]
        }

        function test_notEditable(data) {
            makeField(data.component, { editable: false })
            tapBox()
            verify(!input().activeFocus)
            compare(spies.callKeyboard.count, 0)
            verify(input().readOnly)
        }

        function test_layout() {
            makeField(strComponent, { label: "Name" })
            compare(field.spacing, 10)
            compare(findChild(field, "fieldLabel").width, 200)
            compare(input().parent.width, 200)
            compare(input().parent.height, 28)
            verify(Qt.colorEqual(input().parent.color, "#c0c0c0"))
        }
    }
}
