import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"
import "qrc:/qml/settings"

Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    Component {
        id: pageComponent
        DateTimeItem { inputPanel: entryPanel }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    NumericInputPanel {
        id: entryPanel
        anchors.fill: parent
        z: 100
    }

    TestCase {
        name: "DateTimeItem"
        when: windowShown

        property var page

        function init() {
            cabinetManager.reset()
            configManager.reset()
            page = createTemporaryObject(pageComponent, root, { itemLocked: false })
            callLog.take()
        }

        function cleanup() {
            if (entryPanel.visible)
                mouseClick(findChild(entryPanel, "cancelButton"))
            verify(!entryPanel.visible)
        }

        function item(name) {
            var found = findChild(page, name)
            verify(found !== null, name)
            return found
        }

        function tap(name) {
            mouseClick(item(name))
        }

        // Opens the time entry, puts in the digits and the AM/PM/24-hour mode, accepts.
        function enterTime(text, mode) {
            tap("timeField")
            verify(entryPanel.visible)
            compare(entryPanel.inputTime_validation, true)
            entryPanel.input_text = text
            entryPanel.ampm24hr = mode
            mouseClick(findChild(entryPanel, "acceptButton"))
        }

        function chooseZone(index) {
            tap("zoneField")
            var list = findChild(item("zoneList"), "dropList")
            verify(list.visible)
            var row = list.itemAtIndex(index)
            verify(row !== null)
            mouseClick(row)
            verify(!item("zoneList").visible)
        }

        function accept() {
            mouseClick(findChild(item("acceptCancel"), "acceptButton"))
        }

        function test_accept_data() {
            var settings = ["set_dstEnabled(true)", "set_timeFormatAMPM(true)"]
            return [
                { tag: "12 h, NTP off: typed time and picked date",
                  twelveHour: true, ntp: false, time: "02:30:00", mode: 1, monthStep: -1, day: 29,
                  zone: -1,
                  expected: settings.concat(["set_ntpOn(false)", "set_timeZoneIndex(0)",
                      "setSysTimeFromString(PM 02:30:00|AP hh:mm:ss|29022024|ddMMyyyy)",
                      "saveConfigFile()", "sendCurrentDateTimeData(true,true,false,0)"]) },
                { tag: "12 h, midnight hour typed as 12 AM",
                  twelveHour: true, ntp: false, time: "12:05:09", mode: 0, monthStep: 0, day: 0,
                  zone: -1,
                  expected: settings.concat(["set_ntpOn(false)", "set_timeZoneIndex(0)",
                      "setSysTimeFromString(AM 12:05:09|AP hh:mm:ss|05032024|ddMMyyyy)",
                      "saveConfigFile()", "sendCurrentDateTimeData(true,true,false,0)"]) },
                { tag: "24 h, NTP off: typed time, today's date",
                  twelveHour: false, ntp: false, time: "23:05:09", mode: 2, monthStep: 0, day: 0,
                  zone: -1,
                  expected: ["set_dstEnabled(true)", "set_timeFormatAMPM(false)",
                      "set_ntpOn(false)", "set_timeZoneIndex(0)",
                      "setSysTimeFromString(23:05:09|hh:mm:ss|05032024|ddMMyyyy)",
                      "saveConfigFile()", "sendCurrentDateTimeData(false,true,false,0)"] },
                { tag: "NTP off: picked date with the clock's time",
                  twelveHour: true, ntp: false, time: "", mode: 0, monthStep: 1, day: 1,
                  zone: -1,
                  expected: settings.concat(["set_ntpOn(false)", "set_timeZoneIndex(0)",
                      "setSysTimeFromString(PM 02:30:05|AP hh:mm:ss|01042024|ddMMyyyy)",
                      "saveConfigFile()", "sendCurrentDateTimeData(true,true,false,0)"]) },
                { tag: "NTP on drops the picked date and the typed time",
                  twelveHour: true, ntp: true, time: "09:00:00", mode: 0, monthStep: 0, day: 20,
                  zone: -1,
                  expected: settings.concat(["set_ntpOn(true)", "set_timeZoneIndex(0)",
                      "saveConfigFile()", "sendCurrentDateTimeData(true,true,true,0)"]) },
                { tag: "zone choice alone sets no clock",
                  twelveHour: true, ntp: false, time: "", mode: 0, monthStep: 0, day: 0,
                  zone: 3,
                  expected: settings.concat(["set_ntpOn(false)", "set_timeZoneIndex(3)",
                      "saveConfigFile()", "sendCurrentDateTimeData(true,true,false,3)"]) }
            ]
        }

        function test_accept(data) {
            if (!data.twelveHour)
                tap("format24h")
            if (!data.ntp)
                tap("ntpBox")
            if (data.time !== "")
                enterTime(data.time, data.mode)
            verify(!entryPanel.visible)
            if (data.monthStep < 0)
                tap("previousMonth")
            if (data.monthStep > 0)
                tap("nextMonth")
            if (data.day > 0)
                tap("day" + data.day)
            if (data.zone >= 0)
                chooseZone(data.zone)
            verify(page.itemModified)
            accept()
            compare(callLog.take(), data.expected)
            verify(!page.itemModified)
        }

        function test_zoneNameShown() {
            compare(item("zoneName").text, "UTC-5:00")
            chooseZone(3)
            compare(item("zoneName").text, "UTC+5:30")
            compare(item("zoneName").textFormat, Text.PlainText)
        }

        function test_clockInChosenFormat_data() {
            return [
                { tag: "afternoon, 12 h", clock: "14:30:05", twelveHour: true, shown: "PM 02:30:05" },
                { tag: "afternoon, 24 h", clock: "14:30:05", twelveHour: false, shown: "14:30:05" },
                { tag: "after midnight, 12 h", clock: "00:15:00", twelveHour: true, shown: "AM 12:15:00" },
                { tag: "noon, 12 h", clock: "12:00:59", twelveHour: true, shown: "PM 12:00:59" },
                { tag: "after midnight, 24 h", clock: "00:15:00", twelveHour: false, shown: "00:15:00" }
            ]
        }

        function test_clockInChosenFormat(data) {
            cabinetManager.setClock(data.clock)
            if (!data.twelveHour)
                tap("format24h")
            compare(item("timeText").text, data.shown)
            verify(item("format12h").is_selected === data.twelveHour)
            verify(item("format24h").is_selected === !data.twelveHour)
        }

        function test_entryStartsFromTheClock_data() {
            return [
                { tag: "12 h afternoon", twelveHour: true, text: "02:30:05", mode: 1 },
                { tag: "24 h", twelveHour: false, text: "14:30:05", mode: 2 }
            ]
        }

        function test_entryStartsFromTheClock(data) {
            if (!data.twelveHour)
                tap("format24h")
            tap("timeField")
            compare(entryPanel.input_text, data.text)
            compare(entryPanel.ampm24hr, data.mode)
            verify(entryPanel.edited_item === page)
        }

        // The keypad's AM/PM key decides the half of the day.
        function test_formatKeyChoosesHalfOfDay() {
            tap("timeField")
            compare(entryPanel.ampm24hr, 1)
            mouseClick(findChild(entryPanel, "formatKey"))
            compare(entryPanel.ampm24hr, 0)
            mouseClick(findChild(entryPanel, "acceptButton"))
            compare(item("timeText").text, "AM 02:30:05")
            tap("format24h")
            compare(item("timeText").text, "02:30:05")
        }

        function test_impossibleTimeKeepsEntryOpen_data() {
            return [
                { tag: "13 o'clock AM", text: "13:00:00", mode: 0 },
                { tag: "0 o'clock PM", text: "00:10:00", mode: 1 },
                { tag: "24 o'clock", text: "24:00:00", mode: 2 },
                { tag: "minute 60", text: "10:60:00", mode: 2 },
                { tag: "second 60", text: "10:00:60", mode: 2 }
            ]
        }

        function test_impossibleTimeKeepsEntryOpen(data) {
            enterTime(data.text, data.mode)
            verify(entryPanel.visible)
            verify(!page.timeEdited)
            verify(!page.itemModified)
        }

        // Cancel closes the entry and lets go of it: a later entry of someone else's does
        // not reach the page.
        function test_entryCancelLetsGo() {
            tap("timeField")
            mouseClick(findChild(entryPanel, "cancelButton"))
            verify(!entryPanel.visible)
            entryPanel.edited_item = page
            entryPanel.input_text = "01:02:03"
            entryPanel.ampm24hr = 2
            entryPanel.accepted()
            verify(!page.timeEdited)
            verify(!page.itemModified)
        }

        function test_refusedWhileHolding() {
            cabinetManager.activelyHolding = true
            var message = item("dateTimeMessage")
            tap("ntpBox")
            verify(message.visible)
            compare(message.theText, "Adjustments not allowed<br>while actively holding.")
            verify(page.ntp)
            verify(!page.itemModified)
            message.visible = false
            tap("timeField")
            verify(!entryPanel.visible)
            verify(message.visible)
            message.visible = false
            tap("day20")
            compare(page.dateEdited, false)
            verify(message.visible)
        }

        function test_acceptRefusedOnceHoldingStarts() {
            tap("ntpBox")
            verify(page.itemModified)
            cabinetManager.activelyHolding = true
            accept()
            compare(callLog.take(), [])
            verify(item("dateTimeMessage").visible)
            verify(page.itemModified)
            mouseClick(findChild(item("dateTimeMessage"), "closeButton"))
            verify(!item("dateTimeMessage").visible)
            // Cancel still works.
            mouseClick(findChild(item("acceptCancel"), "cancelButton"))
            verify(!page.itemModified)
            verify(page.ntp)
        }

        function test_cancelReloads() {
            tap("ntpBox")
            tap("dstBox")
            tap("format24h")
            enterTime("08:00:00", 2)
            tap("day9")
            mouseClick(findChild(item("acceptCancel"), "cancelButton"))
            compare(callLog.take(), [])
            verify(page.ntp && page.dst && page.ampm)
            verify(!page.timeEdited && !page.dateEdited && !page.itemModified)
            compare(item("timeText").text, "PM 02:30:05")
            compare(item("calendar").selectedDay, 5)
        }

        function test_calendarMonths() {
            var calendar = item("calendar")
            compare(item("monthTitle").text, "March 2024")
            compare(calendar.selectedDay, 5)
            compare(calendar.todayDay, 5)
            // 1 March 2024 is a Friday: the sixth column.
            compare(item("day1").x, 5 * calendar.cellWidth)
            verify(findChild(page, "day31") !== null)
            tap("previousMonth")
            compare(item("monthTitle").text, "February 2024")
            verify(findChild(page, "day29") !== null)
            compare(findChild(page, "day30"), null)
            tap("previousMonth")
            tap("previousMonth")
            compare(item("monthTitle").text, "December 2023")
            tap("nextMonth")
            compare(item("monthTitle").text, "January 2024")
            // The pick is not made by paging alone.
            verify(!page.dateEdited)
            tap("day15")
            verify(page.dateEdited)
            compare([calendar.selectedYear, calendar.selectedMonth, calendar.selectedDay],
                    [2024, 1, 15])
        }

        function test_refreshOnDateTimeUpdated() {
            cabinetManager.systemDate = "2025-01-01"
            configManager.reset()
            configManager.set_timeFormatAMPM(false)
            callLog.take()
            compare(page.ampm, false)
            cabinetManager.dateTimeUpdated()
            compare(item("monthTitle").text, "January 2025")
            compare(item("calendar").todayYear, 2025)
            // Pending edits stay; only today moves.
            tap("ntpBox")
            tap("day9")
            cabinetManager.systemDate = "2025-01-02"
            cabinetManager.dateTimeUpdated()
            verify(page.itemModified)
            compare(page.ntp, false)
            compare(item("calendar").selectedDay, 9)
            compare(item("calendar").todayDay, 2)
        }

        function test_lockedPageAsksForCode() {
            page.itemLocked = true
            var spy = createTemporaryObject(spyComponent, root,
                                            { target: page, signalName: "askForPinPad" })
            tap("ntpBox")
            compare(spy.count, 1)
            verify(page.ntp)
            verify(!page.itemModified)
            compare(page.lockLevel, 1)
            compare(page.itemName, "DateTimePanel")
        }
    }
}
