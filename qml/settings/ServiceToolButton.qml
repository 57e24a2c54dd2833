import QtQuick 2.15
import "../widgets"

// The buttons of the page's tools.
NumericKeyboardButton {
    width: 220
    height: 50
    labelSize: 18
    keycode: ""
}
