import QtQuick 2.15

// A bar with a cancel key on the left and an accept key on the right.
Item {
    id: bar

    property bool acceptEnabled: true

    signal userAccepted()
    signal userCancelled()

    width: 300
    height: 60
    opacity: enabled ? 1.0 : 0.4

    NumericKeyboardButton {
        objectName: "cancelButton"
        width: 100
        height: parent.height
        anchors.left: parent.left
        // The bar's own opacity shows a disabled bar; the key itself stays opaque.
        opacity: 1.0
        keycode: ""
        label: ""
        onClicked: bar.userCancelled()

        Image {
            anchors.centerIn: parent
            source: visible ? "images/xRed_noOutline.png" : ""
        }
    }

    NumericKeyboardButton {
        objectName: "acceptButton"
        width: 100
        height: parent.height
        anchors.right: parent.right
        enabled: bar.acceptEnabled
        opacity: bar.acceptEnabled ? 1.0 : 0.4
        keycode: ""
        label: ""
        onClicked: bar.userAccepted()

        Image {
            anchors.centerIn: parent
            source: visible ? "images/acceptCheckmark_noOutline.png" : ""
        }
    }
}
