import QtQuick 2.15
import "../widgets"

// Settings page "Utilities": demo mode, screenshots, products editing, the cloud flavour,
// the power source, and the buttons of the service tools. What shows depends on the
// level the page was unlocked with; the sound and screen tests work even while it is
// locked. Accept stores the flags on the primary and sends the shared ones to the other
// controller; any other controller asks the primary for the change instead.
GenericSettingsItem {
    id: page

    property bool demoMode: false
    property int powerSource: 240
    property bool screenshots: false
    property bool productsEditing: false
    property bool kivo: false
    property bool kivoBefore: false
    // Between cancelling every hold and clearing the holding history.
    property int historyClearDelayMs: 500

    readonly property bool primary: cabinetManager.iAmMaster
    readonly property bool unlocked: !itemLocked
    readonly property bool serviceLevel: unlocked && unlockedLevel >= 2 && unlockedLevel <= 4
    readonly property bool hasDisplay: typeof jexDisplay !== "undefined"

    itemName: "UtilitiesPanel"
    lockLevel: primary ? 2 : -1
    itemLocked: true
    allowInteraction: true

    function reload() {
        demoMode = configManager.demoModeFlag
        powerSource = configManager.powerSource
        screenshots = hasDisplay ? jexDisplay.screenshotsEnabled : false
        productsEditing = configManager.productsEditEnabled
        kivo = configManager.iotType === "KWO_KIVO"
        kivoBefore = kivo
        showPowerSource()
        itemModified = false
    }

    function showPowerSource() {
        power208.is_selected = powerSource === 208
        power240.is_selected = powerSource !== 208
    }

    function choosePowerSource(value) {
        powerSource = value
        showPowerSource()
        itemModified = true
    }

    function showMessage(text) {
        if (hasDisplay)
            jexDisplay.showMessage(text, true)
    }

    function accept() {
        configManager.set_demoModeFlag(demoMode)
        configManager.set_powerSource(powerSource)
        configManager.sendPowerSource()
        if (hasDisplay)
            jexDisplay.screenshotsEnabled = screenshots
        configManager.set_productsEditEnabled(productsEditing)

        var reconfigure = false
        if (kivo !== kivoBefore) {
            if (kivo) {
                configManager.set_iotType("KWO_KIVO")
                configManager.set_wifiSSIDRestore(configManager.wifiSSID)
                configManager.set_wifiPasswordRestore(configManager.wifiPassword)
                configManager.initializeKivoWifiConnection()
            } else {
                configManager.set_iotType("KWO_BRVAWS")
                configManager.set_wifiSSID(configManager.wifiSSIDRestore)
                configManager.set_wifiPassword(configManager.wifiPasswordRestore)
                configManager.set_wifiStaticIp(false)
                configManager.networkInfoRefreshed()
                reconfigure = true
            }
            kivoBefore = kivo
        }
        configManager.notifyIotTypeChanged(configManager.iotType)

        if (primary) {
            configManager.saveConfigFile()
            itemModified = false
            cabinetManager.sendConfigSettingsData()
            if (reconfigure)
                configManager.reconfigureNetworkDevices()
            configManager.readIotConfigFile()
        } else {
            cabinetManager.sendConfigSettingsChangeRequest(configManager.useFirstEnabled,
                                                           configManager.splitViewEnabled,
                                                           configManager.groupDotsEnabled,
                                                           configManager.individualDPEnabled,
                                                           configManager.labelFontSize,
                                                           demoMode,
                                                           configManager.soundLevel)
            itemModified = false
        }
    }

    function cancelAllHolding() {
        cabinetManager.cancelAllHolding()
        historyClearTimer.restart()
    }

    // The tools the buttons open live on the main screen.
    function openWifiMonitor() {
        if (typeof wifiMonitorPanel !== "undefined")
            wifiMonitorPanel.open()
    }

    function openFilesImportExport() {
        if (typeof filesImportExportPanel !== "undefined")
            filesImportExportPanel.open()
    }

    function openNfcAccsTest() {
        if (typeof nfcAccsTestPanel !== "undefined")
            nfcAccsTestPanel.open()
    }

    function openPlatformInfo() {
        if (typeof platformInfoDialog !== "undefined")
            platformInfoDialog.open()
    }

    function openSkinEditor() {
        if (typeof uiSkinPanel === "undefined")
            return
        uiSkinPanel.initProperties()
        uiSkinPanel.visible = true
    }

    function openScreenTest() {
        if (typeof screenColorTestPanel !== "undefined")
            screenColorTestPanel.visible = true
    }

    Component.onCompleted: reload()
    onItemActiveChanged: if (itemActive) reload()

    Timer {
        id: historyClearTimer
        objectName: "historyClearTimer"
        interval: page.historyClearDelayMs
        onTriggered: {
            cabinetManager.clearHoldingHistory()
            page.showMessage(qsTr("Holding history erased!") + tro.emptyStr)
        }
    }

    Connections {
        target: configManager
        function onNewConfigImported() { page.reload() }
    }

    Connections {
        target: cabinetManager
        function onConfigSettingsUpdated() { page.reload() }
        function onScreenshotsExported() {
            if (typeof bwi !== "undefined")
                bwi.stop()
            page.showMessage("Screen-shots exported to flash drive!")
        }
        function onNoScreenShotsToExport() { page.showMessage("No screen-shots to export!") }
    }

    Connections {
        target: page.hasDisplay ? jexDisplay : null
        ignoreUnknownSignals: true
        function onCancelEdits() { page.reload() }
    }

    Text {
        id: title
        objectName: "title"
        anchors { top: parent.top; topMargin: 8; horizontalCenter: parent.horizontalCenter }
        font.pixelSize: uiSkin.servicePageTitleFontSize
        font.bold: true
        color: uiSkin.servicePageTitleFontColor
        text: qsTr("Utilities") + tro.emptyStr
    }

    Column {
        anchors { top: title.bottom; topMargin: 14; horizontalCenter: parent.horizontalCenter }
        spacing: 14

        Grid {
            anchors.horizontalCenter: parent.horizontalCenter
            columns: page.portrait ? 1 : 2
            columnSpacing: 30
            rowSpacing: 8

            PageFlagBox {
                host: page
                objectName: "demoModeBox"
                flag: "demoMode"
                visible: page.serviceLevel
                label: qsTr("Demo mode enabled") + tro.emptyStr
            }

            PageFlagBox {
                host: page
                objectName: "screenshotsBox"
                flag: "screenshots"
                visible: page.serviceLevel
                label: qsTr("Enable screen shots") + tro.emptyStr
            }

            PageFlagBox {
                host: page
                objectName: "productsEditingBox"
                flag: "productsEditing"
                visible: page.primary && page.unlocked && page.unlockedLevel === 5
                label: qsTr("Products Editing") + tro.emptyStr
            }

            PageFlagBox {
                host: page
                objectName: "kivoBox"
                flag: "kivo"
                visible: page.primary && page.unlocked && page.unlockedLevel === 6
                label: qsTr("KWO KIVO Enabled") + tro.emptyStr
            }
        }

        // The power source is a setting of the heaters: it changes only on an unlocked page.
        Row {
            objectName: "powerSourceRow"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.primary && cabinetManager.powerSourceChoice
            enabled: page.unlocked
            spacing: 16

            Text {
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: 24
                color: uiSkin.generalFontColor
                text: qsTr("Power Source: ") + tro.emptyStr
            }

            RadioButton {
                id: power208
                objectName: "power208"
                anchors.verticalCenter: parent.verticalCenter
                label: "208"
                label_color: uiSkin.generalFontColor
                onClicked: page.choosePowerSource(208)
            }

            RadioButton {
                id: power240
                objectName: "power240"
                anchors.verticalCenter: parent.verticalCenter
                label: "240"
                label_color: uiSkin.generalFontColor
                onClicked: page.choosePowerSource(240)
            }
        }

        Grid {
            anchors.horizontalCenter: parent.horizontalCenter
            columns: page.portrait ? 2 : 3
            spacing: 10

            ServiceToolButton {
                objectName: "soundTestButton"
                label: qsTr("Sound test") + tro.emptyStr
                onClicked: soundManager.playWarningAlarm()
            }

            ServiceToolButton {
                objectName: "screenTestButton"
                label: qsTr("Screen test") + tro.emptyStr
                onClicked: page.openScreenTest()
            }

            ServiceToolButton {
                objectName: "cancelAllHoldingButton"
                visible: page.serviceLevel
                label: qsTr("Cancel All Holding") + tro.emptyStr
                onClicked: page.cancelAllHolding()
            }

            ServiceToolButton {
                objectName: "platformInfoButton"
                visible: page.serviceLevel
                label: qsTr("Platform Info") + tro.emptyStr
                onClicked: page.openPlatformInfo()
            }

            ServiceToolButton {
                objectName: "skinEditorButton"
                visible: page.unlocked && page.unlockedLevel === 4
                label: qsTr("UI customization") + tro.emptyStr
                onClicked: page.openSkinEditor()
            }

            ServiceToolButton {
                objectName: "wifiMonitorButton"
                visible: page.serviceLevel
                label: qsTr("Wifi Monitor") + tro.emptyStr
                onClicked: page.openWifiMonitor()
            }

            ServiceToolButton {
                objectName: "filesButton"
                visible: page.serviceLevel
                label: qsTr("Files Import/Export") + tro.emptyStr
                onClicked: page.openFilesImportExport()
            }

            ServiceToolButton {
                objectName: "nfcAccsTestButton"
                visible: page.serviceLevel && cabinetManager.nfcEnabled
                label: qsTr("RFID ACCS. TESTING") + tro.emptyStr
                onClicked: page.openNfcAccsTest()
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
