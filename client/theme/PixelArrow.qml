import QtQuick

// A small triangle built from whole-pixel rows (7, 5, 3, 1 px wide), pointing down, or up
// with `up`. Used by the select and number fields.
Item {
    id: arrow

    property bool up: false
    property color color: Theme.text

    implicitWidth: 7
    implicitHeight: 4

    Repeater {
        model: 4
        Rectangle {
            required property int index
            x: index
            y: arrow.up ? 3 - index : index
            width: 7 - 2 * index
            height: 1
            color: arrow.color
        }
    }
}
