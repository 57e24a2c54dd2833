import QtQuick 2.15
import "../widgets"

// One month to pick a day from: the month's name between a previous and a next key over
// a grid of weeks that start on Sunday. Months count from 1. The picked day is framed in
// the skin's dock colour, today is outlined.
Item {
    id: calendar

    property int shownYear: 2000
    property int shownMonth: 1
    property int selectedYear: 0
    property int selectedMonth: 0
    property int selectedDay: 0
    property int todayYear: 0
    property int todayMonth: 0
    property int todayDay: 0

    signal dayPicked(int year, int month, int day)

    readonly property var monthNames: [
        qsTr("January") + tro.emptyStr, qsTr("February") + tro.emptyStr,
        qsTr("March") + tro.emptyStr, qsTr("April") + tro.emptyStr,
        qsTr("May") + tro.emptyStr, qsTr("June") + tro.emptyStr,
        qsTr("July") + tro.emptyStr, qsTr("August") + tro.emptyStr,
        qsTr("September") + tro.emptyStr, qsTr("October") + tro.emptyStr,
        qsTr("November") + tro.emptyStr, qsTr("December") + tro.emptyStr
    ]
    readonly property var dayNames: [
        qsTr("Su") + tro.emptyStr, qsTr("Mo") + tro.emptyStr, qsTr("Tu") + tro.emptyStr,
        qsTr("We") + tro.emptyStr, qsTr("Th") + tro.emptyStr, qsTr("Fr") + tro.emptyStr,
        qsTr("Sa") + tro.emptyStr
    ]
    // Calendar arithmetic in UTC, so that the host's zone and its summer time play no part.
    readonly property int firstWeekday: new Date(Date.UTC(shownYear, shownMonth - 1, 1)).getUTCDay()
    readonly property int daysInMonth: new Date(Date.UTC(shownYear, shownMonth, 0)).getUTCDate()
    readonly property int cellWidth: 46
    readonly property int cellHeight: 34

    function showMonth(year, month) {
        shownYear = year
        shownMonth = month
    }

    function previousMonth() {
        if (shownMonth === 1)
            showMonth(shownYear - 1, 12)
        else
            showMonth(shownYear, shownMonth - 1)
    }

    function nextMonth() {
        if (shownMonth === 12)
            showMonth(shownYear + 1, 1)
        else
            showMonth(shownYear, shownMonth + 1)
    }

    function pick(day) {
        selectedYear = shownYear
        selectedMonth = shownMonth
        selectedDay = day
        dayPicked(shownYear, shownMonth, day)
    }

    width: 7 * cellWidth
    height: header.height + dayHeader.height + 6 * cellHeight + 8

    Item {
        id: header
        width: parent.width
        height: 48

        NumericKeyboardButton {
            objectName: "previousMonth"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            width: 60
            height: 42
            keycode: ""
            label: "<"
            onClicked: calendar.previousMonth()
        }

        Text {
            objectName: "monthTitle"
            anchors.centerIn: parent
            font.pixelSize: 20
            font.bold: true
            color: uiSkin.generalFontColor
            text: calendar.monthNames[calendar.shownMonth - 1] + " " + calendar.shownYear
        }

        NumericKeyboardButton {
            objectName: "nextMonth"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            width: 60
            height: 42
            keycode: ""
            label: ">"
            onClicked: calendar.nextMonth()
        }
    }

    Row {
        id: dayHeader
        anchors.top: header.bottom
        anchors.topMargin: 4
        height: 24

        Repeater {
            model: calendar.dayNames

            Text {
                width: calendar.cellWidth
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 14
                color: uiSkin.generalFontColor
                text: modelData
            }
        }
    }

    Grid {
        anchors.top: dayHeader.bottom
        anchors.topMargin: 4
        columns: 7

        Repeater {
            model: 42

            Rectangle {
                id: cell
                readonly property int day: index - calendar.firstWeekday + 1
                readonly property bool inMonth: day >= 1 && day <= calendar.daysInMonth
                readonly property bool picked: inMonth && day === calendar.selectedDay
                                               && calendar.shownMonth === calendar.selectedMonth
                                               && calendar.shownYear === calendar.selectedYear
                readonly property bool today: inMonth && day === calendar.todayDay
                                              && calendar.shownMonth === calendar.todayMonth
                                              && calendar.shownYear === calendar.todayYear

                objectName: inMonth ? "day" + day : ""
                width: calendar.cellWidth
                height: calendar.cellHeight
                color: picked ? uiSkin.dockAreaBackgroundColor : "transparent"
                border.width: today ? 2 : 0
                border.color: uiSkin.generalFontColor

                Text {
                    anchors.centerIn: parent
                    visible: cell.inMonth
                    font.pixelSize: 18
                    color: cell.picked ? "white" : uiSkin.generalFontColor
                    text: cell.day
                }

                MouseArea2 {
                    anchors.fill: parent
                    enabled: cell.inMonth
                    onClicked: {
                        vki.aKeyWasPressed()
                        calendar.pick(cell.day)
                    }
                }
            }
        }
    }
}
