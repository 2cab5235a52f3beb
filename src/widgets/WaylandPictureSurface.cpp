#include "WaylandPictureSurface.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Two buffers take turns while the compositor holds the one last sent; a third and a fourth only
// when it is slow to release them.
constexpr size_t MaxBuffers = 4;
// A region of many rectangles is copied as its bounding box.
constexpr int MaxStaleRects = 16;

bool Using = true;

const wl_buffer_listener BufferListener = {
    [](void *data, wl_buffer *) { static_cast<bool *>(data)[0] = false; },
};

} // namespace

void SetWaylandPictureSurfaceUse(bool on)
{
    Using = on;
}

std::unique_ptr<TWaylandPictureSurface> TWaylandPictureSurface::Create()
{
    if (!Using || !qGuiApp || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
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
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    Display_ = native ? static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!Display_)
        return false;
    Queue_ = wl_display_create_queue(Display_);
    DisplayWrapper_ = static_cast<wl_display *>(wl_proxy_create_wrapper(Display_));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(DisplayWrapper_), Queue_);
    Registry_ = wl_display_get_registry(DisplayWrapper_);
    static const wl_registry_listener listener = {&TWaylandPictureSurface::Global, &TWaylandPictureSurface::GlobalRemove};
    wl_registry_add_listener(Registry_, &listener, this);
    if (wl_display_roundtrip_queue(Display_, Queue_) < 0)
        return false;
    return Compositor_ && Subcompositor_ && Shm_;
}

