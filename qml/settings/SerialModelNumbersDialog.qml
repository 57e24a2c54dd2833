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
    // 25 pixels above the centre where the screen is tall enough; a landscape screen has
    // 20 pixels above and below it, and its shadow stays on the glass.
    box.anchors.verticalCenterOffset: -Math.min(25, Math.max(0, (height - box.height) / 2 - 10))

    function close() {
        visible = false
        allowSerialModelEditing = false
    }

    function accept() {
        vki.aKeyWasPressed()
        var form = fields.made()
        accepted(form.serial.text, form.model.text, form.store.text)
        close()
    }

    function cancel() {
        vki.aKeyWasPressed()
        close()
    }

    // The tapped field takes the keyboard; the others hide their cursor and selection.
    function editField(field) {
        var inputs = fields.made().inputs()
        for (var i = 0; i < inputs.length; ++i) {
            if (inputs[i] !== field) {
                inputs[i].cursorVisible = false
                inputs[i].deselect()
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
        var form = fields.made()
        form.serial.text = serialNumber
        form.model.text = modelNumber
        form.store.text = storeNumber
        var inputs = form.inputs()
        for (var i = 0; i < inputs.length; ++i) {
            inputs[i].cursorVisible = false
            inputs[i].deselect()
        }
    }

    // Fields not made yet take the numbers when they are.
    onSerialNumberChanged: if (fields.item) fields.item.serial.text = serialNumber
    onModelNumberChanged: if (fields.item) fields.item.model.text = modelNumber
    onStoreNumberChanged: if (fields.item) fields.item.store.text = storeNumber

    onVisibleChanged: {
        if (visible) {
            loadFields()
        } else {
            allowSerialModelEditing = false
            hideKeyboard()
        }
    }

    // The fields are made when the dialog first shows.
    LazyLoader {
        id: fields
        anchors.fill: parent

        sourceComponent: Item {
            property alias serial: serialFrame
            property alias model: modelFrame
            property alias store: storeFrame

            function inputs() {
                return [serialFrame.input, modelFrame.input, storeFrame.input]
            }

            Component.onCompleted: {
                serialFrame.text = dialog.serialNumber
                modelFrame.text = dialog.modelNumber
                storeFrame.text = dialog.storeNumber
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
    }
}
