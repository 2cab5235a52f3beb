#include "Controls.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QMouseEvent>

#include <algorithm>

void TEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The window losing activation, or a popup opening, is not leaving the box: the focus comes back.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit Exit();
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return inputMethodQuery(query, QVariant());
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const
{
    // Asked on focus by every platform's input context; a box that says no gets plain key presses.
    // QLineEdit sets its own attribute again whenever it turns read-only or back, so the answer is
    // given here rather than kept in the attribute.
    if (query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query, argument);
}

void TEdit::inputMethodEvent(QInputMethodEvent *event)
{
    event->ignore(); // nothing composed reaches the text, even from an input context that did not ask
}

TButton::TButton(const QString &caption, QWidget *parent)
    : QPushButton(parent)
{
    SetCaption(caption);
}

void TButton::SetCaption(const QString &caption)
{
    setText(caption);
    setAccessibleName(QString(caption).remove(QChar(0x3000)));
}

TScrollBar::TScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QAbstractSlider::actionTriggered, this, &TScrollBar::FlipStep);
}

void TScrollBar::SetUpward(bool upward)
{
    Upward = upward;
    setInvertedAppearance(upward);
    setInvertedControls(upward);
}

void TScrollBar::FlipStep(int action)
{
    // The arrows and the track halves keep their places when the appearance is inverted, so their
    // steps must be turned round: the position has moved, the value not yet.
    if (!Upward)
        return;
    int step = 0;
    switch (action) {
    case SliderSingleStepAdd:
        step = -singleStep();
        break;
    case SliderSingleStepSub:
        step = singleStep();
        break;
    case SliderPageStepAdd:
        step = -pageStep();
        break;
    case SliderPageStepSub:
        step = pageStep();
        break;
    default:
        return;
    }
    setSliderPosition(std::clamp(value() + step, minimum(), maximum()));
}

void TScrollBar::mousePressEvent(QMouseEvent *event)
{
    QScrollBar::mousePressEvent(event);
    Pressed = isSliderDown() || event->isAccepted();
}

void TScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    QScrollBar::mouseReleaseEvent(event);
    if (Pressed && event->buttons() == Qt::NoButton) {
        Pressed = false;
        emit EndScroll();
    }
}

void TScrollBar::wheelEvent(QWheelEvent *event)
{
    const int before = value();
    QScrollBar::wheelEvent(event);
    if (value() != before)
        emit EndScroll();
}
