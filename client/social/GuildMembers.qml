import QtQuick
import QtQuick.Layouts
import Vantorel.Core
import Vantorel.Social
import Vantorel.Theme

// "Mitglieder": every member with rank and presence, and the actions the player's rank
// allows on them.
Panel {
    id: members

    required property GuildTabModel tab

    Column {
        width: parent.width

        SectionTitle {
            id: title

            text: "Mitglieder"
        }
        Column {
            objectName: "members"
            width: parent.width
            spacing: Theme.listSpacing

            Repeater {
                model: members.tab.members
                ListFocus.heading: title

                ListRow {
                    id: member

                    required property string key
                    required property string displayName
                    required property string rankLabel
                    required property bool active
                    required property string activityText
                    required property string rankActionLabel
                    required property bool canMakeLeader
                    required property bool canKick

                    width: parent.width
                    Accessible.name: displayName + ", " + rankLabel + ", " + activityText

                    Who {
                        PresenceDot {
                            on: member.active
                        }
                        StrongText {
                            text: member.displayName
                        }
                        Chip {
                            text: member.rankLabel
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Muted {
                            small: true
                            text: member.activityText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    Actions {
                        visible: member.rankActionLabel !== "" || member.canMakeLeader
                                 || member.canKick

                        GameButton {
                            visible: member.rankActionLabel !== ""
                            variant: "secondary"
                            text: member.rankActionLabel
                            enabled: !members.tab.busy
                            Accessible.name: text + ": " + member.displayName
                            onClicked: members.tab.changeRank(member.key)
                        }
                        ConfirmButton {
                            visible: member.canMakeLeader
                            label: "Zum Anführer machen"
                            disabled: members.tab.busy
                            Accessible.name: text + ": " + member.displayName
                            onConfirm: members.tab.makeLeader(member.key)
                        }
                        ConfirmButton {
                            visible: member.canKick
                            variant: "danger"
                            label: "Entfernen"
                            disabled: members.tab.busy
                            Accessible.name: text + ": " + member.displayName
                            onConfirm: members.tab.kick(member.key)
                        }
                    }
                }
            }
        }
    }
}
