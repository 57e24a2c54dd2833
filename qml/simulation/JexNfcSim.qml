import QtQuick 2.15

Rectangle {
    width: 480
    height: 320
    color: "#303840"

    Text {
        anchors.centerIn: parent
        color: "white"
        text: "JEX NFC Simulator"
    }
}
