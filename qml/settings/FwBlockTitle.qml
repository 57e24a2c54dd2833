import QtQuick 2.15

// The heading of one block of the page.
Text {
    font.pixelSize: 20
    font.bold: true
    color: uiSkin.generalFontColor
}
