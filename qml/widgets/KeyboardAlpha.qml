import QtQuick 2.15

// The alphanumeric on-screen keyboard: letters, or numbers and symbols, in four rows.
// Every key posts its character to the focused text input through vki.
Item {
    id: keyboard
    objectName: "KeyboardAlpha"

    // 0 letters, 1 numbers and symbols.
    property int keyboard_mode: 0
    property int keyWidth: 50
    property int keyHeight: 48
    property int keyLabelSize: 18
    // 1 lower case, 2 upper case for one key, 3 caps lock.
    property int keyboard_case: 1
    // A second shift press within this time locks the capitals.
    property int shiftWindowMs: 400

    readonly property int keySpacing: 4

    // The character keys of rows 1 to 3, lower then upper case, per mode. A key written as
    // [label, text] sends another text than it shows; an empty key sends nothing.
    readonly property var letterKeys: [
        [["q", "w", "e", "r", "t", "y", "u", "i", "o", "p"],
         ["Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"]],
        [["a", "s", "d", "f", "g", "h", "j", "k", "l"],
         ["A", "S", "D", "F", "G", "H", "J", "K", "L"]],
        [["z", "x", "c", "v", "b", "n", "m", ",", "."],
         ["Z", "X", "C", "V", "B", "N", "M", "<", ">"]]
    ]
    readonly property var numberKeys: [
        [["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"],
         ["!", "@", "#", "$", "%", "^", "&", "*", "(", ")"]],
        [["[", "]", "_", "/", "`", "-", "=", ";", "'"],
         ["{", "}", "-", "?", "~", "_", "+", ":", "\""]],
        [["!", "@", "(", ")", "\\", "", "", ",", "."],
         ["", "", "", "", "|", "", "", [",", "'"], "."]]
    ]

    width: keyRows.item ? keyRows.item.width : 0
    height: keyRows.item ? keyRows.item.height : 0

    function unitsWide(units) {
        return units * keyWidth + keySpacing * (units - 1)
    }

    function keyAt(row, column) {
        var rows = keyboard_mode === 0 ? letterKeys : numberKeys
        return rows[row][keyboard_case === 1 ? 0 : 1][column]
    }

    function labelOf(entry) {
        return Array.isArray(entry) ? entry[0] : entry
    }

    function textOf(entry) {
        return Array.isArray(entry) ? entry[1] : entry
    }

    function shiftPressed() {
        if (keyboard_case === 3)
            keyboard_case = 1
        else if (shiftWindow.running)
            keyboard_case = 3
        else
            keyboard_case = keyboard_case === 1 ? 2 : 1
        shiftWindow.restart()
    }

    onVisibleChanged: {
        if (visible) {
            shiftWindow.stop()
            keyboard_case = 1
            keyboard_mode = 0
        }
    }

    Timer {
        id: shiftWindow
        objectName: "shiftWindow"
        interval: keyboard.shiftWindowMs
    }

    // A capital for one key only: any key press turns the case back to lower.
    Connections {
        target: vki
        function onAKeyWasPressed() {
            if (keyboard.keyboard_case === 2)
                keyboard.keyboard_case = 1
        }
    }

    // Takes the taps between the keys.
    MouseArea2 {
        anchors.fill: parent
    }

    // The keys are made when the keyboard first shows.
    LazyLoader {
        id: keyRows

        sourceComponent: Column {
            id: keys
            spacing: keyboard.keySpacing

            AlphaCharacterRow { row: 0; board: keyboard }

            Row {
                spacing: keyboard.keySpacing
                AlphaCharacterRow { row: 1; board: keyboard }
                AlphaKeyButton {
                    board: keyboard
                    objectName: "backspaceKey"
                    keycode: "_back"
                    AlphaKeyImage {
                        normalSource: "images/keyboard/backspace_symbol.png"
                        pressedSource: "images/keyboard/backspace_symbol_pressed.png"
                    }
                }
            }

            Row {
                spacing: keyboard.keySpacing

                Column {
                    spacing: keyboard.keySpacing

                    AlphaCharacterRow { row: 2; board: keyboard }

                    Row {
                        spacing: keyboard.keySpacing

                        AlphaKeyButton {
                            board: keyboard
                            id: shiftKey
                            objectName: "shiftKey"
                            reportVki: false
                            onClicked: keyboard.shiftPressed()
                            Image {
                                anchors.centerIn: parent
                                source: shiftKey.pressed ? "images/keyboard/shiftKey_symbol_pressed.png"
                                      : keyboard.keyboard_case === 1 ? "images/keyboard/shiftKey_symbol.png"
                                      : keyboard.keyboard_case === 2 ? "images/keyboard/shiftKey_symbol_shifted.png"
                                      : "images/keyboard/shiftKey_symbol_capslock.png"
                            }
                        }
                        AlphaKeyButton {
                            board: keyboard
                            objectName: "modeKey"
                            label: "1#"
                            onClicked: keyboard.keyboard_mode = keyboard.keyboard_mode === 0 ? 1 : 0
                        }
                        AlphaKeyButton {
                            board: keyboard
                            objectName: "spaceKey"
                            width: keyboard.unitsWide(5)
                            keycode: "_space"
                        }
                        AlphaKeyButton {
                            board: keyboard
                            objectName: "leftKey"
                            keycode: "_leftArrow"
                            AlphaKeyImage {
                                normalSource: "images/keyboard/leftKey_symbol.png"
                                pressedSource: "images/keyboard/leftKey_symbol_pressed.png"
                            }
                        }
                        AlphaKeyButton {
                            board: keyboard
                            objectName: "rightKey"
                            keycode: "_rightArrow"
                            AlphaKeyImage {
                                normalSource: "images/keyboard/rightKey_symbol.png"
                                pressedSource: "images/keyboard/rightKey_symbol_pressed.png"
                            }
                        }
                    }
                }

                AlphaKeyButton {
                    board: keyboard
                    objectName: "returnKey"
                    height: 2 * keyboard.keyHeight + keyboard.keySpacing
                    keycode: "_return"
                    AlphaKeyImage {
                        normalSource: "images/keyboard/returnKey_symbol.png"
                        pressedSource: "images/keyboard/returnKey_symbol_pressed.png"
                    }
                }
            }
        }
    }
}
