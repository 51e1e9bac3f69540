import QtQuick
import QtQuick.Layouts
import Vantorel.Social
import Vantorel.Theme

// "Gildenkasse": the match share, one card per essence with the guild's holdings, and the
// donation row.
Panel {
    id: treasury

    required property GuildTabModel tab

    focusable: true
    Accessible.name: "Gildenkasse"

    ColumnLayout {
        width: parent.width
        spacing: 12

        SectionTitle {
            id: title

            Layout.fillWidth: true
            bottomPadding: 0
            text: "Gildenkasse"
        }
        Muted {
            Layout.fillWidth: true
            small: true
            text: treasury.tab.matchShareText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ResponsiveGrid {
            objectName: "treasuryCards"
            Layout.fillWidth: true
            minColumnWidth: 110
            columnSpacing: 8
            rowSpacing: 8

            Repeater {
                model: treasury.tab.treasury
                // One stop of the Tab order; the arrow keys go from essence to essence.
                ListFocus.heading: title

                EssenceFrame {
                    id: card

                    required property string name
                    required property string amountText

                    padding: 10
                    spacing: 2
                    Accessible.role: Accessible.StaticText
                    Accessible.name: name + ": " + amountText

                    PixelText {
                        width: parent.width
                        text: card.amountText
                        color: Theme.essenceColor(card.essence)
                        font.pixelSize: 13
                        Accessible.ignored: true
                    }
                    BodyText {
                        width: parent.width
                        small: true
                        text: card.name
                        Accessible.ignored: true
                    }
                }
            }
        }
        FormRow {
            objectName: "donationRow"

            SelectField {
                objectName: "donationEssence"
                model: treasury.tab.donationOptions
                textRole: "text"
                valueRole: "value"
                placeholderText: "Essenz spenden …"
                chosenIndex: treasury.tab.donationIndex
                Accessible.name: "Essenz: " + displayText
                onPicked: index => treasury.tab.chooseDonation(index)
            }
            NumberField {
                objectName: "donationAmount"
                from: 1
                to: treasury.tab.donationMaximum
                Accessible.name: "Menge"
                // Not bound: the field keeps what is typed, even while it is no whole number;
                // the model holds 0 then, which no donation accepts.
                Component.onCompleted: text = String(treasury.tab.donationAmount)
                onTextUpdated: {
                    const amount = numberIn(text)
                    treasury.tab.donationAmount
                            = Number.isInteger(amount) && amount <= 2147483647 ? amount : 0
                }
                onAccepted: if (treasury.tab.canDonate) treasury.tab.donate()
            }
            GameButton {
                objectName: "donateButton"
                text: "Spenden"
                enabled: treasury.tab.canDonate
                onClicked: treasury.tab.donate()
            }
        }
    }
}
