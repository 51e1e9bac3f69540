import QtQuick
import Vantorel.Social
import Vantorel.Theme

// The select list of the three join policies, shown by their labels; used by the founding
// form and the guild settings.
SelectField {
    id: field

    required property GuildTabModel tab
    // The chosen policy as the server names it.
    required property string value

    signal chosen(string policy)

    model: tab.joinPolicyOptions
    textRole: "text"
    valueRole: "value"
    // From the options themselves: indexOfValue() would run before the list is filled.
    chosenIndex: tab.joinPolicyOptions.findIndex(option => option.value === value)
    Accessible.name: "Beitritt: " + displayText
    onPicked: index => chosen(tab.joinPolicyOptions[index].value)
}
