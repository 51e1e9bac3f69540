import QtQuick
import Vantorel.Theme

// A price or a refund in essences after a label: "Aufwerten: 12 Eisen + 4 Wildnis", every
// amount semi-bold in its essence's colour. The label and the "+" are muted in an item card's
// costs and in the text colour elsewhere. An amount the player cannot pay is faded and struck
// through. `fade` fades the whole line; all fading is in the colours (Theme.faded).
//
// One text of several runs, laid out as a row of word-sized pieces 4 px apart that wraps: an
// amount never breaks and keeps the "+" after it, and wrapped lines stand 4 px apart (see
// ComparisonLine).
BodyText {
    id: line

    // The label, without its trailing space: the spacing between the pieces is the space.
    property string label
    // [{essence, text, short}] as the character tab's model writes them.
    property var entries: []
    property bool muted: true
    property real fade: 1
    readonly property color labelColor: Theme.faded(muted ? Theme.muted : Theme.text, fade)
    readonly property int gap: 4

    objectName: "costLine"
    small: true
    textFormat: Text.StyledText
    // The label's and the "+"'s colour; the amounts have their own.
    color: labelColor
    font.wordSpacing: gap - Theme.smallSpace
    lineHeight: Theme.linePixels(font.pixelSize, Theme.lineHeight) + gap
    topPadding: -gap / 2
    bottomPadding: -gap / 2
    text: {
        let pieces = [Theme.unbroken(label)]
        for (let i = 0; i < entries.length; ++i) {
            const entry = entries[i]
            let piece = Theme.run(entry.text,
                                  Theme.faded(Theme.essenceColor(entry.essence),
                                              entry.short ? 0.7 * fade : fade),
                                  true, entry.short)
            if (i < entries.length - 1)
                piece += "&nbsp;+"
            pieces.push(piece)
        }
        return pieces.join(" ")
    }
    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + entries.map(entry => entry.text).join(" + ")
}
