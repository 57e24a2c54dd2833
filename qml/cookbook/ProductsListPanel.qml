import QtQuick 2.15
import CanbusDefs 1.0
import "../widgets"
import "../widgets/TextUtil.js" as TextUtil
import "../settings"
import "../settings/PagerAccess.js" as PagerAccess
import "EditValues.js" as EditValues

// The cookbook: products, product groups and the two day-part layouts, edited on the
// catalogue's edit copies and written back only when the user leaves with "Save".
// Editing needs an access code; the products tab takes only the service code.
Rectangle {
    id: cookbook

    readonly property string screenName: "MenuEditPanel"
    readonly property bool portrait: cabinetManager.orientationPortrait
    readonly property int maxRows: 100
    // Page order of the day-part carousel: evening, morning, evening, morning.
    readonly property var carouselDayParts: [1, 0, 1, 0]

    property bool saveBeforeExit: false
    property int productsCount: 0
    property int groupsCount: 0
    property int userUnlockLevel: 0
    property alias attempts: codeEntry.attempts
    // 0 products, 1 groups, 2 day parts.
    property int currentTab: 0
    // The list shows the group copy (else the product copy).
    property bool showingGroups: false
    property bool productsLocked: true
    property bool dayPartsLocked: true
    // The member list of the info box and its default.
    property var shownMembers: []
    property int shownDefault: 0
    // The yes/no question this panel has open on the shared dialog, if any.
    property bool questionOpen: false
    property var questionAccept: null
    property var questionCancel: null

    // The selected product or group as the info box shows it.
    property QtObject productInfo: QtObject {
        property int pid: 0
        property int gid: 0
        property string name: ""
        property int holdTime: 0
        property int warningTime: 0
        property string holdTemp: ""
        property string prodTemp: ""
        property string lidType: ""
        property string bottomType: ""
        property int panSize: 3
        property int fanSpeed: 0
        property bool flexEligible: false
    }

    width: portrait ? 480 : 800
    height: portrait ? 800 : 480
    visible: false
    color: uiSkin.generalPanelBackgroundColor

    // ---- entry ------------------------------------------------------------------------

    // The tabs, the editors and the bin chooser: made when the cookbook is first set up
    // or shown, and kept from then on.
    function parts() {
        return content.made()
    }

    function initializeProductEditView() {
        var view = parts()
        saveBeforeExit = false
        showingGroups = false
        currentTab = 0
        view.productsArea.list.model = productsEditModel
        refreshCounts()
        selectRow(productsCount > 0 ? 0 : -1)
        view.productsArea.visible = true
        view.dayPartsArea.visible = false
        productsLocked = userUnlockLevel !== 2
        closeEditors()
        view.dayPartsArea.carousel.showPage(1)
        view.productsArea.dragBar.y = 350
        menuManager.initializeDayPartEditModel()
        reloadDayPartPages()
    }

    function refreshCounts() {
        productsCount = menuManager.getProductEditRowCount()
        groupsCount = menuManager.getGroupEditRowCount()
    }

    function currentCount() {
        return showingGroups ? groupsCount : productsCount
    }

    // ---- shared overlays ----------------------------------------------------------------

    function messageText(text) {
        return text.replace(/\n/g, "<br>")
    }

    function showMessage(text) {
        jexDisplay.showMessage(messageText(text), true)
    }

    // A message already on screen gets this one after a line break.
    function appendMessage(text) {
        if (messageDialog.visible)
            messageDialog.theText = messageDialog.theText + "<br>" + messageText(text)
        else
            showMessage(text)
    }

    function ask(title, text, onAccept, onCancel) {
        questionAccept = onAccept
        questionCancel = onCancel
        questionOpen = true
        acceptCancelDialog.theTitle = title
        acceptCancelDialog.theText = text
        acceptCancelDialog.visible = true
    }

    function withdrawQuestion() {
        if (!questionOpen)
            return
        questionOpen = false
        questionAccept = null
        questionCancel = null
        acceptCancelDialog.visible = false
    }

    function answerQuestion(accepted) {
        var action = accepted ? questionAccept : questionCancel
        questionOpen = false
        questionAccept = null
        questionCancel = null
        if (action)
            action()
    }

    function closeKeyboards() {
        alphakb.visible = false
        numericKeypad.visible = false
    }

    // The editors are not made before the cookbook first shows: then none can be open.
    function hideEditors() {
        var view = content.item
        if (!view)
            return
        view.productEditor.visible = false
        view.groupEditor.visible = false
        view.assignItem.visible = false
    }

    function editorOpen() {
        var view = content.item
        return view !== null && (view.productEditor.visible || view.groupEditor.visible
                                 || view.assignItem.visible)
    }

    function closeEditors() {
        hideEditors()
        closeKeyboards()
    }

    // ---- selection and info box ---------------------------------------------------------

    function clearInfo() {
        productInfo.pid = 0
        productInfo.gid = 0
        productInfo.name = ""
        productInfo.holdTime = 0
        productInfo.warningTime = 0
        productInfo.holdTemp = ""
        productInfo.prodTemp = ""
        productInfo.lidType = ""
        productInfo.bottomType = ""
        productInfo.panSize = 0
        productInfo.fanSpeed = showingGroups ? 0 : 100
        productInfo.flexEligible = false
        shownMembers = []
        shownDefault = 0
    }

    function showRow(row) {
        if (row < 0 || row >= currentCount()) {
            clearInfo()
            return
        }
        if (showingGroups) {
            productInfo.gid = EditValues.number(menuManager.getGroupEditProductGroupId(row))
            productInfo.pid = EditValues.number(menuManager.getGroupEditId(row))
            productInfo.name = EditValues.text(menuManager.getGroupEditName(row))
            productInfo.holdTime = 0
            productInfo.warningTime = 0
            productInfo.holdTemp = EditValues.text(menuManager.getGroupEditHoldTemp(row))
            productInfo.prodTemp = "0"
            productInfo.fanSpeed = EditValues.number(menuManager.getGroupEditFanSpeed(row))
            productInfo.lidType = EditValues.text(menuManager.getGroupEditLidType(row))
            productInfo.bottomType = ""
            productInfo.panSize = EditValues.number(menuManager.getGroupEditPanSize(row))
            productInfo.flexEligible = false
            shownMembers = menuManager.getGroupEditGroupPList(row)
            shownDefault = EditValues.number(menuManager.getGroupEditGroupsDefault(row))
        } else {
            productInfo.gid = 0
            productInfo.pid = EditValues.number(menuManager.getProductEditId(row))
            productInfo.name = EditValues.text(menuManager.getProductEditName(row))
            productInfo.holdTime = EditValues.number(menuManager.getProductEditHoldTime(row))
            productInfo.warningTime = EditValues.number(menuManager.getProductEditWarningTime(row))
            productInfo.holdTemp = EditValues.text(menuManager.getProductEditHoldTemp(row))
            productInfo.prodTemp = EditValues.text(menuManager.getProductEditProdTemp(row))
            productInfo.flexEligible = !!menuManager.getProductEditFlexEligible(row)
            productInfo.fanSpeed = EditValues.number(menuManager.getProductEditFanSpeed(row))
            productInfo.lidType = EditValues.text(menuManager.getProductEditLidType(row))
            productInfo.bottomType = EditValues.text(menuManager.getProductEditBottomType(row))
            productInfo.panSize = EditValues.number(menuManager.getProductEditPanSize(row))
            shownMembers = []
            shownDefault = 0
        }
    }

    function selectRow(row) {
        var count = currentCount()
        if (row >= count)
            row = count - 1
        parts().productsArea.list.selectRow(row)
        showRow(row)
    }

    function showCopy(groups) {
        showingGroups = groups
        parts().productsArea.list.model = groups ? groupsEditModel : productsEditModel
        refreshCounts()
        selectRow(currentCount() > 0 ? 0 : -1)
    }

    function lidText(lid) {
        if (lid === "Vented")
            return qsTr("Vented") + tro.emptyStr
        if (lid === "Solid")
            return qsTr("Solid") + tro.emptyStr
        return qsTr("None") + tro.emptyStr
    }

    function bottomText(bottom) {
        return bottom === "False" ? qsTr("False") + tro.emptyStr : qsTr("Normal") + tro.emptyStr
    }

    // ---- tabs -------------------------------------------------------------------------

    function showProductsTab() {
        var view = parts()
        currentTab = 0
        view.productsArea.visible = true
        view.dayPartsArea.visible = false
        if (showingGroups) {
            showCopy(false)
            productsLocked = userUnlockLevel !== 2
        }
        view.productsArea.dragBar.y = 350
    }

    function showGroupsTab() {
        var view = parts()
        currentTab = 1
        view.productsArea.visible = true
        view.dayPartsArea.visible = false
        if (!showingGroups) {
            showCopy(true)
            productsLocked = userUnlockLevel < 1
        }
        view.productsArea.dragBar.y = 250
    }

    function showDayPartsTab() {
        var view = parts()
        currentTab = 2
        view.productsArea.visible = false
        view.dayPartsArea.visible = true
        if (userUnlockLevel >= 1)
            dayPartsLocked = false
    }

    // ---- access ------------------------------------------------------------------------

    function productsLockTapped() {
        lockTapped(productsLocked,
                   qsTr("Product Editing Unavailable<br>while timers are active!") + tro.emptyStr)
    }

    function dayPartLockTapped() {
        lockTapped(dayPartsLocked,
                   qsTr("DayPart Editing Unavailable<br>while timers are active!") + tro.emptyStr)
    }

    function lockTapped(locked, holdingText) {
        if (cabinetManager.activelyHolding) {
            showMessage(holdingText)
            return
        }
        if (locked)
            openPinPad()
        else
            lockAll()
    }

    // A locked day-part page asks for the keypad.
    function dayPartPageAsksForPin() {
        if (cabinetManager.activelyHolding) {
            showMessage(qsTr("Product Editing Unavailable<br>while timers are active!")
                        + tro.emptyStr)
            return
        }
        if (productsLocked)
            openPinPad()
    }

    // Holding and hiding close the pad only while it shows the cookbook's entry.
    function pinPadOpen() {
        return numericInputPanel.visible && numericInputPanel.edited_item === codeEntry
    }

    function openPinPad() {
        if (pinPadOpen())
            return
        codeEntry.start()
        // The cookbook keeps its own wording of the prompt.
        if (pinPadOpen())
            numericInputPanel.input_text = qsTr("PIN #") + tro.emptyStr
    }

    function closePinPad() {
        if (pinPadOpen())
            codeEntry.close()
    }

    function codeAccepted(code) {
        if (code === "")
            return false
        if (parts().productsArea.visible && !showingGroups)
            return code === configManager.passwdL2
        return code === configManager.passwdL1 || code === configManager.passwdL2
                || code === configManager.passwdL3
    }

    function codeEntered(code) {
        if (!codeAccepted(code)) {
            codeEntry.failed()
            configManager.passcodeEntered(screenName, 1, false)
            return
        }
        var level = PagerAccess.updatesLevel(code, configManager)
        productsLocked = false
        dayPartsLocked = false
        codeEntry.succeeded()
        configManager.passcodeEntered(screenName, level, true)
        userUnlockLevel = level
    }

    function lockAll() {
        productsLocked = true
        dayPartsLocked = true
        configManager.programModeExited(screenName, userUnlockLevel)
        userUnlockLevel = 0
    }

    function holdingStarted() {
        if (userUnlockLevel !== 0 && (!productsLocked || !dayPartsLocked))
            configManager.programModeExited(screenName, userUnlockLevel)
        userUnlockLevel = 0
        productsLocked = true
        dayPartsLocked = true
        closePinPad()
        // Nothing is edited while trays hold: an open editor or chooser is cancelled like
        // unsaved changes (the group editor has already changed the copy).
        var editing = editorOpen()
        // A keyboard open while the cookbook is closed belongs to another screen.
        if (visible)
            closeEditors()
        else
            hideEditors()
        if (visible && (saveBeforeExit || editing)) {
            withdrawQuestion()
            saveBeforeExit = false
            visible = false
            showMessage(qsTr("Products Editing Cancelled<br>due to active timers.") + tro.emptyStr)
        }
    }

    // ---- products and groups ------------------------------------------------------------

    function addEnabled() {
        return !productsLocked && (!showingGroups || productsCount > 0)
    }

    function addPressed() {
        if (productsCount + groupsCount >= maxRows) {
            showMessage("Max products/groups reached. Can't add new products/groups!")
            return
        }
        var view = parts()
        if (!showingGroups) {
            view.productEditor.load(0, "", 1800, 300, 225, 225, "None", "Normal", 1, 0, true)
            view.productEditor.visible = true
            return
        }
        var gid = menuManager.addNewEditGroup()
        refreshCounts()
        view.groupEditor.load(gid, "", 0, "", 0, 100)
        selectRow(groupsCount - 1)
        view.groupEditor.visible = true
    }

    function editPressed() {
        var view = parts()
        var row = view.productsArea.list.currentIndex
        if (row < 0 || row >= currentCount())
            return
        if (!showingGroups) {
            view.productEditor.load(productInfo.pid, productInfo.name, productInfo.holdTime,
                               productInfo.warningTime, EditValues.number(productInfo.holdTemp),
                               EditValues.number(productInfo.prodTemp), productInfo.lidType,
                               productInfo.bottomType, productInfo.panSize,
                               productInfo.fanSpeed, productInfo.flexEligible)
            view.productEditor.visible = true
            return
        }
        view.groupEditor.load(productInfo.pid, productInfo.name, EditValues.number(productInfo.holdTemp),
                         productInfo.lidType, productInfo.panSize, productInfo.fanSpeed)
        view.groupEditor.visible = true
    }

    function deletePressed() {
        var row = parts().productsArea.list.currentIndex
        if (row < 0 || row >= currentCount())
            return
        var question = showingGroups ? qsTr("Delete group") + tro.emptyStr
                                     : qsTr("Delete product") + tro.emptyStr
        var groups = showingGroups
        var id = productInfo.pid
        ask(qsTr("Delete") + tro.emptyStr,
            question + "<br>\"" + TextUtil.escapeHtml(productInfo.name) + "\"?",
            function() { deleteRow(groups, row, id) }, null)
    }

    function deleteRow(groups, row, id) {
        daypartManager.deleteProductGroupFromDayParts(id)
        if (groups) {
            menuManager.deleteGroupFromEdit(row)
        } else {
            menuManager.deleteProductFromEdit(row)
            if (deleteEmptyGroups())
                showMessage(qsTr("Empty groups are deleted") + tro.emptyStr)
        }
        menuManager.initializeDayPartEditModel()
        reloadDayPartPages()
        refreshCounts()
        selectRow(row)
        saveBeforeExit = true
    }

    // Removes every group left without members, from the copies and the day parts; tells
    // whether any went.
    function deleteEmptyGroups() {
        var removed = false
        for (var row = menuManager.getGroupEditRowCount() - 1; row >= 0; --row) {
            if (!menuManager.groupEditIsEmptyGroup(row))
                continue
            daypartManager.deleteProductGroupFromDayParts(
                        EditValues.number(menuManager.getGroupEditId(row)))
            menuManager.deleteGroupFromEdit(row)
            removed = true
        }
        if (removed)
            reloadDayPartPages()
        return removed
    }

    // Checks an edited product or group against the bins of both day parts; true when a
    // bin lost it.
    function validateInDayParts(id, holdTemp, panSize, fanSpeed) {
        var removed = false
        for (var i = 0; i < 2; ++i) {
            var page = parts().dayPartsArea.pages.itemAt(i)
            if (page && page.validateProductInDayParts(id, holdTemp, panSize, fanSpeed))
                removed = true
        }
        return removed
    }

    function productEditorModified(newProduct) {
        saveBeforeExit = true
        if (newProduct) {
            refreshCounts()
            parts().productsArea.list.currentIndex = productsCount - 1
        }
    }

    function productEditorAccepted() {
        var view = parts()
        var row = view.productsArea.list.currentIndex
        showRow(row)
        view.productsArea.list.scrollToRow(row)
        view.productEditor.visible = false
        closeKeyboards()
        if (deleteEmptyGroups())
            appendMessage(qsTr("Empty groups are deleted") + tro.emptyStr)
        menuManager.initializeDayPartEditModel()
        if (validateInDayParts(productInfo.pid, EditValues.number(productInfo.holdTemp),
                               productInfo.panSize, productInfo.fanSpeed))
            appendMessage(qsTr("Product will be removed from day-part(s)<br>assignments")
                          + tro.emptyStr)
        reloadDayPartPages()
        refreshCounts()
    }

    function groupEditorModified() {
        saveBeforeExit = true
        refreshCounts()
    }

    function groupEditorClosed() {
        var view = parts()
        var row = view.productsArea.list.currentIndex
        shownMembers = []
        showRow(row)
        view.productsArea.list.scrollToRow(row)
        view.groupEditor.visible = false
        menuManager.initializeDayPartEditModel()
        if (validateInDayParts(productInfo.gid, EditValues.number(productInfo.holdTemp),
                               productInfo.panSize, productInfo.fanSpeed))
            appendMessage(qsTr("Group will be removed from day-part(s)<br>assignments")
                          + tro.emptyStr)
        reloadDayPartPages()
    }

    // ---- day parts --------------------------------------------------------------------

    function reloadDayPartPages() {
        var pages = parts().dayPartsArea.pages
        for (var i = 0; i < pages.count; ++i) {
            var page = pages.itemAt(i)
            if (page)
                page.loadDayPartData()
        }
    }

    function callAssignBin(dayPart, zoneIndex, binIndex, holdTemp, panSize, fanSpeed) {
        var assignItem = parts().assignItem
        assignItem.theDayPart = dayPart
        assignItem.theZoneIndex = zoneIndex
        assignItem.theBinIndex = binIndex
        assignItem.theHoldTemp = holdTemp
        assignItem.thePanSize = panSize
        assignItem.theFanSpeed = fanSpeed
        assignItem.loadDayPartBinInfo()
        assignItem.visible = true
    }

    function binAssigned(productId) {
        var assignItem = parts().assignItem
        daypartManager.dayPartEditSetProductId(assignItem.theDayPart, assignItem.theZoneIndex,
                                               assignItem.theBinIndex, productId)
        reloadDayPartPages()
        assignItem.visible = false
        saveBeforeExit = true
    }

    function callRemoveBinAssignment(dayPart, zoneIndex, binIndex) {
        ask(qsTr("Remove") + tro.emptyStr, qsTr("Remove Bin day-part assignment?") + tro.emptyStr,
            function() {
                daypartManager.dayPartEditSetProductId(dayPart, zoneIndex, binIndex, 0)
                reloadDayPartPages()
                saveBeforeExit = true
            }, null)
    }

    // ---- leaving ------------------------------------------------------------------------

    function leave() {
        if (!saveBeforeExit || cabinetManager.activelyHolding) {
            visible = false
            return
        }
        ask(qsTr("Save") + tro.emptyStr, qsTr("Save changes?") + tro.emptyStr,
            saveAndLeave, function() { cookbook.visible = false })
    }

    // The catalogue and both day parts are written first, together or not at all; then the
    // other controller gets the three files and is told to take them. A save that could not
    // be written leaves the cookbook open with the edits, to be saved again.
    function saveAndLeave() {
        if (!daypartManager.saveCookbookEdits()) {
            showMessage(qsTr("Changes could not be saved!<br>Try again or call service.")
                        + tro.emptyStr)
            return
        }
        cabinetManager.sendFileViaCanbus(CanbusDefs.JEX_MULTI_FILE_TRANSFER_PRODS)
        cabinetManager.sendFileViaCanbus(CanbusDefs.JEX_MULTI_FILE_TRANSFER_DPS_M)
        cabinetManager.sendFileViaCanbus(CanbusDefs.JEX_MULTI_FILE_TRANSFER_DPS_E)
        cabinetManager.sendZqUpdate()
        visible = false
    }

    onVisibleChanged: {
        if (!visible) {
            withdrawQuestion()
            closePinPad()
            // Whoever closes the cookbook, its keyboards must not stay over the grid.
            closeKeyboards()
        }
    }

    PagerCodeEntry {
        id: codeEntry
        tooManyText: qsTr("Too many failed attempts.\nCall service.") + tro.emptyStr
        onCodeTyped: cookbook.codeEntered(typed)
    }

    Connections {
        target: acceptCancelDialog
        enabled: cookbook.questionOpen
        function onAccepted() { cookbook.answerQuestion(true) }
        function onCancelled() { cookbook.answerQuestion(false) }
    }

    Connections {
        target: cabinetManager
        function onActivelyHoldingChanged() {
            if (cabinetManager.activelyHolding)
                cookbook.holdingStarted()
        }
    }

    // ---- look -------------------------------------------------------------------------

    // The tabs, editors and bin chooser, for the functions above through parts().
    LazyLoader {
        id: content
        anchors.fill: parent

        sourceComponent: Item {
            property alias productsArea: productsArea
            property alias dayPartsArea: dayPartsArea
            property alias productEditor: productEditor
            property alias groupEditor: groupEditor
            property alias assignItem: assignItem

            // Stray touches stop here.
            MouseArea2 {
                anchors.fill: parent
            }

            CookbookStrip {
                id: strip
                objectName: "cookbookStrip"
            }

            // ---- products and groups area ----------------------------------------------------

            CookbookProductsTab {
                id: productsArea
                objectName: "productsArea"
            }

            // ---- day parts area -----------------------------------------------------------

            CookbookDayPartsTab {
                id: dayPartsArea
                objectName: "dayPartsArea"
                x: productsArea.x
                width: productsArea.width
                height: productsArea.height
            }

            // ---- editors --------------------------------------------------------------------

            // Behind the editors and the bin chooser: dims the panel and takes its touches.
            Rectangle {
                objectName: "editorBackdrop"
                anchors.fill: parent
                color: "#80000000"
                visible: productEditor.visible || groupEditor.visible || assignItem.visible

                MouseArea2 {
                    anchors.fill: parent
                }
            }

            ProductItemEditPanel {
                id: productEditor
                objectName: "productEditor"
                x: cookbook.portrait ? 0 : 90
                y: 0
                visible: false
                onModified: cookbook.productEditorModified(newProduct)
                onAccepted: cookbook.productEditorAccepted()
                onCancelled: productEditor.visible = false
            }

            GroupItemEditPanel {
                id: groupEditor
                objectName: "groupEditor"
                x: cookbook.portrait ? 0 : 90
                y: 0
                visible: false
                onModified: cookbook.groupEditorModified()
                onClosed: cookbook.groupEditorClosed()
            }

            DayPartEditAssignItem {
                id: assignItem
                objectName: "dayPartAssignItem"
                x: cookbook.portrait ? 0 : 90
                y: 0
                width: cookbook.portrait ? 480 : 710
                height: cookbook.portrait ? 710 : 480
                visible: false
                onAccepted: cookbook.binAssigned(productId)
                onCancelled: assignItem.visible = false
            }
        }
    }
}
