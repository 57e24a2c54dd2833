import QtQuick 2.15
import "../widgets"
import "EditValues.js" as EditValues

// Chooses the product or group for one bin of a day part: the selection list with the
// bin's filters (what still fits the zone's other products) and the chosen entry's
// information beside it.
Rectangle {
    id: chooser

    // The bin the chooser fills and its filters (0: none).
    property int theDayPart: 0
    property int theZoneIndex: 0
    property int theBinIndex: 0
    property int theHoldTemp: 0
    property int thePanSize: 0
    property int theFanSpeed: 0
    // Zones that hold their own temperatures take hold temperatures within a range; read
    // as the chooser opens.
    property bool tempRange: false
    // The cookbook that hosts the chooser.
    property var host: null

    readonly property bool portrait: cabinetManager.orientationPortrait
    readonly property int labelWidth: portrait ? 240 : 180
    readonly property int selectedRow: productList.currentIndex

    signal accepted(int productId)
    signal cancelled()

    // JEX_ZONE_TEMP_HANDLING_INDIVIDUAL, as a plain number so that the chooser loads where
    // the enum type is not registered.
    readonly property int individualTempHandling: 1

    function loadDayPartBinInfo() {
        tempRange = cabinetManager.tempHandling === individualTempHandling
        productList.clearSelection()
        showRow(-1)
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

    function showRow(row) {
        if (row < 0) {
            info.pid = 0
            info.gid = 0
            info.name = ""
            info.holdTime = 0
            info.warningTime = 0
            info.holdTemp = 0
            info.prodTemp = 0
            info.lidType = ""
            info.bottomType = ""
            info.panSize = 0
            info.fanSpeed = 0
            info.members = []
            info.defaultIndex = 0
            return
        }
        info.pid = EditValues.number(menuManager.dayPartModelGetId(row))
        info.gid = EditValues.number(menuManager.dayPartModelGetGroupId(row))
        info.name = String(menuManager.dayPartModelGetName(row))
        info.holdTemp = EditValues.number(menuManager.dayPartModelGetHoldTemp(row))
        info.lidType = String(menuManager.dayPartModelGetLidType(row))
        if (info.gid === 0) {
            info.holdTime = EditValues.number(menuManager.dayPartModelGetHoldTime(row))
            info.warningTime = EditValues.number(menuManager.dayPartModelGetWarningTime(row))
            info.prodTemp = EditValues.number(menuManager.dayPartModelGetProdTemp(row))
            info.fanSpeed = EditValues.number(menuManager.dayPartModelGetFanSpeed(row))
            info.bottomType = String(menuManager.dayPartModelGetBottomType(row))
            info.panSize = EditValues.number(menuManager.dayPartModelGetPanSize(row))
            info.members = []
            info.defaultIndex = 0
        } else {
            var groupRow = EditValues.number(menuManager.getGroupEditIndex(info.pid))
            info.holdTime = 0
            info.warningTime = 0
            info.prodTemp = 0
            info.fanSpeed = 0
            info.bottomType = ""
            info.panSize = EditValues.number(menuManager.getGroupEditPanSize(groupRow))
            info.members = menuManager.getGroupEditGroupPList(groupRow)
            info.defaultIndex = EditValues.number(menuManager.getGroupEditGroupsDefault(groupRow))
        }
        console.log("DayPartEditAssign, pan size is:", info.panSize)
    }

    width: portrait ? 480 : 710
    height: portrait ? 710 : 480
    clip: true
    color: uiSkin.generalPanelBackgroundColor

    QtObject {
        id: info
        objectName: "chosenInfo"
        property int pid: 0
        property int gid: 0
        property string name: ""
        property int holdTime: 0
        property int warningTime: 0
        property int holdTemp: 0
        property int prodTemp: 0
        property string lidType: ""
        property string bottomType: ""
        property int panSize: 0
        property int fanSpeed: 0
        property var members: []
        property int defaultIndex: 0
    }

    // Touches that miss the parts stay here.
    MouseArea2 {
        anchors.fill: parent
    }

    ProductsListView {
        id: productList
        objectName: "chooserList"
        x: 0
        y: 0
        width: chooser.portrait ? chooser.width : 380
        height: chooser.portrait ? dragBar.y : chooser.height
        model: dayPartsEditModel
        filtersOn: true
        holdTempFilter: chooser.theHoldTemp === 0 ? "" : String(chooser.theHoldTemp)
        tempRangeFilter: chooser.tempRange
        panSizeFilter: chooser.thePanSize
        fanSpeedFilter: chooser.theFanSpeed
        lidTypeFilter: ""
        onSelectionChanged: chooser.showRow(row)
    }

    // Portrait: the bar between the list and the information box.
    ListDragBar {
        id: dragBar
        objectName: "chooserDragBar"
        list: productList
        width: chooser.width
        y: 300
    }

    Rectangle {
        id: infoBox
        objectName: "chooserInfoBox"
        x: chooser.portrait ? 0 : productList.width
        y: chooser.portrait ? dragBar.y + dragBar.height : 10
        width: chooser.width - x
        height: (chooser.portrait ? chooser.height - y : chooser.height - 20) - acceptCancel.height - 20
        color: "transparent"
        border.width: 1
        border.color: "silver"
        clip: true

        Column {
            anchors { fill: parent; margins: 4 }
            spacing: 4

            ProductInfoRow {
                objectName: "infoId"
                labelWidth: chooser.labelWidth
                label: qsTr("id:") + tro.emptyStr
                value: info.pid !== 0 ? String(info.pid) : ""
            }
            ProductInfoRow {
                objectName: "infoName"
                labelWidth: chooser.labelWidth
                label: qsTr("Name:") + tro.emptyStr
                value: info.name
            }
            ProductInfoRow {
                objectName: "infoHoldTime"
                visible: info.gid === 0
                labelWidth: chooser.labelWidth
                label: qsTr("Hold time:") + tro.emptyStr
                value: info.pid !== 0 ? EditValues.timeText(info.holdTime) : ""
            }
            ProductInfoRow {
                objectName: "infoWarningTime"
                visible: info.gid === 0
                labelWidth: chooser.labelWidth
                label: qsTr("Warning time:") + tro.emptyStr
                value: info.pid !== 0 ? EditValues.timeText(info.warningTime) : ""
            }
            ProductInfoRow {
                objectName: "infoHoldTemp"
                labelWidth: chooser.labelWidth
                label: qsTr("Hold Temp:") + tro.emptyStr
                value: info.pid !== 0 ? String(info.holdTemp) : ""
            }
            ProductInfoRow {
                objectName: "infoFanSpeed"
                visible: cabinetManager.hasFan
                labelWidth: chooser.labelWidth
                label: qsTr("Fan Speed:") + tro.emptyStr
                value: info.pid !== 0 ? String(info.fanSpeed) : ""
            }
            ProductInfoRow {
                objectName: "infoProdTemp"
                labelWidth: chooser.labelWidth
                label: qsTr("Product Temp:") + tro.emptyStr
                value: info.pid !== 0 ? String(info.prodTemp) : ""
            }
            ProductInfoRow {
                objectName: "infoLidType"
                labelWidth: chooser.labelWidth
                label: qsTr("Lid type:") + tro.emptyStr
                value: info.pid !== 0 ? chooser.lidText(info.lidType) : ""
            }
            ProductInfoRow {
                objectName: "infoBottomType"
                visible: info.gid === 0
                labelWidth: chooser.labelWidth
                label: qsTr("Bottom type:") + tro.emptyStr
                value: info.pid !== 0 ? chooser.bottomText(info.bottomType) : ""
            }
            ProductInfoRow {
                objectName: "infoPanSize"
                labelWidth: chooser.labelWidth
                label: qsTr("Zone splits:") + tro.emptyStr
                value: EditValues.panSizeText(info.panSize)
            }
            Row {
                visible: info.gid !== 0
                spacing: 15

                ProductInfoRow {
                    objectName: "infoItems"
                    labelWidth: chooser.labelWidth
                    valueWidth: 0
                    label: qsTr("Items:") + tro.emptyStr
                    value: ""
                }
                ProductsGroupListView {
                    objectName: "infoMembers"
                    width: chooser.portrait ? 200 : 180
                    height: 160
                    members: info.members
                    defaultIndex: info.defaultIndex
                }
            }
        }
    }

    AcceptCancelItem {
        id: acceptCancel
        objectName: "chooserAcceptCancel"
        width: 320
        anchors { bottom: parent.bottom; bottomMargin: 10; horizontalCenter: infoBox.horizontalCenter }
        acceptEnabled: chooser.selectedRow >= 0
        onUserAccepted: {
            if (chooser.selectedRow >= 0) {
                var id = menuManager.dayPartModelGetId(chooser.selectedRow)
                chooser.accepted(EditValues.number(id))
            }
        }
        onUserCancelled: chooser.cancelled()
    }
}
