import QtQuick 2.15

// A key of the alphanumeric keyboard, sized by the keyboard it sits on.
NumericKeyboardButton {
    property Item board: null
    width: board.keyWidth
    height: board.keyHeight
    labelSize: board.keyLabelSize
    marginExtension: 2
    label: ""
    keycode: ""
}
