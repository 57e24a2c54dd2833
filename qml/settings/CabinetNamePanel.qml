import QtQuick 2.15
import "../widgets"

// Settings page "Cabinet Names": this cabinet's number and kind, which make the name it
// broadcasts ("Reserve Cabinet #n" or "Point-of-Use Cabinet #n"), and the names of every
// cabinet heard on the network, red while one has gone quiet. Names come from other
// cabinets and are shown as plain text.
GenericSettingsItem {
    id: page
    objectName: "cabinetNamePanel2"

    property int cabinetIndex: 0
    property int nameIndex: 0
    property string cabinetName: ""
    readonly property int maxCabinetIndex: 98
    // Only the primary has the list; elsewhere the model is null.
    readonly property var namesModel: typeof jexnm_namesModel !== "undefined" ? jexnm_namesModel
                                                                             : null

    lockLevel: 1
    itemLocked: true
    itemName: "CabinetNamesPanel"

    function reload() {
        cabinetIndex = configManager.cabinetIndex
        nameIndex = configManager.cabinetNameIndex
        cabinetName = configManager.getCabinetName()
        itemModified = false
        showKind()
    }

    function showKind() {
        reserveButton.is_selected = nameIndex === 0
        pointOfUseButton.is_selected = nameIndex === 1
    }

    function changeIndex(step) {
        var value = Math.max(0, Math.min(maxCabinetIndex, cabinetIndex + step))
        if (value === cabinetIndex)
            return
        cabinetIndex = value
        itemModified = true
    }

    function chooseKind(index) {
        nameIndex = index
        itemModified = true
        showKind()
    }

    function accept() {
        configManager.setCabinetIndex(cabinetIndex)
        configManager.setCabinetNameIndex(nameIndex)
        configManager.saveConfigFile()
        reload()
    }

    function refreshName() {
        cabinetName = configManager.getCabinetName()
    }

    Component.onCompleted: reload()
    onItemActiveChanged: if (itemActive && !itemModified) reload()

    Connections {
        target: configManager
        function onCabinetIndexChanged() { page.itemModified ? page.refreshName() : page.reload() }
        function onCabinetNameIndexChanged() { page.itemModified ? page.refreshName() : page.reload() }
    }

    // The name is translated: it follows the language.
    Connections {
        target: tro
        function onLanguageChanged() { page.refreshName() }
    }

    // A language switch from the dock drops the pending changes.
    Connections {
        target: typeof jexDisplay !== "undefined" ? jexDisplay : null
        ignoreUnknownSignals: true
        function onCancelEdits() { page.reload() }
    }

    Text {
        id: title
        anchors { top: parent.top; topMargin: 8; horizontalCenter: parent.horizontalCenter }
        font.pixelSize: uiSkin.servicePageTitleFontSize
        font.bold: true
        color: uiSkin.servicePageTitleFontColor
        text: qsTr("Cabinet Names") + tro.emptyStr
    }

    Grid {
        anchors { top: title.bottom; topMargin: 16; horizontalCenter: parent.horizontalCenter }
        columns: page.portrait ? 1 : 2
        columnSpacing: 30
        rowSpacing: 20

        Column {
            spacing: 16
            width: 320

            Text {
                font.pixelSize: 20
                font.bold: true
                color: uiSkin.generalFontColor
                text: qsTr("This Cabinet") + tro.emptyStr
            }

            Text {
                objectName: "cabinetName"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: 20
                color: uiSkin.generalFontColor
                text: page.cabinetName
            }

            Row {
                spacing: 10

                Text {
                    width: 130
                    anchors.verticalCenter: parent.verticalCenter
                    font.pixelSize: 20
                    color: uiSkin.generalFontColor
                    text: qsTr("Cabinet #:") + tro.emptyStr
                }

                NumericKeyboardButton {
                    objectName: "indexDown"
                    width: 56
                    height: 48
                    keycode: ""
                    label: "-"
                    enabled: page.cabinetIndex > 0
                    onClicked: page.changeIndex(-1)
                }

                Text {
                    objectName: "cabinetNumber"
                    width: 56
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 26
                    color: uiSkin.generalFontColor
                    text: page.cabinetIndex + 1
                }

                NumericKeyboardButton {
                    objectName: "indexUp"
                    width: 56
                    height: 48
                    keycode: ""
                    label: "+"
                    enabled: page.cabinetIndex < page.maxCabinetIndex
                    onClicked: page.changeIndex(1)
                }
            }

            RadioButton {
                id: reserveButton
                objectName: "reserveButton"
                label: qsTr("Reserve Cabinet") + tro.emptyStr
                label_font_size: 22
                label_color: uiSkin.generalFontColor
                onSelected: page.chooseKind(0)
            }

            RadioButton {
                id: pointOfUseButton
                objectName: "pointOfUseButton"
                label: qsTr("Point-of-Use Cabinet") + tro.emptyStr
                label_font_size: 22
                label_color: uiSkin.generalFontColor
                onSelected: page.chooseKind(1)
            }
        }

        Column {
            spacing: 8
            visible: page.namesModel !== null

            Text {
                font.pixelSize: 20
                font.bold: true
                color: uiSkin.generalFontColor
                text: qsTr("All Cabinet Names") + tro.emptyStr
            }

            Rectangle {
                width: 300
                height: page.portrait ? 200 : 270
                color: "transparent"
                border.width: 1
                border.color: "#a0a0a0"

                ListView {
                    objectName: "allCabinetNames"
                    anchors { fill: parent; margins: 6 }
                    clip: true
                    spacing: 4
                    boundsBehavior: Flickable.StopAtBounds
                    model: page.namesModel

                    delegate: Text {
                        objectName: "cabinetNameRow"
                        width: ListView.view.width
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        font.pixelSize: 18
                        color: model.warn ? "red" : uiSkin.generalFontColor
                        text: model.name
                    }
                }
            }
        }
    }

    AcceptCancelItem {
        objectName: "acceptCancel"
        // Clear of the pager's page dots below it.
        anchors { bottom: parent.bottom; bottomMargin: 40; horizontalCenter: parent.horizontalCenter }
        enabled: page.itemModified
        onUserAccepted: page.accept()
        onUserCancelled: page.reload()
    }
}
