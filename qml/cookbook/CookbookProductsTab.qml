import QtQuick 2.15
import "../widgets"
import "EditValues.js" as EditValues

// The cookbook's products and groups tabs: the list of the edit copy the cookbook shows,
// the selected row's values, and the lock and edit buttons.
// It lies in the cookbook (ProductsListPanel) and reads its state through its id.
Item {
    id: productsArea
    property alias list: productList
    property alias dragBar: dragBar
    x: cookbook.portrait ? 0 : 90
    width: cookbook.portrait ? cookbook.width : 710
    height: cookbook.portrait ? 710 : cookbook.height

    ProductsListView {
        id: productList
        objectName: "cookbookProductsList"
        x: 0
        y: 0
        width: cookbook.portrait ? parent.width : 380
        height: cookbook.portrait ? dragBar.y : parent.height
        model: productsEditModel
        onSelectionChanged: cookbook.showRow(row)
    }

    // Portrait: the bar between the list and the info box.
    ListDragBar {
        id: dragBar
        objectName: "cookbookDragBar"
        list: productList
        width: parent.width
        y: 350
    }

    Rectangle {
        id: infoBox
        objectName: "productInfoBox"
        x: cookbook.portrait ? 0 : 380
        y: cookbook.portrait ? dragBar.y + dragBar.height : 0
        width: cookbook.portrait ? parent.width : parent.width - 380
        height: parent.height - y
        color: uiSkin.generalPanelBackgroundColor
        clip: true

        readonly property int labelWidth: cookbook.portrait ? 240 : 180

        Column {
            x: 4
            y: 10
            spacing: 4

            ProductInfoRow {
                objectName: "infoId"
                labelWidth: infoBox.labelWidth
                label: qsTr("id:") + tro.emptyStr
                value: String(cookbook.productInfo.pid)
            }
            ProductInfoRow {
                objectName: "infoName"
                labelWidth: infoBox.labelWidth
                label: qsTr("Name:") + tro.emptyStr
                value: cookbook.productInfo.name
            }
            ProductInfoRow {
                visible: !cookbook.showingGroups
                labelWidth: infoBox.labelWidth
                label: qsTr("Hold time:") + tro.emptyStr
                value: EditValues.timeText(cookbook.productInfo.holdTime)
            }
            ProductInfoRow {
                visible: !cookbook.showingGroups
                labelWidth: infoBox.labelWidth
                label: qsTr("Warning time:") + tro.emptyStr
                value: EditValues.timeText(cookbook.productInfo.warningTime)
            }
            ProductInfoRow {
                objectName: "infoHoldTemp"
                labelWidth: infoBox.labelWidth
                label: qsTr("Hold Temp:") + tro.emptyStr
                value: cookbook.productInfo.holdTemp
            }
            ProductInfoRow {
                visible: cabinetManager.hasFan
                labelWidth: infoBox.labelWidth
                label: qsTr("Fan Speed:") + tro.emptyStr
                value: String(cookbook.productInfo.fanSpeed)
            }
            ProductInfoRow {
                labelWidth: infoBox.labelWidth
                label: qsTr("Product Temp:") + tro.emptyStr
                value: cookbook.productInfo.prodTemp
            }
            ProductInfoRow {
                labelWidth: infoBox.labelWidth
                label: qsTr("Lid type:") + tro.emptyStr
                value: cookbook.productInfo.pid === 0 && cookbook.productInfo.lidType === ""
                       ? "" : cookbook.lidText(cookbook.productInfo.lidType)
            }
            ProductInfoRow {
                visible: !cookbook.showingGroups
                labelWidth: infoBox.labelWidth
                label: qsTr("Bottom type:") + tro.emptyStr
                value: cookbook.productInfo.pid === 0 && cookbook.productInfo.bottomType === ""
                       ? "" : cookbook.bottomText(cookbook.productInfo.bottomType)
            }
            ProductInfoRow {
                labelWidth: infoBox.labelWidth
                label: qsTr("Zone splits:") + tro.emptyStr
                value: EditValues.panSizeText(cookbook.productInfo.panSize)
            }
            Row {
                visible: cookbook.showingGroups
                spacing: 15

                Text {
                    width: infoBox.labelWidth
                    horizontalAlignment: Text.AlignRight
                    font.pixelSize: 18
                    font.bold: true
                    color: uiSkin.generalFontColor
                    text: qsTr("Items:") + tro.emptyStr
                }
                ProductsGroupListView {
                    objectName: "infoMembers"
                    width: cookbook.portrait ? 200 : 180
                    height: cookbook.portrait ? 140 : 180
                    members: cookbook.shownMembers
                    defaultIndex: cookbook.shownDefault
                }
            }
        }

        // Lock and the edit buttons along the bottom.
        Item {
            id: buttonsRow
            readonly property bool usable: cookbook.showingGroups
                                           || configManager.productsEditEnabled
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 90
            visible: usable

            Item {
                objectName: "productsLockArea"
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                height: 90
                width: cookbook.productsLocked ? parent.width : 70

                Image {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    source: cookbook.productsLocked ? "../images/lockSmallClosed.png"
                                                    : "../images/lockSmallOpen.png"
                }
                MouseArea2 {
                    anchors.fill: parent
                    onClicked: {
                        vki.aKeyWasPressed()
                        cookbook.productsLockTapped()
                    }
                }
            }

            Row {
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                visible: !cookbook.productsLocked

                CookbookEditButton {
                    objectName: "deleteButton"
                    image: "../images/deleteProductIcon.png"
                    enabled: !cookbook.productsLocked && cookbook.currentCount() > 0
                    onClicked: cookbook.deletePressed()
                }
                CookbookEditButton {
                    objectName: "editButton"
                    image: "../images/editProductIcon.png"
                    enabled: !cookbook.productsLocked && cookbook.currentCount() > 0
                    onClicked: cookbook.editPressed()
                }
                CookbookEditButton {
                    objectName: "addButton"
                    image: "../images/addProductIcon.png"
                    enabled: cookbook.addEnabled()
                    onClicked: cookbook.addPressed()
                }
            }
        }
    }
}
