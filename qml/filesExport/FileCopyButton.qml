import QtQuick 2.15
import "../widgets"

// A button that starts one copy to or from the stick.
NumericKeyboardButton {
    width: 216
    height: 60
    keycode: ""
    labelSize: 16
}
