import QtQuick 2.15
import "../widgets"

// A dotted IPv4 address as four number fields of 0 to 255.
Row {
    id: fields

    property alias label: caption.text
    property bool editable: true
    // The dotted text the fields show; reading it joins the four fields with ".".
    property string address: ""
    // Room for the label beside the four fields; the label wraps within it.
    property int labelWidth: 200
    // Smaller fields on a portrait screen, which is 480 wide.
    readonly property bool narrow: cabinetManager.orientationPortrait === true
    property int octetWidth: narrow ? 52 : 64
    property int octetSpacing: narrow ? 4 : 6

    signal edited()

    function octets(text) {
        var parts = String(text).split(".")
        var result = []
        for (var i = 0; i < 4; ++i) {
            var value = i < parts.length ? parseInt(parts[i], 10) : NaN
            result.push(isNaN(value) || value < 0 || value > 255 ? "" : String(value))
        }
        return result
    }

    function joined() {
        var parts = []
        for (var i = 0; i < 4; ++i)
            parts.push(repeater.itemAt(i) ? repeater.itemAt(i).value : "")
        return parts.join(".")
    }

    function show(text) {
        var values = octets(text)
        for (var i = 0; i < 4; ++i) {
            if (repeater.itemAt(i))
                repeater.itemAt(i).value = values[i]
        }
    }

    onAddressChanged: show(address)
    Component.onCompleted: show(address)

    spacing: 10
    height: 44

    // Whether each of the four fields holds a number.
    function complete() {
        for (var i = 0; i < 4; ++i) {
            var part = repeater.itemAt(i)
            if (!part || !part.valueBox.acceptableInput)
                return false
        }
        return true
    }

    Text {
        id: caption
        width: fields.labelWidth
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 22
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    Row {
        spacing: fields.octetSpacing
        anchors.verticalCenter: parent.verticalCenter

        Repeater {
            id: repeater
            model: 4

            // Typed on the numeric keypad.
            FieldEditStr {
                id: octet
                objectName: "octet" + index
                spacing: 0
                label: ""
                labelFieldWidth: 0
                inputFieldWidth: fields.octetWidth
                inputFieldHeight: 40
                fieldFontSize: 22
                fieldHAlignment: TextInput.AlignHCenter
                fieldColor: fields.editable ? "#c0c0c0" : "#e4e4e4"
                editable: fields.editable
                maxLength: 3
                valueBox.validator: IntValidator { bottom: 0; top: 255 }
                valueBox.color: fields.editable ? "black" : "#7a7a7a"
                onCallKeyboard: numericKeypad.visible = true
                onHideKeyboard: numericKeypad.visible = false

                Connections {
                    target: octet.valueBox
                    function onTextEdited() { fields.edited() }
                }
            }
        }
    }
}
