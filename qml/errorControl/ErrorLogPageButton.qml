import QtQuick 2.15
import "../widgets"

// A button of the page's bottom row.
NumericKeyboardButton {
    width: 150
    height: 50
    keycode: ""
    labelSize: 18
}
