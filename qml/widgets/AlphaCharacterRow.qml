import QtQuick 2.15

// One row of character keys of the alphanumeric keyboard.
Row {
    id: characterRow
    property Item board: null
    property int row: 0
    spacing: characterRow.board.keySpacing

    Repeater {
        model: characterRow.board.letterKeys[characterRow.row][0].length
        AlphaKeyButton {
            board: characterRow.board
            objectName: "charKey" + characterRow.row + "_" + index
            label: characterRow.board.labelOf(characterRow.board.keyAt(characterRow.row, index))
            keycode: characterRow.board.textOf(characterRow.board.keyAt(characterRow.row, index))
        }
    }
}
