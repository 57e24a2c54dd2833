import QtQuick 2.15
import CabinetManagerDefs 1.0

// The press-and-go grid: an optional banner, then the rows of zone views.
Item {
    id: pressAndGo
    clip: true

    readonly property int zonesPerRow: Math.max(1, cabinetManager.zonesPerRow)
    readonly property real rowHeight: cabinetManager.getUiTrayHeight()
        * (cabinetManager.zoneViewType === CabmgrDefs.ZONE_VIEW_TYPE_VSTACK ? 2.58 : 1)

    Column {
        id: rows
        objectName: "zoneRows"
        spacing: 5

        Item {
            objectName: "banner"
            width: pressAndGo.width
            height: 120
            visible: cabinetManager.pressGoBannerEnable

            Image {
                anchors.centerIn: parent
                source: visible ? "images/tolvinLogo2.png" : ""
            }
        }

        Repeater {
            model: Math.max(0, cabinetManager.numberOfRows)

            Row {
                id: zoneRow
                readonly property int row: index
                height: pressAndGo.rowHeight
                spacing: 5
                layoutDirection: cabinetManager.mirrorDisplay ? Qt.RightToLeft : Qt.LeftToRight

                Repeater {
                    model: pressAndGo.zonesPerRow

                    ZoneView {
                        objectName: "zoneView_" + zoneRow.row + "_" + index
                        color: "#00000000"
                        zoneObject: cabinetManager.zonesModelList[zoneRow.row * pressAndGo.zonesPerRow
                                                                  + index] || null
                        layout: cabinetManager.zoneViewType
                    }
                }
            }
        }
    }
}
