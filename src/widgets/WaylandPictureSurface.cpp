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
    // The outputs announced before xdg-output's manager get their descriptions now.
    for (auto &output : Outputs)
        DescribeOutput(*output);
    return wl_display_roundtrip_queue(Display, Queue) >= 0;
}

void TWaylandPictureSurface::AddOutput(unsigned name, unsigned version)
{
    static const wl_output_listener listener = {
        [](void *data, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
           int32_t transform) {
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
    output->Output =
        static_cast<wl_output *>(wl_registry_bind(Registry, name, &wl_output_interface, std::min(version, 2u)));
    wl_output_add_listener(output->Output, &listener, output.get());
    DescribeOutput(*output);
    Outputs.push_back(std::move(output));
}

void TWaylandPictureSurface::DescribeOutput(TOutput &output)
{
    static const zxdg_output_v1_listener listener = {
        [](void *, zxdg_output_v1 *, int32_t, int32_t) {},
        [](void *data, zxdg_output_v1 *, int32_t width, int32_t height) {
            static_cast<TOutput *>(data)->Logical = QSize(width, height);
        },
        [](void *, zxdg_output_v1 *) {},
        [](void *data, zxdg_output_v1 *, const char *name) {
            static_cast<TOutput *>(data)->Label = QString::fromUtf8(name);
        },
        [](void *, zxdg_output_v1 *, const char *) {},
    };
    if (!XdgOutputs || output.XdgOutput)
        return;
    output.XdgOutput = zxdg_output_manager_v1_get_xdg_output(XdgOutputs, output.Output);
    zxdg_output_v1_add_listener(output.XdgOutput, &listener, &output);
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
    } else if (!std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) && !self->FractionalScales &&
               QLibraryInfo::version() < QVersionNumber(6, 5)) {
        // From Qt 6.5 Qt asks for the window's fractional scale itself (a second object for the same
        // surface is a protocol error), and the window's ratio tells it.
        self->FractionalScales = static_cast<wp_fractional_scale_manager_v1 *>(
            wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
    } else if (!std::strcmp(interface, zxdg_output_manager_v1_interface.name) && !self->XdgOutputs && version >= 2) {
        self->XdgOutputVersion = std::min(version, 3u); // 2: the output's name
        self->XdgOutputs = static_cast<zxdg_output_manager_v1 *>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, self->XdgOutputVersion));
    } else if (!std::strcmp(interface, wl_output_interface.name)) {
        self->AddOutput(name, version);
    }
}

void TWaylandPictureSurface::GlobalRemove(void *data, wl_registry *, unsigned name)
{
    auto *self = static_cast<TWaylandPictureSurface *>(data);
    auto &outputs = self->Outputs;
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
    for (auto &output : Outputs) {
        if (output->XdgOutput)
            zxdg_output_v1_destroy(output->XdgOutput);
        wl_output_destroy(output->Output);
    }
    if (XdgOutputs)
        zxdg_output_manager_v1_destroy(XdgOutputs);
    if (FractionalScales)
        wp_fractional_scale_manager_v1_destroy(FractionalScales);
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
    for (auto &b : Buffers) {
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
    if (FractionalScales) {
        // Qt 6.4 asks for none: the scale the compositor would like for the window, in 120ths, sent
        // once the window is on an output (until then the frames go through Qt).
        FractionalScale = wp_fractional_scale_manager_v1_get_fractional_scale(FractionalScales, Parent);
        wp_fractional_scale_v1_add_listener(FractionalScale, &FractionalScaleListener, &PreferredScale);
    }
    return true;
}

bool TWaylandPictureSurface::WholeScale(QWidget *control)
{
    wl_display_dispatch_queue_pending(Display, Queue); // what has arrived: scales, outputs
    if (FractionalScale)
        return PreferredScale && PreferredScale % 120 == 0;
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
    for (const auto &o : Outputs)
        if (screen && !o->Label.isEmpty() && o->Label == screen->name())
            return whole(*o);
    return std::all_of(Outputs.begin(), Outputs.end(), [&](const auto &o) { return whole(*o); });
}

void TWaylandPictureSurface::Reset()
{
    DropBuffers();
    DropSubsurface();
}

void TWaylandPictureSurface::DropSubsurface()
{
    if (FractionalScale)
        wp_fractional_scale_v1_destroy(FractionalScale);
    FractionalScale = nullptr;
    PreferredScale = 0;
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

void TWaylandPictureSurface::DropBuffers()
{
    // The compositor keeps its own mapping of a buffer it still shows.
    for (auto &b : Buffers) {
        wl_buffer_destroy(b->Buffer);
        munmap(b->Pixels, b->Bytes);
    }
    Buffers.clear();
    BufferSize = QSize();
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
    wl_shm_pool *pool = wl_shm_create_pool(Shm, fd, int(b->Bytes));
    // The picture's 0xffRRGGBB words are what the compositor reads as XRGB8888: opaque, no blending.
    b->Buffer = wl_shm_pool_create_buffer(pool, 0, device.width(), device.height(), b->Stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(b->Buffer, &BufferListener, &b->Busy);
    b->Stale = QRect(QPoint(0, 0), device);
    Buffers.push_back(std::move(b));
    return true;
}

TWaylandPictureSurface::TBuffer *TWaylandPictureSurface::FreeBuffer(QSize device)
{
    if (BufferSize != device) {
        DropBuffers();
        BufferSize = device;
    }
    for (;;) {
        wl_display_dispatch_queue_pending(Display, Queue); // the releases that have arrived
        for (auto &b : Buffers)
            if (!b->Busy)
                return b.get();
        if (Buffers.size() < MaxBuffers)
            return MakeBuffer(device) ? Buffers.back().get() : nullptr;
        if (wl_display_dispatch_queue(Display, Queue) < 0) // waits for a release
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

// Only what this buffer lacks: what changed since it was last sent.
void TWaylandPictureSurface::CopyStale(TBuffer &b, const QImage &picture)
{
    const QRect whole = picture.rect();
    for (const QRect &rect : b.Stale) {
        const QRect r = rect & whole;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(b.Pixels + size_t(y) * size_t(b.Stride) + size_t(r.left()) * 4,
                        picture.constScanLine(y) + r.left() * 4, size_t(r.width()) * 4);
    }
    b.Stale = QRegion();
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
// surface, and commits; the buffer is then the least stale one, tried first next time.
void TWaylandPictureSurface::Commit(TBuffer &b, const QRect &whole)
{
    wl_subsurface_set_desync(Subsurface); // shown again after being hidden with the window
    wl_surface_attach(OwnSurface, b.Buffer, 0, 0);
    const QRect damage = FShown ? Unshown & whole : whole;
    if (CompositorVersion >= 4) {
        wl_surface_damage_buffer(OwnSurface, damage.x(), damage.y(), damage.width(), damage.height());
    } else {
        const QRect area(QPoint(damage.left() / Scale, damage.top() / Scale),
                         QPoint(damage.right() / Scale, damage.bottom() / Scale));
        wl_surface_damage(OwnSurface, area.x(), area.y(), area.width(), area.height());
    }
    wl_surface_commit(OwnSurface);
    b.Busy = true;
    if (&b != Buffers.front().get()) {
        auto it = std::find_if(Buffers.begin(), Buffers.end(), [&b](const auto &p) { return p.get() == &b; });
        std::rotate(Buffers.begin(), it, it + 1);
    }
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
