import QtQuick

// Hands the keyboard focus back to the control that opened a form when the form closes with
// the focus inside (Escape, "Abbrechen", saving), rather than leaving it on no control: the
// focus of a form that is unloaded falls onto an item around it, and that of a form that is
// hidden stays, unseen, on its control.
QtObject {
    id: focusReturn

    // The form, or the loader that holds it, and the control that opens it.
    required property Item form
    required property Item opener
    // Bound to whether the form is open.
    property bool open: false

    function restore() {
        const focused = form.Window.activeFocusItem
        if (!focused || !(contains(form, focused) || contains(focused, form)))
            return
        if (opener.visible && opener.enabled)
            opener.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    function contains(outer, inner) {
        for (let it = inner; it; it = it.parent) {
            if (it === outer)
                return true
        }
        return false
    }

    // Later: the opener may only become visible with the same change.
    onOpenChanged: if (!open) Qt.callLater(focusReturn.restore)
}
