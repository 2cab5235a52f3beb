#include "WaylandPictureSurface.h"

#include "WaylandDisplay.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>

#include <wayland-client.h>

#include "fractional-scale-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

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

const wp_fractional_scale_v1_listener FractionalScaleListener = {
    [](void *data, wp_fractional_scale_v1 *, uint32_t scale) { *static_cast<unsigned *>(data) = scale; },
};

} // namespace

void UseWaylandOwnSurface(bool on)
{
    Using = on;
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
    Display_ = WaylandDisplay();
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
    if (!Compositor_ || !Subcompositor_ || !Shm_)
        return false;
    // The outputs announced before xdg-output's manager get their descriptions now.
    for (auto &output : Outputs_)
        DescribeOutput(*output);
    return wl_display_roundtrip_queue(Display_, Queue_) >= 0;
}

void TWaylandPictureSurface::AddOutput(unsigned name, unsigned version)
{
    static const wl_output_listener listener = {
        [](void *data, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *, int32_t transform) {
            static_cast<TOutput *>(data)->Turned = transform % 2 == 1; // 90, 270 and their flipped forms
        },
        [](void *data, wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t) {
            if (flags & WL_OUTPUT_MODE_CURRENT)
                static_cast<TOutput *>(data)->Mode = QSize(width, height);
        },
        [](void *, wl_output *) {},
        [](void *, wl_output *, int32_t) {},
        nullptr,
        nullptr,
    };
    auto output = std::make_unique<TOutput>();
    output->Name = name;
    output->Output = static_cast<wl_output *>(wl_registry_bind(Registry_, name, &wl_output_interface, std::min(version, 2u)));
    wl_output_add_listener(output->Output, &listener, output.get());
    DescribeOutput(*output);
    Outputs_.push_back(std::move(output));
}

void TWaylandPictureSurface::DescribeOutput(TOutput &output)
{
    static const zxdg_output_v1_listener listener = {
        [](void *, zxdg_output_v1 *, int32_t, int32_t) {},
        [](void *data, zxdg_output_v1 *, int32_t width, int32_t height) { static_cast<TOutput *>(data)->Logical = QSize(width, height); },
        [](void *, zxdg_output_v1 *) {},
        [](void *data, zxdg_output_v1 *, const char *name) { static_cast<TOutput *>(data)->Label = QString::fromUtf8(name); },
        [](void *, zxdg_output_v1 *, const char *) {},
    };
    if (!XdgOutputs_ || output.XdgOutput)
        return;
    output.XdgOutput = zxdg_output_manager_v1_get_xdg_output(XdgOutputs_, output.Output);
    zxdg_output_v1_add_listener(output.XdgOutput, &listener, &output);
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
    } else if (!std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) && !self->FractionalScales_ &&
               QLibraryInfo::version() < QVersionNumber(6, 5)) {
        // From Qt 6.5 Qt asks for the window's fractional scale itself (a second object for the same
        // surface is a protocol error), and the window's ratio tells it.
        self->FractionalScales_ = static_cast<wp_fractional_scale_manager_v1 *>(
            wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
    } else if (!std::strcmp(interface, zxdg_output_manager_v1_interface.name) && !self->XdgOutputs_ && version >= 2) {
        self->XdgOutputVersion_ = std::min(version, 3u); // 2: the output's name
        self->XdgOutputs_ = static_cast<zxdg_output_manager_v1 *>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, self->XdgOutputVersion_));
    } else if (!std::strcmp(interface, wl_output_interface.name)) {
        self->AddOutput(name, version);
    }
}

void TWaylandPictureSurface::GlobalRemove(void *data, wl_registry *, unsigned name)
{
    auto *self = static_cast<TWaylandPictureSurface *>(data);
    auto &outputs = self->Outputs_;
    for (auto it = outputs.begin(); it != outputs.end(); ++it)
        if ((*it)->Name == name) {
            if ((*it)->XdgOutput)
                zxdg_output_v1_destroy((*it)->XdgOutput);
            wl_output_destroy((*it)->Output); // version 2: no release request
            outputs.erase(it);
            return;
        }
}

TWaylandPictureSurface::~TWaylandPictureSurface()
{
    DropBuffers();
    DropSubsurface();
    for (auto &output : Outputs_) {
        if (output->XdgOutput)
            zxdg_output_v1_destroy(output->XdgOutput);
        wl_output_destroy(output->Output);
    }
    if (XdgOutputs_)
        zxdg_output_manager_v1_destroy(XdgOutputs_);
    if (FractionalScales_)
        wp_fractional_scale_manager_v1_destroy(FractionalScales_);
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
    if (FractionalScales_) {
        // Qt 6.4 asks for none: the scale the compositor would like for the window, in 120ths, sent
        // once the window is on an output (until then the frames go through Qt).
        FractionalScale_ = wp_fractional_scale_manager_v1_get_fractional_scale(FractionalScales_, Parent_);
        wp_fractional_scale_v1_add_listener(FractionalScale_, &FractionalScaleListener, &PreferredScale_);
    }
    return true;
}

