import QtQuick 2.15
import "../widgets"

// Picks a colour by hue, saturation and value, beside the colour it started from. Accept
// is offered once a slider has moved; either way the dialog hides and says it is done,
// and whoever made it destroys it then.
DialogFrame {
    id: dialog

    property string title: ""
    // The colour being edited, as "#rrggbb" or a colour name.
    property string colorToEdit: ""
    // The edited components, 0 to 1.
    property real hue: 0
    property real saturation: 0
    property real brightness: 0
    property bool colorChanged: false
    readonly property string editedColor: configManager.colorFromHsv(hue, saturation, brightness)

    signal newColor(string color)
    signal closeButtonPressed()

    box.width: 450
    box.height: 440

    // A colour without a hue reports -1: its slider starts at the right end.
    function placeSliders() {
        hue = Math.abs(configManager.colorGetHueF(colorToEdit))
        saturation = configManager.colorGetSatF(colorToEdit)
        brightness = configManager.colorGetLumF(colorToEdit)
        hueRow.place(hue)
        saturationRow.place(saturation)
        brightnessRow.place(brightness)
        colorChanged = false
    }

    function close() {
        visible = false
        closeButtonPressed()
    }

    function accept() {
        vki.aKeyWasPressed()
        newColor(editedColor)
        close()
    }

    function cancel() {
        vki.aKeyWasPressed()
        close()
    }

    onColorToEditChanged: placeSliders()
    Component.onCompleted: placeSliders()

    Text {
        objectName: "title"
        anchors { top: parent.top; topMargin: 20; left: parent.left; right: parent.right
                  leftMargin: 20; rightMargin: 20 }
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        font.pixelSize: 22
        font.bold: true
        color: uiSkin.generalFontColor
        text: dialog.title
    }

    Column {
        x: 20
        y: 110
        spacing: 40

        ColorSliderRow {
            id: hueRow
            objectName: "hueRow"
            label: "H"
            maxVal: 359
            onChanged: { dialog.hue = fraction; dialog.colorChanged = true }
        }

        ColorSliderRow {
            id: saturationRow
            objectName: "saturationRow"
            label: "S"
            maxVal: 100
            onChanged: { dialog.saturation = fraction; dialog.colorChanged = true }
        }

        ColorSliderRow {
            id: brightnessRow
            objectName: "brightnessRow"
            label: "V"
            maxVal: 100
            onChanged: { dialog.brightness = fraction; dialog.colorChanged = true }
        }
    }

    Column {
        anchors { right: parent.right; rightMargin: 20; top: parent.top; topMargin: 100 }
        spacing: 30

        Rectangle {
            objectName: "originalSwatch"
            width: 60
            height: 50
            border.width: 1
            border.color: "#606060"
            color: dialog.colorToEdit === "" ? "transparent" : dialog.colorToEdit
        }

        Rectangle {
            objectName: "editedSwatch"
            width: 60
            height: 50
            border.width: 1
            border.color: "#606060"
            color: dialog.editedColor
        }
    }

    AcceptCancelItem {
        objectName: "acceptCancel"
        anchors { bottom: parent.bottom; bottomMargin: 20; horizontalCenter: parent.horizontalCenter }
        acceptEnabled: dialog.colorChanged
        onUserAccepted: dialog.accept()
        onUserCancelled: dialog.cancel()
    }
}
