import QtQuick 2.15
import "../widgets"
import "EditValues.js" as EditValues

// A list of products (or groups) of one of the catalogue's edit copies. With filtersOn
// set, rows whose hold temperature, pan size, fan speed or lid type do not fit the
// filters are shown greyed out and cannot be chosen; a host that judges rows itself sets
// `offers` instead.
Item {
    id: productsList

    property var model: null
    property bool filtersOn: false
    // Empty: no hold-temperature filter.
    property string holdTempFilter: ""
    // Accept hold temperatures within 30 degrees of the filter instead of an equal one.
    property bool tempRangeFilter: false
    // 0: no pan-size filter. Exact: the pan size must be equal, else not above the filter.
    property int panSizeFilter: 0
    property bool panSizeExact: false
    // 0: no fan-speed filter.
    property int fanSpeedFilter: 0
    // Empty: no lid filter.
    property string lidTypeFilter: ""
    // A function of a row telling whether it may be chosen; null: the filters decide.
    property var offers: null

    readonly property int rowHeight: 48
    readonly property int rowSpacing: 2
    property alias currentIndex: list.currentIndex
    property alias count: list.count

    signal selectionChanged(int row)

    function cabinetHasFan() {
        return typeof cabinetManager !== "undefined" && cabinetManager.hasFan
    }

    // Whether a row with these values may be chosen under the current filters.
    function fitsFilters(holdTemp, panSize, fanSpeed, lidType) {
        if (!filtersOn)
            return true
        if (holdTempFilter !== "") {
            var wanted = EditValues.number(holdTempFilter)
            var ht = EditValues.number(holdTemp)
            if (tempRangeFilter ? Math.abs(ht - wanted) > 30 : ht !== wanted)
                return false
        }
        if (panSizeFilter !== 0) {
            var ps = EditValues.number(panSize)
            if (panSizeExact ? ps !== panSizeFilter : ps > panSizeFilter)
                return false
        }
        if (cabinetHasFan() && fanSpeedFilter !== 0
                && EditValues.number(fanSpeed) !== fanSpeedFilter)
            return false
        if (lidTypeFilter !== "" && String(lidType) !== lidTypeFilter)
            return false
        return true
    }

    function clearSelection() {
        list.currentIndex = -1
    }

    function selectRow(row) {
        list.currentIndex = row
        if (row >= 0)
            list.positionViewAtIndex(row, ListView.Contain)
    }

    function scrollToRow(row) {
        if (row >= 0 && row < list.count)
            list.positionViewAtIndex(row, ListView.Contain)
    }

    ListView {
        id: list
        objectName: "productsList"
        anchors.fill: parent
        anchors.rightMargin: 17
        clip: true
        spacing: productsList.rowSpacing
        currentIndex: -1
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.StopAtBounds
        model: productsList.model

        delegate: Rectangle {
            id: rowItem
            readonly property bool selectable:
                productsList.offers ? productsList.offers(index)
                                    : productsList.fitsFilters(model.holdTemp, model.panSize,
                                                               model.targetFanSpeed,
                                                               model.lidType)
            readonly property int rowId: EditValues.number(model.id)

            objectName: "productRow" + index
            width: list.width
            height: productsList.rowHeight
            color: index % 2 === 0 ? uiSkin.generalPanelBackgroundColor
                                   : (selectable ? "#bee6ff" : "#a0a0a0")
            opacity: selectable ? 1.0 : 0.4

            Text {
                id: rowNumber
                width: 38
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                font.pixelSize: 24
                color: uiSkin.generalFontColor
                text: index + 1
            }
            Text {
                objectName: "productName"
                anchors.left: rowNumber.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.pixelSize: 24
                color: uiSkin.generalFontColor
                text: model.name === undefined ? "" : String(model.name)
            }
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                border.width: 4
                border.color: "green"
                visible: rowItem.ListView.isCurrentItem && rowItem.selectable
            }
            MouseArea2 {
                anchors.fill: parent
                onClicked: {
                    if (!rowItem.selectable || rowItem.rowId <= 0)
                        return
                    list.currentIndex = index
                    productsList.selectionChanged(index)
                }
            }
        }
    }

    ListScrollBar {
        anchors { top: parent.top; bottom: parent.bottom; right: parent.right }
        list: list
    }
}
