import QtQuick 2.15
import CabinetManagerDefs 1.0
import "widgets"

// One zone of the press-and-go grid: its trays side by side, the crew's touches passed
// to the trays (to the primary on a mirror display), and the cover of a disabled zone.
Rectangle {
    id: zoneView

    property var zoneObject: null
    property int layout: CabmgrDefs.ZONE_VIEW_TYPE_NORMAL
    property var traysList: zoneObject ? zoneObject.traysListProperty : []
    property bool zoneDisabled: zoneObject ? zoneObject.disabledFlag : false
    property string disableText: zoneObject ? zoneObject.disableReason : ""

    // HoldActivity_enum: the tray's product changed.
    readonly property int holdActivityProductChanged: 1

    readonly property bool mirrored: cabinetManager.mirrorDisplay
    readonly property int trayHeight: cabinetManager.getUiTrayHeight()
    readonly property int zoneWidth: {
        var w = cabinetManager.orientationPortrait ? 475
              : cabinetManager.pressGoDockPosition === CabmgrDefs.PG_DOCK_POSITION_LEFT ? 710 : 800;
        return cabinetManager.zonesPerRow === 2 ? Math.floor(w / 2) - 5 : w;
    }
    readonly property int traysPerZone: zoneObject && zoneObject.traysPerZone > 0
                                        ? zoneObject.traysPerZone
                                        : Math.max(1, traysList ? traysList.length : 0)

    // A pan is one or two tray widths wide.
    function trayWidth(panSize) {
        var size = panSize === 2 ? 2 : 1;
        return Math.floor(zoneWidth / traysPerZone) * size - 5;
    }

    function trayClicked(tray) {
        if (mirrored)
            tray.mirrorClicked();
        else
            tray.userClicked();
    }

    // On a mirror display the local tray stops too, so the screen does not show the hold
    // running on until the primary's answer arrives.
    function trayCancelled(tray) {
        if (mirrored)
            tray.mirrorCancelHolding();
        tray.cancelHolding();
    }

    function subProductSelected(tray, pn) {
        if (pn === tray.groupIndex)
            return;
        if (mirrored) {
            tray.mirrorSelectSubProduct(pn);
            return;
        }
        tray.loadSubProduct(pn);
        tray.holdingActivityUpdate(holdActivityProductChanged);
    }

    function showWarningReason(bar, reason) {
        if (reason === 0) {
            bar.notifyProductChangeCancel();
        } else {
            bar.mismatchReason = reason;
            bar.notifyProductChange();
        }
    }

    width: zoneWidth
    height: trayHeight

    Flow {
        id: trayFlow
        objectName: "trayFlow"
        width: zoneView.zoneWidth
        spacing: 5
        layoutDirection: zoneView.mirrored ? Qt.RightToLeft : Qt.LeftToRight

        Repeater {
            model: zoneView.traysList

            CalloutBox {
                id: cell
                readonly property var tray: modelData
                objectName: "cell_" + (tray ? tray.objectName : index)
                width: zoneView.trayWidth(tray ? tray.panSize : 1)
                height: zoneView.trayHeight
                color: "#d5d5d5"

                TrayBar {
                    id: bar
                    objectName: "trayBar"
                    anchors.fill: parent
                    anchors.margins: 0
                    trayObject: cell.tray
                    visible: (cell.tray && cell.tray.productId !== 0) || productMismatchWarning
                    onUserClicked: zoneView.trayClicked(cell.tray)
                    onUserCancel: zoneView.trayCancelled(cell.tray)
                    onSubProductSelected: zoneView.subProductSelected(cell.tray, pn)
                    Component.onCompleted: {
                        if (!cell.tray)
                            return;
                        currentIndex = cell.tray.groupIndex;
                        if (cell.tray.warningReason !== 0)
                            zoneView.showWarningReason(bar, cell.tray.warningReason);
                    }
                }

                Connections {
                    target: cell.tray
                    function onGroupIndexChanged() {
                        if (cell.tray.groupIndex !== bar.currentIndex)
                            bar.currentIndex = cell.tray.groupIndex;
                    }
                    function onWarningReasonChanged() {
                        zoneView.showWarningReason(bar, cell.tray.warningReason);
                    }
                }
            }
        }
    }

    Item {
        id: disabledOverlay
        objectName: "disabledOverlay"
        anchors.fill: parent
        visible: zoneView.zoneDisabled

        LazyLoader {
            anchors.fill: parent

            sourceComponent: Item {
                BorderImage {
                    anchors.fill: parent
                    anchors.rightMargin: 4
                    source: "images/disabledZoneBorderImage.png"
                    border { left: 4; top: 4; right: 4; bottom: 4 }
                    horizontalTileMode: BorderImage.Repeat
                    verticalTileMode: BorderImage.Repeat
                }

                // Reaches as far as the trays' own touch areas, which overhang their cells by 5.
                MouseArea2 {
                    objectName: "disabledTouchArea"
                    anchors.fill: parent
                    anchors.rightMargin: -5
                    anchors.bottomMargin: -5
                    enabled: zoneView.zoneDisabled
                }

                Rectangle {
                    anchors.centerIn: parent
                    width: reasonText.paintedWidth + 24
                    height: reasonText.paintedHeight + 14
                    color: "#b0000000"
                    border.color: "white"
                    border.width: 2
                    radius: 10
                }

                Text {
                    id: reasonText
                    objectName: "disabledReason"
                    anchors.fill: parent
                    anchors.margins: 3
                    text: zoneView.disableText
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 18
                    font.bold: true
                    style: Text.Outline
                    styleColor: "black"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                }
            }
        }
    }

    Text {
        objectName: "zoneDebugText"
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        visible: cabinetManager.uiDebug
        text: zoneView.zoneObject
              ? zoneView.zoneObject.objectName + "; dp:" + zoneView.zoneObject.currentDayPart : ""
        textFormat: Text.PlainText
        color: "black"
        style: Text.Outline
        styleColor: "white"
    }
}
