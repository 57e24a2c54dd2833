import QtQuick 2.15
import "../widgets"
import "EditNames.js" as EditNames
import "EditValues.js" as EditValues

// The cookbook's group editor: the group's name and its members. The product list offers
// what the catalogue's add takes: while the group has room, products not in it yet that
// share its hold temperature, lid, pan size and fan speed (the first member sets them).
// The editor is left only through its close icon, with a valid name and at least one
// member.
Rectangle {
    id: editor

    readonly property bool portrait: cabinetManager.orientationPortrait

    property int gid: 0
    property var members: []
    property int defaultIndex: 0
    // The values members share, as shown; 0 or empty means none yet.
    property int holdTempFilter: 0
    property string lidFilter: ""
    property int fanFilter: 0
    property int shownPanSize: 0

    signal modified()
    signal closed()

    width: portrait ? 480 : 710
    height: portrait ? 710 : 480
    color: uiSkin.generalPanelBackgroundColor

    function groupRow() {
        return EditValues.number(menuManager.getGroupEditIndex(gid))
    }

    function load(id, name, holdTemp, lidType, panSize, fanSpeed) {
        gid = id
        nameField.value = name
        holdTempFilter = EditValues.number(holdTemp)
        lidFilter = EditValues.text(lidType)
        shownPanSize = EditValues.number(panSize)
        productList.clearSelection()
        refreshMembers()
        // A group with members shows its own fan speed; an empty one takes it from its
        // first member.
        fanFilter = members.length > 0
                    ? EditValues.number(menuManager.getGroupEditFanSpeed(groupRow())) : 0
        memberList.currentIndex = -1
    }

    function refreshMembers() {
        var row = groupRow()
        members = menuManager.getGroupEditGroupPList(row)
        defaultIndex = EditValues.number(menuManager.getGroupEditGroupsDefault(row))
    }

    // Whether Add takes the product at that row of the list. The list calls it from its
    // rows, so names are qualified; reading the members judges the rows again after every
    // add and removal.
    function offers(row) {
        void editor.members
        return menuManager.groupEditTakesProduct(editor.gid, row)
    }

    function addEnabled() {
        return productList.currentIndex >= 0 && offers(productList.currentIndex)
    }

    function addMember() {
        if (!addEnabled() || !menuManager.groupEditAddProduct(gid, productList.currentIndex))
            return
        productList.clearSelection()
        var row = groupRow()
        holdTempFilter = EditValues.number(menuManager.getGroupEditHoldTemp(row))
        lidFilter = EditValues.text(menuManager.getGroupEditLidType(row))
        var ps = EditValues.number(menuManager.getGroupEditPanSize(row))
        shownPanSize = ps >= 1 && ps <= 3 ? ps : 1
        fanFilter = EditValues.number(menuManager.getGroupEditFanSpeed(row))
        refreshMembers()
    }

    function removeMember() {
        if (members.length < 1)
            return
        menuManager.groupEditRemoveProduct(gid, memberList.currentIndex)
        refreshMembers()
        if (memberList.currentIndex >= members.length)
            memberList.currentIndex = members.length - 1
        if (members.length === 0) {
            holdTempFilter = 0
            lidFilter = ""
            fanFilter = 0
            shownPanSize = 0
        }
    }

    function chooseDefault(index) {
        menuManager.groupEditSetDefaultProd(gid, index)
        refreshMembers()
    }

    function close() {
        if (members.length === 0) {
            jexDisplay.showMessage(qsTr("No products added to the group!") + tro.emptyStr, true)
            return
        }
        if (!EditNames.nameValid(nameField.value, menuManager)) {
            jexDisplay.showMessage(qsTr("Group has invalid name!") + tro.emptyStr, true)
            return
        }
        menuManager.saveGroupEdit(gid, nameField.value, defaultIndex)
        alphakb.visible = false
        modified()
        closed()
    }

    function lidText(lid) {
        if (lid === "Vented")
            return qsTr("Vented") + tro.emptyStr
        if (lid === "Solid")
            return qsTr("Solid") + tro.emptyStr
        return lid === "" ? "" : qsTr("None") + tro.emptyStr
    }

    // Touches beside the controls stay here.
    MouseArea2 {
        anchors.fill: parent
    }

    Image {
        objectName: "groupEditorClose"
        x: 8
        y: 8
        width: 60
        height: 60
        fillMode: Image.Pad
        source: "../images/closeX.png"

        MouseArea2 {
            anchors.fill: parent
            onClicked: {
                vki.aKeyWasPressed()
                editor.close()
            }
        }
    }

    FieldEditStr {
        id: nameField
        objectName: "groupNameField"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.horizontalCenterOffset: editor.portrait ? 30 : 0
        y: 10
        label: qsTr("Name") + tro.emptyStr
        labelFieldWidth: 90
        labelFontSize: 20
        labelFontBold: true
        inputFieldWidth: 260
        inputFieldHeight: 42
        fieldHAlignment: TextInput.AlignLeft
        maxLength: 32
        onCallKeyboard: alphakb.visible = true
        onHideKeyboard: alphakb.visible = false
    }

    Flow {
        objectName: "groupValues"
        x: editor.portrait ? 10 : 80
        y: 62
        width: parent.width - x - 10
        spacing: 20

        Text {
            font.pixelSize: 16
            color: uiSkin.generalFontColor
            text: qsTr("Hold Temp: ") + tro.emptyStr + editor.holdTempFilter
        }
        Text {
            font.pixelSize: 16
            color: uiSkin.generalFontColor
            text: qsTr("Lid Type: ") + tro.emptyStr + editor.lidText(editor.lidFilter)
        }
        Text {
            font.pixelSize: 16
            color: uiSkin.generalFontColor
            text: qsTr("Zone splits: ") + tro.emptyStr
                  + (editor.shownPanSize > 0 ? editor.shownPanSize : "")
        }
        Text {
            visible: cabinetManager.hasFan && editor.fanFilter !== 0
            font.pixelSize: 16
            color: uiSkin.generalFontColor
            text: qsTr("Fan speed: ") + tro.emptyStr + editor.fanFilter
        }
    }

    ProductsListView {
        id: productList
        objectName: "groupProductsList"
        x: 10
        y: 90
        width: editor.portrait ? parent.width - 20 : 320
        height: editor.portrait ? 290 : parent.height - y - 10
        model: productsEditModel
        offers: editor.offers
    }

    // Add and remove, between the product list and the members.
    Item {
        id: arrows
        x: editor.portrait ? 0 : productList.x + productList.width
        y: editor.portrait ? productList.y + productList.height : productList.y
        width: editor.portrait ? parent.width : 60
        height: editor.portrait ? 60 : productList.height

        Rectangle {
            objectName: "addMemberButton"
            width: 48
            height: 48
            radius: 8
            anchors.centerIn: parent
            anchors.verticalCenterOffset: editor.portrait ? 0 : -52
            anchors.horizontalCenterOffset: editor.portrait ? 52 : 0
            color: addArea.pressed ? "#808080" : "#e0e0e0"
            opacity: editor.addEnabled() ? 1.0 : 0.4

            Image {
                anchors.centerIn: parent
                rotation: editor.portrait ? 90 : 0
                source: "../images/BtnDownGreenArrowU.png"
            }
            MouseArea2 {
                id: addArea
                anchors.fill: parent
                enabled: editor.addEnabled()
                onClicked: {
                    vki.aKeyWasPressed()
                    editor.addMember()
                }
            }
        }
        Rectangle {
            objectName: "removeMemberButton"
            width: 48
            height: 48
            radius: 8
            anchors.centerIn: parent
            anchors.verticalCenterOffset: editor.portrait ? 0 : 52
            anchors.horizontalCenterOffset: editor.portrait ? -52 : 0
            color: removeArea.pressed ? "#808080" : "#e0e0e0"
            opacity: editor.members.length > 0 ? 1.0 : 0.4

            Image {
                anchors.centerIn: parent
                rotation: editor.portrait ? 90 : 0
                source: "../images/BtnUpRedArrowU.png"
            }
            MouseArea2 {
                id: removeArea
                anchors.fill: parent
                enabled: editor.members.length > 0
                onClicked: {
                    vki.aKeyWasPressed()
                    editor.removeMember()
                }
            }
        }
    }

    Rectangle {
        x: editor.portrait ? 10 : arrows.x + arrows.width
        y: editor.portrait ? arrows.y + arrows.height : productList.y
        width: editor.portrait ? parent.width - 20 : parent.width - x - 10
        height: editor.portrait ? parent.height - y - 10 : productList.height
        border.width: 1
        border.color: "silver"
        color: "transparent"

        ProductsGroupListView {
            id: memberList
            objectName: "groupMembersList"
            anchors.fill: parent
            anchors.margins: 4
            rowHeight: 32
            showSelection: true
            members: editor.members
            defaultIndex: editor.defaultIndex
            onDefaultMemberChosen: editor.chooseDefault(index)
        }
    }
}
