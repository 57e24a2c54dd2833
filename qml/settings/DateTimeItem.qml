import QtQuick 2.15
import "../widgets"

// Settings page "Date & Time": the cabinet's clock, NTP, daylight saving, the 12/24-hour
// choice, a calendar and the time zone. The page edits copies of the settings; accept
// stores them, sets the clock when NTP is off and something was edited, saves and tells
// the other controller. Nothing can be changed while products are held.
GenericSettingsItem {
    id: page

    // The main screen's numeric entry panel, handed over by the host; without one the
    // page uses the main screen's own.
    property var inputPanel: null

    property bool ampm: true
    property bool dst: true
    property bool ntp: true
    property int zoneIndex: 0
    // An edited time of day, on the 24-hour clock.
    property bool timeEdited: false
    property int editedHours: 0
    property int editedMinutes: 0
    property int editedSeconds: 0
    property bool dateEdited: false
    // Today at the configured offset, as the hub gives it ("yyyy-MM-dd").
    property string today: ""

    readonly property string timeFormat: ampm ? "AP hh:mm:ss" : "hh:mm:ss"
    readonly property var shownTime: timeEdited ? [editedHours, editedMinutes, editedSeconds]
                                                : clockParts(cabinetManager.sysTime)
    readonly property string timeText: formatTime(shownTime[0], shownTime[1], shownTime[2], ampm)

    lockLevel: 1
    itemLocked: true
    itemName: "DateTimePanel"
    modalOpen: zoneList.visible

    function pad(value, digits) {
        var text = String(value)
        while (text.length < digits)
            text = "0" + text
        return text
    }

    // [hours, minutes, seconds] of the hub's time of day; midnight while it has none.
    function clockParts(time) {
        var match = /^(\d\d):(\d\d):(\d\d)$/.exec(Qt.formatTime(time, "hh:mm:ss"))
        return match ? [Number(match[1]), Number(match[2]), Number(match[3])] : [0, 0, 0]
    }

    // "AP hh:mm:ss" or "hh:mm:ss", the forms the hub parses.
    function formatTime(hours, minutes, seconds, twelveHour) {
        var tail = ":" + pad(minutes, 2) + ":" + pad(seconds, 2)
        if (!twelveHour)
            return pad(hours, 2) + tail
        var hour12 = hours % 12 === 0 ? 12 : hours % 12
        return (hours < 12 ? "AM " : "PM ") + pad(hour12, 2) + tail
    }

    // [year, month, day] of a "yyyy-MM-dd" text, or null.
    function dateParts(text) {
        var match = /^(\d{4})-(\d\d)-(\d\d)$/.exec(text)
        return match ? [Number(match[1]), Number(match[2]), Number(match[3])] : null
    }

    function refreshToday() {
        today = cabinetManager.getSystemDateString()
        var parts = dateParts(today)
        if (!parts)
            return
        calendar.todayYear = parts[0]
        calendar.todayMonth = parts[1]
        calendar.todayDay = parts[2]
        if (dateEdited)
            return
        calendar.selectedYear = parts[0]
        calendar.selectedMonth = parts[1]
        calendar.selectedDay = parts[2]
        calendar.showMonth(parts[0], parts[1])
    }

    function reload() {
        ampm = configManager.timeFormatAMPM
        dst = configManager.dstEnabled
        ntp = configManager.ntpOn
        zoneIndex = configManager.timeZoneIndex
        timeEdited = false
        dateEdited = false
        itemModified = false
        showFormat()
        refreshToday()
    }

    function showMessage(text) {
        message.theText = text.replace(/\n/g, "<br>")
        message.visible = true
    }

    function refuse() {
        showMessage(qsTr("Adjustments not allowed\nwhile actively holding.") + tro.emptyStr)
    }

    function showFormat() {
        format12h.is_selected = ampm
        format24h.is_selected = !ampm
    }

    function chooseFormat(twelveHour) {
        ampm = twelveHour
        itemModified = true
        showFormat()
    }

    function dateText() {
        if (dateEdited)
            return pad(calendar.selectedDay, 2) + pad(calendar.selectedMonth, 2)
                   + pad(calendar.selectedYear, 4)
        var parts = dateParts(cabinetManager.getSystemDateString())
        return parts ? pad(parts[2], 2) + pad(parts[1], 2) + pad(parts[0], 4) : ""
    }

    function accept() {
        if (cabinetManager.activelyHolding) {
            refuse()
            return
        }
        configManager.set_dstEnabled(dst)
        configManager.set_timeFormatAMPM(ampm)
        configManager.set_ntpOn(ntp)
        configManager.set_timeZoneIndex(zoneIndex)
        // With NTP on the server keeps the clock: what was typed here is dropped.
        if (!ntp && (timeEdited || dateEdited))
            cabinetManager.setSysTimeFromString(timeText, timeFormat, dateText(), "ddMMyyyy")
        configManager.saveConfigFile()
        cabinetManager.sendCurrentDateTimeData(ampm, dst, ntp, zoneIndex)
        reload()
    }

    // Time entry on the numeric panel -------------------------------------------------

    function numericPanel() {
        if (inputPanel)
            return inputPanel
        return typeof numericInputPanel !== "undefined" ? numericInputPanel : null
    }

    function editTime() {
        var panel = numericPanel()
        if (!panel) {
            console.warn("no numeric entry panel for the date page")
            return
        }
        var t = shownTime
        var hour = ampm ? (t[0] % 12 === 0 ? 12 : t[0] % 12) : t[0]
        panel.open(page, pad(hour, 2) + ":" + pad(t[1], 2) + ":" + pad(t[2], 2), {
            timeEntry: true,
            ampm24hr: ampm ? (t[0] < 12 ? 0 : 1) : 2,
            accepted: timeAccepted,
            cancelled: timeCancelled
        })
    }

    // [hours on the 24-hour clock, minutes, seconds] of an entry, or null.
    // mode: 0 AM, 1 PM, 2 the 24-hour clock.
    function parseEntry(text, mode) {
        var match = /^(\d\d):(\d\d):(\d\d)$/.exec(text)
        if (!match)
            return null
        var h = Number(match[1]), m = Number(match[2]), s = Number(match[3])
        if (m > 59 || s > 59)
            return null
        if (mode === 2)
            return h <= 23 ? [h, m, s] : null
        if (h < 1 || h > 12)
            return null
        return [h % 12 + (mode === 1 ? 12 : 0), m, s]
    }

    function timeAccepted() {
        var panel = numericPanel()
        var parts = parseEntry(panel.input_text, panel.ampm24hr)
        if (!parts) {
            panel.inputEdit.notifyInputError()
            return
        }
        panel.close()
        editedHours = parts[0]
        editedMinutes = parts[1]
        editedSeconds = parts[2]
        timeEdited = true
        itemModified = true
    }

    function timeCancelled() {
        numericPanel().close()
    }

    Component.onCompleted: reload()
    onItemActiveChanged: if (itemActive && !itemModified) reload()

    Connections {
        target: cabinetManager
        function onDateTimeUpdated() {
            if (page.itemModified)
                page.refreshToday()
            else
                page.reload()
        }
    }

    // Settings that arrive from the other controller.
    Connections {
        target: configManager
        function onTimeFormatAMPMChanged() { if (!page.itemModified) page.reload() }
        function onDstEnabledChanged() { if (!page.itemModified) page.reload() }
        function onNtpOnChanged() { if (!page.itemModified) page.reload() }
        function onTimeZoneIndexChanged() { if (!page.itemModified) page.reload() }
    }

    Text {
        id: title
        anchors { top: parent.top; topMargin: 8; horizontalCenter: parent.horizontalCenter }
        font.pixelSize: uiSkin.servicePageTitleFontSize
        font.bold: true
        color: uiSkin.servicePageTitleFontColor
        text: qsTr("Date & Time") + tro.emptyStr
    }

    Grid {
        anchors { top: title.bottom; topMargin: 14; horizontalCenter: parent.horizontalCenter }
        columns: page.portrait ? 1 : 2
        columnSpacing: 30
        rowSpacing: 20

        Column {
            spacing: 14

            Rectangle {
                objectName: "timeField"
                width: 300
                height: 64
                color: "#d2d2d2"

                Text {
                    objectName: "timeText"
                    anchors.centerIn: parent
                    font.pixelSize: 36
                    color: uiSkin.generalFontColor
                    text: page.timeText
                }

                MouseArea2 {
                    anchors.fill: parent
                    onClicked: {
                        vki.aKeyWasPressed()
                        page.editTime()
                    }
                }
            }

            CheckBox {
                objectName: "ntpBox"
                label: qsTr("NTP") + tro.emptyStr
                label_font_size: 22
                label_color: uiSkin.generalFontColor
                is_checked: page.ntp
                onChecked: { page.ntp = true; page.itemModified = true }
                onUnchecked: { page.ntp = false; page.itemModified = true }
            }

            CheckBox {
                objectName: "dstBox"
                label: qsTr("Daylight Saving") + tro.emptyStr
                label_font_size: 22
                label_color: uiSkin.generalFontColor
                is_checked: page.dst
                onChecked: { page.dst = true; page.itemModified = true }
                onUnchecked: { page.dst = false; page.itemModified = true }
            }

            Row {
                spacing: 20

                RadioButton {
                    id: format12h
                    objectName: "format12h"
                    label: qsTr("12 Hour") + tro.emptyStr
                    label_font_size: 22
                    label_color: uiSkin.generalFontColor
                    onSelected: page.chooseFormat(true)
                }

                RadioButton {
                    id: format24h
                    objectName: "format24h"
                    label: qsTr("24 Hour") + tro.emptyStr
                    label_font_size: 22
                    label_color: uiSkin.generalFontColor
                    onSelected: page.chooseFormat(false)
                }
            }

            Row {
                spacing: 10

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    font.pixelSize: 20
                    color: uiSkin.generalFontColor
                    text: qsTr("Time Zone:") + tro.emptyStr
                }

                Rectangle {
                    objectName: "zoneField"
                    width: 170
                    height: 40
                    color: "#d2d2d2"

                    Text {
                        objectName: "zoneName"
                        anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        font.pixelSize: 20
                        color: uiSkin.generalFontColor
                        text: configManager.getTimeZoneName(page.zoneIndex)
                    }

                    MouseArea2 {
                        anchors.fill: parent
                        onClicked: {
                            vki.aKeyWasPressed()
                            zoneList.theSelectedIndex = page.zoneIndex
                            zoneList.visible = true
                        }
                    }
                }
            }
        }

        MonthCalendar {
            id: calendar
            objectName: "calendar"
            onDayPicked: {
                page.dateEdited = true
                page.itemModified = true
            }
        }
    }

    // While products are held every touch on the content is answered with the refusal;
    // cancel stays usable.
    MouseArea2 {
        objectName: "holdingCatchArea"
        anchors.fill: parent
        z: 5000
        visible: cabinetManager.activelyHolding && !page.itemLocked
        onClicked: page.refuse()
    }

    AcceptCancelItem {
        objectName: "acceptCancel"
        // Clear of the pager's page dots below it.
        anchors { bottom: parent.bottom; bottomMargin: 40; horizontalCenter: parent.horizontalCenter }
        z: 6000
        enabled: page.itemModified
        onUserAccepted: page.accept()
        onUserCancelled: page.reload()
    }

    DropListView {
        id: zoneList
        objectName: "zoneList"
        z: 20000
        visible: false
        listViewWidth: 300
        theModel: typeof timeZonesModel !== "undefined" ? timeZonesModel : null
        onSelectedIndex: {
            page.zoneIndex = index
            page.itemModified = true
            visible = false
        }
    }

    MessageDialog {
        id: message
        objectName: "dateTimeMessage"
        anchors.fill: parent
        z: 20000
    }
}
