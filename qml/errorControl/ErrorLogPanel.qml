import QtQuick 2.15
import "../settings"
import "../widgets"

// Settings page "Errors Log": the errors read back from the log files, newest first, with
// their count and time span. The list scrolls while the page is locked; clearing and
// refreshing need the page unlocked, and clearing asks for confirmation first. The pager
// reloads the list whenever the page comes up.
GenericSettingsItem {
    id: page

    // The loaded records, newest first (the model shows the same rows).
    readonly property var records: jexErrorController.errorsLogList
    readonly property int recordCount: jexErrorController.errorsLogListCount
    // True from asking to clear everything until the main screen's dialog is answered or
    // closed: only then does the page listen to that shared dialog.
    property bool confirmingClear: false

    objectName: "errorLogPanel"
    itemName: "ErrorsLogPanel"
    lockLevel: 2
    itemLocked: true
    allowInteraction: true

    function recordTime(record) {
        return record ? record.dateText + " " + record.timeText : ""
    }

    function refresh() {
        jexErrorController.clearErrorLogList()
        jexErrorController.retrieveAllErrorLogs()
    }

    function askToClearAll() {
        confirmingClear = true
        acceptCancelDialog.theTitle = qsTr("Clearing All Error Logs") + tro.emptyStr
        acceptCancelDialog.theText = qsTr("Continue or Cancel") + tro.emptyStr
        acceptCancelDialog.visible = true
    }

    function clearAll() {
        jexErrorController.deleteAllErrorLogs()
        jexErrorController.clearErrorLogList()
    }

    // The dialog hides itself before it reports the answer; a dialog closed without an
    // answer (the screen's return to the main view) must not leave the page listening,
    // or someone else's "accept" would clear the logs.
    function confirmationClosed() {
        Qt.callLater(function() { page.confirmingClear = false })
    }

    // The question belongs to this page: the screen's return to the main view closes the
    // pager but not the shared dialog, which must not stay up over the grid.
    onItemActiveChanged: {
        if (!itemActive && confirmingClear) {
            confirmingClear = false
            acceptCancelDialog.visible = false
        }
    }

    Connections {
        target: page.confirmingClear ? acceptCancelDialog : null
        function onAccepted() {
            page.confirmingClear = false
            page.clearAll()
        }
        function onCancelled() {
            page.confirmingClear = false
        }
        function onVisibleChanged() {
            if (!acceptCancelDialog.visible)
                page.confirmationClosed()
        }
    }

    Text {
        id: title
        objectName: "titleText"
        anchors { top: parent.top; topMargin: 8; horizontalCenter: parent.horizontalCenter }
        font.pixelSize: uiSkin.servicePageTitleFontSize
        font.bold: true
        color: uiSkin.servicePageTitleFontColor
        text: qsTr("Errors Log") + tro.emptyStr
    }

    ErrorLogItem {
        id: header
        objectName: "headerRow"
        anchors { top: title.bottom; topMargin: 10; left: parent.left; right: parent.right
                  leftMargin: 14; rightMargin: 14 }
        height: 26
        textSize: 14
        bold: true
        date: qsTr("Date/Time") + tro.emptyStr
        codes: qsTr("ID") + tro.emptyStr
        desc: qsTr("Error name") + tro.emptyStr
    }

    ListView {
        id: list
        objectName: "errorLogList"
        anchors { top: header.bottom; bottom: footer.top; left: header.left; right: header.right
                  bottomMargin: 8 }
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: jexErrorController.errorInfoModel

        delegate: ErrorLogItem {
            objectName: "errorRow"
            width: list.width
            date: model.date
            time: model.time
            codes: model.codes
            desc: model.desc
        }

        ThinScrollBar {
            flickable: list
        }
    }

    // The counts on the left, clear of the pager's lock icon; the buttons on the right,
    // below the counts in portrait.
    Item {
        id: footer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom
                  leftMargin: 84; rightMargin: 20; bottomMargin: 40 }
        height: page.portrait ? summary.height + 12 + buttons.height : Math.max(summary.height, buttons.height)

        Column {
            id: summary
            anchors { left: parent.left; top: parent.top }
            spacing: 2

            ErrorLogSummaryText {
                objectName: "recordCountText"
                text: qsTr("Number of records: ") + tro.emptyStr + page.recordCount
            }
            ErrorLogSummaryText {
                objectName: "firstRecordText"
                text: qsTr("First record: ") + tro.emptyStr
                      + page.recordTime(page.records.length > 0 ? page.records[page.records.length - 1] : null)
            }
            ErrorLogSummaryText {
                objectName: "lastRecordText"
                text: qsTr("Last record: ") + tro.emptyStr
                      + page.recordTime(page.records.length > 0 ? page.records[0] : null)
            }
        }

        Row {
            id: buttons
            anchors { right: parent.right; bottom: parent.bottom }
            spacing: 14

            ErrorLogPageButton {
                objectName: "clearAllButton"
                label: qsTr("Clear All") + tro.emptyStr
                enabled: page.recordCount > 0 && !page.itemLocked
                onClicked: page.askToClearAll()
            }
            ErrorLogPageButton {
                objectName: "refreshButton"
                label: qsTr("Refresh") + tro.emptyStr
                enabled: !page.itemLocked
                onClicked: page.refresh()
            }
        }
    }
}
