import QtQuick

// An essence name or amount in the colour of its kind (`essence` is the kind's id); a kind
// without a colour shows in the text colour.
BodyText {
    property string essence

    color: Theme.essenceColor(essence)
    font.weight: Font.DemiBold
}
