import QtQuick
import Vantorel.Theme

// One essence with the player's balance, framed in the essence's colour.
EssenceFrame {
    id: card

    required property string name
    required property string source
    required property string balanceText

    padding: 12
    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: name + ": " + balanceText
    Accessible.description: source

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
