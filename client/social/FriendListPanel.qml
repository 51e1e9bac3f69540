import QtQuick
import Vantorel.Core
import Vantorel.Theme

// A panel of the friends tab: its heading and one boxed row per entry of `rows`, made by
// `delegate`; `emptyText`, when given, stands in for an empty list.
Panel {
    id: panel

    required property string title
    required property RecordListModel rows
    required property Component delegate
    property string emptyText: ""
    readonly property Item heading: sectionTitle
    // Where the keyboard focus goes when an action removes the last row that held it: the
    // heading, unless the panel goes with its last row.
    property Item emptyFocus: sectionTitle

    Column {
        width: parent.width

        SectionTitle {
            id: sectionTitle

            objectName: "listHeading"
            width: parent.width
            text: panel.title
        }
        Muted {
            objectName: "emptyText"
            width: parent.width
            visible: panel.emptyText !== "" && panel.rows.count === 0
            text: panel.emptyText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Column {
            width: parent.width
            spacing: Theme.listSpacing
            Accessible.role: Accessible.List
            Accessible.name: panel.title

            Repeater {
                model: panel.rows
                delegate: panel.delegate
                ListFocus.heading: panel.emptyFocus
            }
        }
    }
}
