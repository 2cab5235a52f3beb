/*
 * Lets the Qt base class handle each event first, then signals when the user's action is over.
 */
#include "Controls.h"

#include <QFocusEvent>
#include <QMouseEvent>

void TEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The window losing activation, or a popup opening, is not leaving the box: the focus comes back.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit Exit();
}

TScrollBar::TScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    // Clicking the bar takes the focus too, so an edit box being left emits Exit.
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TScrollBar::mousePressEvent(QMouseEvent *event)
{
    QScrollBar::mousePressEvent(event);
    Pressed_ = isSliderDown() || event->isAccepted();
}

void TScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    QScrollBar::mouseReleaseEvent(event);
    // With two buttons held, the first release leaves one in buttons(), so EndScroll waits for the
    // last.
    if (Pressed_ && event->buttons() == Qt::NoButton) {
        Pressed_ = false;
        emit EndScroll();
    }
}

void TScrollBar::wheelEvent(QWheelEvent *event)
{
    // A turn at the end of the range changes nothing and emits nothing.
    const int before = value();
    QScrollBar::wheelEvent(event);
    if (value() != before)
        emit EndScroll();
}
