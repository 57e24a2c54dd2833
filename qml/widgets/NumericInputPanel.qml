import QtQuick 2.15

// The modal number, code and time entry: dims the screen, takes every touch and centres
// the entry. Screens connect to accepted() and cancelled() while they use it.
Item {
    id: panel

    property alias input_text: inputEdit.input_text
    property alias edited_item: inputEdit.edited_item
    property alias inputTime_validation: inputEdit.inputTime_validation
    property alias edit_started: inputEdit.edit_started
    property alias ampm24hr: inputEdit.ampm24hr
    property alias signEnabled: inputEdit.sign_enabled
    property alias passwordInput: inputEdit.passwordInput
    property alias inputEdit: inputEdit

    signal acceptVal()
    signal accepted()
    signal cancelled()

    width: 800
    height: 480
    visible: false

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.3
    }

    MouseArea2 {
        anchors.fill: parent
    }

    NumericInputEdit {
        id: inputEdit
        objectName: "numericInputEdit"
        anchors.centerIn: parent
        onAccepted: {
            panel.acceptVal()
            panel.accepted()
        }
        onCancelled: panel.cancelled()
    }

    states: State {
        name: "portrait"
        when: cabinetManager.orientationPortrait
        PropertyChanges { target: panel; width: 480; height: 800 }
    }
}
