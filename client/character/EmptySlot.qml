import QtQuick
import Vantorel.Theme

// An equipment slot with nothing in it: a dashed frame on the page background, the slot's
// name and where to get something for it.
Rectangle {
    id: box

    required property string slotName

    // The dashes: 6 px long, about 5 px apart, one in each corner. Drawn as whole-pixel
    // rectangles so they stay crisp at every scale.
    component Dashes: Item {
        id: edge

        property bool vertical: false
        readonly property real length: vertical ? height : width
        readonly property int dash: 6
        readonly property int count: Math.max(2, Math.round((length + 5) / (dash + 5)))

        Repeater {
            model: edge.count

            Rectangle {
                required property int index

                readonly property real offset: Math.round(index * (edge.length - edge.dash)
                                                          / (edge.count - 1))

                x: edge.vertical ? 0 : offset
                y: edge.vertical ? offset : 0
                width: edge.vertical ? Theme.borderWidth : edge.dash
                height: edge.vertical ? edge.dash : Theme.borderWidth
                color: box.activeFocus ? Theme.accent : Theme.border
            }
        }
    }

    implicitHeight: lines.implicitHeight + 2 * (Theme.borderWidth + 10)
    color: Theme.bg
    Accessible.role: Accessible.Grouping
    Accessible.name: slotName
    // A row of the equipment, which is one stop of the Tab order (ListFocus); a screen reader
    // reads the text inside with the name.
    activeFocusOnTab: true

    Dashes {
        width: parent.width
        height: Theme.borderWidth
    }
    Dashes {
        y: parent.height - height
        width: parent.width
        height: Theme.borderWidth
    }
    Dashes {
        vertical: true
        width: Theme.borderWidth
        height: parent.height
    }
    Dashes {
        vertical: true
        x: parent.width - width
        width: Theme.borderWidth
        height: parent.height
    }

    Column {
        id: lines

        x: Theme.borderWidth + 12
        y: Theme.borderWidth + 10
        width: parent.width - 2 * x
        spacing: 6

        BodyText {
            width: parent.width
            text: box.slotName
            font.weight: Font.Bold
            Accessible.ignored: true
        }
        Muted {
            width: parent.width
            small: true
            text: "leer – in der Schmiede herstellen"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
