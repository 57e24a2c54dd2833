import QtQuick 2.15

// The alphanumeric keyboard in its panel along the bottom of the screen. Screens show it
// (kbmode 0) while one of their text fields is being edited.
Item {
    id: panelRoot

    property alias kbmode: keyboard.keyboard_mode
    property alias keyboard: keyboard

    width: 800
    height: 480
    visible: false

    Item {
        id: panel
        width: 710
        height: keyboard.height + 8
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Image {
            anchors.bottom: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            source: visible ? "images/upperShadow.png" : ""
        }

        Rectangle {
            anchors.fill: parent
            color: "white"
        }

        MouseArea2 {
            anchors.fill: parent
        }

        KeyboardAlpha {
            id: keyboard
            anchors.centerIn: parent
        }
    }

    states: State {
        name: "portrait"
        when: cabinetManager.orientationPortrait
        PropertyChanges { target: panelRoot; width: 480; height: 800 }
        // The panel spans the narrow screen and no more.
        PropertyChanges { target: panel; width: 480 }
        PropertyChanges { target: keyboard; keyWidth: 44 }
    }
}
