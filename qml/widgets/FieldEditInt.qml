import QtQuick 2.15

// A labelled number field, limited to minVal..maxVal, with optional units after the label.
FieldEditBase {
    id: field

    property real value: 0
    property int precision: 0
    property real minVal: 0
    property real maxVal: 1000
    property string units: ""
    // The temperature scale of the units "T" and "dT": "f", "k", or "c".
    property string tscale: "f"

    reportsNumbers: true
    cursorOnlyWhileFocused: true
    labelSuffix: units !== "" ? " (" + unitsText(units, tscale) + ")" : ""
    valueBox.text: value.toFixed(precision)
    valueBox.validator: precision === 0 ? wholeNumbers : decimals

    function unitsText(units, tscale) {
        var scale = tscale === "f" ? "F" : tscale === "k" ? "K" : "C"
        if (units === "T")
            return "\u00b0" + scale
        if (units === "dT")
            return "\u0394" + scale
        return units
    }

    function rounded(bound) {
        var factor = Math.pow(10, precision)
        return Math.round(bound * factor) / factor
    }

    onReturnAccepted: value = Number(valueBox.text)

    IntValidator {
        id: wholeNumbers
        bottom: Math.round(field.minVal)
        top: Math.round(field.maxVal)
    }

    DoubleValidator {
        id: decimals
        bottom: field.rounded(field.minVal)
        top: field.rounded(field.maxVal)
        decimals: field.precision
        notation: DoubleValidator.StandardNotation
    }
}
