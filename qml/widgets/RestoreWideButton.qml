import QtQuick 2.15

// One of the prompt's two wide answers, with a grey border.
NumericKeyboardButton {
    width: parent.width - 75
    height: 60
    keycode: ""
    labelSize: 22
    wrapLabel: true

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border { width: 2; color: "#646464" }
    }
}
