import QtQuick 2.15
import "../widgets"

// A slider with its letter and the whole value it shows. A move to another whole value
// is a change, reported as the fraction of the slider's range; placing the knob is not.
Row {
    id: sliderRow
    property alias label: labelText.text
    property alias slider: rowSlider
    property real maxVal: 100
    property int shown: 0
    property bool placing: false
    signal changed(real fraction)
    spacing: 10

    function place(fraction) {
        placing = true
        rowSlider.setSliderPositionValue(fraction * maxVal)
        shown = rowSlider.valueAtKnob()
        placing = false
    }

    function knobMoved(value) {
        if (placing || value === shown)
            return
        shown = value
        changed(value / maxVal)
    }

    Text {
        id: labelText
        width: 24
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 22
        font.bold: true
        color: uiSkin.generalFontColor
    }

    HorizontalSlider {
        id: rowSlider
        objectName: "slider"
        width: 240
        anchors.verticalCenter: parent.verticalCenter
        maxVal: sliderRow.maxVal
        onNewValue: sliderRow.knobMoved(value)
    }

    Text {
        objectName: "number"
        width: 44
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        font.pixelSize: 20
        color: uiSkin.generalFontColor
        text: sliderRow.shown
    }
}
