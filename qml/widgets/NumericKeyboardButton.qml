import QtQuick 2.15

// One key of the on-screen keyboards. A tap posts the key's code as a key event to the
// focused text input (or, for a key without a code, only clicks) and then emits clicked().
Item {
    id: key

    property string keycode: " "
    property string label: "A"
    property int labelSize: 24
    property bool reportVki: true
    // How far the touch area reaches beyond the key on every side.
    property int marginExtension: 0
    property color color: uiSkin.keyboardButtonColor
    property color textColor: uiSkin.keyboardButtonTextColor
    readonly property bool pressed: touch.pressed
    property alias radius: face.radius
    property bool autoWidth: false
    property bool autoHeight: false
    property int margins: 10
    // A label longer than the key wraps inside it, and shrinks only if it must.
    property bool wrapLabel: false

    signal clicked()
    signal pressAndHold()
    signal shiftToggle()
    signal modeChange()

    width: autoWidth ? caption.implicitWidth + 2 * margins : 81
    height: autoHeight ? caption.implicitHeight + 2 * margins : 64
    opacity: enabled ? 1.0 : 0.5

    Rectangle {
        id: face
        anchors.fill: parent
        color: key.pressed ? Qt.darker(key.color, 2.0) : key.color
    }

    Text {
        id: caption
        anchors.centerIn: parent
        width: key.wrapLabel ? key.width - 2 * key.margins : implicitWidth
        height: key.wrapLabel ? key.height - 4 : implicitHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: key.wrapLabel ? Text.WordWrap : Text.NoWrap
        fontSizeMode: key.wrapLabel ? Text.Fit : Text.FixedSize
        minimumPixelSize: 12
        text: key.label
        font.pixelSize: key.labelSize
        color: key.pressed ? "white" : key.textColor
    }

    MouseArea2 {
        id: touch
        anchors.fill: parent
        anchors.margins: -key.marginExtension
        onClicked: {
            if (key.reportVki) {
                if (key.keycode !== "")
                    vki.generateKeyInput(key.keycode, 0)
                else
                    vki.aKeyWasPressed()
            }
            key.clicked()
        }
        onPressAndHold: key.pressAndHold()
    }
}
