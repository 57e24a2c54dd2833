import QtQuick 2.15
import "../widgets"

// Settings page "Language": the list of languages; accept switches to the chosen one,
// saves the settings and, where another controller shows this cabinet too, sends it the
// settings. A language without its translation file is dimmed and cannot be picked.
GenericSettingsItem {
    id: page

    property bool changed: false
    property int selectedIndex: -1

    itemName: "LanguagePanel"
    lockLevel: 0
    itemModified: changed

    function reset() {
        selectedIndex = tro.getLanguage()
        list.currentIndex = selectedIndex
        changed = false
    }

    function pick(index) {
        list.currentIndex = index
        selectedIndex = index
        changed = true
    }

    function accept() {
        jexDisplay.applyLanguage(selectedIndex)
        changed = false
    }

    Component.onCompleted: list.currentIndex = tro.getLanguage()

    // A language chosen elsewhere (the dock, the other controller, an imported file).
    Connections {
        target: configManager
        function onLanguageIdChanged() { page.reset() }
    }

    Text {
        id: title
        objectName: "title"
        anchors { top: parent.top; topMargin: 20; horizontalCenter: parent.horizontalCenter }
        font.pixelSize: uiSkin.servicePageTitleFontSize
        font.bold: true
        color: uiSkin.servicePageTitleFontColor
        text: qsTr("Language") + tro.emptyStr
    }

    ListView {
        id: list
        objectName: "languageList"
        width: 250
        anchors { top: title.bottom; topMargin: 40; bottom: acceptCancel.top; bottomMargin: 20
                  horizontalCenter: parent.horizontalCenter }
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: languagesModelNew.languageList
        currentIndex: -1

        delegate: Item {
            id: row
            objectName: "languageRow" + index
            width: 250
            height: 40
            opacity: modelData.isAvailable ? 1.0 : 0.5

            Text {
                anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                font.pixelSize: 18
                color: uiSkin.generalFontColor
                textFormat: Text.PlainText
                text: modelData.name
            }

            Rectangle {
                anchors { fill: parent; margins: 1 }
                visible: row.ListView.isCurrentItem
                color: "transparent"
                border.width: 3
                border.color: "green"
            }

            MouseArea2 {
                anchors.fill: parent
                enabled: modelData.isAvailable
                onClicked: page.pick(index)
            }
        }
    }

    AcceptCancelItem {
        id: acceptCancel
        objectName: "acceptCancel"
        anchors { bottom: parent.bottom; bottomMargin: 40; horizontalCenter: parent.horizontalCenter }
        enabled: page.changed
        onUserAccepted: page.accept()
        onUserCancelled: page.reset()
    }
}
