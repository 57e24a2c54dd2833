import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/TrayBarCalc.js" as Calc

// The remaining-time text and the two bar widths, straight from the bar's arithmetic.
TestCase {
    name: "TrayBarCalc"

    function test_formatTime_data() {
        return [
            { tag: "9:59", t: 599, text: "9:59" },
            { tag: "ten minutes", t: 600, text: "0:10" },
            { tag: "3 h 5 min", t: 3 * 3600 + 5 * 60, text: "3:05" },
            { tag: "45 min", t: 2700, text: "0:45" },
            { tag: "expired 75 s", t: -75, text: "1:15" },
            { tag: "zero", t: 0, text: "0:00" },
            { tag: "last second of a day", t: 86399, text: "23:59" },
            { tag: "a day", t: 86400, text: "??:??" },
            { tag: "a day ago", t: -86400, text: "??:??" },
            { tag: "years", t: 100000000, text: "??:??" },
        ];
    }

    function test_formatTime(data) {
        compare(Calc.formatTime(data.t), data.text);
    }

    function test_remainingBarWidth_data() {
        return [
            { tag: "half", cw: 200, remaining: 300, hold: 600, last: 17, width: 100 },
            { tag: "rounded", cw: 100, remaining: 1, hold: 3, last: 0, width: 33 },
            { tag: "full", cw: 200, remaining: 600, hold: 600, last: 0, width: 200 },
            { tag: "hold time 0 keeps the last width", cw: 200, remaining: 300, hold: 0, last: 57, width: 57 },
            { tag: "negative hold time keeps the last width", cw: 200, remaining: 300, hold: -60, last: 57, width: 57 },
            { tag: "expired", cw: 200, remaining: -75, hold: 600, last: 57, width: 0 },
            { tag: "more left than the hold time", cw: 200, remaining: 1200, hold: 600, last: 0, width: 200 },
            { tag: "no content width", cw: 0, remaining: 300, hold: 600, last: 0, width: 0 },
            { tag: "negative content width", cw: -8, remaining: 300, hold: 600, last: 0, width: 0 },
        ];
    }

    function test_remainingBarWidth(data) {
        var w = Calc.remainingBarWidth(data.cw, data.remaining, data.hold, data.last);
        compare(w, data.width);
        verify(isFinite(w) && w >= 0);
    }

    function test_preheatBarWidth_data() {
        return [
            { tag: "half way", cw: 200, actual: 100, hold: 200, width: 136 },
            { tag: "cold", cw: 200, actual: 0, hold: 200, width: 36 },
            { tag: "unread (-1)", cw: 200, actual: -1, hold: 200, width: 36 },
            { tag: "hot", cw: 200, actual: 300, hold: 200, width: 200 },
            { tag: "almost there", cw: 200, actual: 190, hold: 200, width: 200 },
            { tag: "no hold temperature", cw: 200, actual: 150, hold: 0, width: 200 },
            { tag: "no hold temperature, no reading", cw: 200, actual: 0, hold: 0, width: 36 },
            { tag: "negative hold temperature", cw: 200, actual: 150, hold: -1, width: 200 },
            { tag: "negative hold temperature, negative reading", cw: 200, actual: -1, hold: -1, width: 36 },
            { tag: "narrower than the rounded end", cw: 20, actual: 0, hold: 200, width: 20 },
        ];
    }

    function test_preheatBarWidth(data) {
        var w = Calc.preheatBarWidth(data.cw, data.actual, data.hold);
        compare(w, data.width);
        verify(isFinite(w) && w >= 0 && w <= Math.max(0, data.cw));
    }
}
