import QtQuick
import QtQuick.Layouts
import Vantorel.Social
import Vantorel.Theme

// The guild tab for a member: the guild's header with its settings, the treasury with the
// donation, the invitations (managers only), the members and the ledger.
ColumnLayout {
    id: guildPanel

    required property GuildTabModel tab
    required property Flickable page

    spacing: 16

    GuildHeader {
        objectName: "guildHeader"
        Layout.fillWidth: true
        tab: guildPanel.tab
    }
    GuildTreasury {
        objectName: "treasuryPanel"
        Layout.fillWidth: true
        tab: guildPanel.tab
    }
    GuildInvitations {
        objectName: "invitationPanel"
        Layout.fillWidth: true
        visible: guildPanel.tab.manager
        tab: guildPanel.tab
    }
    GuildMembers {
        objectName: "membersPanel"
        Layout.fillWidth: true
        tab: guildPanel.tab
    }
    GuildLedger {
        objectName: "ledgerPanel"
        Layout.fillWidth: true
        tab: guildPanel.tab
        page: guildPanel.page
    }
}
