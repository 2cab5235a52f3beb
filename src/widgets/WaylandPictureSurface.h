#pragma once
// On Qt's Wayland platform, a surface of the image control's own, placed over the control in its
// window, for the synchronous repaints. Qt 6.4 paints a window into a fresh buffer whenever the
// compositor still holds the last one (a compositor that reads the client's memory holds it until the
// next commit) and first copies the whole last buffer into it: 14 MB a frame for a maximised window at
// a scale of 2. This surface keeps two or three buffers of the picture's size and copies into the one
// it sends only what changed since that buffer was last sent; the window's own pixels catch up when
// the event loop next paints, and the surface is taken away with that commit of the window.
// Nothing here runs on other platforms: Create() returns null there.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>

#include <memory>
#include <vector>

class QWidget;
struct wl_buffer;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_output;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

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
    struct TBuffer {
        wl_buffer *Buffer = nullptr;
        unsigned char *Pixels = nullptr;
        size_t Bytes = 0;
        int Stride = 0;
        bool Busy = false; // sent, and not yet released by the compositor
        QRegion Stale;     // device pixels of the picture this buffer does not hold yet
    };

    // An output as the compositor describes it: its mode (device pixels) and its logical size.
    struct TOutput {
        unsigned Name = 0; // the registry's
        wl_output *Output = nullptr;
        zxdg_output_v1 *XdgOutput = nullptr;
        QSize Mode;
        QSize Logical;
        bool Turned = false; // by 90 or 270 degrees: the mode's width is the logical height
        QString Label;       // xdg-output's name for it, as Qt names its screen
    };

    TWaylandPictureSurface() = default;
    // Whether the compositor shows the window at a whole multiple of its logical pixels: Qt 6.4
    // draws at a whole buffer scale (2 at 125 % or 150 %) and the compositor scales that down, at a
    // sub-pixel phase of its own; the own surface would sample the picture at another one.
    bool WholeScale(QWidget *control);
    void AddOutput(unsigned name, unsigned version);
    void DescribeOutput(TOutput &output);
    bool Connect();
    void Dispatch();
    // The parent surface the sub-surface hangs on, made anew when Qt's window surface changed; null
    // when the window has none.
    bool Attach(QWidget *control);
    void DropSubsurface();
    void DropBuffers();
    bool MakeBuffer(QSize device);
    TBuffer *FreeBuffer(QSize device);
    // The steps of Show: whether the surface can show the picture now, then the changed pixels into
    // a free buffer, the surface's scale and opaque region, and the commit.
    bool CanShow(QWidget *control, const QImage &picture);
    static void CopyStale(TBuffer &b, const QImage &picture);
    void Describe(int scale, QSize device);
    void Commit(TBuffer &b, const QRect &whole);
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
    wp_fractional_scale_manager_v1 *FractionalScales = nullptr;
    zxdg_output_manager_v1 *XdgOutputs = nullptr;
    unsigned XdgOutputVersion = 0;
    std::vector<std::unique_ptr<TOutput>> Outputs;

    wl_surface *Parent = nullptr;     // Qt's surface of the window
    wl_surface *OwnSurface = nullptr; // ours
    wl_subsurface *Subsurface = nullptr;
    wp_fractional_scale_v1 *FractionalScale = nullptr; // of the window's surface
    unsigned PreferredScale = 0;                       // its last preferred scale, in 120ths; 0 before the first
    QPoint Position;                                   // sent, in the parent's surface coordinates (logical pixels)
    bool Placed = false;                               // sent for this sub-surface, so carried by the window's commit
    int Scale = 0;                                     // the buffer scale last sent
    QSize OpaqueSize;                                  // logical pixels
    QRect Unshown;                                     // device pixels changed since the surface was last shown
    bool FShown = false;
    std::vector<std::unique_ptr<TBuffer>> Buffers;
    QSize BufferSize;
};
