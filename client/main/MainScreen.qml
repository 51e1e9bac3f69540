import QtQuick
import QtQuick.Layouts
import Vantorel.Core
import Vantorel.Main
import Vantorel.Theme

// The main screen: header, the tab row, the current tab and the footer, on one page that
// scrolls as a whole. All state and every rule live in MainScreenModel.
Item {
    id: screen

    property AppRoot root

    MainScreenModel {
        id: main

        root: screen.root
    }

    ScrollPage {
        id: scroller

        objectName: "mainPage"
        anchors.fill: parent
        contentHeight: frame.implicitHeight + 2 * 20

        ColumnLayout {
            id: frame

            x: Math.round((scroller.width - width) / 2)
            y: 20
            width: Math.min(1100, scroller.width - 2 * 20)
            spacing: 16

            MainHeader {
                Layout.fillWidth: true
                model: main
            }

            // Ctrl+1 … Ctrl+4, a click or an arrow key here open a tab and give it the
            // focus, so that a screen reader says which tab is open, then (its description)
            // what the tab shows first and its key.
            FlexRow {
                id: tabRow

                objectName: "tabRow"
                Layout.fillWidth: true
                spacing: 8
                Accessible.role: Accessible.PageTabList
                Accessible.name: "Bereiche"
                Accessible.description: main.windowKeys

                Repeater {
                    id: tabButtons

                    model: main.tabs

                    NavButton {
                        required property var modelData
                        required property int index

                        // The neighbour `step` away, round the row.
                        function open(step) {
                            const tabs = main.tabs
                            main.currentTab = tabs[(index + step + tabs.length) % tabs.length].id
                        }

                        objectName: "tab_" + modelData.id
                        text: modelData.label
                        current: main.currentTab === modelData.id
                        // The row is one stop of the Tab order, at the open tab; the arrow
                        // keys open the others.
                        focusPolicy: current ? Qt.StrongFocus : Qt.ClickFocus
                        Accessible.description: current ? main.currentTabDescription
                                                        : modelData.keys
                        onClicked: main.currentTab = modelData.id
                        Keys.onLeftPressed: open(-1)
                        Keys.onRightPressed: open(1)
                        Keys.onPressed: event => {
                            if (event.key === Qt.Key_Home || event.key === Qt.Key_End) {
                                open(event.key === Qt.Key_Home ? -index
                                                               : main.tabs.length - 1 - index)
                                event.accepted = true
                            }
                        }
                    }
                }

                Connections {
                    target: main
                    function onCurrentTabChanged() {
                        const index = main.tabs.findIndex(tab => tab.id === main.currentTab)
                        const button = tabButtons.itemAt(index)
                        if (button && !button.activeFocus)
                            button.forceActiveFocus(Qt.TabFocusReason)
                    }
                }
            }

            ScreenLoader {
                id: content

                Layout.fillWidth: true
                address: main.currentTab === "character" ? "qrc:/Vantorel/Character/CharacterTab.qml"
                       : main.currentTab === "friends" ? "qrc:/Vantorel/Social/FriendsTab.qml"
                       : main.currentTab === "guild" ? "qrc:/Vantorel/Social/GuildTab.qml"
                       : "qrc:/Vantorel/Main/OverviewTab.qml"
                properties: ({ model: main, page: scroller })

                function takeSummary() {
                    main.pageSummary = item && item.summary !== undefined ? item.summary : ""
                }
            }
            // What the open tab shows first, for the tab row: at once when the tab is made, so
            // that a screen reader reads it with the newly focused tab; when it changes later
            // (the tab's first load), a moment after, so that the reader has taken the tab as
            // the focus by then and speaks the new description.
            Timer {
                id: summaryDelay

                interval: 300
                onTriggered: content.takeSummary()
            }
            Connections {
                target: content
                function onLoaded() { content.takeSummary() }
            }
            Connections {
                target: content.item
                ignoreUnknownSignals: true
                function onSummaryChanged() { summaryDelay.restart() }
            }

            MainFooter {
                objectName: "mainFooter"
                Layout.fillWidth: true
                Layout.topMargin: 8
                // Its own 24 px, above the page's 20.
                Layout.bottomMargin: 24
                model: main
            }
        }
    }
}
