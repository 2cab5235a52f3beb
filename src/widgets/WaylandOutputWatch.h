#pragma once
// Whether the compositor shows a window at a whole multiple of its logical pixels, as the Wayland
// globals describe it: the window's preferred fractional scale where Qt does not ask for it (before
// Qt 6.5), otherwise the outputs, each by its mode against xdg-output's logical size of it.

#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QScreen;
struct wl_output;
struct wl_registry;
struct wl_surface;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

class TWaylandOutputWatch {
public:
    TWaylandOutputWatch() = default;
    ~TWaylandOutputWatch();
    TWaylandOutputWatch(const TWaylandOutputWatch &) = delete;
    TWaylandOutputWatch &operator=(const TWaylandOutputWatch &) = delete;

    // A global the registry announces: bound when it is one this watch reads (an output, xdg-output's
    // manager, the fractional scale manager).
    void Bind(wl_registry *registry, unsigned name, const char *interface, unsigned version);
    // A global gone: the output of that name, when it is one.
    void Unbind(unsigned name);
    // The outputs announced before xdg-output's manager get their descriptions now.
    void DescribeOutputs();
    // The window's surface, whose preferred scale the compositor tells where Qt does not ask for it.
    void Watch(wl_surface *window);
    // The window's surface goes: its scale is no longer known.
    void StopWatching();
    // Whether the compositor shows the window at a whole multiple of its logical pixels: Qt 6.4
    // draws at a whole buffer scale (2 at 125 % or 150 %) and the compositor scales that down, at a
    // sub-pixel phase of its own; a surface of the window's would sample the picture at another one.
    // `screen` is where Qt places the window. From the events already dispatched.
    bool WholeScale(const QScreen *screen) const;

private:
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

    void AddOutput(wl_registry *registry, unsigned name, unsigned version);
    void DescribeOutput(TOutput &output);
    static void DropOutput(TOutput &output);

    wp_fractional_scale_manager_v1 *FractionalScales = nullptr;
    zxdg_output_manager_v1 *XdgOutputs = nullptr;
    unsigned XdgOutputVersion = 0;
    std::vector<std::unique_ptr<TOutput>> Outputs;
    wp_fractional_scale_v1 *FractionalScale = nullptr; // of the window's surface
    unsigned PreferredScale = 0;                       // its last preferred scale, in 120ths; 0 before the first
};
