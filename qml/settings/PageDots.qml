import QtQuick 2.15

// One dot per page under a pager's pages; the current page's dot is filled.
Row {
    id: dots

    property int count: 10
    property int current: 0

    spacing: 8

    Repeater {
        model: dots.count

        Rectangle {
            objectName: "pageDot" + index
            readonly property bool isCurrent: index === dots.current
            width: 12
            height: 12
            radius: 6
            color: isCurrent ? uiSkin.pageDotsFill : uiSkin.pageDotsBorder
            border.width: isCurrent ? width / 7 : 0
            border.color: uiSkin.pageDotsBorder
        }
    }
}
