#pragma once
// What a screen reader meets of the panels and the track bar, where Qt's own interfaces would say
// too much (each label of a drawn formula) or the wrong thing (a track bar's bare position).

#include <QAccessibleWidget>

class TPanel;
class TTrackBar;

// A panel as one group: its name is the panel's accessible name; its labels are pieces of what the
// panel draws (a colour key, brackets, exponents), said by that name as a whole, so a reader does not
// stop on each of them. Its other controls are its children as usual.
class TPanelAccessible : public QAccessibleWidget {
public:
    explicit TPanelAccessible(TPanel *panel);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QWidgetList Children() const;
};

// A track bar that reads and sets the quantity its position stands for.
class TTrackBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TTrackBarAccessible(TTrackBar *bar);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text text) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    TTrackBar *Bar() const;
};

// For QAccessible::installFactory: the interfaces above for TPanel and TTrackBar objects.
QAccessibleInterface *ControlsAccessibleFactory(const QString &className, QObject *object);
