import QtQuick 2.15
import "../widgets"

// The outcome of a screenshot export, as the hub reports it: a message box that stops
// the busy indicator of the page that started the export. Only an active notice answers,
// so that the page on top shows it once.
MessageDialog {
    id: notice

    property bool active: true
    property var busyIndicator: null

    function report(text) {
        if (busyIndicator)
            busyIndicator.stop()
        theText = text
        visible = true
    }

    Connections {
        target: cabinetManager
        enabled: notice.active
        function onScreenshotsExported() { notice.report("Screen-shots exported to flash drive!") }
        function onNoScreenShotsToExport() { notice.report("No screen-shots to export!") }
    }
}
