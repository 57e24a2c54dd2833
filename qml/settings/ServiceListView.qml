import QtQuick 2.15
import QtQml 2.15
import QtQml.Models 2.15
import "../widgets"
import "../network"
import "../errorControl"
import "PagerAccess.js" as PagerAccess

// The settings pager: ten settings pages in a carousel that wraps around (slots 0 and 11
// are full copies of the Utilities and Preferences pages), a dock, a row of page dots
// with a page chooser, and the lock of the current page with its access-code entry.
Rectangle {
    id: pager

    // How long a page takes to slide into place when the pager moves to it.
    property int pageMoveMs: 250
    property alias logoTapIntervalMs: dock.logoTapIntervalMs
    property alias attempts: codeEntry.attempts
    property bool chooserOpen: false
    readonly property bool portrait: cabinetManager.orientationPortrait
    readonly property var currentPage: pages.currentItem
    readonly property int currentSlot: pages.currentIndex
    readonly property bool currentModified: currentPage !== null && currentPage.itemModified
    readonly property bool currentModal: currentPage !== null && currentPage.modalOpen === true
    // A change on these pages must be accepted or cancelled before the pager is left; a
    // heater test in force also holds the lock and the inactivity return.
    readonly property bool returnBlocked: currentModified
                                          && [0, 1, 2, 3, 4, 5, 6, 8, 10].indexOf(currentSlot) >= 0
    readonly property bool heaterTestInForce: visible && currentSlot === 6 && currentModified

    function closePager() {
        visible = false
    }

    function showSlot(slot) {
        chooserOpen = false
        visible = true
        jumpTo(slot)
    }

    function jumpTo(slot) {
        pages.currentIndex = slot
        pages.positionViewAtIndex(slot, ListView.Beginning)
    }

    // The copies at both ends hand over to the page they copy once the list stops.
    function wrapAround() {
        if (pages.currentIndex === 11)
            jumpTo(1)
        else if (pages.currentIndex === 0)
            jumpTo(10)
    }

    function pageActive(slot) {
        return visible && pages.currentIndex === slot
    }

    function refreshErrorLog() {
        bwi.start(300)
        errorLogPage.refresh()
    }

    function openChooser() {
        if (!currentModified)
            chooserOpen = true
    }

    // Whether a touch area of the current page that is smaller than the page (a key, a
    // box, a row: not a catch-all) and would take a touch lies under a point of the
    // pager. Clipped content counts only inside its clip; a disabled key is no control,
    // and a locked page that lets no touch through has none.
    function pageControlAt(x, y) {
        var page = pages.currentItem
        if (page === null || (page.itemLocked && !page.allowInteraction))
            return false
        var point = page.mapFromItem(pager, x, y)
        return controlUnder(page, page, point)
    }

    function controlUnder(item, page, point) {
        var children = item.children
        for (var i = 0; i < children.length; ++i) {
            var child = children[i]
            if (!child.visible)
                continue
            var local = child.mapFromItem(page, point.x, point.y)
            if (child.clip && !child.contains(local))
                continue
            if (isControl(child, page) && child.contains(local))
                return true
            if (controlUnder(child, page, point))
                return true
        }
        return false
    }

    function isControl(item, page) {
        return item.pressedButtons !== undefined && item.acceptedButtons !== undefined
               && item.height < page.height / 2 && takesTouches(item)
    }

    // A touch area switched off, or inside a switched-off item (a disabled bar of keys),
    // takes no touch.
    function takesTouches(item) {
        for (var i = item; i; i = i.parent) {
            if (!i.enabled)
                return false
        }
        return true
    }

    function chooseSlot(slot) {
        chooserOpen = false
        jumpTo(slot)
    }

    // While products are held the heater page stays shut whatever the code: its tests
    // and typed set points would reach the heaters under the running holds.
    function shutWhileHolding(page) {
        return page.objectName === "heaterServicePanel" && cabinetManager.activelyHolding
    }

    function showShutWhileHolding() {
        jexDisplay.showMessage(qsTr("Heater test unavailable<br>while timers are active!")
                               + tro.emptyStr, true)
    }

    function askForCode() {
        if (shutWhileHolding(pages.currentItem)) {
            showShutWhileHolding()
            return
        }
        codeEntry.start()
    }

    function lockTapped() {
        var page = pages.currentItem
        if (page.itemLocked) {
            askForCode()
            return
        }
        codeEntry.relock(page)
    }

    function unlockAllPages() {
        for (var i = 0; i < pageModel.count; ++i) {
            var page = pageModel.get(i)
            if (page.lockLevel > 0 && !shutWhileHolding(page)) {
                page.itemLocked = false
                page.unlockedLevel = 3
            }
        }
    }

    function judgeCode(typed) {
        var page = pages.currentItem
        // Holding began while the code was typed: the entry is withdrawn, as if never
        // offered.
        if (shutWhileHolding(page)) {
            codeEntry.close()
            showShutWhileHolding()
            return
        }
        var level = PagerAccess.settingsLevel(typed, page.itemName, configManager)
        if (!PagerAccess.settingsUnlocks(level, page.lockLevel)) {
            codeEntry.failed()
            configManager.passcodeEntered(page.itemName, page.lockLevel, false)
            return
        }
        page.itemLocked = false
        page.unlockedLevel = level
        if (level === 3) {
            unlockAllPages()
            jexDisplay.showMessage(qsTr("All service panels unlocked!") + tro.emptyStr, true)
        }
        codeEntry.succeeded()
        configManager.passcodeEntered(page.itemName, level, true)
    }

    width: portrait ? 480 : 800
    height: portrait ? 800 : 480
    visible: false
    color: uiSkin.generalPanelBackgroundColor

    onVisibleChanged: {
        if (!visible) {
            chooserOpen = false
            if (typeof numericKeypad !== "undefined")
                numericKeypad.visible = false
        } else if (pages.currentIndex === 7 && !pages.moving) {
            refreshErrorLog()
        }
    }

    // Only while a heater test is in force: otherwise the main screen's own value stands.
    Binding {
        target: typeof jexDisplay !== "undefined" ? jexDisplay : null
        property: "ignoreNoUserInteraction"
        when: pager.heaterTestInForce
        value: true
        restoreMode: Binding.RestoreBindingOrValue
    }

    PagerCodeEntry {
        id: codeEntry
        onCodeTyped: pager.judgeCode(typed)
    }

    // Touches must not reach the home screen underneath.
    MouseArea2 {
        anchors.fill: parent
    }

    PagerDock {
        id: dock
        objectName: "serviceDock"
        portrait: pager.portrait
        iconSource: "../images/settingsIconWhite.png"
        counterShown: cabinetManager.iAmMaster && pager.currentPage !== null
                      && pager.currentPage.objectName === "cabinetNamePanel2"
        returnEnabled: !pager.returnBlocked
        onReturnRequested: pager.closePager()
    }

    ListView {
        id: pages
        objectName: "servicePages"
        x: pager.portrait ? 0 : 90
        y: 0
        width: pager.portrait ? 480 : 710
        height: pager.portrait ? 710 : 480
        clip: true
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: pager.pageMoveMs
        boundsBehavior: Flickable.StopAtBounds
        interactive: moving || !pager.currentModified
        cacheBuffer: 12 * 710
        currentIndex: 1
        model: pageModel
        onMovementEnded: pager.wrapAround()
        onCurrentIndexChanged: if (currentIndex === 7 && pager.visible) pager.refreshErrorLog()
    }

    ObjectModel {
        id: pageModel

        DemoModeItem {
            objectName: "utilitiesCopyPage"
            itemActive: pager.pageActive(0)
            onAskForPinPad: pager.askForCode()
        }

        CabinetSettingsItem {
            objectName: "preferencesPage"
            itemActive: pager.pageActive(1)
        }

        DateTimeItem {
            objectName: "dateTimePage"
            itemActive: pager.pageActive(2)
            onAskForPinPad: pager.askForCode()
        }

        LanguagesPanel {
            objectName: "languagePage"
            itemActive: pager.pageActive(3)
        }

        CabinetNamePanel {
            itemActive: pager.pageActive(4)
            onAskForPinPad: pager.askForCode()
        }

        // The Wi-Fi page keeps its own edit flag; the frame around it carries the lock.
        GenericSettingsItem {
            objectName: "networkingPage"
            itemName: "NetworkingPanel"
            lockLevel: cabinetManager.iAmMaster && configManager.iotType !== "KWO_KIVO" ? 2 : -1
            itemLocked: true
            itemModified: networkSettings.changed
            itemActive: pager.pageActive(5)
            onAskForPinPad: pager.askForCode()

            // Its keys at the bottom stay clear of the page dots, as on the other pages.
            NetworkSettingsItem {
                id: networkSettings
                anchors { fill: parent; bottomMargin: 20 }
                isCurrentPage: parent.itemActive
            }
        }

        ZonesHeatersServiceItem {
            itemActive: pager.pageActive(6)
            inputPanel: typeof numericInputPanel !== "undefined" ? numericInputPanel : null
            onAskForPinPad: pager.askForCode()
        }

        ErrorLogPanel {
            id: errorLogPage
            itemActive: pager.pageActive(7)
            onAskForPinPad: pager.askForCode()
        }

        PasswordsServiceItem {
            objectName: "passwordPage"
            itemActive: pager.pageActive(8)
            onAskForPinPad: pager.askForCode()
        }

        FwVersionsItem {
            objectName: "systemInformationPage"
            itemActive: pager.pageActive(9)
            onAskForPinPad: pager.askForCode()
        }

        DemoModeItem {
            objectName: "utilitiesPage"
            itemActive: pager.pageActive(10)
            onAskForPinPad: pager.askForCode()
        }

        CabinetSettingsItem {
            objectName: "preferencesCopyPage"
            itemName: "PreferencesEnd"
            itemActive: pager.pageActive(11)
        }
    }

    PagerLockIcon {
        objectName: "pageLock"
        x: pages.x
        y: pages.y + pages.height - height
        page: pager.currentPage
        usable: !pager.heaterTestInForce
        visible: lockLevel !== 0 && !pager.currentModal
        onClicked: pager.lockTapped()
    }

    // A tap near the dots opens the page chooser.
    PageDots {
        id: dots
        objectName: "pageDots"
        anchors { horizontalCenter: pages.horizontalCenter; bottom: pages.bottom; bottomMargin: 15 }
        count: 10
        current: (pager.currentSlot + 9) % 10
    }

    // The band reaches over the bottom of the pages: a key or box of the page under the
    // finger takes the tap itself.
    MouseArea2 {
        objectName: "pageDotsArea"
        anchors { fill: dots; margins: -15 }
        enabled: !pager.currentModal
        onPressed: {
            var point = mapToItem(pager, mouse.x, mouse.y)
            mouse.accepted = !pager.pageControlAt(point.x, point.y)
        }
        onClicked: pager.openChooser()
    }

    Rectangle {
        objectName: "pageChooser"
        anchors.fill: parent
        visible: pager.chooserOpen
        color: "#80000000"

        MouseArea2 {
            anchors.fill: parent
            onClicked: pager.chooserOpen = false
        }

        BorderImage {
            anchors { fill: chooserPanel; margins: -10 }
            source: parent.visible ? "../images/shadowRect.png" : ""
            border { left: 10; top: 10; right: 10; bottom: 10 }
        }

        Rectangle {
            id: chooserPanel
            anchors.horizontalCenter: parent.horizontalCenter
            y: 40
            width: chooserGrid.width + 40
            height: chooserGrid.height + 40
            color: uiSkin.dialogBackgroundColor

            MouseArea2 {
                anchors.fill: parent
            }

            Grid {
                id: chooserGrid
                anchors.centerIn: parent
                columns: pager.portrait ? 1 : 2
                spacing: 10

                Repeater {
                    model: [qsTr("Preferences") + tro.emptyStr, qsTr("Date & Time") + tro.emptyStr,
                        qsTr("Language") + tro.emptyStr, qsTr("Cabinet Names") + tro.emptyStr,
                        qsTr("Wi-Fi Networking") + tro.emptyStr, qsTr("Zone Diagnostics") + tro.emptyStr,
                        qsTr("Errors Log") + tro.emptyStr, qsTr("Password") + tro.emptyStr,
                        qsTr("System Information") + tro.emptyStr, qsTr("Utilities") + tro.emptyStr]

                    NumericKeyboardButton {
                        objectName: "chooserButton" + index
                        width: 300
                        height: 50
                        labelSize: 22
                        keycode: ""
                        label: modelData
                        onClicked: pager.chooseSlot(index + 1)
                    }
                }
            }
        }
    }
}
