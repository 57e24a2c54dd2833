import QtQuick 2.15
import "../widgets"

// The Wi-Fi network of the "Wi-Fi Networking" page: name, pass phrase, and for
// WPA-Enterprise networks the identity. A scan offers the networks in reach. The page opens
// it with its values and takes them back on accepted(); closing it any other way drops
// what was typed.
DialogFrame {
    id: dialog

    // Runs for five seconds after "scan" is touched.
    property bool scanning: false
    // The screen item that opened the dialog; only it takes the accepted values.
    property Item editedItem: null
    // A portrait screen is 480 wide: there the scan key goes under the name.
    readonly property bool narrow: cabinetManager.orientationPortrait === true

    signal accepted(string ssid, string password, bool wpaEnabled, string identity)
    signal closed()

    function open(requester, currentSsid, currentPassword, currentWpa, currentIdentity) {
        var form = fields.made()
        editedItem = requester
        form.ssid.value = currentSsid
        form.password.value = currentPassword
        form.wpa.checked = currentWpa
        form.identity.value = currentIdentity
        ssidList.visible = false
        visible = true
    }

    // A name or key the supplicant would refuse keeps the dialog open, with the reason
    // shown.
    function accept() {
        var form = fields.made()
        // A field still being typed in gives up its text first.
        form.forceActiveFocus()
        var problem = configManager.wifiNameProblem(form.ssid.value)
        if (problem === "")
            problem = configManager.wifiKeyProblem(form.password.value, form.wpa.checked)
        if (problem !== "") {
            jexDisplay.showMessage(problem, true)
            return
        }
        accepted(form.ssid.value, form.password.value, form.wpa.checked, form.identity.value)
        visible = false
    }

    function cancel() {
        visible = false
    }

    // The access-point list hands the chosen network name back here.
    function takeSsid(name) {
        fields.made().ssid.value = name
    }

    function scan() {
        scanning = true
        scanTimer.restart()
        configManager.scanWifi()
    }

    box.width: narrow ? 460 : 640
    box.height: narrow ? 500 : 400

    // Hidden by its keys, by the inactivity return or by the screen that opened it: the
    // keyboard and the list go with it.
    onVisibleChanged: {
        if (visible)
            return
        alphakb.visible = false
        ssidList.visible = false
        editedItem = null
        closed()
    }

    Timer {
        id: scanTimer
        interval: 5000
        onTriggered: dialog.scanning = false
    }

    Connections {
        target: configManager
        function onWifiScanStringChanged() {
            if (dialog.visible)
                ssidList.visible = true
        }
    }

    Rectangle {
        id: panel
        objectName: "wifiDialogBox"
        anchors.fill: parent
        color: "white"
        border.color: "#003673"
        border.width: 2

        // Taps on the labels and between the fields stay in the box.
        MouseArea2 {
            anchors.fill: parent
        }

        // The fields and buttons are made when the dialog first opens.
        LazyLoader {
            id: fields
            anchors.fill: parent

            sourceComponent: Item {
                property alias ssid: ssidField
                property alias password: passwordField
                property alias wpa: wpaBox
                property alias identity: identityField

                Column {
                    x: 20
                    y: 16
                    spacing: 12

                    Flow {
                        width: panel.width - 40
                        spacing: 12
                        WifiTextField {
                            id: ssidField
                            objectName: "ssidField"
                            label: qsTr("SSID") + tro.emptyStr
                            narrow: dialog.narrow
                            maxLength: 32
                        }
                        NetworkButton {
                            objectName: "scanButton"
                            text: qsTr("scan") + tro.emptyStr
                            enabled: !dialog.scanning
                            onClicked: dialog.scan()
                        }
                    }

                    WifiTextField {
                        id: passwordField
                        objectName: "passwordField"
                        label: qsTr("Password") + tro.emptyStr
                        narrow: dialog.narrow
                        maxLength: 64
                        valueBox.echoMode: TextInput.Password
                    }

                    NetworkCheckBox {
                        id: wpaBox
                        objectName: "wpaBox"
                        text: qsTr("WPA Enabled") + tro.emptyStr
                    }

                    WifiTextField {
                        id: identityField
                        objectName: "identityField"
                        visible: wpaBox.checked
                        label: qsTr("Identity") + tro.emptyStr
                        narrow: dialog.narrow
                        maxLength: 64
                    }
                }

                // A turning mark while the scan runs.
                Rectangle {
                    objectName: "scanBusy"
                    width: 36
                    height: 36
                    radius: 18
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 16
                    border.color: "#003673"
                    border.width: 4
                    color: "transparent"
                    visible: dialog.scanning
                    Rectangle { width: 8; height: 8; radius: 4; color: "#003673"; x: 14; y: 0 }
                    RotationAnimation on rotation {
                        running: dialog.scanning
                        from: 0; to: 360; duration: 1000; loops: Animation.Infinite
                    }
                }

                Row {
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 12
                    spacing: 12
                    NetworkButton {
                        objectName: "dialogCancel"
                        text: qsTr("Cancel") + tro.emptyStr
                        onClicked: dialog.cancel()
                    }
                    NetworkButton {
                        objectName: "dialogOk"
                        text: qsTr("OK") + tro.emptyStr
                        onClicked: dialog.accept()
                    }
                }
            }
        }
    }

    // Over the middle of the screen, as the box is.
    WifiSsidsList {
        id: ssidList
        objectName: "ssidList"
        anchors.centerIn: parent
        visible: false
        scanText: configManager.wifiScanString
        onAccepted: function(name) { dialog.takeSsid(name) }
        onClosed: visible = false
    }
}
