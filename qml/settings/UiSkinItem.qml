import QtQuick 2.15
import "../widgets"

// The skin editor: the ten colours and sizes of the main screen's skin, kept in the
// application settings under "uiSkin/...". initProperties() takes the saved values and
// applies them to the skin (the main screen calls it when it is built); accept applies
// and saves what was edited here.
DialogFrame {
    id: editor

    // [settings key, type, default], in the order the skin takes them.
    readonly property var elements: [
        ["uiSkin/dockAreaBackgroundColor", "color", "#003673"],
        ["uiSkin/pageDotsBorder", "color", "#003673"],
        ["uiSkin/pageDotsFill", "color", "white"],
        ["uiSkin/servicePageTitleFontColor", "color", "#303030"],
        ["uiSkin/servicePageTitleFontSize", "int", "24"],
        ["uiSkin/generalPanelBackgroundColor", "color", "white"],
        ["uiSkin/keyboardButtonColor", "color", "#d2d2d2"],
        ["uiSkin/keyboardButtonTextColor", "color", "black"],
        ["uiSkin/dialogBackgroundColor", "color", "white"],
        ["uiSkin/generalFontColor", "color", "black"]
    ]
    // The value of each element as the list shows it: a colour text or a size.
    property var values: elements.map(function(e) { return e[2] })
    // The element whose size is being typed, or -1.
    property int editedSize: -1
    property var colorDialog: null

    coverColor: "#80000000"
    box.width: width - 100
    box.height: height - 100

    Component {
        id: colorDialogComponent
        ColorDialog {
            anchors.fill: parent
        }
    }

    function labelOf(index) {
        switch (index) {
        case 0: return qsTr("Dock-area background color")
        case 1: return qsTr("Page-dots border color")
        case 2: return qsTr("Page-dots fill color")
        case 3: return qsTr("Service Title font color")
        case 4: return qsTr("Service Title font size")
        case 5: return qsTr("General Panel background color")
        case 6: return qsTr("Keyboard Button color")
        case 7: return qsTr("Keyboard Button text color")
        case 8: return qsTr("Dialog background color")
        case 9: return qsTr("General font color")
        }
        return ""
    }

    // The skin property an element sets: the key without its "uiSkin/".
    function skinName(index) {
        return elements[index][0].substring(7)
    }

    function validColor(text) {
        try {
            return text !== "" && Qt.colorEqual(text, text)
        } catch (e) {
            return false
        }
    }

    function validSize(text) {
        return /^[0-9]{1,3}$/.test(text) && Number(text) > 0
    }

    // A colour as "#rrggbb" (or its name as stored); a size as its digits.
    function normalised(index, stored) {
        var text = String(stored)
        if (elements[index][1] === "int")
            return validSize(text) ? String(Number(text)) : null
        return validColor(text) ? text : null
    }

    function setValueAt(index, value) {
        var copy = values.slice()
        copy[index] = value
        values = copy
    }

    function applyToSkin() {
        for (var i = 0; i < elements.length; ++i) {
            var name = skinName(i)
            uiSkin[name] = elements[i][1] === "int" ? Number(values[i]) : values[i]
        }
    }

    // Each element takes its saved value, the skin's own when nothing usable is saved.
    function initProperties() {
        var loaded = []
        for (var i = 0; i < elements.length; ++i) {
            var current = normalised(i, uiSkin[skinName(i)])
            var value = normalised(i, configManager.value(elements[i][0], current))
            if (value === null) {
                console.log("Skin setting ignored, not usable: " + elements[i][0])
                value = current !== null ? current : elements[i][2]
            }
            loaded.push(value)
        }
        values = loaded
        applyToSkin()
    }

    function accept() {
        vki.aKeyWasPressed()
        visible = false
        applyToSkin()
        for (var i = 0; i < elements.length; ++i)
            configManager.setValue(elements[i][0], values[i])
        configManager.saveConfigFile()
    }

    function cancel() {
        vki.aKeyWasPressed()
        visible = false
    }

    function editColor(index) {
        vki.aKeyWasPressed()
        if (colorDialog !== null)
            return
        var dialog = colorDialogComponent.createObject(editor, {
            title: labelOf(index),
            colorToEdit: values[index]
        })
        dialog.newColor.connect(function(color) { editor.setValueAt(index, color) })
        dialog.closeButtonPressed.connect(function() {
            editor.colorDialog = null
            dialog.destroy()
        })
        colorDialog = dialog
        dialog.visible = true
    }

    function editSize(index) {
        vki.aKeyWasPressed()
        editedSize = index
        sizeEntry.open(editor, values[index], { accepted: sizeAccepted, cancelled: closeSizeEntry })
    }

    function closeSizeEntry() {
        sizeEntry.close()
        editedSize = -1
    }

    function sizeAccepted() {
        var typed = sizeEntry.input_text
        if (!validSize(typed)) {
            sizeEntry.inputEdit.notifyInputError()
            return
        }
        var index = editedSize
        closeSizeEntry()
        setValueAt(index, String(Number(typed)))
    }

    onVisibleChanged: {
        if (visible)
            return
        if (sizeEntry.visible)
            closeSizeEntry()
        if (colorDialog !== null)
            colorDialog.close()
    }

    // The box's content is made when the editor first shows.
    LazyLoader {
        anchors.fill: parent

        sourceComponent: Item {
            // Touches on it stop at the cover under the box.
            Item {
                objectName: "panel"
                anchors.fill: parent

                Text {
                    id: title
                    anchors { top: parent.top; topMargin: 12; horizontalCenter: parent.horizontalCenter }
                    font.pixelSize: 24
                    font.bold: true
                    color: uiSkin.generalFontColor
                    text: qsTr("UI customization") + tro.emptyStr
                }

                ListView {
                    id: list
                    objectName: "elementsList"
                    anchors { top: title.bottom; topMargin: 16; bottom: buttons.top; bottomMargin: 16
                              left: parent.left; right: parent.right; leftMargin: 20; rightMargin: 20 }
                    clip: true
                    spacing: 15
                    boundsBehavior: Flickable.StopAtBounds
                    model: editor.elements.length

                    delegate: Item {
                        objectName: "element" + index
                        width: list.width - 10
                        height: 32

                        Text {
                            objectName: "label"
                            anchors { left: parent.left; right: valueBox.left; rightMargin: 10
                                      verticalCenter: parent.verticalCenter }
                            elide: Text.ElideRight
                            font.pixelSize: 18
                            color: uiSkin.generalFontColor
                            text: editor.labelOf(index) + tro.emptyStr
                        }

                        Rectangle {
                            id: valueBox
                            objectName: "valueBox"
                            readonly property bool isColor: editor.elements[index][1] === "color"
                            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                            width: 80
                            height: 32
                            border.width: isColor ? 1 : 2
                            border.color: "#606060"
                            color: isColor ? editor.values[index] : "transparent"

                            Text {
                                objectName: "sizeText"
                                anchors.centerIn: parent
                                visible: !valueBox.isColor
                                font.pixelSize: 20
                                color: uiSkin.generalFontColor
                                text: valueBox.isColor ? "" : editor.values[index]
                            }

                            MouseArea2 {
                                objectName: "valueArea"
                                anchors.fill: parent
                                onClicked: valueBox.isColor ? editor.editColor(index)
                                                            : editor.editSize(index)
                            }
                        }
                    }

                    ThinScrollBar {
                        flickable: list
                    }
                }

                AcceptCancelItem {
                    id: buttons
                    objectName: "acceptCancel"
                    anchors { bottom: parent.bottom; bottomMargin: 16; horizontalCenter: parent.horizontalCenter }
                    onUserAccepted: editor.accept()
                    onUserCancelled: editor.cancel()
                }
            }
        }
    }

    // Over the whole editor, not in the box.
    NumericInputPanel {
        id: sizeEntry
        objectName: "sizeEntry"
        parent: editor
        anchors.fill: parent
    }
}
