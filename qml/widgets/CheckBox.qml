import QtQuick 2.15

// A check image with a label. A tap only reports checked() or unchecked(): the screen
// sets is_checked, usually by binding it to a setting.
Item {
    id: box

    property string normal_image: "images/checkBox_unchecked.png"
    property string pressed_image: "images/checkBox_checked.png"
    property string label: ""
    property string label_font: "Arial Unicode MS"
    property int label_font_size: height / 2
    property color label_color: "silver"
    property int label_style: Text.Normal
    property color label_style_color: "white"
    property bool is_checked: false

    signal checked()
    signal unchecked()

    width: content.width
    height: 36
    opacity: enabled ? 1.0 : 0.6

    Row {
        id: content
        height: parent.height
        spacing: 8

        Image {
            width: box.height
            height: box.height
            fillMode: Image.PreserveAspectFit
            source: box.is_checked ? box.pressed_image : box.normal_image
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: box.label
            font.family: box.label_font
            font.pixelSize: box.label_font_size
            color: box.label_color
            style: box.label_style
            styleColor: box.label_style_color
        }
    }

    MouseArea2 {
        anchors.fill: parent
        preventStealing: true
        onClicked: {
            if (box.is_checked)
                box.unchecked()
            else
                box.checked()
        }
    }
}
