import QtQuick
import Vantorel.Theme

// One booking of the guild treasury: when, who and why at the left, the signed amount in
// the essence's colour at the right.
ListRow {
    id: booking

    required property string timeText
    required property string playerText
    required property string reasonText
    required property string essence
    required property string amountText

    Accessible.name: timeText + ", " + playerText + ", " + reasonText + ": " + amountText

    Who {
        Muted {
            small: true
            text: booking.timeText
            Accessible.ignored: true
        }
        BodyText {
            text: booking.playerText
            Accessible.ignored: true
        }
        Chip {
            text: booking.reasonText
            Accessible.ignored: true
        }
    }
    EssenceText {
        essence: booking.essence
        text: booking.amountText
        Accessible.ignored: true
    }
}
