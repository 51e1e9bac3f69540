import QtQuick
import Vantorel.Theme

// The success line of a view: good-coloured text without margin. Qt has no "status" role;
// the status bar role is what assistive technology reads as a polite status message.
// While the text is empty the line is absent: hidden, no height, skipped by layouts.
BodyText {
    color: Theme.good
    visible: text !== ""
    // Undefined resets the height, which then follows the text again.
    height: visible ? undefined : 0
    Accessible.role: Accessible.StatusBar
    Accessible.name: text
}
