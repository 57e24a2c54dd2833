.pragma library

// How the cookbook reads the values of the catalogue's edit copies, which come as numbers
// or as texts, and how it shows them.

// A whole number, 0 for anything that is not one.
function number(value) {
    var n = parseInt(value, 10)
    return isNaN(n) ? 0 : n
}

// A text, empty for a missing value.
function text(value) {
    return value === undefined || value === null ? "" : String(value)
}

function twoDigits(n) {
    return n < 10 ? "0" + n : String(n)
}

// Seconds as hh:mm:ss.
function timeText(seconds) {
    var s = Math.max(0, number(seconds))
    return twoDigits(Math.floor(s / 3600)) + ":" + twoDigits(Math.floor(s / 60) % 60) + ":"
            + twoDigits(s % 60)
}

// The zone splits of a pan size: 1 to 4, else nothing.
function panSizeText(panSize) {
    var n = number(panSize)
    return n >= 1 && n <= 4 ? String(n) : ""
}
