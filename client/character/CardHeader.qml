import QtQuick
import Vantorel.Theme

// The head of an item or recipe card: the name in bold in the rarity's colour, and 2 px below
// it the muted subtitle.
Column {
    id: header

    property string name
    property string subtitle
    property string rarity

    spacing: 2

    BodyText {
        objectName: "cardName"
        width: parent.width
        text: header.name
        color: Theme.rarityText(header.rarity)
        font.weight: Font.Bold
        Accessible.ignored: true
    }
    Muted {
        objectName: "cardSubtitle"
        width: parent.width
        small: true
        text: header.subtitle
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
