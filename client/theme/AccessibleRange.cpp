#include "AccessibleRange.h"

#include <QQuickItem>

#include <cmath>

namespace {

// A property read as a finite number, or an invalid QVariant.
QVariant finite(const QQuickItem *item, const char *name)
{
    bool isNumber = false;
    const double number = item->property(name).toDouble(&isNumber);
    return isNumber && std::isfinite(number) ? QVariant(number) : QVariant();
}

// A number field is a text input; its value follows from the text.
bool isNumberField(const QQuickItem *item)
{
    return item->metaObject()->indexOfProperty("text") >= 0;
}

} // namespace

namespace AccessibleRange {

bool applies(const QQuickItem *item)
{
    const QMetaObject *meta = item->metaObject();
    return meta->indexOfProperty("from") >= 0 && meta->indexOfProperty("to") >= 0
        && meta->indexOfProperty("value") >= 0;
}

QVariant current(const QQuickItem *item)
{
    return finite(item, "value");
}

QVariant minimum(const QQuickItem *item)
{
    return finite(item, "from");
}

QVariant maximum(const QQuickItem *item)
{
    // A field whose upper bound fell below its lower one (the trade's amount before a sort is
    // chosen) can take only its lower bound; announced as "2 in 2..0" it would make no sense.
    const QVariant to = finite(item, "to");
    const QVariant from = finite(item, "from");
    if (to.isValid() && from.isValid() && to.toDouble() < from.toDouble())
        return from;
    return to;
}

QVariant step(const QQuickItem *item)
{
    return finite(item, "stepSize");
}

bool set(QQuickItem *item, const QVariant &value)
{
    bool isNumber = false;
    double number = value.toDouble(&isNumber);
    if (!isNumberField(item) || !isNumber || !std::isfinite(number))
        return false;
    const QVariant from = minimum(item);
    const QVariant to = maximum(item);
    if (to.isValid() && number > to.toDouble())
        number = to.toDouble();
    if (from.isValid() && number < from.toDouble())
        number = from.toDouble();
    const QString text = QString::number(number, 'g', 15);
    // replaceText keeps the view's binding on the text and makes the change one edit, as a
    // step with the arrow keys does.
    if (item->metaObject()->indexOfMethod("replaceText(QVariant)") >= 0)
        return QMetaObject::invokeMethod(item, "replaceText", Q_ARG(QVariant, text));
    return item->setProperty("text", text);
}

} // namespace AccessibleRange
