import QtQuick
import QtQuick.Layouts
import Vantorel.Character
import Vantorel.Core
import Vantorel.Theme

// One blueprint of the forge in the rarity the player picked: what it makes, what it costs,
// and the button that makes it. Framed like an item card in the picked rarity's colours.
// `entry` is the row that the tab's model worked out (ItemDisplay::recipeRoles()).
Rectangle {
    id: card

    required property var entry
    required property CharacterTabModel tab

    implicitHeight: parts.implicitHeight + 2 * (Theme.borderWidth + 10)
    color: Theme.bg
    border.width: Theme.borderWidth
    border.color: Theme.rarityBorder(entry.rarity)
    Accessible.role: Accessible.Grouping
    Accessible.name: entry.name

    // A column from the top: a card in a row of taller ones keeps its parts together.
    Column {
        id: parts

        x: Theme.borderWidth + 12
        y: Theme.borderWidth + 10
        width: parent.width - 2 * x
        spacing: 6

        CardHeader {
            width: parent.width
            name: card.entry.name
            subtitle: card.entry.subtitle
            rarity: card.entry.rarity
        }
        RowLayout {
            width: parent.width
            spacing: 8

            Muted {
                small: true
                text: "Seltenheit"
                Accessible.ignored: true
            }
            SelectField {
                objectName: "rarityField"
                Layout.fillWidth: true
                model: card.entry.rarityOptions
                textRole: "text"
                valueRole: "value"
                chosenIndex: card.entry.rarityIndex
                Accessible.name: "Seltenheit: " + displayText
                onPicked: index => card.tab.chooseRarity(card.entry.recipeKey,
                                                         card.entry.rarityOptions[index].value)
            }
        }
        BodyText {
            width: parent.width
            visible: text !== ""
            small: true
            text: card.entry.statLine
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ComparisonLine {
            width: parent.width
            entries: card.entry.comparison
        }
        BodyText {
            width: parent.width
            visible: text !== ""
            small: true
            text: card.entry.perk
            color: card.entry.perkGold ? Theme.gold : Theme.muted
            font.italic: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        CostLine {
            width: parent.width
            muted: false
            label: "Kosten:"
            entries: card.entry.cost
        }
        GameButton {
            objectName: "craftButton"
            text: "Schmieden"
            // "=== true": a card whose row was just removed reads undefined until it goes.
            enabled: card.entry.craftable === true && !card.tab.busy
            onClicked: card.tab.craft(card.entry.recipeKey)
        }
    }
}
