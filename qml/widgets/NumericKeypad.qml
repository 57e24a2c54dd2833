import QtQuick 2.15

// The floating keypad of the numeric field editors. Its keys post to the focused field;
// it can be dragged sideways by its top bar.
Item {
    id: keypad

    property bool sign_enabled: true
    property bool decimal_enabled: false
    property int keyWidth: 70

    signal accepted()
    signal cancelled()

    width: 250
    height: 455

    // The keys are made when the keypad first shows.
    LazyLoader {
        anchors.fill: parent

        sourceComponent: Item {
            opacity: dragBar.drag.active ? 0.7 : 1.0

            BorderImage {
                anchors.fill: parent
                anchors.margins: -10
                border { left: 17; top: 17; right: 17; bottom: 17 }
                source: visible ? "images/NumericKeyboardInputBackground.png" : ""
            }

            MouseArea2 {
                anchors.fill: parent
            }

            Image {
                id: bars
                width: parent.width
                height: 50
                fillMode: Image.Tile
                source: visible ? "images/horzBars.png" : ""

                MouseArea2 {
                    id: dragBar
                    anchors.fill: parent
                    drag.target: keypad
                    drag.axis: Drag.XAxis
                    // Dragged no further than its frame stays on the glass.
                    drag.minimumX: 10
                    drag.maximumX: keypad.parent ? keypad.parent.width - keypad.width - 10 : 10
                }
            }

            Grid {
                id: keys
                anchors.top: bars.bottom
                anchors.topMargin: 10
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 3
                spacing: 5

                Repeater {
                    model: ["1", "2", "3", "4", "5", "6", "7", "8", "9"]
                    NumericKeyboardButton {
                        objectName: "digitKey" + modelData
                        width: keypad.keyWidth
                        label: modelData
                        keycode: modelData
                    }
                }
                NumericKeyboardButton {
                    objectName: "signKey"
                    width: keypad.keyWidth
                    visible: keypad.sign_enabled
                    label: "-"
                    keycode: "-"
                }
                NumericKeyboardButton {
                    objectName: "decimalKey"
                    width: keypad.keyWidth
                    visible: keypad.decimal_enabled
                    label: "."
                    keycode: "."
                }
                NumericKeyboardButton {
                    objectName: "digitKey0"
                    width: keypad.keyWidth
                    label: "0"
                    keycode: "0"
                }
                NumericKeyboardButton {
                    objectName: "clearKey"
                    width: keypad.keyWidth
                    label: "C"
                    keycode: "_back"
                }
            }

            Row {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 10
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 30

                NumericKeyboardButton {
                    objectName: "cancelKey"
                    width: 80
                    height: 80
                    label: ""
                    reportVki: false
                    onClicked: keypad.visible = false
                    Image {
                        anchors.centerIn: parent
                        source: visible ? "images/xRed_noOutline.png" : ""
                    }
                }
                NumericKeyboardButton {
                    objectName: "returnKey"
                    width: 80
                    height: 80
                    label: ""
                    keycode: "_return"
                    onClicked: keypad.visible = false
                    Image {
                        anchors.centerIn: parent
                        source: visible ? "images/acceptCheckmark_noOutline.png" : ""
                    }
                }
            }
        }
    }
}
