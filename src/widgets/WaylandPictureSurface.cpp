#include "WaylandPictureSurface.h"

#include "WaylandBufferPool.h"
#include "WaylandDisplay.h"
#include "WaylandOutputWatch.h"

#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace {

bool Using = true;

} // namespace

void UseWaylandOwnSurface(bool on)
{
    Using = on;
}

TWaylandPictureSurface::TWaylandPictureSurface()
    : Outputs(std::make_unique<TWaylandOutputWatch>())
{
}

std::unique_ptr<TWaylandPictureSurface> TWaylandPictureSurface::Create()
{
    if (!Using || !WaylandDisplay())
        return nullptr;
    std::unique_ptr<TWaylandPictureSurface> surface(new TWaylandPictureSurface);
    if (!surface->Connect())
        return nullptr;
    return surface;
}

// The globals are bound on a queue of our own, so that their events (the buffers' releases) are
// dispatched here and never by Qt.
bool TWaylandPictureSurface::Connect()
{
    Display = WaylandDisplay();
    if (!Display)
        return false;
    Queue = wl_display_create_queue(Display);
    DisplayWrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(Display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(DisplayWrapper), Queue);
    Registry = wl_display_get_registry(DisplayWrapper);
    static const wl_registry_listener listener = {&TWaylandPictureSurface::Global,
                                                  &TWaylandPictureSurface::GlobalRemove};
    wl_registry_add_listener(Registry, &listener, this);
    if (wl_display_roundtrip_queue(Display, Queue) < 0)
        return false;
    if (!Compositor || !Subcompositor || !Shm)
        return false;
    Buffers = std::make_unique<TWaylandBufferPool>(Display, Queue, Shm);
    Outputs->DescribeOutputs();
    return wl_display_roundtrip_queue(Display, Queue) >= 0;
}

