#pragma once
// The image control: a widget that owns a retained picture and shows it. All drawing goes into the
// picture through Canvas(); painting only copies the part that changed onto the screen.

#include "Canvas.h"

#include <QWidget>

class TImageControl : public QWidget {
    Q_OBJECT
public:
    explicit TImageControl(QWidget *parent);

    // The canvas of the picture. The picture is created at the control's size on first use and
    // follows the control's size from then on, keeping what fits of its old content.
    TCanvas &Canvas();
    // Paints what changed in the picture at once, without going through the event loop.
    void Repaint();

signals:
    // Pixel positions in the control (y down).
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void FlushDirty();

    TCanvas Canvas_;
    bool Created_ = false;
};
