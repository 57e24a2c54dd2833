import QtQuick 2.15
import "../widgets"

// The cookbook's place on the main screen. It holds no pages yet; a tap closes it.
Rectangle {
    id: cookbook

    function initializeProductEditView() {
    }

    width: 800
    height: 480
    visible: false
    color: uiSkin.generalPanelBackgroundColor

    Text {
        anchors.centerIn: parent
        font.pixelSize: 24
        color: uiSkin.generalFontColor
        text: qsTr("Cookbook") + tro.emptyStr
    }

    MouseArea2 {
        anchors.fill: parent
        onClicked: cookbook.visible = false
    }
}
