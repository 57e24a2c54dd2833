import QtQuick 2.15

// The text of the page's information lines.
Text {
    font.pixelSize: 16
    color: uiSkin.generalFontColor
    textFormat: Text.PlainText
    elide: Text.ElideRight
}
