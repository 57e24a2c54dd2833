import QtQuick 2.15

// A labelled text field of at most maxLength characters.
FieldEditBase {
    id: field

    property alias value: field.fieldText
    property int maxLength: 32767

    valueBox.maximumLength: maxLength
}
