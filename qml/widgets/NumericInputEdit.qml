import QtQuick 2.15

// Modal entry of a number, an access code or a time of day: a display above a keypad whose
// keys post to the display's text input.
Item {
    id: entry

    property alias input_text: display.text
    property var edited_item: null
    property bool edit_started: false
    // Access codes: leading zeros stay, and typed digits show as dots.
    property bool passwordInput: false
    property bool sign_enabled: true
    property bool decimal_enabled: false
    property string clear_text: "0"
    property bool inputTime_validation: false
    property alias input_validator: display.validator
    // 0 AM, 1 PM, 2 24-hour clock.
    property int ampm24hr: 2
    // Time entry: the digits typed so far, filled into hh:mm:ss from the right.
    property string timeDigits: ""
    property int errorFlashCount: 0

    signal accepted()
    signal cancelled()
    signal inputChanged()
    signal cursorPosChanged()

    width: 280
    height: 455

    function notifyInputError() {
        errorFlashCount = 3
        errorFlash.restart()
    }

    function timeText(digits) {
        var padded = ("000000" + digits).slice(-6)
        return padded.slice(0, 2) + ":" + padded.slice(2, 4) + ":" + padded.slice(4, 6)
    }

    // hh:mm:ss with two digits in every field, whatever was put in.
    function normalisedTime(text) {
        var fields = text.split(":")
        var result = []
        for (var i = 0; i < 3; ++i) {
            var field = i < fields.length ? fields[i] : ""
            result.push(field.length < 2 ? ("00" + field).slice(-2) : field)
        }
        return result.join(":")
    }

    function clearInput() {
        display.text = inputTime_validation ? "00:00:00" : clear_text
        if (!inputTime_validation)
            edit_started = false
        timeDigits = ""
    }

    // Returns true when the digit was taken care of here.
    function enterDigit(digit) {
        if (inputTime_validation) {
            timeDigits = timeDigits.length < 6 ? timeDigits + digit : ""
            display.text = timeText(timeDigits)
            return true
        }
        if (!edit_started) {
            display.text = digit
            edit_started = true
            return true
        }
        if (!passwordInput && display.text === "0") {
            if (digit !== "0")
                display.text = digit
            return true
        }
        return false
    }

    function finishEntry() {
        if (inputTime_validation)
            display.text = normalisedTime(display.text)
        timeDigits = ""
        if (display.acceptableInput)
            accepted()
    }

    // A time has no sign, decimals or day count: "-", "." and "d" (posted with the code of
    // its character, or as a real key) are swallowed.
    function handleKey(event) {
        if (event.key === Qt.Key_Backspace) {
            clearInput()
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            finishEntry()
            event.accepted = true
        } else if (inputTime_validation && (event.key === Qt.Key_Minus || event.key === Qt.Key_Period
                                            || event.key === 100 || event.key === Qt.Key_D)) {
            event.accepted = true
        } else if (event.key >= Qt.Key_0 && event.key <= Qt.Key_9) {
            event.accepted = enterDigit(String.fromCharCode(event.key))
        }
    }

    // Posted key events go to the focused item: the display takes the focus whenever the
    // entry shows.
    onVisibleChanged: {
        if (visible)
            display.forceActiveFocus()
    }
    Component.onCompleted: {
        if (visible)
            display.forceActiveFocus()
    }

    Timer {
        id: errorFlash
        interval: 120
        repeat: true
        onTriggered: {
            entry.errorFlashCount -= 1
            if (entry.errorFlashCount <= 0)
                stop()
        }
    }

    // The panel and its keys are made when the entry first shows; the display, which holds
    // the text, is there from the start.
    LazyLoader {
        anchors.fill: parent

        sourceComponent: Item {
            BorderImage {
                anchors.fill: parent
                anchors.margins: -10
                border { left: 17; top: 17; right: 17; bottom: 17 }
                source: visible ? "images/NumericKeyboardInputBackground.png" : ""
            }

            MouseArea2 {
                anchors.fill: parent
            }

            Grid {
                id: keys
                // 10 below the display, which is 60 high and 10 from the top.
                anchors.top: parent.top
                anchors.topMargin: 10 + 60 + 10
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 3
                spacing: 5

                Repeater {
                    model: ["1", "2", "3", "4", "5", "6", "7", "8", "9"]
                    NumericKeyboardButton {
                        objectName: "digitKey" + modelData
                        label: modelData
                        keycode: modelData
                    }
                }
                NumericKeyboardButton {
                    id: signKey
                    objectName: "signKey"
                    visible: entry.sign_enabled && !entry.inputTime_validation
                    label: "-"
                    keycode: "-"
                }
                NumericKeyboardButton {
                    id: decimalKey
                    objectName: "decimalKey"
                    visible: entry.decimal_enabled && !entry.inputTime_validation
                    label: "."
                    keycode: "."
                }
                NumericKeyboardButton {
                    objectName: "formatKey"
                    visible: entry.inputTime_validation
                    label: ["AM", "PM", "24h"][entry.ampm24hr] || ""
                    keycode: ""
                    onClicked: {
                        if (entry.ampm24hr === 0)
                            entry.ampm24hr = 1
                        else if (entry.ampm24hr === 1)
                            entry.ampm24hr = 0
                    }
                }
                NumericKeyboardButton {
                    objectName: "blankKey"
                    visible: !signKey.visible && !decimalKey.visible && !entry.inputTime_validation
                    label: ""
                    keycode: ""
                }
                NumericKeyboardButton {
                    objectName: "digitKey0"
                    label: "0"
                    keycode: "0"
                }
                NumericKeyboardButton {
                    objectName: "clearKey"
                    label: "C"
                    keycode: "_back"
                }
            }

            Row {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 10
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 40

                NumericKeyboardButton {
                    objectName: "cancelButton"
                    width: 100
                    height: 80
                    label: ""
                    keycode: ""
                    onClicked: entry.cancelled()
                    Image {
                        anchors.centerIn: parent
                        source: visible ? "images/xRed_noOutline.png" : ""
                    }
                }
                NumericKeyboardButton {
                    objectName: "acceptButton"
                    width: 100
                    height: 80
                    label: ""
                    keycode: ""
                    onClicked: {
                        if (display.acceptableInput)
                            entry.accepted()
                    }
                    Image {
                        anchors.centerIn: parent
                        source: visible ? "images/acceptCheckmark_noOutline.png" : ""
                    }
                }
            }
        }
    }

    Rectangle {
        id: displayBox
        anchors.top: parent.top
        anchors.topMargin: 10
        anchors.horizontalCenter: parent.horizontalCenter
        // As wide as the keys: three of 81 and two gaps of 5.
        width: 3 * 81 + 2 * 5
        height: 60
        color: entry.errorFlashCount > 0 ? "#404040" : "#d2d2d2"

        TextInput {
            id: display
            objectName: "inputDisplay"
            anchors.fill: parent
            horizontalAlignment: TextInput.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            font.pixelSize: 32
            color: acceptableInput ? "black" : "red"
            text: "00:00:00"
            cursorDelegate: Item {}
            // Only what was typed here is hidden: prompts and messages put in by the
            // screen stay readable.
            echoMode: entry.passwordInput && entry.edit_started && /^[0-9.\-]+$/.test(text)
                      ? TextInput.Password : TextInput.Normal
            Keys.onPressed: entry.handleKey(event)
        }
    }
}
