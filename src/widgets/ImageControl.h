#pragma once
// The image control: a widget that owns a retained picture and shows it. All drawing goes into the
// picture through Canvas(), after FitPicture(); painting only copies the part that changed onto the
// screen. The picture has the screen's own pixels: those the window shows the control on, at its
// device pixel ratio.

#include "Canvas.h"

#include <QWidget>

#include <memory>

class TWaylandPictureSurface;

class TImageControl : public QWidget {
    Q_OBJECT
public:
    explicit TImageControl(QWidget *parent);
    ~TImageControl() override;

    // Makes the picture what the window shows of the control, at the window's device pixel ratio
    // (creating it the first time), keeping what fits of its old pixels. At a new ratio those are stretched: RatioChanged
    // is sent, once, so that the graph is drawn anew. Called where a drawing starts.
    void FitPicture();
    // The canvas of the picture as it stands.
    TCanvas &Canvas() { return Canvas_; }
    const TCanvas &Canvas() const { return Canvas_; }
    // Paints what changed in the picture at once, without going through the event loop.
    void Repaint();

signals:
    // Pixel positions in the control (y down), logical pixels.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // The window's device pixel ratio is no longer the picture's (moved to a screen of another
    // scale, or the scale changed): the picture must be drawn anew. Sent through the event loop.
    void RatioChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void FlushDirty();
    // The own surface, tried once: null off Wayland.
    void MakeSurface();
    // Shows what changed at once through the control's own surface on Wayland; false when it must go
    // through Qt's repaint.
    bool ShowOnOwnSurface(const QRect &dirty);
    // After Qt painted `device` (device pixels): the own surface is kept in step, or goes away once
    // the window's pixels have caught up with it.
    void FollowPaint(const QRect &device);
    // The logical pixels (of this control) that cover a rectangle of device pixels of the picture.
    QRect LogicalArea(const QRect &device) const;
    // The size in device pixels of what the window shows of this control at `ratio`.
    QSize ScreenPixels(qreal ratio) const;
    void CheckRatio();
    void SendRatioChanged();

    TCanvas Canvas_;
    bool Created_ = false;
    bool RatioChangePending_ = false;
    std::unique_ptr<TWaylandPictureSurface> Surface_;
    bool SurfaceTried_ = false;
    // Device pixels shown on the own surface that the window's own pixels do not show yet.
    QRect Behind_;
};
