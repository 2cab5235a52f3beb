#pragma once
// Controls whose Qt counterparts lack an event the window relies on.

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

// An edit box that tells when the focus leaves it, whether or not its text changed. It holds a number:
// keys arrive as typed, never composed by an input method (which would turn 1.5 into full-width
// characters the number rules cannot read).
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // Both ways the toolkit asks: the query event of the input contexts and QInputMethod's call.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

signals:
    void Exit();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
};

// A push button with a free integer the program keeps state in.
class TButton : public QPushButton {
    Q_OBJECT
public:
    TButton(const QString &caption, QWidget *parent);
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    // The caption, and the name a screen reader says: the same words without the ideographic
    // spaces that only spread them across the button.
    void SetCaption(const QString &caption);

private:
    int FTag = 0;
};

// A scroll bar that tells when a scroll action has ended: the thumb, an arrow or the track let go
// of, or one turn of the wheel.
class TScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TScrollBar(Qt::Orientation orientation, QWidget *parent);

    // A vertical bar whose larger values lie at the top: the thumb, the arrows, the track and the
    // wheel all move the way they point.
    void SetUpward(bool upward);

signals:
    void EndScroll();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void FlipStep(int action);

    bool Pressed = false;
    bool Upward = false;
};

// A track bar whose position stands for a quantity Factor times as large (the zoom's pixels per unit
// for positions 1 to 63): a screen reader hears and sets the quantity, not the position.
class TTrackBar : public QSlider {
    Q_OBJECT
public:
    using QSlider::QSlider;
    void SetValueFactor(int factor) { Factor = factor; }
    int ValueFactor() const { return Factor; }

private:
    int Factor = 1;
};
