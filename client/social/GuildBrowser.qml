import QtQuick
import QtQuick.Layouts
import Vantorel.Core
import Vantorel.Social
import Vantorel.Theme

// The guild tab without a guild: invitations, the search with its results and the player's
// open requests, and the founding form.
ColumnLayout {
    id: browser

    required property GuildTabModel tab

    spacing: 16

    Panel {
        objectName: "invitesPanel"
        Layout.fillWidth: true
        visible: browser.tab.invites.count > 0

        Column {
            width: parent.width

            SectionTitle {
                text: "Einladungen"
            }
            Column {
                width: parent.width
                spacing: Theme.listSpacing

                Repeater {
                    model: browser.tab.invites
                    // The panel goes with the last invitation.
                    ListFocus.heading: searchHeading

                    ListRow {
                        id: invite

                        required property string key
                        required property string name
                        required property string description

                        width: parent.width
                        Accessible.name: name
                        Accessible.description: description

                        Who {
                            StrongText {
                                text: invite.name
                            }
                            Muted {
                                visible: text !== ""
                                text: invite.description
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        Actions {
                            GameButton {
                                text: "Beitreten"
                                enabled: !browser.tab.busy
                                Accessible.name: text + ": " + invite.name
                                onClicked: browser.tab.joinInvite(invite.key)
                            }
                            GameButton {
                                variant: "secondary"
                                text: "Ablehnen"
                                enabled: !browser.tab.busy
                                Accessible.name: text + ": " + invite.name
                                onClicked: browser.tab.declineInvite(invite.key)
                            }
                        }
                    }
                }
            }
        }
    }

    Panel {
        objectName: "searchPanel"
        Layout.fillWidth: true

        ColumnLayout {
            width: parent.width
            spacing: 12

            SectionTitle {
                id: searchHeading

                objectName: "searchHeading"
                Layout.fillWidth: true
                bottomPadding: 0
                text: "Gilde finden"
            }
            FormRow {
                TextInputField {
                    objectName: "searchField"
                    placeholderText: "Gildenname suchen"
                    maximumLength: 40
                    text: browser.tab.searchText
                    onTextUpdated: browser.tab.searchText = text
                    onAccepted: browser.tab.search()
                }
                GameButton {
                    objectName: "searchButton"
                    variant: "secondary"
                    text: "Suchen"
                    onClicked: browser.tab.search()
                }
            }
            Muted {
                Layout.fillWidth: true
                visible: text !== ""
                small: true
                text: browser.tab.openRequestsText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Muted {
                Layout.fillWidth: true
                visible: browser.tab.results.count === 0
                text: "Keine Gilden gefunden. Gründe doch die erste!"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Column {
                objectName: "results"
                Layout.fillWidth: true
                visible: browser.tab.results.count > 0
                spacing: Theme.listSpacing

                Repeater {
                    model: browser.tab.results
                    ListFocus.heading: searchHeading

                    ListRow {
                        id: result

                        required property string key
                        required property string name
                        required property string description
                        required property string detailText
                        required property string statusText
                        required property string joinLabel
                        required property bool full

                        width: parent.width
                        Accessible.name: name
                        Accessible.description: [detailText, description, statusText]
                                                .filter(part => part !== "").join(". ")

                        Column {
                            FlexRow.grow: 1
                            FlexRow.basis: 200

                            Who {
                                width: parent.width

                                StrongText {
                                    text: result.name
                                }
                                Muted {
                                    small: true
                                    text: result.detailText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                            Muted {
                                width: parent.width
                                visible: text !== ""
                                small: true
                                text: result.description
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        Actions {
                            Muted {
                                visible: result.statusText !== ""
                                small: true
                                text: result.statusText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            GameButton {
                                visible: result.joinLabel !== ""
                                text: result.joinLabel
                                enabled: !browser.tab.busy && !result.full
                                Accessible.name: text + ": " + result.name
                                onClicked: browser.tab.joinResult(result.key)
                            }
                        }
                    }
                }
            }
        }
    }

    Panel {
        objectName: "foundPanel"
        Layout.fillWidth: true

        ColumnLayout {
            width: parent.width
            spacing: 12

            SectionTitle {
                Layout.fillWidth: true
                bottomPadding: 0
                text: "Gilde gründen"
            }
            FieldLabel {
                Layout.fillWidth: true
                label: "Name"

                TextInputField {
                    objectName: "foundName"
                    maximumLength: 24
                    text: browser.tab.foundName
                    Accessible.name: "Name"
                    onTextUpdated: browser.tab.foundName = text
                    onAccepted: if (browser.tab.canFound) browser.tab.found()
                }
            }
            FieldLabel {
                Layout.fillWidth: true
                label: "Beschreibung"
                note: "(optional)"

                TextInputField {
                    objectName: "foundDescription"
                    maximumLength: 200
                    text: browser.tab.foundDescription
                    Accessible.name: "Beschreibung (optional)"
                    onTextUpdated: browser.tab.foundDescription = text
                    onAccepted: if (browser.tab.canFound) browser.tab.found()
                }
            }
            FieldLabel {
                Layout.fillWidth: true
                label: "Beitritt"

                JoinPolicyField {
                    objectName: "foundPolicy"
                    tab: browser.tab
                    value: browser.tab.foundPolicy
                    onChosen: policy => browser.tab.foundPolicy = policy
                }
            }
            GameButton {
                objectName: "foundButton"
                text: "Gründen"
                enabled: browser.tab.canFound
                onClicked: browser.tab.found()
            }
        }
    }
}
