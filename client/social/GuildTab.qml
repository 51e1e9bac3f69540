import QtQuick
import QtQuick.Layouts
import Vantorel.Core
import Vantorel.Main
import Vantorel.Social
import Vantorel.Theme

// The tab "Gilde": the messages, then the guild browser or, for a member, the guild panel.
// All state and every text live in GuildTabModel; this file only lays out and binds.
ColumnLayout {
    id: view

    required property MainScreenModel model
    // The page that scrolls; the ledger only builds the rows in sight of it.
    required property Flickable page
    // What the tab shows first, for the tab row.
    readonly property string summary: guild.summary

    spacing: 16

    GuildTabModel {
        id: guild

        screen: view.model
    }

    ErrorLine {
        objectName: "guildError"
        Layout.fillWidth: true
        text: guild.error
    }
    NoteLine {
        objectName: "guildNote"
        Layout.fillWidth: true
        text: guild.note
    }
    Muted {
        Layout.fillWidth: true
        visible: !guild.loaded
        text: "Lade …"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // The face follows the last load; the other one is gone, with its half-typed fields.
    Loader {
        Layout.fillWidth: true
        active: guild.loaded
        visible: active
        sourceComponent: guild.hasGuild ? panel : browser
    }

    Component {
        id: browser

        GuildBrowser {
            tab: guild
        }
    }

    Component {
        id: panel

        GuildPanel {
            tab: guild
            page: view.page
        }
    }
}
