import QtQuick 2.15

// The plain frame the zone view puts around each tray bar.
Rectangle {
    width: 90
    height: 90
    color: "#d5d5d5"
    border.color: "black"
}
