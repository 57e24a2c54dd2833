import QtQuick 2.15
import "../widgets"
import "EditNames.js" as EditNames
import "EditValues.js" as EditValues

// The cookbook's product editor: a new product or the values of one product of the edit
// copy. Accepting writes the product into the copy; a value it cannot take keeps the
// editor open with a message.
Rectangle {
    id: editor

    readonly property bool portrait: cabinetManager.orientationPortrait
    readonly property int labelWidth: 240
    readonly property int fieldWidth: 180
    readonly property int fieldHeight: 42
    readonly property var lidTypes: ["None", "Solid", "Vented"]
    readonly property var bottomTypes: ["Normal", "False"]

    property int pid: 0
    property bool flexEligible: true
    // Kept for cabinets without fans, which show no fan-speed field.
    property int loadedFanSpeed: 0

    // Emitted before accepted(); newProduct when the product was added.
    signal modified(bool newProduct)
    signal accepted()
    signal cancelled()

    width: portrait ? 480 : 710
    height: portrait ? 710 : 480
    color: uiSkin.generalPanelBackgroundColor

    function load(id, name, holdTime, warningTime, holdTemp, prodTemp, lidType, bottomType,
                  panSize, fanSpeed, flex) {
        pid = id
        flexEligible = flex
        loadedFanSpeed = fanSpeed
        nameField.value = name
        holdTempField.value = 0
        holdTempField.value = holdTemp
        prodTempField.value = 0
        prodTempField.value = prodTemp
        fanSpeedField.value = 0
        fanSpeedField.value = fanSpeed
        holdTimeField.value = EditValues.timeText(holdTime)
        warningTimeField.value = EditValues.timeText(warningTime)
        lidChooser.index = lidType === "Solid" ? 1 : lidType === "Vented" ? 2 : 0
        bottomChooser.index = bottomType === "False" ? 1 : 0
        var ps = parseInt(panSize, 10)
        panChooser.index = ps === 1 || ps === 2 || ps === 3 ? ps - 1 : 0
    }

    // Seconds of a time field, or -1 when it does not hold a valid time of day.
    function seconds(field) {
        if (!field.valueBox.acceptableInput)
            return -1
        var match = /^(\d\d):(\d\d):(\d\d)$/.exec(field.value)
        if (!match)
            return -1
        var h = Number(match[1]), m = Number(match[2]), s = Number(match[3])
        if (h > 23 || m > 59 || s > 59)
            return -1
        return h * 3600 + m * 60 + s
    }

    // The number a field shows when acceptable, else the last one it took.
    function numberOf(field) {
        return field.valueBox.acceptableInput ? Number(field.valueBox.text) : field.value
    }

    function showMessage(text) {
        jexDisplay.showMessage(text, true)
    }

    function accept() {
        var lid = lidTypes[lidChooser.index]
        var bottom = bottomTypes[bottomChooser.index]
        var panSize = String(panChooser.index + 1)
        var holdTemp = Math.round(numberOf(holdTempField))
        var prodTemp = Math.round(numberOf(prodTempField))
        var fanSpeed = cabinetManager.hasFan ? Math.round(numberOf(fanSpeedField)) : loadedFanSpeed
        var name = nameField.value
        if (menuManager.checkProductInGroups(pid, holdTemp, lid, panSize, fanSpeed))
            showMessage(qsTr("Product will be removed from group(s)<br>products list")
                        + tro.emptyStr)
        var holdTime = seconds(holdTimeField)
        var warningTime = seconds(warningTimeField)
        if (holdTime < 0) {
            showMessage(qsTr("Invalid hold time value!") + tro.emptyStr)
            return
        }
        if (warningTime < 0 || warningTime >= holdTime) {
            showMessage(qsTr("Invalid warn time value!") + tro.emptyStr)
            return
        }
        if (!EditNames.nameValid(name, menuManager)) {
            showMessage(qsTr("Invalid product name!") + tro.emptyStr)
            return
        }
        var newProduct = pid === 0
        menuManager.saveProductEdit(pid, name, holdTime, warningTime, holdTemp, prodTemp, lid,
                                    bottom, panSize, fanSpeed, flexEligible)
        modified(newProduct)
        accepted()
    }

    function showAlphaKeyboard() {
        alphakb.visible = true
    }

    function showKeypad() {
        numericKeypad.visible = true
    }

    function hideKeyboards() {
        alphakb.visible = false
        numericKeypad.visible = false
    }

    // Touches beside the fields stay here.
    MouseArea2 {
        anchors.fill: parent
    }

    Grid {
        objectName: "acceptCancel"
        x: 8
        y: 8
        columns: editor.portrait ? 2 : 1
        spacing: 10

        Rectangle {
            objectName: "editorCancel"
            width: 70
            height: 70
            radius: 8
            color: cancelArea.pressed ? "#a0a0a0" : uiSkin.keyboardButtonColor

            Image {
                anchors.centerIn: parent
                source: "../images/closeX.png"
            }
            MouseArea2 {
                id: cancelArea
                anchors.fill: parent
                onClicked: {
                    vki.aKeyWasPressed()
                    editor.hideKeyboards()
                    editor.cancelled()
                }
            }
        }
        Rectangle {
            objectName: "editorAccept"
            width: 70
            height: 70
            radius: 8
            color: acceptArea.pressed ? "#a0a0a0" : uiSkin.keyboardButtonColor

            Image {
                anchors.centerIn: parent
                source: "../images/acceptCheckmark_noOutline.png"
            }
            MouseArea2 {
                id: acceptArea
                anchors.fill: parent
                onClicked: {
                    vki.aKeyWasPressed()
                    editor.accept()
                }
            }
        }
    }

    Column {
        id: fields
        width: 470
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.horizontalCenterOffset: editor.portrait ? 0 : 40
        y: editor.portrait ? 100 : 10
        spacing: editor.portrait ? 16 : 8

        FieldEditStr {
            id: nameField
            objectName: "nameField"
            label: qsTr("Name") + tro.emptyStr
            labelFieldWidth: editor.labelWidth
            labelFontSize: 20
            labelFontBold: true
            inputFieldWidth: editor.fieldWidth
            inputFieldHeight: editor.fieldHeight
            fieldHAlignment: TextInput.AlignLeft
            maxLength: 32
            onCallKeyboard: editor.showAlphaKeyboard()
            onHideKeyboard: alphakb.visible = false
        }
        FieldEditInt {
            id: holdTempField
            objectName: "holdTempField"
            label: qsTr("Hold Temp") + tro.emptyStr
            labelFieldWidth: editor.labelWidth
            labelFontSize: 20
            labelFontBold: true
            inputFieldWidth: editor.fieldWidth
            inputFieldHeight: editor.fieldHeight
            minVal: 90
            maxVal: 225
            onCallKeyboard: editor.showKeypad()
            onHideKeyboard: numericKeypad.visible = false
        }
        FieldEditInt {
            id: prodTempField
            objectName: "prodTempField"
            label: qsTr("Product temp") + tro.emptyStr
            labelFieldWidth: editor.labelWidth
            labelFontSize: 20
            labelFontBold: true
            inputFieldWidth: editor.fieldWidth
            inputFieldHeight: editor.fieldHeight
            minVal: 90
            maxVal: 225
            onCallKeyboard: editor.showKeypad()
            onHideKeyboard: numericKeypad.visible = false
        }
        FieldEditTime {
            id: holdTimeField
            objectName: "holdTimeField"
            label: qsTr("Hold time") + tro.emptyStr
            labelFieldWidth: editor.labelWidth
            labelFontSize: 20
            labelFontBold: true
            inputFieldWidth: editor.fieldWidth
            inputFieldHeight: editor.fieldHeight
            onCallKeyboard: editor.showKeypad()
            onHideKeyboard: numericKeypad.visible = false
        }
        FieldEditTime {
            id: warningTimeField
            objectName: "warningTimeField"
            label: qsTr("Warning time") + tro.emptyStr
            labelFieldWidth: editor.labelWidth
            labelFontSize: 20
            labelFontBold: true
            inputFieldWidth: editor.fieldWidth
            inputFieldHeight: editor.fieldHeight
            onCallKeyboard: editor.showKeypad()
            onHideKeyboard: numericKeypad.visible = false
        }
        FieldEditInt {
            id: fanSpeedField
            objectName: "fanSpeedField"
            visible: cabinetManager.hasFan
            label: qsTr("Fan speed") + tro.emptyStr
            units: "%"
            labelFieldWidth: editor.labelWidth
            labelFontSize: 20
            labelFontBold: true
            inputFieldWidth: editor.fieldWidth
            inputFieldHeight: editor.fieldHeight
            minVal: 50
            maxVal: 100
            onCallKeyboard: editor.showKeypad()
            onHideKeyboard: numericKeypad.visible = false
        }
        ProductValueChooser {
            labelWidth: editor.labelWidth
            fieldWidth: editor.fieldWidth
            fieldHeight: editor.fieldHeight
            id: panChooser
            objectName: "panChooser"
            label: qsTr("Zone splits:") + tro.emptyStr
            options: {
                var list = []
                for (var i = 1; i <= Math.max(1, cabinetManager.traysPerZone); ++i)
                    list.push(String(i))
                return list
            }
        }
        ProductValueChooser {
            labelWidth: editor.labelWidth
            fieldWidth: editor.fieldWidth
            fieldHeight: editor.fieldHeight
            id: lidChooser
            objectName: "lidChooser"
            label: qsTr("Lid type:") + tro.emptyStr
            options: [qsTr("None") + tro.emptyStr, qsTr("Solid") + tro.emptyStr,
                      qsTr("Vented") + tro.emptyStr]
        }
        ProductValueChooser {
            labelWidth: editor.labelWidth
            fieldWidth: editor.fieldWidth
            fieldHeight: editor.fieldHeight
            id: bottomChooser
            objectName: "bottomChooser"
            label: qsTr("Bottom type:") + tro.emptyStr
            options: [qsTr("Normal") + tro.emptyStr, qsTr("False") + tro.emptyStr]
        }
    }
}
