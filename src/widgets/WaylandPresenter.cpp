// On Qt's Wayland platform: each synchronous frame sent at once, and shown on a surface of the
// control's own where the window's scale allows; the window's own pixels catch up when the event
// loop next paints, and the own surface goes away with that commit of the window.

#include "Presenter.h"

#include "ImageControl.h"
#include "WaylandDisplay.h"
#include "WaylandFrames.h"
#include "WaylandPictureSurface.h"

#include <cmath>

namespace {

class TWaylandPresenter final : public TPresenter {
public:
    explicit TWaylandPresenter(TImageControl &control)
        : Control(control)
    {
    }

    void ShowNow(const QRect &dirty) override
    {
        if (ShowOnOwnSurface(dirty)) {
            Behind |= dirty;
            Control.update(Control.LogicalArea(dirty)); // the window's own pixels, when the event loop next runs
        } else {
            // Through Qt, together with whatever the own surface showed that the window lacks. At a
            // ratio that is not whole (Qt 6.5 and later draw at the compositor's fractional scale),
            // Qt's backing store may keep an older buffer's pixels along the edges of a partial
            // repaint (seen under mutter at 125 %): the whole graph then.
            const qreal ratio = Control.Canvas().Ratio();
            if (ratio != std::floor(ratio))
                Control.repaint();
            else
                Control.repaint(Control.LogicalArea(dirty | Behind));
        }
        SendWaylandFrame(); // the frame goes out now, not when the event loop next runs
    }

    void ShowLater(const QRect &dirty) override
    {
        if (WaylandSurface)
            WaylandSurface->Damage(dirty);
        Control.update(Control.LogicalArea(dirty));
    }

    void Painted(const QRect &device) override
    {
        // Made at the first paint, so that the window's first commit places it: a first walk need not
        // wait for a paint through the event loop, which Qt 6.4 holds back until the compositor's frame
        // callback, before its frames can go on the own surface.
        MakeSurface();
        if (!WaylandSurface)
            return;
        WaylandSurface->Place(&Control);
        if (!WaylandSurface->Shown())
            return;
        if (Behind.isEmpty() || device.contains(Behind)) {
            WaylandSurface->HideWithWindow();
            Behind = QRect();
        } else if (!WaylandSurface->Show(&Control, Control.Canvas().Picture())) {
            Control.update(Control.LogicalArea(Behind)); // the window catches up with all of it next time
        }
    }

    void Hidden() override
    {
        // Qt lets go of the window's surface; the own surface hung on it goes too.
        if (WaylandSurface)
            WaylandSurface->Reset();
        Behind = QRect();
    }

private:
    // The own surface, tried once: null where the compositor offers none, or when switched off.
    void MakeSurface()
    {
        if (!WaylandSurfaceTried) {
            WaylandSurfaceTried = true;
            WaylandSurface = TWaylandPictureSurface::Create();
        }
    }

    bool ShowOnOwnSurface(const QRect &dirty)
    {
        MakeSurface();
        if (!WaylandSurface)
            return false;
        WaylandSurface->Damage(dirty);
        return WaylandSurface->Show(&Control, Control.Canvas().Picture());
    }

    TImageControl &Control;
    std::unique_ptr<TWaylandPictureSurface> WaylandSurface;
    bool WaylandSurfaceTried = false;
    // Device pixels shown on the own surface that the window's own pixels do not show yet.
    QRect Behind;
};

} // namespace

std::unique_ptr<TPresenter> MakeWaylandPresenter(TImageControl &control)
{
    if (!WaylandDisplay())
        return nullptr;
    return std::make_unique<TWaylandPresenter>(control);
}
