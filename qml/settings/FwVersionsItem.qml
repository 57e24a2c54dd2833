import QtQuick 2.15
import "../widgets"

// Settings page "System Information": the firmware versions of this controller's boards
// and the cabinet's identity numbers. Unlocked with the service code the store number can
// be changed; with the all-pages code the serial and model numbers too. A controller that
// is not the primary asks the primary for the versions each time the page shows.
GenericSettingsItem {
    id: page

    // The application version the main screen shows.
    property string uiVersion: typeof jexDisplay !== "undefined" ? jexDisplay.applicationVersion
                                                                  : ""
    // Where the numbers are edited: the main screen's dialog.
    property var serialDialog: typeof serialModelNumbersDialog !== "undefined"
                               ? serialModelNumbersDialog : null

    readonly property int zones: cabinetManager.numberOfZones
    // Two zones share an IO board; the master board counts as the first.
    readonly property int ioBoardCount: Math.floor(zones / 2) + zones % 2
    readonly property bool nfcCabinet: cabinetManager.nfcEnabled
    readonly property bool unlocked: !itemLocked && lockLevel > 0
    readonly property bool storeEditable: unlocked && unlockedLevel >= lockLevel
    readonly property bool serialEditable: unlocked && unlockedLevel > lockLevel
    readonly property bool modelLabelOpens: unlocked && unlockedLevel > 3

    readonly property color editableColor: "#d0d0d0"

    itemName: "SystemInformationPanel"
    lockLevel: 2
    itemLocked: true

    function openSerialDialog(allowSerialModel) {
        if (serialDialog === null)
            return
        serialDialog.allowSerialModelEditing = allowSerialModel
        serialDialog.visible = true
    }

    onItemActiveChanged: {
        if (itemActive && !cabinetManager.iAmMaster)
            cabinetManager.sendFwInfoRequest()
    }

    Text {
        id: title
        anchors { top: parent.top; topMargin: 8; horizontalCenter: parent.horizontalCenter }
        font.pixelSize: uiSkin.servicePageTitleFontSize
        font.bold: true
        color: uiSkin.servicePageTitleFontColor
        text: qsTr("System Information") + tro.emptyStr
    }

    Grid {
        anchors { top: title.bottom; topMargin: 20; horizontalCenter: parent.horizontalCenter }
        columns: page.portrait ? 1 : 2
        columnSpacing: 30
        rowSpacing: 24

        Column {
            objectName: "firmwareBlock"
            width: page.portrait ? 420 : 320
            spacing: 4

            FwBlockTitle { text: qsTr("Firmware Versions") + tro.emptyStr }
            FwSeparator {}
            FwInfoRow {
                bold: true
                label: qsTr("Board") + tro.emptyStr
                value: qsTr("Version") + tro.emptyStr
            }
            FwInfoRow {
                objectName: "uiRow"
                label: qsTr("UI") + tro.emptyStr
                value: page.uiVersion
            }
            FwInfoRow {
                objectName: "iotRow"
                label: qsTr("IoT") + tro.emptyStr
                value: configManager.iotSoftwareVersion
            }
            FwInfoRow {
                objectName: "sdkRow"
                label: qsTr("KIvO SDK") + tro.emptyStr
                value: configManager.iotSdkVersion
            }
            FwInfoRow {
                objectName: "masterIoRow"
                label: qsTr("Master I/O board") + tro.emptyStr
                value: configManager.ioBoardFirmwareVersion0
            }
            FwInfoRow {
                objectName: "slaveIoRow1"
                visible: page.ioBoardCount > 1
                label: qsTr("Slave I/O board #1") + tro.emptyStr
                value: configManager.ioBoardFirmwareVersion1
            }
            FwInfoRow {
                objectName: "slaveIoRow2"
                visible: page.ioBoardCount > 2
                label: qsTr("Slave I/O board #2") + tro.emptyStr
                value: configManager.ioBoardFirmwareVersion2
            }
            FwInfoRow {
                objectName: "slaveIoRow3"
                visible: page.ioBoardCount > 3
                label: qsTr("Slave I/O board #3") + tro.emptyStr
                value: configManager.ioBoardFirmwareVersion3
            }
            FwInfoRow {
                objectName: "slaveIoRow4"
                visible: page.ioBoardCount > 4
                label: qsTr("Slave I/O board #4") + tro.emptyStr
                value: configManager.ioBoardFirmwareVersion4
            }
            FwInfoRow {
                objectName: "readerRow1"
                visible: page.nfcCabinet
                label: qsTr("Reader board #1") + tro.emptyStr
                value: configManager.readerFirmwareVersion1
            }
            FwInfoRow {
                objectName: "readerRow2"
                visible: page.nfcCabinet && page.zones > 5
                label: qsTr("Reader board #2") + tro.emptyStr
                value: configManager.readerFirmwareVersion2
            }
            FwSeparator {}
        }

        Column {
            objectName: "cabinetBlock"
            width: page.portrait ? 420 : 320
            spacing: 4

            FwBlockTitle { text: qsTr("Cabinet Information") + tro.emptyStr }
            FwSeparator {}
            FwInfoRow {
                bold: true
                label: qsTr("Item") + tro.emptyStr
                value: qsTr("Value") + tro.emptyStr
            }
            FwInfoRow {
                objectName: "serialRow"
                label: qsTr("Serial #:") + tro.emptyStr
                value: configManager.serialNumber
                valueBackground: page.serialEditable ? page.editableColor : "transparent"
                labelTappable: page.serialEditable
                onLabelTapped: page.openSerialDialog(true)
                valueTappable: page.serialEditable
                onValueTapped: page.openSerialDialog(true)
            }
            FwInfoRow {
                objectName: "modelRow"
                label: qsTr("Model #:") + tro.emptyStr
                value: configManager.modelNumber
                valueBackground: page.serialEditable ? page.editableColor : "transparent"
                labelTappable: page.modelLabelOpens
                onLabelTapped: page.openSerialDialog(true)
                valueTappable: page.serialEditable
                onValueTapped: page.openSerialDialog(true)
            }
            FwInfoRow {
                objectName: "storeRow"
                label: qsTr("Store #:") + tro.emptyStr
                value: configManager.storeNumber
                valueBackground: page.storeEditable ? page.editableColor : "transparent"
                valueTappable: page.storeEditable
                onValueTapped: page.openSerialDialog(false)
            }
            FwInfoText {
                text: qsTr("Menu MD5") + tro.emptyStr
            }
            FwInfoText {
                objectName: "menuHash"
                width: parent.width
                font.pixelSize: 12
                text: configManager.productsHashCode
            }
            FwSeparator {}
        }
    }
}
