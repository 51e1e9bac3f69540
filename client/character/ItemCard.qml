import QtQuick
import Vantorel.Character
import Vantorel.Core
import Vantorel.Theme

// One piece of equipment, worn or in the inventory: the name in its rarity's colour, what it
// gives, how it compares with what is worn, and what can be done with it. `entry` is the row
// that the tab's model worked out (ItemDisplay::itemRoles()); the actions go to `tab`.
Rectangle {
    id: card

    required property var entry
    required property CharacterTabModel tab

    // What the class cannot wear stays readable but steps back; every part fades by its
    // colours (Theme.faded).
    readonly property real fade: entry.usable ? 1 : Theme.unusableOpacity

    implicitHeight: parts.implicitHeight + 2 * (Theme.borderWidth + 10)
    color: Theme.faded(Theme.bg, fade)
    border.width: Theme.borderWidth
    // The keyboard focus turns the frame to the accent colour: a focus ring of its own would
    // be one more item in every card.
    border.color: activeFocus ? Theme.accent : Theme.faded(Theme.rarityBorder(entry.rarity), fade)
    Accessible.role: Accessible.Grouping
    Accessible.name: entry.nameText
    // A row of the equipment or the inventory, each one stop of the Tab order (ListFocus); a
    // screen reader reads the texts inside with the name.
    activeFocusOnTab: true

    // A column from the top: in the inventory grid every card is as tall as the tallest, and
    // nothing may stretch into that space.
    Column {
        id: parts

        x: Theme.borderWidth + 12
        y: Theme.borderWidth + 10
        width: parent.width - 2 * x
        spacing: 6

        CardHeader {
            width: parent.width
            name: card.entry.nameText
            subtitle: card.entry.subtitle
            rarity: card.entry.rarity
            fade: card.fade
        }
        BodyText {
            width: parent.width
            visible: text !== ""
            small: true
            color: Theme.faded(Theme.text, card.fade)
            text: card.entry.statLine
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ComparisonLine {
            width: parent.width
            entries: card.entry.comparison
            fade: card.fade
        }
        BodyText {
            width: parent.width
            visible: text !== ""
            small: true
            text: card.entry.perk
            color: Theme.faded(Theme.gold, card.fade)
            font.italic: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Muted {
            width: parent.width
            visible: !card.entry.usable
            small: true
            color: Theme.faded(Theme.muted, card.fade)
            text: "Deine Klasse kann das nicht tragen."
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        FlexRow {
            width: parent.width
            visible: card.entry.equipped || card.entry.canEquip || card.entry.canUpgrade
                     || card.entry.canSalvage
            spacing: 8

            // "Ablegen" on a worn item, "Anlegen" on a carried one: one button that changes
            // rather than two of which one is always hidden, as every card would build both.
            GameButton {
                objectName: card.entry.equipped ? "unequipButton" : "equipButton"
                visible: card.entry.equipped || card.entry.canEquip
                variant: card.entry.equipped ? "secondary" : "primary"
                fade: card.fade
                text: card.entry.equipped ? "Ablegen" : "Anlegen"
                enabled: !card.tab.busy
                onClicked: {
                    if (card.entry.equipped)
                        card.tab.unequip(card.entry.itemKey)
                    else
                        card.tab.equip(card.entry.itemKey)
                }
            }
            GameButton {
                objectName: "upgradeButton"
                visible: card.entry.canUpgrade
                variant: "secondary"
                fade: card.fade
                text: "Aufwerten"
                // "=== true": a card whose row was just removed reads undefined until it goes.
                enabled: card.entry.upgradeAffordable === true && !card.tab.busy
                Accessible.description: upgradeTip.text
                onClicked: card.tab.upgrade(card.entry.itemKey)

                HoverTip {
                    id: upgradeTip
                    text: card.entry.upgradeTip
                }
            }
            ConfirmButton {
                objectName: "salvageButton"
                visible: card.entry.canSalvage
                variant: "danger"
                fade: card.fade
                label: "Zerlegen"
                confirmLabel: "Wirklich zerlegen?"
                disabled: card.tab.busy
                onConfirm: card.tab.salvage(card.entry.itemKey)
            }
        }
        Column {
            width: parent.width
            visible: card.entry.canUpgrade || card.entry.canSalvage

            CostLine {
                width: parent.width
                visible: card.entry.canUpgrade
                label: "Aufwerten:"
                entries: card.entry.upgradeCost
                fade: card.fade
            }
            CostLine {
                width: parent.width
                visible: card.entry.canSalvage
                label: "Zerlegen gibt zurück:"
                entries: card.entry.salvageValue
                fade: card.fade
            }
        }
    }
}
