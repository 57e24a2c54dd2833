import QtQuick 2.15
import "../widgets"
import "PagerAccess.js" as PagerAccess

// The updates pager: the menu update page behind an access code, with the settings
// pager's dock, lock and code entry. It closes as soon as the cabinet starts holding.
Rectangle {
    id: pager

    property alias logoTapIntervalMs: dock.logoTapIntervalMs
    property alias attempts: codeEntry.attempts
    readonly property bool portrait: cabinetManager.orientationPortrait
    readonly property var currentPage: updatePage

    function closePager() {
        visible = false
    }

    function lockTapped() {
        if (updatePage.itemLocked) {
            codeEntry.start()
            return
        }
        codeEntry.relock(updatePage)
    }

    function judgeCode(typed) {
        if (!PagerAccess.updatesAccepts(typed, updatePage.lockLevel, configManager)) {
            codeEntry.failed()
            configManager.passcodeEntered(updatePage.itemName, updatePage.lockLevel, false)
            return
        }
        updatePage.itemLocked = false
        updatePage.unlockedLevel = PagerAccess.updatesLevel(typed, configManager)
        if (typed === configManager.passwdL3)
            jexDisplay.showMessage(qsTr("All update panels unlocked!") + tro.emptyStr, true)
        codeEntry.succeeded()
        configManager.passcodeEntered(updatePage.itemName, updatePage.unlockedLevel, true)
    }

    width: portrait ? 480 : 800
    height: portrait ? 800 : 480
    visible: false
    color: uiSkin.generalPanelBackgroundColor

    onVisibleChanged: {
        if (!visible && typeof numericKeypad !== "undefined")
            numericKeypad.visible = false
    }

    Connections {
        target: cabinetManager
        function onActivelyHoldingChanged() {
            if (cabinetManager.activelyHolding)
                pager.visible = false
        }
    }

    PagerCodeEntry {
        id: codeEntry
        tooManyText: "Too many failed attempts.\nCall service."
        onCodeTyped: pager.judgeCode(typed)
    }

    // Touches must not reach the home screen underneath.
    MouseArea2 {
        anchors.fill: parent
    }

    PagerDock {
        id: dock
        objectName: "updatesDock"
        portrait: pager.portrait
        iconSource: "../images/usb_circle_outline.png"
        onReturnRequested: pager.closePager()
    }

    Item {
        id: pageArea
        x: pager.portrait ? 0 : 90
        y: 0
        width: pager.portrait ? 480 : 710
        height: pager.portrait ? 710 : 480
        clip: true

        ZqUsbUpdateItem {
            id: updatePage
            itemName: "BrisoltUpdatePanel"
            lockLevel: cabinetManager.iAmMaster ? 1 : -1
            itemLocked: true
            itemActive: pager.visible
            onAskForPinPad: codeEntry.start()
        }
    }

    PagerLockIcon {
        objectName: "pageLock"
        x: pageArea.x
        y: pageArea.y + pageArea.height - height
        width: 80
        page: updatePage
        onClicked: pager.lockTapped()
    }

    PageDots {
        objectName: "pageDots"
        anchors { horizontalCenter: pageArea.horizontalCenter; bottom: pageArea.bottom
                  bottomMargin: 15 }
        count: 1
        current: 0
    }
}
