import QtQuick 2.15

// A dotted IPv4 address as four number fields of 0 to 255.
Row {
    id: fields

    property alias label: caption.text
    property bool editable: true
    // The dotted text the fields show; reading it joins the four fields with ".".
    property string address: ""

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
            parts.push(repeater.itemAt(i) ? repeater.itemAt(i).text : "")
        return parts.join(".")
    }

    function show(text) {
        var values = octets(text)
        for (var i = 0; i < 4; ++i) {
            if (repeater.itemAt(i))
                repeater.itemAt(i).text = values[i]
        }
    }

    onAddressChanged: show(address)
    Component.onCompleted: show(address)

    spacing: 6
    height: 44

    Text {
        id: caption
        width: 200
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 22
        textFormat: Text.PlainText
    }

    Repeater {
        id: repeater
        model: 4

        TextInput {
            width: 64
            height: 40
            font.pixelSize: 22
            horizontalAlignment: TextInput.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            readOnly: !fields.editable
            color: fields.editable ? "black" : "#7a7a7a"
            validator: IntValidator { bottom: 0; top: 255 }
            maximumLength: 3
            onTextEdited: fields.edited()

            Rectangle {
                anchors.fill: parent
                z: -1
                color: fields.editable ? "white" : "#e4e4e4"
                border.color: "#7a7a7a"
            }
        }
    }
}