void TWaylandPictureSurface::Global(void *data, wl_registry *registry, unsigned name, const char *interface,
                                    unsigned version)
{
    auto *self = static_cast<TWaylandPictureSurface *>(data);
    if (!std::strcmp(interface, wl_compositor_interface.name) && !self->Compositor_) {
        self->CompositorVersion_ = std::min(version, 4u); // 4: damage in buffer pixels
        self->Compositor_ = static_cast<wl_compositor *>(
            wl_registry_bind(registry, name, &wl_compositor_interface, self->CompositorVersion_));
    } else if (!std::strcmp(interface, wl_subcompositor_interface.name) && !self->Subcompositor_) {
        self->Subcompositor_ = static_cast<wl_subcompositor *>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    } else if (!std::strcmp(interface, wl_shm_interface.name) && !self->Shm_) {
        self->Shm_ = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
}

void TWaylandPictureSurface::GlobalRemove(void *, wl_registry *, unsigned)
{
}

TWaylandPictureSurface::~TWaylandPictureSurface()
{
    DropBuffers();
    DropSubsurface();
    if (Shm_)
        wl_shm_destroy(Shm_);
    if (Subcompositor_)
        wl_subcompositor_destroy(Subcompositor_);
    if (Compositor_)
        wl_compositor_destroy(Compositor_);
    if (Registry_)
        wl_registry_destroy(Registry_);
    if (DisplayWrapper_)
        wl_proxy_wrapper_destroy(DisplayWrapper_);
    if (Queue_)
        wl_event_queue_destroy(Queue_);
    if (Display_)
        wl_display_flush(Display_);
}

void TWaylandPictureSurface::Damage(const QRect &device)
{
    if (device.isEmpty())
        return;
    Unshown_ |= device;
    for (auto &b : Buffers_) {
        b->Stale |= device;
        if (b->Stale.rectCount() > MaxStaleRects)
            b->Stale = b->Stale.boundingRect();
    }
}

bool TWaylandPictureSurface::Attach(QWidget *control)
{
    QWindow *window = control->window()->windowHandle();
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *parent = window && window->handle() && native
                       ? static_cast<wl_surface *>(native->nativeResourceForWindow("surface", window))
                       : nullptr;
    if (parent == Parent_ && Subsurface_)
        return true;
    DropSubsurface();
    if (!parent)
        return false;
    Parent_ = parent;
    Surface_ = wl_compositor_create_surface(Compositor_);
    Subsurface_ = wl_subcompositor_get_subsurface(Subcompositor_, Surface_, Parent_);
    wl_subsurface_set_desync(Subsurface_); // each frame shows at its own commit
    // No input: the pointer goes on reaching the window's own surface beneath, and so the control.
    wl_region *none = wl_compositor_create_region(Compositor_);
    wl_surface_set_input_region(Surface_, none);
    wl_region_destroy(none);
    return true;
}

void TWaylandPictureSurface::Reset()
{
    DropBuffers();
    DropSubsurface();
}

void TWaylandPictureSurface::DropSubsurface()
{
    if (Subsurface_)
        wl_subsurface_destroy(Subsurface_);
    if (Surface_)
        wl_surface_destroy(Surface_);
    Subsurface_ = nullptr;
    Surface_ = nullptr;
    Parent_ = nullptr;
    Placed_ = false;
    Shown_ = false;
    Scale_ = 0;
    OpaqueSize_ = QSize();
}

void TWaylandPictureSurface::DropBuffers()
{
    // The compositor keeps its own mapping of a buffer it still shows.
    for (auto &b : Buffers_) {
        wl_buffer_destroy(b->Buffer);
        munmap(b->Pixels, b->Bytes);
    }
    Buffers_.clear();
    BufferSize_ = QSize();
}

void TWaylandPictureSurface::Place(QWidget *control)
{
    if (!Attach(control))
        return;
    // The window's surface begins with the frame Qt draws around the window, when it draws one.
    const QMargins frame = control->window()->windowHandle()->frameMargins();
    const QPoint position = control->mapTo(control->window(), QPoint(0, 0)) + QPoint(frame.left(), frame.top());
    if (Placed_ && position == Position_)
        return;
    wl_subsurface_set_position(Subsurface_, position.x(), position.y());
    Position_ = position;
    Placed_ = true;
}

bool TWaylandPictureSurface::MakeBuffer(QSize device)
{
    auto b = std::make_unique<TBuffer>();
    b->Stride = device.width() * 4;
    b->Bytes = size_t(b->Stride) * size_t(device.height());
    const int fd = memfd_create("velkari-picture", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    if (ftruncate(fd, off_t(b->Bytes)) != 0) {
        close(fd);
        return false;
    }
    void *pixels = mmap(nullptr, b->Bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    b->Pixels = static_cast<unsigned char *>(pixels);
    wl_shm_pool *pool = wl_shm_create_pool(Shm_, fd, int(b->Bytes));
    // The picture's 0xffRRGGBB words are what the compositor reads as XRGB8888: opaque, no blending.
    b->Buffer = wl_shm_pool_create_buffer(pool, 0, device.width(), device.height(), b->Stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(b->Buffer, &BufferListener, &b->Busy);
    b->Stale = QRect(QPoint(0, 0), device);
    Buffers_.push_back(std::move(b));
    return true;
}

TWaylandPictureSurface::TBuffer *TWaylandPictureSurface::FreeBuffer(QSize device)
{
    if (BufferSize_ != device) {
        DropBuffers();
        BufferSize_ = device;
    }
    for (;;) {
        wl_display_dispatch_queue_pending(Display_, Queue_); // the releases that have arrived
        for (auto &b : Buffers_)
            if (!b->Busy)
                return b.get();
        if (Buffers_.size() < MaxBuffers)
            return MakeBuffer(device) ? Buffers_.back().get() : nullptr;
        if (wl_display_dispatch_queue(Display_, Queue_) < 0) // waits for a release
            return nullptr;
    }
}

bool TWaylandPictureSurface::Show(QWidget *control, const QImage &picture)
{
    if (!Attach(control) || !Placed_)
        return false;
    // Qt's own scaling on top of the compositor's (QT_SCALE_FACTOR) would place the surface in
    // other units than the window's: left to Qt.
    QWindow *window = control->window()->windowHandle();
    const qreal ratio = picture.devicePixelRatio();
    const int scale = int(ratio);
    if (scale < 1 || scale != ratio || window->devicePixelRatio() != ratio || window->handle()->devicePixelRatio() != ratio ||
        picture.format() != QImage::Format_RGB32 || picture.width() % scale || picture.height() % scale)
        return false;
    TBuffer *b = FreeBuffer(picture.size());
    if (!b)
        return false;

    // Only what this buffer lacks: what changed since it was last sent.
    const QRect whole = picture.rect();
    for (const QRect &rect : b->Stale) {
        const QRect r = rect & whole;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(b->Pixels + size_t(y) * size_t(b->Stride) + size_t(r.left()) * 4, picture.constScanLine(y) + r.left() * 4,
                        size_t(r.width()) * 4);
    }
    b->Stale = QRegion();

    if (Scale_ != scale) {
        wl_surface_set_buffer_scale(Surface_, scale);
        Scale_ = scale;
    }
    const QSize logical = picture.size() / scale;
    if (OpaqueSize_ != logical) {
        wl_region *opaque = wl_compositor_create_region(Compositor_);
        wl_region_add(opaque, 0, 0, logical.width(), logical.height());
        wl_surface_set_opaque_region(Surface_, opaque);
        wl_region_destroy(opaque);
        OpaqueSize_ = logical;
    }
    wl_subsurface_set_desync(Subsurface_); // shown again after being hidden with the window
    wl_surface_attach(Surface_, b->Buffer, 0, 0);
    // What differs from the picture the compositor last had of this surface.
    const QRect damage = Shown_ ? Unshown_ & whole : whole;
    if (CompositorVersion_ >= 4) {
        wl_surface_damage_buffer(Surface_, damage.x(), damage.y(), damage.width(), damage.height());
    } else {
        const QRect area(QPoint(damage.left() / scale, damage.top() / scale),
                         QPoint(damage.right() / scale, damage.bottom() / scale));
        wl_surface_damage(Surface_, area.x(), area.y(), area.width(), area.height());
    }
    wl_surface_commit(Surface_);
    b->Busy = true;
    // The least stale buffer first next time.
    if (b != Buffers_.front().get()) {
        auto it = std::find_if(Buffers_.begin(), Buffers_.end(), [b](const auto &p) { return p.get() == b; });
        std::rotate(Buffers_.begin(), it, it + 1);
    }
    Unshown_ = QRect();
    Shown_ = true;
    return true;
}

void TWaylandPictureSurface::HideWithWindow()
{
    if (!Shown_)
        return;
    // Synchronised with the window: the empty attach waits for the window's commit, which brings
    // the same pixels in the window's own buffer.
    wl_subsurface_set_sync(Subsurface_);
    wl_surface_attach(Surface_, nullptr, 0, 0);
    wl_surface_commit(Surface_);
    Shown_ = false;
}
