import QtQuick
import Vantorel.Theme

// One pending reward: the match, its outcome, a line of flavour, the match facts and the
// reward. `entry` holds the texts that the main screen's model worked out.
Panel {
    id: card

    required property var entry

    // Read as one entry; the parts inside stay silent.
    Accessible.role: Accessible.ListItem
    // Qt's controls put back a role of their own once assistive technology listens.
    Accessible.onRoleChanged: Accessible.role = Accessible.ListItem
    Accessible.name: entry.summary
    // A card of the chronicle, which is one stop of the Tab order (ListFocus).
    focusable: true

    // A column from the top: the card is often taller than its content (all cells of the
    // chronicle share the tallest card's height), and nothing may stretch into that space.
    Column {
        width: parent.width
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(mode.implicitHeight, outcome.implicitHeight)

            BodyText {
                id: mode

                width: parent.width - outcome.implicitWidth - 8
                text: card.entry.modeText
                font.weight: Font.DemiBold
            }
            BodyText {
                id: outcome

                anchors.right: parent.right
                text: card.entry.outcomeText
                font.weight: Font.DemiBold
                color: card.entry.good ? Theme.good : Theme.muted
            }
        }
        Muted {
            width: parent.width
            text: card.entry.flavour
            font.italic: true
        }
        FlexRow {
            width: parent.width
            spacing: 8

            BodyText {
                text: card.entry.minutesText
                font.pixelSize: 13
            }
            BodyText {
                visible: card.entry.championText !== ""
                text: card.entry.championText
                font.pixelSize: 13
            }
            Chip {
                visible: card.entry.formText !== ""
                text: card.entry.formText
                Accessible.ignored: true
            }
            Chip {
                visible: card.entry.rested
                text: "Pausen-Bonus"
                Accessible.ignored: true
            }
            Chip {
                visible: card.entry.softCap
                fade: 0.7
                text: "über Tagesdeckel"
                Accessible.ignored: true
            }
        }
        Row {
            spacing: 10

            PixelText {
                id: amount

                text: card.entry.amountText
                color: Theme.gold
                font.pixelSize: 16
            }
            EssenceText {
                anchors.baseline: amount.baseline
                essence: card.entry.essence
                text: card.entry.essenceName
            }
        }
    }
}
