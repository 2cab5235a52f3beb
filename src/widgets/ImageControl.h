#pragma once
// The image control: a widget that owns a retained picture and shows it. All drawing goes into the
// picture through DrawingCanvas(), after FitPicture(), and only a derived control that keeps that
// order draws; anyone may read the canvas. Painting only copies the part that changed onto the
// screen. The picture has the screen's own pixels: those the window shows the control on, at its
// device pixel ratio. How the pixels reach the screen is the presenter's business (Presenter.h).

#include "Canvas.h"

#include <QWidget>

#include <memory>

class TPresenter;

class TImageControl : public QWidget {
    Q_OBJECT
public:
    explicit TImageControl(QWidget *parent);
    ~TImageControl() override;

    // Makes the picture what the window shows of the control, at the window's device pixel ratio
    // (creating it the first time), keeping what fits of its old pixels. At a new ratio those are stretched:
    // RatioChanged is sent, once, so that the graph is drawn anew. Called where a drawing starts.
    void FitPicture();
    // The canvas as it stands, to read: the picture as written so far, the pen, the position, the
    // ratio.
    const TCanvas &Canvas() const { return FCanvas; }
    // Writes what the canvas keeps back into the picture, as a paint does first: afterwards
    // Canvas().Picture() holds everything drawn.
    void FlushPicture();
    // Paints what changed in the picture at once, without going through the event loop.
    void Repaint();
    // The logical pixels (of this control) that cover a rectangle of device pixels of the picture.
    QRect LogicalArea(const QRect &device) const;

signals:
    // Pixel positions in the control (y down), logical pixels.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // The window's device pixel ratio is no longer the picture's (moved to a screen of another
    // scale, or the scale changed): the picture must be drawn anew. Sent through the event loop.
    void RatioChanged();

protected:
    // The canvas to draw on: only after FitPicture().
    TCanvas &DrawingCanvas() { return FCanvas; }

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void FlushDirty();
    // The size in device pixels of what the window shows of this control at `ratio`.
    QSize ScreenPixels(qreal ratio) const;
    void CheckRatio();
    void SendRatioChanged();

    TCanvas FCanvas;
    bool Created = false;
    bool RatioChangePending = false;
    std::unique_ptr<TPresenter> Presenter;
};