bool TWaylandPictureSurface::WholeScale(QWidget *control)
{
    wl_display_dispatch_queue_pending(Display_, Queue_); // what has arrived: scales, outputs
    if (FractionalScale_)
        return PreferredScale_ && PreferredScale_ % 120 == 0;
    // Without the window's own scale: the output Qt places the window's screen on, by its name, or,
    // failing that, every output the compositor describes.
    auto whole = [](const TOutput &o) {
        const QSize mode = o.Turned ? o.Mode.transposed() : o.Mode;
        if (o.Logical.isEmpty() || mode.isEmpty())
            return true; // not described: nothing says otherwise
        return mode.width() % o.Logical.width() == 0 && mode.height() % o.Logical.height() == 0 &&
               mode.width() / o.Logical.width() == mode.height() / o.Logical.height();
    };
    const QScreen *screen = control->window()->windowHandle()->screen();
    for (const auto &o : Outputs_)
        if (screen && !o->Label.isEmpty() && o->Label == screen->name())
            return whole(*o);
    return std::all_of(Outputs_.begin(), Outputs_.end(), [&](const auto &o) { return whole(*o); });
}

void TWaylandPictureSurface::Reset()
{
    DropBuffers();
    DropSubsurface();
}

void TWaylandPictureSurface::DropSubsurface()
{
    if (FractionalScale_)
        wp_fractional_scale_v1_destroy(FractionalScale_);
    FractionalScale_ = nullptr;
    PreferredScale_ = 0;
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
    if (!CanShow(control, picture))
        return false;
    TBuffer *b = FreeBuffer(picture.size());
    if (!b)
        return false;
    CopyStale(*b, picture);
    Describe(int(picture.devicePixelRatio()), picture.size());
    Commit(*b, picture.rect());
    return true;
}

bool TWaylandPictureSurface::CanShow(QWidget *control, const QImage &picture)
{
    if (!Attach(control) || !Placed_)
        return false;
    // Qt's own scaling on top of the compositor's (QT_SCALE_FACTOR) would place the surface in
    // other units than the window's: left to Qt.
    QWindow *window = control->window()->windowHandle();
    const qreal ratio = picture.devicePixelRatio();
    const int scale = int(ratio);
    return scale >= 1 && scale == ratio && window->devicePixelRatio() == ratio && window->handle()->devicePixelRatio() == ratio &&
           picture.format() == QImage::Format_RGB32 && picture.width() % scale == 0 && picture.height() % scale == 0 &&
           WholeScale(control);
}

// Only what this buffer lacks: what changed since it was last sent.
void TWaylandPictureSurface::CopyStale(TBuffer &b, const QImage &picture)
{
    const QRect whole = picture.rect();
    for (const QRect &rect : b.Stale) {
        const QRect r = rect & whole;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(b.Pixels + size_t(y) * size_t(b.Stride) + size_t(r.left()) * 4, picture.constScanLine(y) + r.left() * 4,
                        size_t(r.width()) * 4);
    }
    b.Stale = QRegion();
}

// The buffer's scale and the opaque region, sent only when they change.
void TWaylandPictureSurface::Describe(int scale, QSize device)
{
    if (Scale_ != scale) {
        wl_surface_set_buffer_scale(Surface_, scale);
        Scale_ = scale;
    }
    const QSize logical = device / scale;
    if (OpaqueSize_ != logical) {
        wl_region *opaque = wl_compositor_create_region(Compositor_);
        wl_region_add(opaque, 0, 0, logical.width(), logical.height());
        wl_surface_set_opaque_region(Surface_, opaque);
        wl_region_destroy(opaque);
        OpaqueSize_ = logical;
    }
}

// Attaches the buffer, damages what differs from the picture the compositor last had of this
// surface, and commits; the buffer is then the least stale one, tried first next time.
void TWaylandPictureSurface::Commit(TBuffer &b, const QRect &whole)
{
    wl_subsurface_set_desync(Subsurface_); // shown again after being hidden with the window
    wl_surface_attach(Surface_, b.Buffer, 0, 0);
    const QRect damage = Shown_ ? Unshown_ & whole : whole;
    if (CompositorVersion_ >= 4) {
        wl_surface_damage_buffer(Surface_, damage.x(), damage.y(), damage.width(), damage.height());
    } else {
        const QRect area(QPoint(damage.left() / Scale_, damage.top() / Scale_),
                         QPoint(damage.right() / Scale_, damage.bottom() / Scale_));
        wl_surface_damage(Surface_, area.x(), area.y(), area.width(), area.height());
    }
    wl_surface_commit(Surface_);
    b.Busy = true;
    if (&b != Buffers_.front().get()) {
        auto it = std::find_if(Buffers_.begin(), Buffers_.end(), [&b](const auto &p) { return p.get() == &b; });
        std::rotate(Buffers_.begin(), it, it + 1);
    }
    Unshown_ = QRect();
    Shown_ = true;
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
