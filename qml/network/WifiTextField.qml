import QtQuick 2.15
import "../widgets"

// A text field of the Wi-Fi dialog, typed on the on-screen keyboard.
FieldEditStr {
    // On a portrait screen the box is narrower.
    property bool narrow: false

    labelFieldWidth: narrow ? 130 : 150
    labelFontSize: 20
    inputFieldWidth: narrow ? 280 : 300
    inputFieldHeight: 40
    fieldFontSize: 20
    fieldHAlignment: TextInput.AlignLeft
    onCallKeyboard: {
        alphakb.kbmode = 0
        alphakb.visible = true
    }
    onHideKeyboard: alphakb.visible = false
}
