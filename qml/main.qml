import QtQuick 2.15
import CabinetManagerDefs 1.0
import "widgets"
import "settings"
import "cookbook"
import "network"
// The Utilities page's tool screens.
import "sysmon"
import "filesExport"
import "widgets/TextUtil.js" as TextUtil

// The one screen of every controller: the press-and-go grid with its dock, the home and
// lock screens, and one shared instance of every overlay that other screens open by id.
// It also turns the program's events into what the crew sees.
Item {
    id: jexDisplay
    objectName: "jexDisplay"

    // Set by the hub once the screen has loaded.
    property string applicationVersion: "unknown"
    // A settings page that must stay open sets this; the inactivity return then waits.
    property bool ignoreNoUserInteraction: false
    property bool screenshotsEnabled: false
    // Without an answer the power-interruption prompt clears the holds after an hour.
    property int restorePromptTimeoutMs: 60 * 60 * 1000
    property bool restorePromptOpen: false
    // The file-transfer percentage is read this often while the progress shows.
    property int progressTickMs: 1000
    property bool dayPartSelectorOpen: false
    property int cabinetsOnNetwork: 0
    // Red until the network reports its state for the first time.
    property bool networkConnected: false

    readonly property bool portrait: cabinetManager.orientationPortrait
    readonly property bool dockOnLeft:
        cabinetManager.pressGoDockPosition === CabmgrDefs.PG_DOCK_POSITION_LEFT
    readonly property bool registryPresent: typeof nfcm !== "undefined" && nfcm !== null
    readonly property bool networkIconsShown: cabinetManager.iAmMaster && cabinetManager.nfcEnabled
    readonly property bool peerFollowsSettings: !cabinetManager.iAmMaster
                                                || cabinetManager.hasMirrorDisplay
                                                || cabinetManager.hasSecondaryDisplay

    signal cancelEdits()

    width: 800
    height: 480

    // Texts the program builds for the message box carry their own bold and line-break
    // markup; anything else in them (names from peers and files) is shown as typed.
    function programText(s) {
        return TextUtil.escapeHtml(s)
            .replace(/&lt;(\/?b|br ?\/?)&gt;/gi, "<$1>")
            .replace(/\n/g, "<br>")
    }

    function showMessage(text, showClose) {
        messageDialog.theText = text
        messageDialog.showCloseButton = showClose
        messageDialog.visible = true
    }

    // A box of its own for each event that may come again before the crew has read the
    // last one. It is destroyed when closed, so a flaky link does not pile them up.
    function showOwnMessageBox(text, z) {
        var box = ownMessageBox.createObject(mainPanel, { theText: text, z: z })
        box.closeButtonPressed.connect(function() { box.destroy() })
        box.visible = true
        return box
    }

    // The numeric entry panel's owner ends its entry on cancelled().
    function cancelNumericInput() {
        if (!numericInputPanel.visible)
            return
        numericInputPanel.cancelled()
        numericInputPanel.visible = false
    }

    // A dialog came in front: the fields the keyboards type into end their editing, as a
    // tap on them would, and the keyboards close.
    function endTyping() {
        keypadField.release()
        alphakbField.release()
    }

    // Back to the grid: every panel the crew may have left open, but no message box, the
    // lock screen or the power-interruption prompt.
    function closeOpenScreens() {
        // Both settings pagers, also when the home screen under them is already hidden.
        homeScreen.closePagers()
        homeScreen.visible = false
        screenColorTestPanel.visible = false
        productsListPanel.visible = false
        alphakb.visible = false
        numericKeypad.visible = false
        cancelNumericInput()
        uiSkinPanel.visible = false
        wifiNetworkConfig.visible = false
        // The Utilities page's tools, which must not outlast a test start either.
        closeToolScreens()
    }

    function closeToolScreens() {
        wifiMonitorPanel.close()
        if (filesImportExportPanel.visible)
            filesImportExportPanel.close()
        if (nfcAccsTestPanel.visible)
            nfcAccsTestPanel.close()
    }

    // Switches to a language and saves it; another controller that shows this cabinet
    // gets the settings too.
    function applyLanguage(id) {
        tro.setLanguage(id)
        configManager.saveConfigFile()
        if (peerFollowsSettings)
            cabinetManager.sendConfigSettingsData()
    }

    function cycleLanguage() {
        applyLanguage((tro.languageId + 1) % 3)
        cancelEdits()
    }

    function dayPartChosen(value) {
        dayPartSelectorOpen = false
        if (cabinetManager.iAmMaster) {
            if (value !== daypartManager.nextDayPart)
                daypartManager.set_nextDayPart(value)
        } else {
            cabinetManager.sendDayPartRequest(value)
        }
    }

    function showHiddenTags() {
        if (!registryPresent)
            return
        nfcm.rebuildTagsNotFoundInBins()
        tagsNotInCabinet.visible = true
    }

    // Power interruption: each answer is taken once; the handlers are attached while the
    // prompt is open.
    function openRestorePrompt() {
        if (restorePromptOpen)
            return
        restorePromptOpen = true
        restorHoldingDialog.theTitle = Qt.binding(function() {
            return qsTr("Power Interrupted") + tro.emptyStr })
        restorHoldingDialog.theAcceptText = Qt.binding(function() {
            return qsTr("Keep active timers") + tro.emptyStr })
        restorHoldingDialog.theCancelText = Qt.binding(function() {
            return qsTr("Clear active timers") + tro.emptyStr })
        restorHoldingDialog.accepted.connect(keepActiveTimers)
        restorHoldingDialog.cancelled.connect(clearActiveTimers)
        restorHoldingDialog.visible = true
        restorePromptTimer.restart()
        cabinetManager.sendRestorationDialogBlockEnable(true)
    }

    function closeRestorePrompt() {
        restorHoldingDialog.accepted.disconnect(keepActiveTimers)
        restorHoldingDialog.cancelled.disconnect(clearActiveTimers)
        restorePromptTimer.stop()
        restorHoldingDialog.visible = false
        restorePromptOpen = false
    }

    function keepActiveTimers() {
        closeRestorePrompt()
        cabinetManager.sendRestorationDialogBlockEnable(false)
    }

    function clearActiveTimers() {
        closeRestorePrompt()
        cabinetManager.cancelAllHolding()
        daypartManager.loadDefaultDayPart()
        cabinetManager.sendRestorationDialogBlockEnable(false)
    }

    function showTransferProgress() {
        progressDialog.theText = Qt.binding(function() {
            return cbm.fileTxfrName.indexOf("jexlfb") >= 0
                    ? qsTr("Firmware update in progress...") + tro.emptyStr
                    : qsTr("Menu update in progress...") + tro.emptyStr })
        if (!progressDialog.visible)
            progressDialog.percentComplete = 50
        progressDialog.visible = true
    }

    function updateTransferProgress() {
        // No size yet: keep what is shown.
        if (cbm.fileTxfrSize > 0)
            progressDialog.percentComplete = cbm.fileTxfrRcvd / cbm.fileTxfrSize * 100
    }

    function loadSerialModelNumbers() {
        serialModelNumbersDialog.serialNumber = configManager.serialNumber
        serialModelNumbersDialog.modelNumber = configManager.modelNumber
        serialModelNumbersDialog.storeNumber = configManager.storeNumber
    }

    function openSerialModelNumbers() {
        serialModelNumbersDialog.allowSerialModelEditing = true
        serialModelNumbersDialog.visible = true
    }

    function acceptSerialModelNumbers(serial, model, store) {
        configManager.set_serialNumber(serial)
        configManager.set_modelNumber(model)
        configManager.set_storeNumber(store)
        configManager.saveCabinetSerialModelNumbers()
        configManager.initializeKivoWifiConnection()
        configManager.saveConfigFile()
        serialModelNumbersDialog.allowSerialModelEditing = false
    }

    Component.onCompleted: {
        if (!cabinetManager.uiidIsValid())
            orientationIdDialog.visible = true
        uiSkinPanel.initProperties()
    }

    UiSkin {
        id: uiSkin
    }

    // Started and stopped only by the Wi-Fi monitor page; runs on after it closes.
    Timer {
        id: wifiMonitorLogTimer
        objectName: "wifiMonitorLogTimer"
        interval: 60 * 60 * 1000
        repeat: true
        running: false
        onTriggered: wifiMon.saveWifiStats()
    }

    // The tick at which every tray bar shows its countdown, so that all of them change in
    // one frame rather than each at its own tray's moment.
    Timer {
        id: countdownTick
        objectName: "countdownTick"
        interval: 1000
        repeat: true
        running: true
    }

    Timer {
        id: restorePromptTimer
        objectName: "restorePromptTimer"
        interval: jexDisplay.restorePromptTimeoutMs
        onTriggered: jexDisplay.clearActiveTimers()
    }

    Timer {
        id: progressTimer
        objectName: "progressTimer"
        interval: jexDisplay.progressTickMs
        repeat: true
        running: progressDialog.visible
        onTriggered: jexDisplay.updateTransferProgress()
    }

    Timer {
        id: screenshotFlashTimer
        interval: 300
        onTriggered: screenshotFlash.visible = false
    }

    Component {
        id: ownMessageBox
        MessageDialog {
            anchors.fill: parent
            showCloseButton: true
        }
    }

    Connections {
        target: cabinetManager
        function onNoUserInteraction() {
            if (!jexDisplay.ignoreNoUserInteraction)
                jexDisplay.closeOpenScreens()
        }
        function onPeerMenuRefused(dispMessage) {
            jexDisplay.showOwnMessageBox(dispMessage, 999)
        }
        function onOwnMenuGaveWay(dispMessage) {
            jexDisplay.showOwnMessageBox(dispMessage, 999)
        }
        function onRestoreHoldingFlagChanged(value) {
            if (value && cabinetManager.iAmMaster)
                jexDisplay.openRestorePrompt()
        }
        function onHoldRestorationDialogBlockEnabled(value) {
            holdRestorationDialog.visible = value
        }
        function onDisplayTestStart() { screenColorTestPanel.visible = true }
        function onDisplayTestStop() { screenColorTestPanel.visible = false }
        function onNfcTestStart() { jexDisplay.closeOpenScreens() }
        function onScreenshotTaken() {
            screenshotFlash.visible = true
            screenshotFlashTimer.restart()
        }
        function onStopAmbientTempAlarm() { ambientTempAlarmDialog.visible = false }
    }

    Connections {
        target: masterIOmanager
        function onAmbientTemperatureAlarm() { ambientTempAlarmDialog.visible = true }
        function onInvokeSimpleDialog(msg, showClose) {
            jexDisplay.showMessage(jexDisplay.programText(msg), showClose)
        }
    }

    Connections {
        target: configManager
        function onInvokeSimpleDialog(msg, showClose) {
            jexDisplay.showMessage(jexDisplay.programText(msg), showClose)
        }
        function onShowSerialModelNumbersDialog() { jexDisplay.openSerialModelNumbers() }
        function onHideSerialModelNumbersDialog() { serialModelNumbersDialog.visible = false }
    }

    Connections {
        target: syncMgr
        function onSyncStatusChanged(status) {
            if (syncMgr.syncStatus !== "")
                jexDisplay.showMessage(jexDisplay.programText(syncMgr.syncStatus),
                                       syncMgr.showCloseButton)
            else
                messageDialog.visible = false
        }
        function onDisplayErrorMsg(text, showCloseButtonFlag, showHide) {
            messageDialog.theText = jexDisplay.programText(text)
            messageDialog.showCloseButton = showCloseButtonFlag
            messageDialog.visible = showHide
        }
    }

    Connections {
        target: jexErrorController
        function onSibLinkBrokenChanged(value) {
            if (jexErrorController.sibLinkBroken)
                jexDisplay.showMessage(qsTr("<b>System Error:</b><br>Modbus Link Broken.")
                                       + tro.emptyStr, true)
        }
    }

    Connections {
        target: cbm
        function onFileTxFailed(dispMessage) {
            jexDisplay.showOwnMessageBox(jexDisplay.programText(dispMessage), 999)
        }
        function onFileTxfrActiveChanged(value) {
            if (cbm.fileTxfrActive)
                jexDisplay.showTransferProgress()
            else
                progressDialog.visible = false
        }
    }

    Connections {
        target: eolTest
        function onUdpBroadcastStarted() {
            jexDisplay.showOwnMessageBox("<b>EOL Address Detection Started</b>", 888)
        }
        function onDisplayTestStart() { screenColorTestPanel.visible = true }
        function onSystemInfoTestStart() { screenColorTestPanel.visible = false }
        function onSoundTestStart() { screenColorTestPanel.visible = false }
        function onHeatingTestCommand() { screenColorTestPanel.visible = false }
        function onNfcTestStart() { jexDisplay.closeOpenScreens() }
        function onEolTestStartedChanged(value) { jexDisplay.closeOpenScreens() }
    }

    Connections {
        target: jexnm
        function onNumCabinetsOnNetworkChanged(numCabinets) {
            jexDisplay.cabinetsOnNetwork = numCabinets
        }
        function onNetworkConnectionChanged(isConnected) {
            jexDisplay.networkConnected = isConnected
        }
    }

    // The whole screen turns with the cabinet: portrait panels are rotated a quarter
    // turn, and a flipped panel half a turn more.
    Rectangle {
        id: mainPanel
        objectName: "mainPanel"
        x: jexDisplay.portrait ? 160 : 0
        y: jexDisplay.portrait ? -160 : 0
        width: jexDisplay.portrait ? 480 : 800
        height: jexDisplay.portrait ? 800 : 480
        rotation: ((jexDisplay.portrait ? 270 : 0) + (cabinetManager.verticalFlip ? 180 : 0)) % 360
        color: uiSkin.dockAreaBackgroundColor

        PressGoDock {
            id: leftDock
            objectName: "leftDock"
            x: 0
            y: 0
            width: 90
            height: mainPanel.height
            vertical: true
            visible: jexDisplay.dockOnLeft
            dayPartSelectorOpen: jexDisplay.dayPartSelectorOpen
            networkIconsShown: jexDisplay.networkIconsShown
            hiddenTagsShown: tagsNotInCabinet.visible
            cabinetsOnNetwork: jexDisplay.cabinetsOnNetwork
            networkConnected: jexDisplay.networkConnected
        }

        PressGoDock {
            id: bottomDock
            objectName: "bottomDock"
            x: 0
            y: mainPanel.height - 90
            width: mainPanel.width
            height: 90
            vertical: false
            visible: cabinetManager.pressGoDockPosition === CabmgrDefs.PG_DOCK_POSITION_BOTTOM
            dayPartSelectorOpen: jexDisplay.dayPartSelectorOpen
            networkIconsShown: jexDisplay.networkIconsShown
            hiddenTagsShown: tagsNotInCabinet.visible
            cabinetsOnNetwork: jexDisplay.cabinetsOnNetwork
            networkConnected: jexDisplay.networkConnected
        }

        // Everything but the dock: where the grid lies and what the selector's shade covers.
        Item {
            id: gridArea
            x: jexDisplay.dockOnLeft ? 90 : 0
            y: 0
            width: mainPanel.width - x
            height: jexDisplay.dockOnLeft ? mainPanel.height : mainPanel.height - 90
        }

        PressAndGoView {
            id: pgMainGrid
            objectName: "pgMainGrid"
            x: jexDisplay.dockOnLeft ? 90 : 5
            y: jexDisplay.dockOnLeft ? 5 : 0
            width: jexDisplay.dockOnLeft ? mainPanel.width - 90 - 5 : mainPanel.width - 10
            height: jexDisplay.dockOnLeft ? mainPanel.height - 5 : mainPanel.height - 90
        }

        Rectangle {
            objectName: "dayPartShade"
            anchors.fill: gridArea
            visible: jexDisplay.dayPartSelectorOpen
            color: jexDisplay.dockOnLeft ? "#33000000" : "#60000000"

            MouseArea2 {
                anchors.fill: parent
                onClicked: jexDisplay.dayPartSelectorOpen = false
            }
        }

        // Its stem touches the dock beside the day-part button.
        DayPartSelectPanel {
            id: dayPartSelectLandscape
            objectName: "dayPartSelectLandscape"
            x: pgMainGrid.x - 4
            y: pgMainGrid.y + 80
            visible: jexDisplay.dayPartSelectorOpen && jexDisplay.dockOnLeft
            onDayPartSelectedSignal: jexDisplay.dayPartChosen(aValue)
        }

        // Above the bottom dock; its stem bridges the 40 pixels down to the day-part button.
        DayPartSelectPanel {
            id: dayPartSelectPortrait
            objectName: "dayPartSelectPortrait"
            portrait: true
            stemHeight: 40
            x: -4
            y: bottomDock.y - 40 - height
            visible: jexDisplay.dayPartSelectorOpen && !jexDisplay.dockOnLeft
            onDayPartSelectedSignal: jexDisplay.dayPartChosen(aValue)
        }

        HiddenTagsView {
            id: tagsNotInCabinet
            objectName: "tagsNotInCabinet"
            // Over the grid only: the dock's indicator stays reachable to hide it again.
            anchors.fill: gridArea
        }

        HomeScreen {
            id: homeScreen
            objectName: "homeScreen"
            anchors.fill: parent
            onShowCookBook: productsListPanel.visible = true
        }

        ProductsListPanel {
            id: productsListPanel
            objectName: "productsListPanel"
            anchors.fill: parent
        }

        // Opened by the Wi-Fi Networking page, which takes back what is accepted.
        WifiSettingsDialog {
            id: wifiNetworkConfig
            objectName: "wifiNetworkConfig"
            anchors.fill: parent
        }

        // Utilities page tools: the Wi-Fi monitor is made when opened and destroyed when closed.
        Item {
            id: wifiMonitorPanel
            objectName: "wifiMonitorPanel"
            anchors.fill: parent
            visible: wifiMonitorLoader.active

            function open() {
                wifiMon.wpaCheckPeriodSecs = 1
                wifiMonitorLoader.active = true
            }

            function close() {
                if (wifiMonitorLoader.item)
                    wifiMonitorLoader.item.close()
            }

            Loader {
                id: wifiMonitorLoader
                anchors.fill: parent
                active: false
                sourceComponent: SystemMonitorPanel {
                    logTimer: wifiMonitorLogTimer
                    onCloseRequested: wifiMonitorLoader.active = false
                }
            }
        }

        // Utilities page tool: copies to and from the USB stick.
        FilesImportExportItem {
            id: filesImportExportPanel
            anchors.fill: parent
        }

        // Utilities page tool: the RFID accessory test; opening it switches the test on.
        NfcAccsTestPanel {
            id: nfcAccsTestPanel
            anchors.fill: parent
            visible: false

            function open() {
                visible = true
                masterIOmanager.nfcAccsTestEnabled = true
            }
        }

        // Utilities page tool: kernel and board-support versions.
        PlatformInfoDialog {
            id: platformInfoDialog
            anchors.fill: parent
        }

        SerialModelNumbersDialog {
            id: serialModelNumbersDialog
            objectName: "serialModelNumbersDialog"
            anchors.fill: parent
            // Every showing starts from the stored numbers, whoever opens it.
            onVisibleChanged: if (visible) jexDisplay.loadSerialModelNumbers()
            onAccepted: jexDisplay.acceptSerialModelNumbers(serial, model, store)
        }

        NumericInputPanel {
            id: numericInputPanel
            objectName: "numericInputPanel"
            anchors.fill: parent
            onVisibleChanged: {
                if (!visible)
                    return
                alphakb.visible = false
                numericKeypad.visible = false
            }
        }

        // Touches beside the keyboard must not reach the screen under it.
        MouseArea2 {
            objectName: "keyboardLayer"
            anchors.fill: parent
            visible: alphakb.visible
        }

        KeyboardAlphaPanel {
            id: alphakb
            objectName: "alphakb"
            anchors.fill: parent
            onVisibleChanged: {
                if (!visible)
                    return
                jexDisplay.cancelNumericInput()
                numericKeypad.visible = false
            }
        }

        MessageDialog {
            id: messageDialog
            objectName: "messageDialog"
            anchors.fill: parent
        }

        MessageDialog {
            id: holdRestorationDialog
            objectName: "holdRestorationDialog"
            anchors.fill: parent
            showCloseButton: false
            theText: qsTr("<b>Waiting for hold<br>restoration confirmation</b>") + tro.emptyStr
        }

        MessageDialog {
            id: menuUpdateDialog
            objectName: "menuUpdateDialog"
            anchors.fill: parent
        }

        MessageDialog {
            id: ambientTempAlarmDialog
            objectName: "ambientTempAlarmDialog"
            anchors.fill: parent
            z: 10000
            showCloseButton: true
            theText: qsTr("<b>System Error</b><br>System over temperature error! Check surrounding area for heat source.")
                     + tro.emptyStr
            onCloseButtonPressed: {
                cabinetManager.stopAmbientTempAlarm()
                cabinetManager.sendClearAmbientTempAlarm()
            }
        }

        RestoreHoldingDialog {
            id: restorHoldingDialog
            objectName: "restorHoldingDialog"
            anchors.fill: parent
        }

        AcceptCancelDialog {
            id: acceptCancelDialog
            objectName: "acceptCancelDialog"
            anchors.fill: parent
        }

        LockScreen {
            id: lockScreen
            objectName: "lockScreen"
            anchors.fill: parent
        }

        ScreenColorTestPanel {
            id: screenColorTestPanel
            objectName: "screenColorTestPanel"
            anchors.fill: parent
        }

        MessageDialog {
            id: orientationIdDialog
            objectName: "orientationIdDialog"
            anchors.fill: parent
            showCloseButton: false
            theText: qsTr("Invalid ID connector!") + tro.emptyStr + "<br>" + cabinetManager.orientationId
        }

        ProgressNotificationDialog {
            id: progressDialog
            objectName: "progressDialog"
            anchors.fill: parent
            dockAtBottom: !jexDisplay.dockOnLeft
        }

        BusyWaitIndicator {
            id: bwi
            objectName: "bwi"
            anchors.fill: parent
        }

        UiSkinItem {
            id: uiSkinPanel
            objectName: "uiSkinPanel"
            anchors.fill: parent
            z: 1000
        }

        NumericKeypad {
            id: numericKeypad
            objectName: "numericKeypad"
            // Its frame reaches 10 pixels beyond its keys: the edge of the glass in portrait.
            x: jexDisplay.portrait ? 10 : 90
            anchors.verticalCenter: parent.verticalCenter
            z: 1000
            visible: false
            onVisibleChanged: {
                if (!visible)
                    return
                jexDisplay.cancelNumericInput()
                alphakb.visible = false
            }
        }

        // Each keyboard types only into the field it was opened for.
        KeyboardField {
            id: keypadField
            keyboard: numericKeypad
        }
        KeyboardField {
            id: alphakbField
            keyboard: alphakb
        }

        // Touches at the very border of the glass go nowhere.
        MouseArea2 {
            x: 0; y: 0; z: 1000; width: parent.width; height: 1
        }
        MouseArea2 {
            x: 0; y: parent.height - 1; z: 1000; width: parent.width; height: 1
        }
        MouseArea2 {
            x: 0; y: 0; z: 1000; width: 1; height: parent.height
        }
        MouseArea2 {
            x: parent.width - 1; y: 0; z: 1000; width: 1; height: parent.height
        }

        Rectangle {
            id: screenshotFlash
            objectName: "screenshotFlash"
            anchors.fill: parent
            z: 40000
            visible: false
            color: "white"

            Image {
                anchors.centerIn: parent
                source: visible ? "images/shutter.png" : ""
            }
        }
    }

    // The dock buttons act on the screen.
    Connections {
        target: leftDock.visible ? leftDock : bottomDock
        function onHomeRequested() { homeScreen.visible = true }
        function onDayPartRequested() {
            jexDisplay.dayPartSelectorOpen = !jexDisplay.dayPartSelectorOpen
        }
        function onLockRequested() { lockScreen.visible = true }
        function onLanguageRequested() { jexDisplay.cycleLanguage() }
        function onHiddenTagsRequested() { jexDisplay.showHiddenTags() }
        function onHiddenTagsHideRequested() { tagsNotInCabinet.visible = false }
        function onScreenshotRequested() {
            if (jexDisplay.screenshotsEnabled)
                cabinetManager.screenShot()
        }
    }
}
