import QtQuick
import Vantorel.Theme

// One essence with the player's balance, framed in the essence's colour.
Rectangle {
    id: card

    required property string essence
    required property string name
    required property string source
    required property string balanceText

    implicitHeight: lines.implicitHeight + 2 * 12
    color: Theme.bg
    border.width: 2
    border.color: Theme.lookup(Theme.essenceColors, essence, Theme.border)
    Accessible.role: Accessible.StaticText
    Accessible.name: name + ": " + balanceText

    Column {
        id: lines

        x: 12
        y: 12
        width: parent.width - 2 * 12
        spacing: 4

        PixelText {
            width: parent.width
            text: card.balanceText
            color: Theme.essenceColor(card.essence)
            font.pixelSize: 16
            Accessible.ignored: true
        }
        BodyText {
            width: parent.width
            text: card.name
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
        Muted {
            width: parent.width
            small: true
            text: card.source
            Accessible.ignored: true
        }
    }
}
