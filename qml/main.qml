import QtQuick 2.15

// Main screen: the zones of this controller with their trays. The full screen with its
// dialogs replaces this layout; the root item and its properties stay.
Rectangle {
    id: root
    width: 800
    height: 480
    color: "#202428"

    property string applicationVersion: ""

    Column {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6
        visible: cabinetManager.uiidIsValid()

        Repeater {
            model: cabinetManager.traysModelList.length / Math.max(1, cabinetManager.traysPerZone)

            Row {
                id: zoneRow
                property int zoneIndex: index
                spacing: 6
                height: (root.height - 16) / Math.max(1, cabinetManager.zonesModelList.length) - 6

                Repeater {
                    model: cabinetManager.traysPerZone

                    Rectangle {
                        property var tray: cabinetManager.traysModelList[zoneRow.zoneIndex * cabinetManager.traysPerZone + index]
                        width: (root.width - 16) / cabinetManager.traysPerZone - 6
                        height: zoneRow.height
                        radius: 4
                        color: "#34495e"

                        Text {
                            anchors.centerIn: parent
                            color: "white"
                            font.pixelSize: 16
                            text: tray ? (tray.productName !== "" ? tray.productName
                                                                  : qsTr("Bin %1").arg(tray.binNumber + 1))
                                       : ""
                        }
                    }
                }
            }
        }
    }

    Text {
        anchors.centerIn: parent
        visible: !cabinetManager.uiidIsValid()
        color: "white"
        font.pixelSize: 28
        text: qsTr("Invalid ID connector!\n") + cabinetManager.orientationId
    }

    Text {
        anchors { right: parent.right; bottom: parent.bottom; margins: 2 }
        color: "#a0a0a0"
        font.pixelSize: 11
        text: root.applicationVersion
    }
}
