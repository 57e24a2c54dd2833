import QtQuick 2.15

// What every dialog element shares: a cover over the whole screen (30 % black unless the
// dialog dims more) that swallows touches, and a centred box (400 x 400 unless the dialog
// sizes it) that holds the dialog's own items. The box is white with a drop shadow, or
// drawn with the keypad's panel image when `panelImage` is set.
Item {
    id: frame

    default property alias content: box.data
    property alias box: box
    property bool panelImage: false
    property real panelImageOpacity: 1.0
    property color coverColor: "#4d000000"

    width: 800
    height: 480
    visible: false

    // A dialog comes in front of whatever was being typed: that field's editing ends and
    // its keyboard closes, so no key reaches a field behind the dialog.
    onVisibleChanged: {
        if (visible && typeof jexDisplay !== "undefined")
            jexDisplay.endTyping()
    }

    Rectangle {
        anchors.fill: parent
        color: frame.coverColor

        MouseArea2 {
            anchors.fill: parent
        }
    }

    // Pictures of the dialogs load only while they show: the screen keeps many of them
    // hidden from start-up on.
    BorderImage {
        anchors { fill: box; margins: -10 }
        visible: !frame.panelImage
        source: visible ? "images/shadowRect.png" : ""
        border { left: 10; top: 10; right: 10; bottom: 10 }
    }

    Item {
        id: box
        width: 400
        height: 400
        anchors.centerIn: parent

        Rectangle {
            anchors.fill: parent
            visible: !frame.panelImage
            color: uiSkin.dialogBackgroundColor
        }

        BorderImage {
            anchors.fill: parent
            visible: frame.panelImage
            opacity: frame.panelImageOpacity
            source: visible ? "images/NumericKeyboardInputBackground.png" : ""
            border { left: 17; top: 17; right: 17; bottom: 17 }
        }
    }
}
