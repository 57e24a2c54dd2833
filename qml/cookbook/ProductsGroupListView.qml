import QtQuick 2.15
import "../widgets"

// The members of one product group: the member's id and its name from the product edit
// copy, the default member in bold.
Item {
    id: groupList

    // Member ids as the group holds them (texts).
    property var members: []
    property int defaultIndex: 0
    property int rowHeight: 22
    property bool showSelection: false
    property alias currentIndex: list.currentIndex
    property alias count: list.count

    // A long press on a member asks to make it the group's default.
    signal defaultMemberChosen(int index)

    function memberName(idText) {
        var id = parseInt(idText, 10)
        if (isNaN(id))
            return ""
        var row = menuManager.getProductEditIndex(id)
        return Number(menuManager.getProductEditId(row)) === id
                ? String(menuManager.getProductEditName(row)) : ""
    }

    ListView {
        id: list
        objectName: "membersList"
        anchors.fill: parent
        anchors.rightMargin: 12
        clip: true
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        model: groupList.members

        delegate: Rectangle {
            id: memberRow
            width: list.width
            height: groupList.rowHeight
            color: "transparent"
            border.width: groupList.showSelection && ListView.isCurrentItem ? 2 : 0
            border.color: "green"

            Text {
                id: idText
                objectName: "memberId"
                x: 4
                width: 35
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: index === groupList.defaultIndex
                color: uiSkin.generalFontColor
                text: modelData + ": "
            }
            Text {
                objectName: "memberName"
                anchors.left: idText.right
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: index === groupList.defaultIndex
                color: uiSkin.generalFontColor
                text: groupList.memberName(modelData)
            }
            MouseArea2 {
                anchors.fill: parent
                onClicked: list.currentIndex = index
                onPressAndHold: {
                    list.currentIndex = index
                    if (groupList.showSelection)
                        groupList.defaultMemberChosen(index)
                }
            }
        }
    }

    // Scroll indicator.
    Rectangle {
        anchors.right: parent.right
        width: 10
        radius: 5
        color: "gray"
        opacity: 0.6
        visible: list.visibleArea.heightRatio < 1
        y: list.visibleArea.yPosition * groupList.height
        height: Math.max(10, list.visibleArea.heightRatio * groupList.height)
    }
}
