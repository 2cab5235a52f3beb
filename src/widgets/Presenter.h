#pragma once
// How the image control's picture reaches the screen: through Qt's repaint of the window, or, on
// Qt's Wayland platform, frames sent at once and shown on a surface of the control's own. Chosen
// once, when the control is made; the control itself knows no platform.

#include <QRect>

#include <memory>

class TImageControl;

class TPresenter {
public:
    virtual ~TPresenter() = default;
    // Shows `dirty` (device pixels of the picture, its kept-back lines written out) at once,
    // without going through the event loop.
    virtual void ShowNow(const QRect &dirty) = 0;
    // `dirty` changed and is shown when the event loop next paints.
    virtual void ShowLater(const QRect &dirty) = 0;
    // Qt has painted `device` of the control into the window, which it commits next.
    virtual void Painted(const QRect &device) = 0;
    // The window is hidden, and with it whatever the platform made for it.
    virtual void Hidden() = 0;

    // The presenter for the platform `control` is shown on.
    static std::unique_ptr<TPresenter> For(TImageControl &control);
};

// Off Qt's Wayland platform: null.
std::unique_ptr<TPresenter> MakeWaylandPresenter(TImageControl &control);
