import QtQuick
import Vantorel.Theme

// A price or a refund in essences after a label: "Aufwerten: 12 Eisen + 4 Wildnis", every
// amount semi-bold in its essence's colour. The label and the "+" are muted in an item card's
// costs and in the text colour elsewhere. An amount the player cannot pay is faded and struck
// through. Word-sized plain texts that wrap as a line of text would. `fade` fades the whole
// line; all fading is in the colours (Theme.faded).
Flow {
    id: line

    // The label, without its trailing space: the spacing between the pieces is the space.
    property string label
    // [{essence, text, short}] as the character tab's model writes them.
    property var entries: []
    property bool muted: true
    property real fade: 1
    readonly property color labelColor: Theme.faded(muted ? Theme.muted : Theme.text, fade)

    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + entries.map(entry => entry.text).join(" + ")

    BodyText {
        objectName: "costLabel"
        small: true
        color: line.labelColor
        text: line.label
        Accessible.ignored: true
    }
    Repeater {
        model: line.entries

        // An amount keeps the "+" after it when the line wraps.
        Row {
            id: piece

            required property var modelData
            required property int index

            spacing: line.spacing

            EssenceText {
                small: true
                essence: piece.modelData.essence
                text: piece.modelData.text
                color: Theme.faded(Theme.essenceColor(piece.modelData.essence),
                                   piece.modelData.short ? 0.7 * line.fade : line.fade)
                font.strikeout: piece.modelData.short
                Accessible.ignored: true
            }
            BodyText {
                objectName: "costPlus"
                visible: piece.index < line.entries.length - 1
                small: true
                color: line.labelColor
                text: "+"
                Accessible.ignored: true
            }
        }
    }
}
