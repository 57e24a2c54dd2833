import QtQuick 2.15

// The common layout and behaviour of FieldEditInt, FieldEditStr and FieldEditTime: a label
// and an edit box whose text input works with the on-screen keyboards. A tap on the box
// starts editing (the screen shows a keyboard on callKeyboard()) or ends it.
Row {
    id: field

    property string label: "field/prop name"
    // Follows the label, e.g. the units of a number.
    property string labelSuffix: ""
    property int labelFieldWidth: 200
    property int labelFontSize: 18
    property bool labelFontBold: false
    property int labelHAlignment: Text.AlignRight
    property int inputFieldWidth: 200
    property int inputFieldHeight: 28
    property color fieldColor: "#c0c0c0"
    property int fieldFontSize: 16
    property bool fieldFontBold: false
    property int fieldHAlignment: TextInput.AlignRight
    property bool editable: true
    property string originalText: ""
    // Number editors report numbers, the others their text.
    property bool reportsNumbers: false
    property bool cursorOnlyWhileFocused: false
    property alias valueBox: input
    property alias fieldText: input.text
    // Set while Return ends the editing, which reports by itself.
    property bool ending: false

    signal callKeyboard()
    signal hideKeyboard()
    signal newValue(var value)
    signal restateValue(var value)
    // Return typed into an acceptable input, before newValue().
    signal returnAccepted()

    spacing: 10

    function reported(text) {
        return reportsNumbers ? Number(text) : text
    }

    // A text that was not acceptable goes back to what it was when editing began. It is
    // edited back rather than assigned, so that a binding of the screen's stays in place.
    function concludeEditing() {
        if (input.acceptableInput) {
            newValue(reported(input.text))
        } else {
            input.remove(0, input.length)
            input.insert(0, originalText)
            restateValue(reported(originalText))
        }
    }

    function tapped() {
        if (input.activeFocus) {
            input.focus = false
            input.deselect()
            hideKeyboard()
        } else {
            input.forceActiveFocus()
            input.selectAll()
            callKeyboard()
        }
        if (input.activeFocus)
            originalText = input.text
    }

    function returnPressed() {
        ending = true
        input.focus = false
        input.deselect()
        if (input.acceptableInput)
            returnAccepted()
        concludeEditing()
        hideKeyboard()
        ending = false
    }

    Text {
        id: labelText
        objectName: "fieldLabel"
        width: field.labelFieldWidth
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: field.labelHAlignment
        wrapMode: Text.Wrap
        font.pixelSize: field.labelFontSize
        font.bold: field.labelFontBold
        color: uiSkin.generalFontColor
        text: field.label + field.labelSuffix
    }

    Rectangle {
        id: box
        width: field.inputFieldWidth
        height: field.inputFieldHeight
        color: field.fieldColor

        TextInput {
            id: input
            objectName: "fieldInput"
            anchors.fill: parent
            anchors.margins: 2
            anchors.rightMargin: 8
            verticalAlignment: TextInput.AlignVCenter
            horizontalAlignment: field.fieldHAlignment
            font.pixelSize: field.fieldFontSize
            font.bold: field.fieldFontBold
            color: uiSkin.generalFontColor
            readOnly: !field.editable
            // Editing starts and ends only through the taps on the box.
            activeFocusOnPress: false
            clip: true
            cursorDelegate: Rectangle {
                width: 2
                color: "black"
                opacity: 0.6
                visible: !field.cursorOnlyWhileFocused || input.activeFocus
            }
            Keys.onReturnPressed: field.returnPressed()
            Keys.onEnterPressed: field.returnPressed()
            onActiveFocusChanged: {
                if (activeFocus)
                    field.originalText = text
                else if (!field.ending)
                    field.concludeEditing()
            }
        }

        MouseArea2 {
            anchors.fill: parent
            enabled: field.editable
            onClicked: field.tapped()
        }
    }
}
