import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vantorel.Character
import Vantorel.Theme

// The hero: the class with its mechanic, the level with the experience bar, and where each
// stat comes from.
Panel {
    id: panel

    required property CharacterTabModel tab

    focusable: true
    Accessible.name: tab.heroHeading
    // A screen reader speaks the panel's longer texts by themselves, not the level.
    Accessible.description: tab.heroSummary

    // The heading keeps 8 px below it and a paragraph 10; the level row wants 12 above and 6
    // below. Where two of them meet, the larger counts, as between paragraphs of a text.
    ColumnLayout {
        width: parent.width
        spacing: 0

        PixelText {
            id: heading

            objectName: "heroHeading"
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            text: panel.tab.heroHeading
            color: Theme.accent
            font.pixelSize: 12
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Muted {
            id: mechanic

            objectName: "mechanic"
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            // Only a class from the catalogue has a mechanic to show.
            visible: text !== ""
            small: true
            text: panel.tab.mechanic
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        RowLayout {
            objectName: "levelRow"
            Layout.fillWidth: true
            Layout.topMargin: 12 - (mechanic.visible ? mechanic.Layout.bottomMargin
                                                     : heading.Layout.bottomMargin)
            Layout.bottomMargin: 6
            spacing: 10

            PixelText {
                objectName: "levelText"
                text: panel.tab.levelText
                color: Theme.gold
                font.pixelSize: 12
                wrapMode: Text.NoWrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            // A progress bar for assistive technology: 0 to 100, the percentage as its value
            // (the theme's accessibility reads from, to and value). The experience text
            // describes it, for the points themselves.
            T.ProgressBar {
                id: experienceBar

                objectName: "experienceBar"
                Layout.fillWidth: true
                Layout.minimumWidth: 60
                implicitHeight: 12
                from: 0
                to: 100
                value: panel.tab.experiencePercent
                Accessible.name: "Erfahrung"
                Accessible.description: panel.tab.experienceText

                background: Rectangle {
                    color: Theme.bg
                    border.width: Theme.borderWidth
                    border.color: Theme.border

                    Rectangle {
                        x: Theme.borderWidth
                        y: Theme.borderWidth
                        width: Math.round((parent.width - 2 * Theme.borderWidth)
                                          * experienceBar.position)
                        height: parent.height - 2 * Theme.borderWidth
                        color: Theme.gold
                    }
                }
                contentItem: Item {}
            }
            Muted {
                objectName: "experienceText"
                small: true
                wrapMode: Text.NoWrap
                text: panel.tab.experienceText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Muted {
            objectName: "experienceNote"
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            small: true
            text: "Erfahrung gibt es beim Abholen von Belohnungen – 1 EP pro Essenz."
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        // Where each stat comes from. One cell per item, row by row, so that the columns line
        // up: every cell of a column is as wide as the column's widest content, the first
        // column takes what is left. Where the hero panel is narrow (beside the equipment)
        // the cells' side padding shrinks from 6 to 3 px, and then the heading "Ausrüstung"
        // breaks after "Aus-" rather than cutting the stat names short.
        GridLayout {
            id: stats

            // "Ausrüstung" with a soft hyphen: unseen unless the line breaks there.
            readonly property var headings: ["Wert", "Klasse", "Level", "Aus\u00adrüstung",
                                             "Gesamt"]
            // The cells row by row, the headings first.
            readonly property var cells: {
                const list = headings.map((text, column) => ({text: text, column: column,
                                                               row: null}))
                for (const row of panel.tab.statRows) {
                    [row.label, row.fromClass, row.fromLevel, row.fromEquipment, row.total]
                    .forEach((text, column) => list.push({text: text, column: column, row: row}))
                }
                return list
            }
            // The widest content of each column, without padding; measured from the texts, not
            // the cells, whose size follows from it.
            readonly property var contentWidths: {
                const widths = headings.map(() => 0)
                for (const cell of cells) {
                    const metrics = cell.row === null ? headingMetrics
                                                      : cell.column === 4 ? totalMetrics
                                                                          : bodyMetrics
                    // One pixel more than measured: a text laid out may come out a fraction
                    // wider than its advance.
                    widths[cell.column] = Math.max(widths[cell.column],
                                                   Math.ceil(metrics.advanceWidth(cell.text)) + 1)
                }
                return widths
            }
            // From the panel's width, which is set from outside: the table's own width is set
            // while the column lays out, too late for the cells' sizes to count in that pass.
            readonly property int padding: Math.max(3, Math.min(6, Math.floor(
                (panel.availableWidth - contentWidths.reduce((sum, each) => sum + each, 0))
                / (2 * columns))))

            objectName: "statTable"
            Layout.fillWidth: true
            columns: headings.length
            columnSpacing: 0
            rowSpacing: 0

            FontMetrics {
                id: bodyMetrics

                font.family: Theme.bodyFamily
                font.pixelSize: 13
            }
            FontMetrics {
                id: headingMetrics

                font.family: Theme.bodyFamily
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            FontMetrics {
                id: totalMetrics

                font.family: Theme.pixelFamily
                font.pixelSize: 11
                font.hintingPreference: Font.PreferFullHinting
            }

            Repeater {
                model: stats.cells

                Item {
                    id: cell

                    required property var modelData
                    readonly property bool heading: modelData.row === null
                    readonly property bool total: !heading && modelData.column === 4
                    readonly property bool number: modelData.column > 0
                    // The narrowest the content gets: a heading can break at its soft hyphens.
                    readonly property real narrowWidth: 1 + Math.ceil(heading
                        ? Math.max(...modelData.text.split("\u00ad").map(
                            (part, i, parts) => headingMetrics.advanceWidth(
                                part + (i < parts.length - 1 ? "-" : ""))))
                        : (total ? totalMetrics : bodyMetrics).advanceWidth(modelData.text))
                    readonly property real columnWidth: stats.contentWidths[modelData.column]
                                                        + 2 * stats.padding

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: columnWidth
                    Layout.minimumWidth: number ? narrowWidth + 2 * stats.padding : columnWidth
                    Layout.maximumWidth: number ? columnWidth : Infinity
                    implicitHeight: Math.max(plain.implicitHeight, totalText.implicitHeight)
                                    + 2 * 4 + Theme.thinBorder
                    // A stat is read as one line, from its label: "Leben: Klasse 140, …".
                    Accessible.role: Accessible.StaticText
                    Accessible.name: heading || number ? "" : modelData.row.accessibleName
                    Accessible.ignored: heading || number

                    BodyText {
                        id: plain

                        x: stats.padding
                        // Centred: a heading beside one that broke onto two lines.
                        y: Math.round((parent.height - Theme.thinBorder - height) / 2)
                        width: parent.width - 2 * stats.padding
                        visible: !cell.total
                        text: cell.modelData.text
                        color: cell.heading ? Theme.muted : Theme.text
                        font.pixelSize: 13
                        font.weight: cell.heading ? Font.Medium : Font.Normal
                        wrapMode: cell.heading ? Text.WordWrap : Text.NoWrap
                        elide: cell.number ? Text.ElideNone : Text.ElideRight
                        horizontalAlignment: cell.number ? Text.AlignRight : Text.AlignLeft
                        Accessible.ignored: true
                    }
                    PixelText {
                        id: totalText

                        x: stats.padding
                        width: parent.width - 2 * stats.padding
                        anchors.verticalCenter: plain.verticalCenter
                        visible: cell.total
                        text: cell.total ? cell.modelData.text : ""
                        color: Theme.gold
                        font.pixelSize: 11
                        wrapMode: Text.NoWrap
                        horizontalAlignment: Text.AlignRight
                        Accessible.ignored: true
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: Theme.thinBorder
                        color: Theme.border
                    }
                }
            }
        }
    }
}
