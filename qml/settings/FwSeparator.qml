import QtQuick 2.15

// A thin line between two blocks of the page.
Rectangle {
    width: parent ? parent.width : 0
    height: 1
    color: "#a0a0a0"
}