void TWaylandPictureSurface::Global(void *data, wl_registry *registry, unsigned name, const char *interface,
                                    unsigned version)
{
    auto *self = static_cast<TWaylandPictureSurface *>(data);
    if (!std::strcmp(interface, wl_compositor_interface.name) && !self->Compositor) {
        self->CompositorVersion = std::min(version, 4u); // 4: damage in buffer pixels
        self->Compositor = static_cast<wl_compositor *>(
            wl_registry_bind(registry, name, &wl_compositor_interface, self->CompositorVersion));
    } else if (!std::strcmp(interface, wl_subcompositor_interface.name) && !self->Subcompositor) {
        self->Subcompositor =
            static_cast<wl_subcompositor *>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    } else if (!std::strcmp(interface, wl_shm_interface.name) && !self->Shm) {
        self->Shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else {
        self->Outputs->Bind(registry, name, interface, version);
    }
}

void TWaylandPictureSurface::GlobalRemove(void *data, wl_registry *, unsigned name)
{
    static_cast<TWaylandPictureSurface *>(data)->Outputs->Unbind(name);
}

// In this order: what was made from a global before the global, and all of it before the queue.
TWaylandPictureSurface::~TWaylandPictureSurface()
{
    Buffers.reset();
    DropSubsurface();
    Outputs.reset();
    if (Shm)
        wl_shm_destroy(Shm);
    if (Subcompositor)
        wl_subcompositor_destroy(Subcompositor);
    if (Compositor)
        wl_compositor_destroy(Compositor);
    if (Registry)
        wl_registry_destroy(Registry);
    if (DisplayWrapper)
        wl_proxy_wrapper_destroy(DisplayWrapper);
    if (Queue)
        wl_event_queue_destroy(Queue);
    if (Display)
        wl_display_flush(Display);
}

void TWaylandPictureSurface::Damage(const QRect &device)
{
    if (device.isEmpty())
        return;
    Unshown |= device;
    Buffers->Damage(device);
}

bool TWaylandPictureSurface::Attach(QWidget *control)
{
    QWindow *window = control->window()->windowHandle();
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *parent = window && window->handle() && native
                       ? static_cast<wl_surface *>(native->nativeResourceForWindow("surface", window))
                       : nullptr;
    if (parent == Parent && Subsurface)
        return true;
    DropSubsurface();
    if (!parent)
        return false;
    Parent = parent;
    OwnSurface = wl_compositor_create_surface(Compositor);
    Subsurface = wl_subcompositor_get_subsurface(Subcompositor, OwnSurface, Parent);
    wl_subsurface_set_desync(Subsurface); // each frame shows at its own commit
    // No input: the pointer goes on reaching the window's own surface beneath, and so the control.
    wl_region *none = wl_compositor_create_region(Compositor);
    wl_surface_set_input_region(OwnSurface, none);
    wl_region_destroy(none);
    Outputs->Watch(Parent);
    return true;
}

void TWaylandPictureSurface::Reset()
{
    Buffers->Drop();
    DropSubsurface();
}

void TWaylandPictureSurface::DropSubsurface()
{
    Outputs->StopWatching();
    if (Subsurface)
        wl_subsurface_destroy(Subsurface);
    if (OwnSurface)
        wl_surface_destroy(OwnSurface);
    Subsurface = nullptr;
    OwnSurface = nullptr;
    Parent = nullptr;
    Placed = false;
    FShown = false;
    Scale = 0;
    OpaqueSize = QSize();
}

void TWaylandPictureSurface::Place(QWidget *control)
{
    if (!Attach(control))
        return;
    // The window's surface begins with the frame Qt draws around the window, when it draws one.
    const QMargins frame = control->window()->windowHandle()->frameMargins();
    const QPoint position = control->mapTo(control->window(), QPoint(0, 0)) + QPoint(frame.left(), frame.top());
    if (Placed && position == Position)
        return;
    wl_subsurface_set_position(Subsurface, position.x(), position.y());
    Position = position;
    Placed = true;
}

bool TWaylandPictureSurface::Show(QWidget *control, const QImage &picture)
{
    if (!CanShow(control, picture))
        return false;
    wl_buffer *buffer = Buffers->Prepare(picture);
    if (!buffer)
        return false;
    Describe(int(picture.devicePixelRatio()), picture.size());
    Commit(buffer, picture.rect());
    return true;
}

bool TWaylandPictureSurface::CanShow(QWidget *control, const QImage &picture)
{
    if (!Attach(control) || !Placed)
        return false;
    // Qt's own scaling on top of the compositor's (QT_SCALE_FACTOR) would place the surface in
    // other units than the window's: left to Qt.
    QWindow *window = control->window()->windowHandle();
    const qreal ratio = picture.devicePixelRatio();
    const int scale = int(ratio);
    return scale >= 1 && scale == ratio && window->devicePixelRatio() == ratio &&
           window->handle()->devicePixelRatio() == ratio && picture.format() == QImage::Format_RGB32 &&
           picture.width() % scale == 0 && picture.height() % scale == 0 && WholeScale(control);
}

bool TWaylandPictureSurface::WholeScale(QWidget *control)
{
    wl_display_dispatch_queue_pending(Display, Queue); // what has arrived: scales, outputs
    return Outputs->WholeScale(control->window()->windowHandle()->screen());
}

// The buffer's scale and the opaque region, sent only when they change.
void TWaylandPictureSurface::Describe(int scale, QSize device)
{
    if (Scale != scale) {
        wl_surface_set_buffer_scale(OwnSurface, scale);
        Scale = scale;
    }
    const QSize logical = device / scale;
    if (OpaqueSize != logical) {
        wl_region *opaque = wl_compositor_create_region(Compositor);
        wl_region_add(opaque, 0, 0, logical.width(), logical.height());
        wl_surface_set_opaque_region(OwnSurface, opaque);
        wl_region_destroy(opaque);
        OpaqueSize = logical;
    }
}

// Attaches the buffer, damages what differs from the picture the compositor last had of this
// surface, and commits.
void TWaylandPictureSurface::Commit(wl_buffer *buffer, const QRect &whole)
{
    wl_subsurface_set_desync(Subsurface); // shown again after being hidden with the window
    wl_surface_attach(OwnSurface, buffer, 0, 0);
    const QRect damage = FShown ? Unshown & whole : whole;
    if (CompositorVersion >= 4) {
        wl_surface_damage_buffer(OwnSurface, damage.x(), damage.y(), damage.width(), damage.height());
    } else {
        const QRect area(QPoint(damage.left() / Scale, damage.top() / Scale),
                         QPoint(damage.right() / Scale, damage.bottom() / Scale));
        wl_surface_damage(OwnSurface, area.x(), area.y(), area.width(), area.height());
    }
    wl_surface_commit(OwnSurface);
    Buffers->Sent(buffer);
    Unshown = QRect();
    FShown = true;
}

void TWaylandPictureSurface::HideWithWindow()
{
    if (!FShown)
        return;
    // Synchronised with the window: the empty attach waits for the window's commit, which brings
    // the same pixels in the window's own buffer.
    wl_subsurface_set_sync(Subsurface);
    wl_surface_attach(OwnSurface, nullptr, 0, 0);
    wl_surface_commit(OwnSurface);
    FShown = false;
}
