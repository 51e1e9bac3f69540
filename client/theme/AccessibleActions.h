#pragma once

#include <QStringList>

class QQuickItem;

// What assistive technology can do with the theme's controls, done exactly as a click or the
// keyboard does it. Qt 6.4 names "Press" for a button but carries it out for none (a button
// does not emit clicked), ticks a check box without the click that a view listens to, and
// offers nothing for a select list.
namespace AccessibleActions {

// The actions of `item`: Qt's own `offered`, with the ones this control carries out added in
// front; the first is the default action.
QStringList names(const QQuickItem *item, QStringList offered);

// Carries out `action` on `item` as a click does: a button or tab emits clicked, a check box
// toggles as well, a select list opens or closes its list, a number field steps. False when
// `action` is not one of those, to leave it to Qt. The caller refuses disabled items.
bool perform(QQuickItem *item, const QString &action);

} // namespace AccessibleActions
