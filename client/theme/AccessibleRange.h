#pragma once

#include <QVariant>

class QQuickItem;

// The value of a progress bar or a number field as assistive technology reads it: `value`
// within [`from`, `to`], the properties both controls have. Qt 6.4 looks for properties
// named minimumValue and maximumValue, which no Quick control has, and offers no value for
// a progress bar at all.
namespace AccessibleRange {

// Whether the item has a value in a range to report.
bool applies(const QQuickItem *item);

// Each an invalid QVariant where there is no number: a bound that is infinite, or a number
// field whose text is not a number.
QVariant current(const QQuickItem *item);
QVariant minimum(const QQuickItem *item);
QVariant maximum(const QQuickItem *item);
QVariant step(const QQuickItem *item);

// Sets the value as typing it would, kept within the range; only for number fields, since a
// progress bar shows what the program holds. False when nothing was set.
bool set(QQuickItem *item, const QVariant &value);

} // namespace AccessibleRange
