import QtQuick
import Vantorel.Theme

// The person of a row in the friends tab: for friends the presence marker, then the name in
// bold and the Riot ID muted. The marker is decoration; the row's activity text says the same.
Who {
    id: who

    required property string displayName
    required property string riotId
    // Friends only: the marker, in the good colour while `active`.
    property bool presence: false
    property bool active: false

    PresenceDot {
        objectName: "presenceDot"
        visible: who.presence
        on: who.active
    }
    StrongText {
        text: who.displayName
    }
    Muted {
        visible: text !== ""
        text: who.riotId
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
