.pragma library

// Arithmetic of the tray bar: the remaining-time text and the widths of its two bars.
// The tray's numbers come from the menu, a restored record or the other controller,
// so every width here stays a finite number between 0 and the content width.

function twoDigits(n) {
    return n < 10 ? "0" + n : "" + n;
}

// "m:ss" below ten minutes, else "h:mm"; the sign of t is dropped (the bar shows "-" or
// "+" itself) and a day or more cannot be shown.
function formatTime(t) {
    var secs = Math.abs(Math.trunc(Number(t)));
    if (!isFinite(secs) || secs >= 86400)
        return "??:??";
    var hours = Math.floor(secs / 3600);
    var minutes = Math.floor((secs % 3600) / 60);
    var seconds = secs % 60;
    if (hours === 0 && minutes < 10)
        return minutes + ":" + twoDigits(seconds);
    return hours + ":" + twoDigits(minutes);
}

function usableWidth(contentWidth) {
    var w = Number(contentWidth);
    return isFinite(w) && w > 0 ? w : 0;
}

function clampWidth(w, contentWidth) {
    return Math.max(0, Math.min(usableWidth(contentWidth), w));
}

// The share of the hold left, in whole pixels. Without a hold time there is nothing to
// divide by: the bar keeps the width it had (`lastWidth`).
function remainingBarWidth(contentWidth, remaining, holdTime, lastWidth) {
    var hold = Number(holdTime);
    if (!isFinite(hold) || hold <= 0) {
        var last = Number(lastWidth);
        return clampWidth(isFinite(last) ? last : 0, contentWidth);
    }
    var left = Math.max(0, Number(remaining));
    if (!isFinite(left))
        left = 0;
    return clampWidth(Math.round(usableWidth(contentWidth) * left / hold), contentWidth);
}

// How far the zone has heated towards the product's hold temperature, plus the 36 pixels
// of the bar's rounded end. A product without a hold temperature shows a full bar once
// there is any reading at all.
function preheatBarWidth(contentWidth, actualTemperature, holdTemperature) {
    var actual = Number(actualTemperature);
    var target = Number(holdTemperature);
    var ratio = 0;
    if (isFinite(target) && target > 0)
        ratio = actual / target;
    else if (actual > 0)
        ratio = 1;
    if (!isFinite(ratio))
        ratio = 0;
    ratio = Math.max(0, Math.min(1, ratio));
    return clampWidth(Math.round(usableWidth(contentWidth) * ratio) + 36, contentWidth);
}
