import QtQuick 2.15
import "../widgets"

// The serial, model and store number dialog's place on the main screen. It edits
// nothing yet: a tap closes it without accepting.
Rectangle {
    id: dialog

    property string serialNumber: ""
    property string modelNumber: ""
    property string storeNumber: ""
    property bool allowSerialModelEditing: false

    signal accepted(string serial, string model, string store)

    width: 800
    height: 480
    visible: false
    color: "#80000000"

    onVisibleChanged: if (!visible) allowSerialModelEditing = false

    Text {
        anchors.centerIn: parent
        font.pixelSize: 24
        color: "white"
        text: qsTr("Serial and model numbers") + tro.emptyStr
    }

    MouseArea2 {
        anchors.fill: parent
        onClicked: dialog.visible = false
    }
}
