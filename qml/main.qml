import QtQuick 2.15

Rectangle {
    id: root
    width: 800
    height: 480
    color: "#202428"

    property string applicationVersion: ""

    Text {
        anchors.centerIn: parent
        color: "white"
        font.pixelSize: 28
        text: cabinetManager.uiidIsValid()
              ? qsTr("Cabinet %1").arg(cabinetManager.orientationId)
              : qsTr("Invalid ID connector!\n") + cabinetManager.orientationId
    }

    Text {
        anchors { right: parent.right; bottom: parent.bottom; margins: 8 }
        color: "#a0a0a0"
        font.pixelSize: 14
        text: root.applicationVersion
    }
}
