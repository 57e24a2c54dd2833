import QtQuick 2.15
import "../widgets"

// The cabinet's serial, model and store numbers, typed on the on-screen keyboard. The
// serial and model numbers can be changed only while `allowSerialModelEditing` is set;
// the store number always. Whoever shows it fills the three numbers and handles accepted().
DialogFrame {
    id: dialog

    property string serialNumber: ""
    property string modelNumber: ""
    property string storeNumber: ""
    property bool allowSerialModelEditing: false
    // As long as the settings store keeps an identity number.
    property int maxLength: 64

    // Darker than the dialog on a light dialog, lighter on a dark one.
    readonly property color fieldColor:
        Qt.darker(uiSkin.dialogBackgroundColor,
                  configManager.colorGetLumF(String(uiSkin.dialogBackgroundColor)) > 0.5 ? 1.1 : 0.7)

    signal accepted(string serial, string model, string store)

    coverColor: "#80000000"
    box.width: 400
    box.height: 440
    box.anchors.verticalCenterOffset: -25

    function close() {
        visible = false
        allowSerialModelEditing = false
    }

    function accept() {
        vki.aKeyWasPressed()
        accepted(serialFrame.text, modelFrame.text, storeFrame.text)
        close()
    }

    function cancel() {
        vki.aKeyWasPressed()
        close()
    }

    // The tapped field takes the keyboard; the others hide their cursor and selection.
    function editField(field) {
        var fields = [serialFrame.input, modelFrame.input, storeFrame.input]
        for (var i = 0; i < fields.length; ++i) {
            if (fields[i] !== field) {
                fields[i].cursorVisible = false
                fields[i].deselect()
            }
        }
        field.forceActiveFocus()
        field.selectAll()
        field.cursorVisible = true
        if (typeof alphakb !== "undefined") {
            alphakb.kbmode = 0
            alphakb.visible = true
        }
    }

    function hideKeyboard() {
        if (typeof alphakb !== "undefined")
            alphakb.visible = false
    }

    // The fields show the numbers as they are when the dialog opens, whatever was typed
    // and not accepted before.
    function loadFields() {
        serialFrame.text = serialNumber
        modelFrame.text = modelNumber
        storeFrame.text = storeNumber
        var fields = [serialFrame.input, modelFrame.input, storeFrame.input]
        for (var i = 0; i < fields.length; ++i) {
            fields[i].cursorVisible = false
            fields[i].deselect()
        }
    }

    onSerialNumberChanged: serialFrame.text = serialNumber
    onModelNumberChanged: modelFrame.text = modelNumber
    onStoreNumberChanged: storeFrame.text = storeNumber

    onVisibleChanged: {
        if (visible) {
            loadFields()
        } else {
            allowSerialModelEditing = false
            hideKeyboard()
        }
    }

    // Touches on it stop at the cover under the box.
    Item {
        objectName: "panel"
        anchors.fill: parent

        Column {
            anchors { top: parent.top; topMargin: 24; horizontalCenter: parent.horizontalCenter }
            spacing: 8

            SerialFieldLabel { text: qsTr("Serial #:") + tro.emptyStr }
            SerialNumberField {
                fieldColor: dialog.fieldColor
                maxLength: dialog.maxLength
                onFinished: dialog.hideKeyboard()
                onEditRequested: dialog.editField(field)
                id: serialFrame
                objectName: "serialField"
                editable: dialog.allowSerialModelEditing
            }
            Item { width: 1; height: 8 }
            SerialFieldLabel { text: qsTr("Model #:") + tro.emptyStr }
            SerialNumberField {
                fieldColor: dialog.fieldColor
                maxLength: dialog.maxLength
                onFinished: dialog.hideKeyboard()
                onEditRequested: dialog.editField(field)
                id: modelFrame
                objectName: "modelField"
                editable: dialog.allowSerialModelEditing
            }
            Item { width: 1; height: 8 }
            SerialFieldLabel { text: qsTr("Store #:") + tro.emptyStr }
            SerialNumberField {
                fieldColor: dialog.fieldColor
                maxLength: dialog.maxLength
                onFinished: dialog.hideKeyboard()
                onEditRequested: dialog.editField(field)
                id: storeFrame
                objectName: "storeField"
            }
        }

        AcceptCancelItem {
            objectName: "acceptCancel"
            anchors { bottom: parent.bottom; bottomMargin: 20; horizontalCenter: parent.horizontalCenter }
            width: 300
            onUserAccepted: dialog.accept()
            onUserCancelled: dialog.cancel()
        }
    }
}
