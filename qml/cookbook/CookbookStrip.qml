import QtQuick 2.15
import "../widgets"

// The cookbook's strip: a button per tab, the way back, and the logo.
// It lies in the cookbook (ProductsListPanel) and reads its state through its id.
Rectangle {
    id: strip
    x: 0
    y: cookbook.portrait ? cookbook.height - 90 : 0
    width: cookbook.portrait ? cookbook.width : 90
    height: cookbook.portrait ? 90 : cookbook.height
    color: uiSkin.dockAreaBackgroundColor

    Grid {
        columns: cookbook.portrait ? 4 : 1

        CookbookStripButton {
            objectName: "productsTabButton"
            image: "../images/menuEditItemIcon.png"
            current: cookbook.currentTab === 0
            onClicked: cookbook.showProductsTab()
        }
        CookbookStripButton {
            objectName: "groupsTabButton"
            image: "../images/menuEditGroupIcon.png"
            current: cookbook.currentTab === 1
            onClicked: cookbook.showGroupsTab()
        }
        CookbookStripButton {
            objectName: "dayPartsTabButton"
            image: "../images/menuEditDayPartIcon.png"
            current: cookbook.currentTab === 2
            onClicked: cookbook.showDayPartsTab()
        }
        CookbookStripButton {
            objectName: "returnButton"
            image: "../images/return-button-white.png"
            onClicked: cookbook.leave()
        }
    }

    Image {
        objectName: "cookbookLogo"
        width: 90
        height: 60
        x: cookbook.portrait ? parent.width - 90 : 0
        y: cookbook.portrait ? 15 : parent.height - 60
        source: "../images/swiftPadLogo.png"

        MouseArea2 {
            anchors.fill: parent
            onDoubleClicked: {
                if (typeof jexDisplay !== "undefined" && jexDisplay.screenshotsEnabled)
                    cabinetManager.screenShot()
            }
        }
    }
}
