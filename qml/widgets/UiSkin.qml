import QtQuick 2.15

// The skin colours and sizes every screen reads through the id `uiSkin`; the skin editor
// may change them at start-up and later.
QtObject {
    property color dockAreaBackgroundColor: "#003673"
    property color pageDotsBorder: "#003673"
    property color pageDotsFill: "white"
    property color servicePageTitleFontColor: "#303030"
    property int servicePageTitleFontSize: 24
    property color generalPanelBackgroundColor: "white"
    property color keyboardButtonColor: "#d2d2d2"
    property color keyboardButtonTextColor: "black"
    property color dialogBackgroundColor: "white"
    property color generalFontColor: "black"
}
