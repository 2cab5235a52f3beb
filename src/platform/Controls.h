#pragma once
// Controls whose Qt counterparts lack an event the window relies on.

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

// An edit box that tells when the focus leaves it, whether or not its text changed.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void Exit();

protected:
    void focusOutEvent(QFocusEvent *event) override;
};

// A push button with a free integer the program keeps state in.
class TButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    int Tag() const { return Tag_; }
    void SetTag(int tag) { Tag_ = tag; }

private:
    int Tag_ = 0;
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

    bool Pressed_ = false;
    bool Upward_ = false;
};
