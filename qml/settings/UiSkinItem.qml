import QtQuick 2.15
import "../widgets"

// The skin editor's place on the main screen. It holds nothing yet: loading keeps the
// skin's defaults and a tap closes it.
Rectangle {
    id: editor

    function initProperties() {
    }

    width: 800
    height: 480
    visible: false
    color: uiSkin.generalPanelBackgroundColor

    Text {
        anchors.centerIn: parent
        font.pixelSize: 24
        color: uiSkin.generalFontColor
        text: qsTr("UI customization") + tro.emptyStr
    }

    MouseArea2 {
        anchors.fill: parent
        onClicked: editor.visible = false
    }
}
