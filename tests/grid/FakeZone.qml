import QtQuick 2.15

// A zone as the zone view reads it.
QtObject {
    objectName: "zone0"
    property var traysListProperty: []
    property int traysPerZone: 2
    property bool disabledFlag: false
    property string disableReason: ""
    property int currentDayPart: 0
}
