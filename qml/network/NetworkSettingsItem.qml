import QtQuick 2.15
import "../widgets"

// "Wi-Fi Networking": the Wi-Fi settings of the cabinet. The page edits local copies;
// accept stores them, saves and applies them, and reads the addresses back; cancel
// shows the stored settings again. The network name is edited in the main screen's
// Wi-Fi dialog.
Item {
    id: page

    // Set by the pager while this page is the one shown.
    property bool isCurrentPage: false
    // Any edit since the last accept or cancel.
    property bool changed: false

    property bool wifiEnabled: true
    property bool dhcp: true
    property string ssid: ""
    property string password: ""
    property string identity: ""
    property bool wpaEnabled: false
    property string ipAddress: ""
    property string netmask: ""
    property string gateway: ""
    // A portrait page is 480 wide: there the name box is narrower. The address fields
    // start right of the numeric keypad, which opens at the left of the screen.
    readonly property bool portrait: cabinetManager.orientationPortrait === true
    readonly property int labelWidth: 226

    function copySettings() {
        wifiEnabled = configManager.wifiEnabled
        dhcp = !configManager.wifiStaticIp
        ssid = configManager.wifiSSID
        password = configManager.wifiPassword
        identity = configManager.wifiIdentity
        wpaEnabled = configManager.wpaEnabled
        ipAddress = configManager.wifiIpAddr
        netmask = configManager.wifiNetmask
        gateway = configManager.wifiGateway
        showCopies()
    }

    // A tap on a box or a typed field leaves its own value behind: the copies are shown
    // again whenever they are taken.
    function showCopies() {
        enabledBox.checked = wifiEnabled
        dhcpBox.checked = dhcp
        ipFields.show(ipAddress)
        maskFields.show(netmask)
        gatewayFields.show(gateway)
    }

    function reload() {
        configManager.reLoadNetworkDeviceConfig()
    }

    function openWifiDialog() {
        wifiNetworkConfig.open(page, ssid, password, wpaEnabled, identity)
    }

    // The names of the addresses a static setup lacks a number of.
    function incompleteAddresses() {
        var missing = []
        var all = [ipFields, maskFields, gatewayFields]
        for (var i = 0; i < all.length; ++i) {
            if (!all[i].complete())
                missing.push(all[i].label)
        }
        return missing
    }

    function accept() {
        // A number still being typed is taken, or put back, before anything is read.
        page.forceActiveFocus()
        numericKeypad.visible = false
        if (!dhcp) {
            var missing = incompleteAddresses()
            if (missing.length > 0) {
                jexDisplay.showMessage(qsTr("Static IP needs all four numbers of:") + tro.emptyStr
                                       + "<br>" + missing.join("<br>"), true)
                return
            }
            var problem = configManager.staticAddressProblem(ipFields.joined(), maskFields.joined(),
                                                             gatewayFields.joined())
            if (problem !== "") {
                jexDisplay.showMessage(problem, true)
                return
            }
        }
        configManager.networkMode = 1
        configManager.wifiSSID = ssid
        configManager.wifiPassword = password
        configManager.wifiIdentity = identity
        configManager.wpaEnabled = wpaEnabled
        if (!dhcp) {
            configManager.wifiIpAddr = ipFields.joined()
            configManager.wifiNetmask = maskFields.joined()
            configManager.wifiGateway = gatewayFields.joined()
        }
        configManager.wifiStaticIp = !dhcp
        configManager.ethEnabled = false
        configManager.wifiEnabled = wifiEnabled
        // The fields show the addresses as stored, the form the interfaces file gets.
        copySettings()
        configManager.saveConfigFile()
        configManager.reconfigureNetworkDevices()
        changed = false
        reloadAfterApply.restart()
    }

    function cancel() {
        changed = false
        copySettings()
        reload()
    }

    Component.onCompleted: {
        copySettings()
        reload()
    }
    onIsCurrentPageChanged: if (isCurrentPage) reload()

    Timer {
        id: reloadAfterApply
        interval: 500
        onTriggered: page.reload()
    }

    Connections {
        target: configManager
        function onNetworkInfoRefreshed() {
            if (!page.changed)
                page.copySettings()
        }
    }

    Connections {
        target: typeof wifiNetworkConfig !== "undefined" ? wifiNetworkConfig : null
        function onAccepted(name, passPhrase, wpa, user) {
            if (wifiNetworkConfig.editedItem !== page)
                return
            page.ssid = name
            page.password = passPhrase
            page.wpaEnabled = wpa
            page.identity = user
            page.changed = true
        }
    }

    Column {
        x: page.portrait ? 16 : 24
        y: 16
        spacing: 14

        NetworkCheckBox {
            id: enabledBox
            objectName: "wifiEnabledBox"
            text: qsTr("Enabled") + tro.emptyStr
            checked: page.wifiEnabled
            onToggled: { page.wifiEnabled = checked; page.changed = true }
        }

        Row {
            spacing: 12
            Text {
                width: page.portrait ? 100 : page.labelWidth
                text: qsTr("SSID") + tro.emptyStr
                font.pixelSize: 22
                anchors.verticalCenter: parent.verticalCenter
            }
            Rectangle {
                objectName: "ssidBox"
                width: page.portrait ? 300 : 320
                height: 44
                border.color: "#7a7a7a"
                Text {
                    objectName: "ssidText"
                    anchors.fill: parent
                    anchors.margins: 8
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: page.ssid
                    font.pixelSize: 22
                }
                MouseArea2 {
                    anchors.fill: parent
                    onClicked: page.openWifiDialog()
                }
            }
            // Link mark: the access point answers.
            Rectangle {
                objectName: "linkIcon"
                width: 28
                height: 28
                radius: 14
                anchors.verticalCenter: parent.verticalCenter
                color: typeof jexnm !== "undefined" && jexnm.wifiApConnected ? "#2e9d3a"
                                                                             : "#b0b0b0"
            }
        }

        NetworkCheckBox {
            id: dhcpBox
            objectName: "dhcpBox"
            text: qsTr("DHCP") + tro.emptyStr
            checked: page.dhcp
            onToggled: { page.dhcp = checked; page.changed = true }
        }

        AddressFields {
            id: ipFields
            objectName: "ipFields"
            label: qsTr("IP Address") + tro.emptyStr
            labelWidth: page.labelWidth
            address: page.ipAddress
            editable: !page.dhcp
            onEdited: page.changed = true
        }
        AddressFields {
            id: maskFields
            objectName: "maskFields"
            label: qsTr("Netmask") + tro.emptyStr
            labelWidth: page.labelWidth
            address: page.netmask
            editable: !page.dhcp
            onEdited: page.changed = true
        }
        AddressFields {
            id: gatewayFields
            objectName: "gatewayFields"
            label: qsTr("Default Gateway") + tro.emptyStr
            labelWidth: page.labelWidth
            address: page.gateway
            editable: !page.dhcp
            onEdited: page.changed = true
        }
    }

    AcceptCancelItem {
        objectName: "acceptCancel"
        anchors { bottom: parent.bottom; bottomMargin: 20; horizontalCenter: parent.horizontalCenter }
        enabled: page.changed
        onUserAccepted: page.accept()
        onUserCancelled: page.cancel()
    }
}
