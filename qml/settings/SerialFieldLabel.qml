import QtQuick 2.15

// The name above one of the dialog's number fields.
Text {
    width: 340
    font.pixelSize: 20
    color: uiSkin.generalFontColor
}
