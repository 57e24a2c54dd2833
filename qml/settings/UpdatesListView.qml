import QtQuick 2.15
import "../widgets"

// The updates pager's place on the home screen. It holds no pages yet; a tap closes it,
// and it closes by itself as soon as the cabinet starts holding.
Rectangle {
    id: pager

    width: 800
    height: 480
    visible: false
    color: uiSkin.generalPanelBackgroundColor

    Connections {
        target: cabinetManager
        function onActivelyHoldingChanged() {
            if (cabinetManager.activelyHolding)
                pager.visible = false
        }
    }

    Text {
        anchors.centerIn: parent
        font.pixelSize: 24
        color: uiSkin.generalFontColor
        text: qsTr("Updates") + tro.emptyStr
    }

    MouseArea2 {
        anchors.fill: parent
        onClicked: pager.visible = false
    }
}
