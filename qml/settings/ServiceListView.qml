import QtQuick 2.15
import "../widgets"

// The settings pager's place on the home screen. It holds no pages yet; a tap closes it.
Rectangle {
    id: pager

    function closePager() {
        visible = false
    }

    width: 800
    height: 480
    visible: false
    color: uiSkin.generalPanelBackgroundColor

    Text {
        anchors.centerIn: parent
        font.pixelSize: 24
        color: uiSkin.generalFontColor
        text: qsTr("Settings") + tro.emptyStr
    }

    MouseArea2 {
        anchors.fill: parent
        onClicked: pager.closePager()
    }
}
