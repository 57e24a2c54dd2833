import QtQuick 2.15
import "../widgets"

// One of the dialog's number fields; a tap asks for the keyboard, Return puts it away.
Rectangle {
    id: frame
    property alias input: input
    property alias text: input.text
    property bool editable: true
    property color fieldColor: "white"
    property int maxLength: 32767
    signal editRequested(var field)
    signal finished()
    width: 340
    height: 35
    color: fieldColor
    border.width: 2
    border.color: editable ? "black" : "#606060"

    TextInput {
        id: input
        objectName: "input"
        anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        font.pixelSize: 20
        font.italic: !frame.editable
        color: frame.editable ? uiSkin.generalFontColor : "#808080"
        readOnly: !frame.editable
        activeFocusOnPress: false
        maximumLength: frame.maxLength
        cursorVisible: false
        Keys.onReturnPressed: frame.finished()
        Keys.onEnterPressed: frame.finished()
    }

    MouseArea2 {
        objectName: "fieldArea"
        anchors.fill: parent
        enabled: frame.editable
        onClicked: frame.editRequested(input)
    }
}
