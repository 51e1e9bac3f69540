import QtQuick
import QtQuick.Layouts
import Vantorel.Core
import Vantorel.Main
import Vantorel.Theme

// The overview: the main screen's messages, the essence balances with the trade, and the
// chronicle of pending rewards. It owns nothing; everything lives in the main screen's model.
ColumnLayout {
    id: tab

    required property MainScreenModel model
    // The page that scrolls; the chronicle only builds the cards in sight of it.
    required property Flickable page
    // What the tab shows first, for the tab row.
    readonly property string summary: model.overviewSummary

    spacing: 16

    ErrorLine {
        objectName: "errorLine"
        Layout.fillWidth: true
        text: tab.model.error
    }
    NoteLine {
        objectName: "noteLine"
        Layout.fillWidth: true
        text: tab.model.note
    }

    Panel {
        Layout.fillWidth: true

        // The head and the card grid each keep 12 px below them, the grid also while the
        // trade is closed.
        ColumnLayout {
            width: parent.width
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                spacing: 12

                PixelText {
                    Layout.fillWidth: true
                    text: "Essenzen"
                    color: Theme.accent
                    font.pixelSize: 12
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                GameButton {
                    id: tradeToggle

                    objectName: "tradeToggle"
                    variant: "secondary"
                    text: tab.model.tradeToggleLabel
                    Accessible.role: Accessible.Button
                    Accessible.checkable: true
                    Accessible.checked: tab.model.tradeOpen
                    Accessible.description: tab.model.tradeToggleKeys
                    onClicked: tab.model.tradeOpen = !tab.model.tradeOpen
                }
            }

            ResponsiveGrid {
                objectName: "essenceCards"
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                minColumnWidth: 140
                columnSpacing: 10
                rowSpacing: 10

                Repeater {
                    model: tab.model.essenceCards
                    ListFocus.heading: tradeToggle

                    EssenceCard {}
                }
            }

            Loader {
                id: trade

                Layout.fillWidth: true
                active: tab.model.tradeOpen
                visible: active
                sourceComponent: TradeForm {
                    objectName: "tradeForm"
                    screen: tab.model
                }
            }
            FocusReturn {
                form: trade
                opener: tradeToggle
                open: tab.model.tradeOpen
            }
        }
    }

    Panel {
        Layout.fillWidth: true

        ColumnLayout {
            width: parent.width
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                PixelText {
                    Layout.fillWidth: true
                    text: "Chronik"
                    color: Theme.accent
                    font.pixelSize: 12
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                GameButton {
                    objectName: "claimAllButton"
                    visible: chronicle.count > 0
                    text: tab.model.claimLabel
                    enabled: !tab.model.claiming
                    Accessible.name: tab.model.claiming ? "Hole ab …" : text
                    Accessible.description: tab.model.totalsText
                    onClicked: tab.model.perform(MainScreenModel.ClaimAll)
                }
            }

            Muted {
                objectName: "chronicleEmpty"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                visible: chronicle.count === 0
                text: "Keine neuen Einträge. Nach deinem nächsten Match oder TFT-Spiel erscheinen deine Belohnungen hier – kein Zeitdruck, nichts verfällt."
            }
            Muted {
                objectName: "totalsLine"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                visible: chronicle.count > 0
                small: true
                text: tab.model.totalsText
            }

            PagedGrid {
                id: chronicle

                objectName: "chronicle"
                Layout.fillWidth: true
                // Empty, it takes no room, and no gap above it.
                visible: count > 0
                page: tab.page
                model: tab.model.grants
                minColumnWidth: 300
                spacing: 12
                minCellHeight: Math.ceil(tallest.implicitHeight)
                Accessible.name: "Chronik"

                // Sizes every cell: a card with the longest texts of the current rewards.
                // Laid out like the others but never drawn or read out.
                GrantCard {
                    id: tallest

                    width: chronicle.cellWidth
                    opacity: 0
                    activeFocusOnTab: false
                    entry: tab.model.tallestCard
                    Accessible.ignored: true
                }

                delegate: GrantCard {
                    required property int index
                    required property var model

                    width: chronicle.cellWidth
                    height: chronicle.cellHeight
                    entry: model
                    onImplicitHeightChanged: chronicle.fit(implicitHeight)
                    Component.onCompleted: chronicle.fit(implicitHeight)
                }
            }
        }
    }
}
