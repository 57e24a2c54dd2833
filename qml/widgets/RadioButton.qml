import QtQuick 2.15

// A round selection mark with a label; a tap selects it and reports its index.
Item {
    id: button

    property string normal_image: "images/radioButton_unselected.png"
    property string pressed_image: "images/radioButton_selected.png"
    property string label: ""
    property string label_font: "Arial Unicode MS"
    property int label_font_size: 24
    property color label_color: "#323332"
    property int label_style: Text.Normal
    property color label_style_color: "white"
    property bool is_selected: false
    property int index: -1
    property bool is_checked: is_selected

    signal selected(int index)
    signal clicked()

    width: content.width + 8
    height: 32
    opacity: enabled ? 1.0 : 0.6

    onClicked: {
        is_selected = true
        selected(index)
    }

    Row {
        id: content
        height: parent.height
        spacing: 4

        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: button.height - 2
            height: button.height - 2
            fillMode: Image.PreserveAspectFit
            source: button.is_selected ? button.pressed_image : button.normal_image
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            font.family: button.label_font
            font.pixelSize: button.label_font_size
            color: button.label_color
            style: button.label_style
            styleColor: button.label_style_color
        }
    }

    MouseArea2 {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
