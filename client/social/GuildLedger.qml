import QtQuick
import QtQuick.Layouts
import Vantorel.Social
import Vantorel.Theme

// "Kassenbuch": every booking of the treasury. A guild's ledger grows for as long as the
// guild exists, so only the rows in sight of the page are built.
Panel {
    id: ledger

    required property GuildTabModel tab
    required property Flickable page

    ColumnLayout {
        width: parent.width
        spacing: 0

        SectionTitle {
            Layout.fillWidth: true
            text: "Kassenbuch"
        }
        Muted {
            Layout.fillWidth: true
            visible: rows.count === 0
            text: "Noch keine Buchungen."
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        PagedGrid {
            id: rows

            objectName: "ledger"
            Layout.fillWidth: true
            visible: count > 0
            page: ledger.page
            model: ledger.tab.ledger
            minColumnWidth: Number.MAX_VALUE
            spacing: Theme.listSpacing
            minCellHeight: Math.ceil(probe.implicitHeight)
            Accessible.name: "Kassenbuch"

            // Sizes the rows before any is built: one booking as it reads on one line. Never
            // drawn or read out; a row that wraps grows every cell through fit().
            LedgerRow {
                id: probe

                width: rows.width
                opacity: 0
                enabled: false
                Accessible.ignored: true
                timeText: "vor 59 Min."
                playerText: "ehemaliges Mitglied"
                reasonText: "Spende"
                essence: ""
                amountText: "+100 Essenz"
            }

            delegate: LedgerRow {
                width: rows.cellWidth
                height: rows.cellHeight
                onImplicitHeightChanged: rows.fit(implicitHeight)
                Component.onCompleted: rows.fit(implicitHeight)
            }
        }
    }
}
