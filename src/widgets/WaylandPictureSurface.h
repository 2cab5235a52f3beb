#pragma once
// On Qt's Wayland platform, a surface of the image control's own, placed over the control in its
// window, for the synchronous repaints. Qt 6.4 paints a window into a fresh buffer whenever the
// compositor still holds the last one (a compositor that reads the client's memory holds it until the
// next commit) and first copies the whole last buffer into it: 14 MB a frame for a maximised window at
// a scale of 2. This surface keeps two or three buffers of the picture's size (TWaylandBufferPool) and
// copies into the one it sends only what changed since that buffer was last sent; the window's own pixels catch up when
// the event loop next paints, and the surface is taken away with that commit of the window.
// Nothing here runs on other platforms: Create() returns null there.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>

class QImage;
class QWidget;
class TWaylandBufferPool;
class TWaylandOutputWatch;
struct wl_buffer;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

// On by default; off only to measure what the surface saves.
void UseWaylandOwnSurface(bool on);

class TWaylandPictureSurface {
public:
    // For an image control on Qt's Wayland platform; null on any other platform or when the
    // compositor offers no sub-surfaces or shared memory.
    static std::unique_ptr<TWaylandPictureSurface> Create();
    ~TWaylandPictureSurface();
    TWaylandPictureSurface(const TWaylandPictureSurface &) = delete;
    TWaylandPictureSurface &operator=(const TWaylandPictureSurface &) = delete;

    // The picture changed in `device` (device pixels): each buffer copies it before it is sent again.
    void Damage(const QRect &device);
    // While Qt paints the control, before it commits the window: sends where the control lies in the
    // window's surface when that changed. The window's commit carries it.
    void Place(QWidget *control);
    // Shows the picture over the control at once, telling the compositor what was damaged since it
    // was last shown. False, with nothing sent, when the surface cannot show it (not yet placed by a
    // commit of the window, the window's scale not the picture's, a ratio that is not whole, the
    // compositor scaling the window by a factor that is not whole or not yet known): the caller
    // paints through Qt instead.
    bool Show(QWidget *control, const QImage &picture);
    bool Shown() const { return FShown; }
    // While Qt paints the control with every pixel the surface shows: the surface goes away with
    // the window's commit that follows.
    void HideWithWindow();
    // The window is hidden, and Qt's surface of it is gone: so is everything made for it.
    void Reset();

private:
    TWaylandPictureSurface();
    bool Connect();
    // The parent surface the sub-surface hangs on, made anew when Qt's window surface changed; null
    // when the window has none.
    bool Attach(QWidget *control);
    void DropSubsurface();
    // The steps of Show: whether the surface can show the picture now, then the surface's scale and
    // opaque region, and the commit of a buffer that holds the picture.
    bool CanShow(QWidget *control, const QImage &picture);
    bool WholeScale(QWidget *control);
    void Describe(int scale, QSize device);
    void Commit(wl_buffer *buffer, const QRect &whole);
    static void Global(void *data, wl_registry *registry, unsigned name, const char *interface, unsigned version);
    static void GlobalRemove(void *data, wl_registry *registry, unsigned name);

    wl_display *Display = nullptr;
    wl_event_queue *Queue = nullptr;
    wl_display *DisplayWrapper = nullptr; // the display with this queue: what is bound here answers here
    wl_registry *Registry = nullptr;
    wl_compositor *Compositor = nullptr;
    wl_subcompositor *Subcompositor = nullptr;
    wl_shm *Shm = nullptr;
    unsigned CompositorVersion = 0;
    std::unique_ptr<TWaylandOutputWatch> Outputs; // the window's scale
    std::unique_ptr<TWaylandBufferPool> Buffers;  // made once the shared memory is bound

    wl_surface *Parent = nullptr;     // Qt's surface of the window
    wl_surface *OwnSurface = nullptr; // ours
    wl_subsurface *Subsurface = nullptr;
    QPoint Position;     // sent, in the parent's surface coordinates (logical pixels)
    bool Placed = false; // sent for this sub-surface, so carried by the window's commit
    int Scale = 0;       // the buffer scale last sent
    QSize OpaqueSize;    // logical pixels
    QRect Unshown;       // device pixels changed since the surface was last shown
    bool FShown = false;
};
