import QtQuick
import Vantorel.Theme

// How an item's stats differ from what is worn in its slot: "Gegenüber angelegt: Leben +4 ·
// Angriff -2", gains in the good colour and losses in the bad one. Absent while there is
// nothing to compare. `fade` fades it (Theme.faded).
Flow {
    id: line

    // [{text, good}] as the character tab's model writes them.
    property var entries: []
    property real fade: 1

    visible: entries.length > 0
    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: "Gegenüber angelegt: " + entries.map(entry => entry.text).join(" · ")

    BodyText {
        small: true
        color: Theme.faded(Theme.text, line.fade)
        text: "Gegenüber angelegt:"
        Accessible.ignored: true
    }
    Repeater {
        model: line.entries

        // A difference keeps the dot after it when the line wraps.
        Row {
            id: piece

            required property var modelData
            required property int index

            spacing: line.spacing

            BodyText {
                small: true
                text: piece.modelData.text
                color: Theme.faded(piece.modelData.good ? Theme.good : Theme.bad, line.fade)
                Accessible.ignored: true
            }
            BodyText {
                visible: piece.index < line.entries.length - 1
                small: true
                color: Theme.faded(Theme.text, line.fade)
                text: "·"
                Accessible.ignored: true
            }
        }
    }
}
