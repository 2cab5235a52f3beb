/*
 * Gives a screen reader its own view of two widgets. The factory at the end picks an interface by
 * class name. The panel's interface answers child queries from one filtered list, so count, lookup
 * and index agree as long as the child widgets do not change between calls. The track bar's
 * multiplies by the factor whatever it reports and divides by it whatever it is told to set.
 */
#include "ControlsAccessible.h"

#include "Controls.h"
#include "Panel.h"

#include <QLabel>

#include <cmath>

TPanelAccessible::TPanelAccessible(TPanel *panel)
    : QAccessibleWidget(panel, QAccessible::Grouping)
{
}

QWidgetList TPanelAccessible::Children() const
{
    QWidgetList children;
    for (QObject *object : widget()->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // Hidden children stay in the list; windows parented to the panel, such as dialogs, do not
        // belong to its content.
        if (child && !child->isWindow() && !qobject_cast<QLabel *>(child))
            children << child;
    }
    return children;
}

int TPanelAccessible::childCount() const
{
    return int(Children().size());
}

QAccessibleInterface *TPanelAccessible::child(int index) const
{
    const QWidgetList children = Children();
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int TPanelAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    // A label, or an interface without a widget behind it, gives -1.
    return int(Children().indexOf(qobject_cast<QWidget *>(child->object())));
}

TTrackBarAccessible::TTrackBarAccessible(TTrackBar *bar)
    : QAccessibleWidget(bar, QAccessible::Slider)
{
}

TTrackBar *TTrackBarAccessible::Bar() const
{
    return static_cast<TTrackBar *>(widget());
}

void *TTrackBarAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters: the caller takes the void pointer for the value interface, which is a
    // second base at its own address.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TTrackBarAccessible::text(QAccessible::Text text) const
{
    if (text == QAccessible::Value)
        return QString::number(currentValue().toInt());
    return QAccessibleWidget::text(text);
}

QVariant TTrackBarAccessible::currentValue() const
{
    return Bar()->value() * Bar()->ValueFactor();
}

void TTrackBarAccessible::setCurrentValue(const QVariant &value)
{
    // The nearest position within the bar's range, halfway to the even one like every rounding of
    // the program (the current rounding mode, never changed): a reader may ask for any number.
    const double position = value.toDouble() / Bar()->ValueFactor();
    // With a factor of 4 and a range of 1 to 63, a request for 10 gives 2.5, goes to position 2
    // and reads back as 8. Limiting before the conversion keeps huge requests within int.
    Bar()->setValue(int(std::nearbyint(qBound<double>(Bar()->minimum(), position, Bar()->maximum()))));
}

QVariant TTrackBarAccessible::maximumValue() const
{
    return Bar()->maximum() * Bar()->ValueFactor();
}

QVariant TTrackBarAccessible::minimumValue() const
{
    return Bar()->minimum() * Bar()->ValueFactor();
}

QVariant TTrackBarAccessible::minimumStepSize() const
{
    return Bar()->singleStep() * Bar()->ValueFactor();
}

QAccessibleInterface *ControlsAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TPanel"))
        return new TPanelAccessible(static_cast<TPanel *>(object));
    if (className == QLatin1String("TTrackBar"))
        return new TTrackBarAccessible(static_cast<TTrackBar *>(object));
    // Null lets Qt go on to its other factories and its own interfaces.
    return nullptr;
}
