import QtQuick
import Vantorel.Theme

// How an item's stats differ from what is worn in its slot: "Gegenüber angelegt: Leben +4 ·
// Angriff -2", gains in the good colour and losses in the bad one. Absent while there is
// nothing to compare. `fade` fades it (Theme.faded).
//
// One text of several runs, laid out as a row of word-sized pieces 4 px apart that wraps: a
// difference never breaks and keeps its dot after it, and wrapped lines stand 4 px apart. A
// card in a long list is built and drawn in every frame that scrolls it, and a text for each
// piece made the card several times dearer than its text needs.
BodyText {
    id: line

    // [{text, good}] as the character tab's model writes them.
    property var entries: []
    property real fade: 1
    // The room between two pieces, across and between lines; a space of the small body font
    // is as wide.
    readonly property int gap: 4

    visible: entries.length > 0
    small: true
    textFormat: Text.StyledText
    color: Theme.faded(Theme.text, fade)
    // Each line takes the gap below it; the outer half-gaps are taken back, so a single line
    // is as high as a plain small text and the glyphs stand where the pieces' stood.
    font.wordSpacing: gap - Theme.smallSpace
    lineHeight: Theme.linePixels(font.pixelSize, Theme.lineHeight) + gap
    topPadding: -gap / 2
    bottomPadding: -gap / 2
    text: {
        let pieces = [Theme.unbroken("Gegenüber angelegt:")]
        for (let i = 0; i < entries.length; ++i) {
            const entry = entries[i]
            let piece = Theme.run(entry.text, Theme.faded(entry.good ? Theme.good : Theme.bad,
                                                          fade))
            if (i < entries.length - 1)
                piece += "&nbsp;·"
            pieces.push(piece)
        }
        return pieces.join(" ")
    }
    Accessible.role: Accessible.StaticText
    Accessible.name: "Gegenüber angelegt: " + entries.map(entry => entry.text).join(" · ")
}
