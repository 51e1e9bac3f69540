import QtQuick

// A name in a list row or a card title: bold body text that assistive technology reads out.
BodyText {
    font.weight: Font.Bold
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
