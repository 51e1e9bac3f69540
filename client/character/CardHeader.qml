import QtQuick
import Vantorel.Theme

// The head of an item or recipe card: the name in bold in the rarity's colour, and 2 px below
// it the muted subtitle; `fade` fades both (Theme.faded).
Column {
    id: header

    property string name
    property string subtitle
    property string rarity
    property real fade: 1

    spacing: 2

    BodyText {
        objectName: "cardName"
        width: parent.width
        text: header.name
        color: Theme.faded(Theme.rarityText(header.rarity), header.fade)
        font.weight: Font.Bold
        Accessible.ignored: true
    }
    Muted {
        objectName: "cardSubtitle"
        width: parent.width
        small: true
        color: Theme.faded(Theme.muted, header.fade)
        text: header.subtitle
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
