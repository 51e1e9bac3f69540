import QtQuick
import QtQuick.Layouts
import Vantorel.Character
import Vantorel.Core
import Vantorel.Main
import Vantorel.Social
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

            FlexRow {
                objectName: "tabRow"
                Layout.fillWidth: true
                spacing: 8
                Accessible.role: Accessible.PageTabList
                Accessible.name: "Bereiche"

                Repeater {
                    model: main.tabs

                    NavButton {
                        required property var modelData

                        objectName: "tab_" + modelData.id
                        text: modelData.label
                        current: main.currentTab === modelData.id
                        onClicked: main.currentTab = modelData.id
                    }
                }
            }

            Loader {
                id: content

                Layout.fillWidth: true
                sourceComponent: main.currentTab === "character" ? character
                               : main.currentTab === "friends" ? friends
                               : main.currentTab === "guild" ? guild : overview
            }

            MainFooter {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 24 - 20
                model: main
            }
        }
    }

    Component {
        id: overview

        OverviewTab {
            model: main
            page: scroller
        }
    }

    Component {
        id: character

        CharacterTab {
            model: main
            page: scroller
        }
    }

    Component {
        id: friends

        FriendsTab {
            model: main
            page: scroller
        }
    }

    Component {
        id: guild

        GuildTab {
            model: main
            page: scroller
        }
    }
}
