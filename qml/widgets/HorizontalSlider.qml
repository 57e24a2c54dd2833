import QtQuick 2.15

// A track with a round knob. Every move of the knob reports the value under its centre;
// `value` itself only changes through setSliderPositionValue() and setSliderValueFraction().
Item {
    id: slider

    property real minVal: 0
    property real maxVal: 10
    property real value: 0
    property int marks: 0
    property int knobSize: 32
    property bool quietMove: false

    signal newValue(int value)

    height: knobSize

    // The whole value under the knob's centre; the small tolerance keeps a knob placed
    // exactly on a value from reading the one below through rounding.
    function valueAtKnob() {
        var fraction = width > 0 ? (knob.x + knobSize / 2) / width : 0
        var raw = minVal + fraction * (maxVal - minVal)
        return Math.trunc(raw + (raw >= 0 ? 1e-9 : -1e-9))
    }

    function placeKnob(fraction) {
        knob.x = fraction * width - knobSize / 2
    }

    function fractionOf(v) {
        return maxVal === minVal ? 0 : (v - minVal) / (maxVal - minVal)
    }

    function setSliderPositionValue(v) {
        v = Math.max(minVal, Math.min(maxVal, v))
        placeKnob(fractionOf(v))
        value = v
    }

    function setSliderValueFraction(f) {
        f = Math.max(0, Math.min(1, f))
        quietMove = true
        placeKnob(f)
        quietMove = false
        value = valueAtKnob()
        newValue(value)
    }

    onWidthChanged: placeKnob(fractionOf(value))

    Rectangle {
        id: track
        width: parent.width
        height: 10
        anchors.verticalCenter: parent.verticalCenter
        radius: height / 2
        color: "#606060"
    }

    Repeater {
        model: slider.marks * 2
        Rectangle {
            width: 2
            height: 4
            color: track.color
            x: (Math.floor(index / 2) + 1) * slider.width / (slider.marks + 1) - 1
            y: index % 2 === 0 ? track.y - height - 2 : track.y + track.height + 2
        }
    }

    Rectangle {
        id: knob
        objectName: "knob"
        width: slider.knobSize
        height: slider.knobSize
        anchors.verticalCenter: parent.verticalCenter
        radius: width / 2
        opacity: 0.8
        color: "white"
        border.width: 2
        border.color: "#606060"
        onXChanged: {
            if (!slider.quietMove)
                slider.newValue(slider.valueAtKnob())
        }

        MouseArea2 {
            anchors.fill: parent
            anchors.margins: -20
            drag.target: knob
            drag.axis: Drag.XAxis
            drag.minimumX: -slider.knobSize / 2
            drag.maximumX: slider.width - slider.knobSize / 2
        }
    }
}
