import QtQuick 2.15

// A figure of the link, or its name.
Text {
    font.pixelSize: 16
    textFormat: Text.PlainText
}
