import QtQuick 2.15
import CabinetManagerDefs 1.0

// The NFC simulator: drag tagged pans onto the bins of the cabinet; the simulated readers
// then report their tags at those bins.
Rectangle {
    id: jexSim
    property string widgetName: "jexSim"
    readonly property int uiId: cabinetManager ? cabinetManager.orientationId : 0
    readonly property var binOrder: binOrderFor(uiId)

    width: 520
    height: 360
    color: "#303840"

    function binOrderFor(id) {
        switch (id) {
        case CabmgrDefs.UIID_5x2_PRIMARY:
            return [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]
        case CabmgrDefs.UIID_2x4_PRIMARY:
        case CabmgrDefs.UIID_2x4_MIRROR:
            return [0, 1, 4, 5, 2, 3, 6, 7]
        case CabmgrDefs.UIID_2x2_SINGLE:
        case CabmgrDefs.UIID_2x2_PRIMARY:
        case CabmgrDefs.UIID_2x2_KWO_LANDSCAPE_SINGLE:
        case CabmgrDefs.UIID_2x2_KWO_LANDSCAPE_PRIMARY:
        case CabmgrDefs.UIID_2x2_MIRROR:
        case CabmgrDefs.UIID_2x2_KWO_LANDSCAPE_MIRROR:
            return [0, 1, 2, 3]
        default:
            return [0, 1, 10, 11, 2, 3, 12, 13, 4, 5, 14, 15, 6, 7, 16, 17, 8, 9, 18, 19]
        }
    }

    // Columns of the bin grid; 0 where the cabinet has no drawing of its own.
    function columnsFor(id) {
        switch (id) {
        case CabmgrDefs.UIID_5x4_PRIMARY:
        case CabmgrDefs.UIID_2x4_PRIMARY:
            return 4
        case CabmgrDefs.UIID_5x2_PRIMARY:
        case CabmgrDefs.UIID_4x2_PRIMARY:
        case CabmgrDefs.UIID_2x2_SINGLE:
        case CabmgrDefs.UIID_2x2_PRIMARY:
        case CabmgrDefs.UIID_2x2_KWO_LANDSCAPE_SINGLE:
        case CabmgrDefs.UIID_2x2_KWO_LANDSCAPE_PRIMARY:
            return 2
        default:
            return 0
        }
    }

    // The cabinet outline behind the bins.
    Rectangle {
        id: cabinetDrawing
        visible: columnsFor(uiId) > 0
        width: jexGrid.width + 24
        height: jexGrid.height + 30
        x: jexGrid.x + (jexGrid.width - width) / 2
        y: jexGrid.y + (jexGrid.height - height) / 2 - 9
        color: "transparent"
        border.color: "#c0c0c0"
        border.width: 3
        radius: 6
    }

    Grid {
        id: jexGrid
        property string widgetName: "jexGrid"
        x: trayColumn.x + trayColumn.width + 50
        anchors.verticalCenter: parent.verticalCenter
        columns: Math.max(1, columnsFor(uiId) > 0 ? columnsFor(uiId) : 4)
        rows: cabinetManager ? cabinetManager.numberOfRows : 5

        Repeater {
            model: jexSim.binOrder
            BinBlock { binNumber: modelData }
        }
    }

    // Where the trays wait; they are placed over it, not in it, so that they can be dragged.
    Item {
        id: trayColumn
        x: 10
        y: 10
        width: 78
        height: 12 * 35
    }

    Repeater {
        id: trays
        model: [[1, 1], [1, 2], [1, 3], [2, 4], [2, 5], [2, 6],
                [101, 7], [101, 8], [101, 9], [6, 10], [7, 11], [8, 12]]
        JexTray {
            pid: modelData[0]
            tid: modelData[1]
            homeX: trayColumn.x
            homeY: trayColumn.y + index * (height + 3)
            x: homeX
            y: homeY
            onReleased: jexSim.dropTray(this)
        }
    }

    function sendTag(bin, pid, tid) {
        if (cabinetManager)
            cabinetManager.setBinToTray(bin, pid, tid)
    }

    function binAt(point) {
        if (point.x < jexGrid.x || point.y < jexGrid.y
                || point.x >= jexGrid.x + jexGrid.width || point.y >= jexGrid.y + jexGrid.height)
            return null
        var inGrid = jexGrid.mapFromItem(jexSim, point.x, point.y)
        // One pixel inside, so that a centre on a block's edge still finds it.
        return jexGrid.childAt(inGrid.x + 1, inGrid.y + 1)
    }

    function dropTray(tray) {
        var centre = tray.mapToItem(jexSim, tray.width / 2, tray.height / 2)
        var block = binAt(centre)
        if (block && block.binNumber !== undefined && block.binNumber >= 0) {
            var corner = block.mapToItem(jexSim, 0, 0)
            tray.x = corner.x + 1
            tray.y = corner.y + 1
            if (tray.bin >= 0 && tray.bin !== block.binNumber)
                sendTag(tray.bin, 0, 0)
            tray.bin = block.binNumber
            sendTag(tray.bin, tray.pid, tray.tid)
            return
        }
        tray.x = tray.homeX
        tray.y = tray.homeY
        if (tray.bin >= 0)
            sendTag(tray.bin, 0, 0)
        tray.bin = -1
    }
}
