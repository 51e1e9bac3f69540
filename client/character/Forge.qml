import QtQuick
import QtQuick.Layouts
import Vantorel.Character
import Vantorel.Theme

// The forge: every blueprint the hero can wear, filtered by slot, each in the rarity the
// player picks. Nothing is left to chance: the card shows what comes out and what it costs.
Panel {
    id: panel

    required property CharacterTabModel tab

    ColumnLayout {
        width: parent.width
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            PixelText {
                objectName: "forgeHeading"
                Layout.fillWidth: true
                text: "Schmiede"
                color: Theme.accent
                font.pixelSize: 12
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            // The label and its list, 8 px apart.
            RowLayout {
                spacing: 8

                Muted {
                    objectName: "slotFilterLabel"
                    small: true
                    text: "Slot"
                    Accessible.ignored: true
                }
                SelectField {
                    id: slotFilter

                    objectName: "slotFilter"
                    // As wide as its longest entry (measured bold, as the open list shows the
                    // chosen one), not the theme's row width.
                    implicitWidth: {
                        // advanceWidth() is a call, not a property: the font is read first so
                        // that the width follows it too.
                        const measure = text => widest.font && widest.advanceWidth(text)
                        const texts = panel.tab.slotFilterOptions.map(option => option.text)
                        return leftPadding + rightPadding
                               + Math.ceil(Math.max(0, ...texts.map(measure)))
                    }
                    Layout.fillWidth: false
                    model: panel.tab.slotFilterOptions
                    textRole: "text"
                    valueRole: "value"
                    chosenIndex: panel.tab.slotFilterIndex
                    Accessible.name: "Slot"
                    onPicked: index => panel.tab.setSlotFilter(
                                  panel.tab.slotFilterOptions[index].value)

                    FontMetrics {
                        id: widest

                        font.family: slotFilter.font.family
                        font.pixelSize: slotFilter.font.pixelSize
                        font.weight: Font.Bold
                    }
                }
            }
        }

        Muted {
            objectName: "forgeNoClass"
            Layout.fillWidth: true
            visible: !panel.tab.hasClass
            text: "Wähle zuerst eine Klasse – die Schmiede zeigt nur, was du tragen kannst."
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        ResponsiveGrid {
            objectName: "recipes"
            Layout.fillWidth: true
            minColumnWidth: 260
            columnSpacing: 12
            rowSpacing: 12

            Repeater {
                model: panel.tab.recipes

                RecipeCard {
                    required property var model

                    entry: model
                    tab: panel.tab
                }
            }
        }
    }
}
