/*
 * Wayland events fill plain fields here, and WholeScale later answers from them without asking the
 * compositor. Globals can be announced in any order, so an output bound before xdg-output's
 * manager has no logical size until DescribeOutputs has run and its events are dispatched.
 * Listeners hold addresses inside this object and its TOutput entries, which therefore must not
 * move while their proxies live. While Watch has a fractional scale object, that value alone
 * decides; otherwise the outputs do.
 */
#include "WaylandOutputWatch.h"

#include <QLibraryInfo>
#include <QScreen>
#include <QVersionNumber>

#include <wayland-client.h>

#include "fractional-scale-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

#include <algorithm>
#include <cstring>

namespace {

const wp_fractional_scale_v1_listener FractionalScaleListener = {
    [](void *data, wp_fractional_scale_v1 *, uint32_t scale) { *static_cast<unsigned *>(data) = scale; },
};

} // namespace

TWaylandOutputWatch::~TWaylandOutputWatch()
{
    // What the managers made goes before the managers themselves.
    StopWatching();
    for (auto &output : Outputs)
        DropOutput(*output);
    if (XdgOutputs)
        zxdg_output_manager_v1_destroy(XdgOutputs);
    if (FractionalScales)
        wp_fractional_scale_manager_v1_destroy(FractionalScales);
}

void TWaylandOutputWatch::Bind(wl_registry *registry, unsigned name, const char *interface, unsigned version)
{
    if (!std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name)) {
        // From Qt 6.5 Qt asks for the window's fractional scale itself (a second object for the same
        // surface is a protocol error), and the window's ratio tells it.
        if (FractionalScales || QLibraryInfo::version() >= QVersionNumber(6, 5))
            return;
        FractionalScales = static_cast<wp_fractional_scale_manager_v1 *>(
            wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
    } else if (!std::strcmp(interface, zxdg_output_manager_v1_interface.name)) {
        // Version 1 sends no output name, without which WholeScale could not match an output to
        // Qt's screen.
        if (XdgOutputs || version < 2)
            return;
        XdgOutputVersion = std::min(version, 3u); // 2: the output's name
        XdgOutputs = static_cast<zxdg_output_manager_v1 *>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, XdgOutputVersion));
    } else if (!std::strcmp(interface, wl_output_interface.name)) {
        AddOutput(registry, name, version);
    }
}

void TWaylandOutputWatch::AddOutput(wl_registry *registry, unsigned name, unsigned version)
{
    static const wl_output_listener listener = {
        [](void *data, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
           int32_t transform) {
            // The quarter turns are the odd values: 1 and 3, and flipped 5 and 7.
            static_cast<TOutput *>(data)->Turned = transform % 2 == 1; // 90, 270 and their flipped forms
        },
        [](void *data, wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t) {
            // An output may list modes it is not using; those would give a wrong ratio.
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
    // At version 2 at most, the name and description events of version 4 cannot arrive, so their
    // null handlers above are never called.
    output->Output =
        static_cast<wl_output *>(wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
    // The listener keeps the TOutput's own address, which stays valid when the vector grows, as
    // only the unique_ptr moves.
    wl_output_add_listener(output->Output, &listener, output.get());
    DescribeOutput(*output);
    Outputs.push_back(std::move(output));
}

void TWaylandOutputWatch::DescribeOutputs()
{
    for (auto &output : Outputs)
        DescribeOutput(*output);
}

void TWaylandOutputWatch::DescribeOutput(TOutput &output)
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
    // Does nothing before the manager is bound, and nothing for an output already described, so
    // both AddOutput and DescribeOutputs can call it whatever the order of the globals.
    if (!XdgOutputs || output.XdgOutput)
        return;
    output.XdgOutput = zxdg_output_manager_v1_get_xdg_output(XdgOutputs, output.Output);
    zxdg_output_v1_add_listener(output.XdgOutput, &listener, &output);
}

void TWaylandOutputWatch::Unbind(unsigned name)
{
    // The registry reports every removed global here; a name that is no output's matches nothing.
    for (auto it = Outputs.begin(); it != Outputs.end(); ++it)
        if ((*it)->Name == name) {
            DropOutput(**it);
            Outputs.erase(it);
            return;
        }
}

void TWaylandOutputWatch::DropOutput(TOutput &output)
{
    if (output.XdgOutput)
        zxdg_output_v1_destroy(output.XdgOutput);
    wl_output_destroy(output.Output); // version 2: no release request
}

void TWaylandOutputWatch::Watch(wl_surface *window)
{
    if (!FractionalScales)
        return;
    // Qt 6.4 asks for none: the scale the compositor would like for the window, in 120ths, sent once
    // the window is on an output (until then the frames go through Qt).
    FractionalScale = wp_fractional_scale_manager_v1_get_fractional_scale(FractionalScales, window);
    // Overwrites the previous object, so StopWatching has to come first when the window's surface
    // changes.
    wp_fractional_scale_v1_add_listener(FractionalScale, &FractionalScaleListener, &PreferredScale);
}

void TWaylandOutputWatch::StopWatching()
{
    if (FractionalScale)
        wp_fractional_scale_v1_destroy(FractionalScale);
    FractionalScale = nullptr;
    // Zeroed so that the next surface does not start with this one's scale.
    PreferredScale = 0;
}

bool TWaylandOutputWatch::WholeScale(const QScreen *screen) const
{
    // 240 (200 %) passes; 180 (150 %) leaves 60 and fails, and so does 0, before the first event.
    if (FractionalScale)
        return PreferredScale && PreferredScale % 120 == 0;
    // Without the window's own scale: the output Qt places the window's screen on, by its name, or,
    // failing that, every output the compositor describes.
    auto whole = [](const TOutput &o) {
        // A 3840x2160 mode turned by 90 degrees is compared as 2160x3840, the way round its
        // logical size is given.
        const QSize mode = o.Turned ? o.Mode.transposed() : o.Mode;
        if (o.Logical.isEmpty() || mode.isEmpty())
            return true; // not described: nothing says otherwise
        // 3840x2160 over 1920x1080 gives 2 both ways and passes; over 2560x1440 it leaves 1280 and
        // fails. The last test refuses whole but unequal factors.
        return mode.width() % o.Logical.width() == 0 && mode.height() % o.Logical.height() == 0 &&
               mode.width() / o.Logical.width() == mode.height() / o.Logical.height();
    };
    for (const auto &o : Outputs)
        if (screen && !o->Label.isEmpty() && o->Label == screen->name())
            return whole(*o);
    // One output at a fractional scale is enough to refuse, since the window could be on it. With
    // no outputs at all the answer is true.
    return std::all_of(Outputs.begin(), Outputs.end(), [&](const auto &o) { return whole(*o); });
}
