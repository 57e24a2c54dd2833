import QtQuick 2.15

// A labelled time field, hours, minutes and seconds as digits.
FieldEditBase {
    id: field

    property alias value: field.fieldText

    valueBox.inputMask: "99:99:99"
}
