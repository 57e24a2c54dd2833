import QtQuick 2.15

// A line of the summary above the error list.
Text {
    font.pixelSize: 16
    color: uiSkin.generalFontColor
    textFormat: Text.PlainText
}
