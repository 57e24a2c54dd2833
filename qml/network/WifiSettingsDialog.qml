import QtQuick 2.15
import "../widgets"

// The Wi-Fi network of the "Wi-Fi Networking" page: name, pass phrase, and for
// WPA-Enterprise networks the identity. A scan offers the networks in reach.
Rectangle {
    id: dialog

    // Runs for five seconds after "scan" is touched.
    property bool scanning: false

    signal accepted(string ssid, string password, bool wpaEnabled, string identity)
    signal closed()

    function open(currentSsid, currentPassword, currentWpa, currentIdentity) {
        var form = fields.made()
        form.ssid.text = currentSsid
        form.password.text = currentPassword
        form.wpa.checked = currentWpa
        form.identity.text = currentIdentity
        visible = true
    }

    function accept() {
        var form = fields.made()
        accepted(form.ssid.text, form.password.text, form.wpa.checked, form.identity.text)
        visible = false
        closed()
    }

    function cancel() {
        visible = false
        closed()
    }

    // The access-point list hands the chosen network name back here.
    function takeSsid(name) {
        fields.made().ssid.text = name
    }

    function scan() {
        scanning = true
        scanTimer.restart()
        configManager.scanWifi()
    }

    // A portrait screen is 480 wide: there each label stands above its field.
    readonly property bool narrow: cabinetManager.orientationPortrait === true

    width: narrow ? 460 : 640
    height: narrow ? 500 : 400
    color: "white"
    border.color: "#003673"
    border.width: 2

    Timer {
        id: scanTimer
        interval: 5000
        onTriggered: dialog.scanning = false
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
                    width: dialog.width - 40
                    spacing: 12
                    Text { width: 150; text: qsTr("SSID"); font.pixelSize: 22 }
                    Rectangle {
                        width: 300; height: 40; border.color: "#7a7a7a"
                        TextInput {
                            id: ssidField
                            objectName: "ssidField"
                            anchors.fill: parent
                            anchors.margins: 6
                            font.pixelSize: 22
                            maximumLength: 32
                            clip: true
                        }
                    }
                    NetworkButton {
                        text: qsTr("scan")
                        enabled: !dialog.scanning
                        onClicked: dialog.scan()
                    }
                }

                Flow {
                    width: dialog.width - 40
                    spacing: 12
                    Text { width: 150; text: qsTr("Password"); font.pixelSize: 22 }
                    Rectangle {
                        width: 300; height: 40; border.color: "#7a7a7a"
                        TextInput {
                            id: passwordField
                            objectName: "passwordField"
                            anchors.fill: parent
                            anchors.margins: 6
                            font.pixelSize: 22
                            echoMode: TextInput.Password
                            maximumLength: 64
                            clip: true
                        }
                    }
                }

                NetworkCheckBox {
                    id: wpaBox
                    text: qsTr("WPA Enabled")
                }

                Flow {
                    width: dialog.width - 40
                    spacing: 12
                    visible: wpaBox.checked
                    Text { width: 150; text: qsTr("Identity"); font.pixelSize: 22 }
                    Rectangle {
                        width: 300; height: 40; border.color: "#7a7a7a"
                        TextInput {
                            id: identityField
                            objectName: "identityField"
                            anchors.fill: parent
                            anchors.margins: 6
                            font.pixelSize: 22
                            maximumLength: 64
                            clip: true
                        }
                    }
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
                NetworkButton { text: qsTr("Cancel"); onClicked: dialog.cancel() }
                NetworkButton { text: qsTr("OK"); onClicked: dialog.accept() }
            }
        }
    }
}
