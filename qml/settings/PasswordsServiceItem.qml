import QtQuick 2.15
import "../widgets"

// Settings page "Password": a new manager code, typed on the numeric panel and shown
// masked, is stored on accept. A code the store refuses is reported here and nothing
// is announced.
GenericSettingsItem {
    id: page

    // The main screen's numeric entry panel, handed over by the host.
    property var inputPanel: typeof numericInputPanel !== "undefined" ? numericInputPanel : null
    property string pendingCode: ""
    property bool refused: false

    itemName: "PasswordPanel"
    lockLevel: 1
    itemLocked: true

    function reload() {
        pendingCode = ""
        refused = false
        itemModified = false
    }

    function editCode() {
        if (!inputPanel)
            return
        inputPanel.open(page, qsTr("NEW PIN#") + tro.emptyStr,
                        { passwordInput: true, accepted: entryAccepted })
    }

    // Accepting the prompt without typing leaves an empty code.
    function entryAccepted() {
        pendingCode = inputPanel.edit_started ? inputPanel.input_text : ""
        refused = false
        itemModified = true
        inputPanel.close()
    }

    function accept() {
        if (!configManager.validAccessCode(pendingCode)) {
            refused = true
            return
        }
        configManager.set_passwdL1(pendingCode)
        configManager.saveConfigFile()
        configManager.passcodeChanged(pendingCode)
        reload()
    }

    onItemActiveChanged: if (itemActive) reload()

    Text {
        id: title
        anchors { top: parent.top; topMargin: 8; horizontalCenter: parent.horizontalCenter }
        font.pixelSize: uiSkin.servicePageTitleFontSize
        font.bold: true
        color: uiSkin.servicePageTitleFontColor
        text: qsTr("Password") + tro.emptyStr
    }

    Column {
        anchors { top: title.bottom; topMargin: 60; horizontalCenter: parent.horizontalCenter }
        spacing: 20

        Row {
            spacing: 10

            Text {
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: 24
                font.bold: true
                color: uiSkin.generalFontColor
                text: qsTr("Manager's : ") + tro.emptyStr
            }

            Rectangle {
                objectName: "newCodeField"
                width: 220
                height: 30
                color: "#c0c0c0"

                TextInput {
                    objectName: "newCodeText"
                    anchors { fill: parent; leftMargin: 6; rightMargin: 6 }
                    verticalAlignment: TextInput.AlignVCenter
                    font.pixelSize: 20
                    color: uiSkin.generalFontColor
                    readOnly: true
                    activeFocusOnPress: false
                    echoMode: TextInput.Password
                    text: page.pendingCode
                }

                MouseArea2 {
                    anchors.fill: parent
                    onClicked: page.editCode()
                }
            }
        }

        Text {
            objectName: "refusedText"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.refused
            font.pixelSize: 20
            color: "red"
            text: qsTr("PIN# not accepted") + tro.emptyStr
        }
    }

    AcceptCancelItem {
        objectName: "acceptCancel"
        anchors { bottom: parent.bottom; bottomMargin: 40; horizontalCenter: parent.horizontalCenter }
        enabled: page.itemModified
        onUserAccepted: page.accept()
        onUserCancelled: page.reload()
    }
}
